/*
 * Fills the test archive with a small fixed set of rows and reads tables back as plain maps and
 * key strings. Each write goes through aggiungi, which opens the table for a single row, and righe
 * opens its own Table too, so callers see stored rows and not a row still in edit elsewhere. The
 * tests count on these rows by number, position and key, so a row added here shifts their
 * expectations.
 */
#include "ArchivioCoge.h"

#include "archive/Aliases.h"
#include "archive/Table.h"

namespace orvane::test {

namespace {

void aggiungi(Session& session, const QString& tabella, const QVariantMap& valori)
{
    Table table(session, aliasTelmar, tabella);
    table.open();
    table.append();
    for (auto valore = valori.cbegin(); valore != valori.cend(); ++valore)
        table.fieldByName(valore.key()).setValue(valore.value());
    table.post();
}

// ImportoUscita, Varie and DescrizioneAggiuntiva are left unset on purpose of the checks: tests
// expect the first to read back as null until something writes it.
void aggiungiCoge(Session& session, int cassa, int numero, const QDate& data, const QString& causale)
{
    aggiungi(session, "Coge",
        { { "Cassa", cassa }, { "NumeroRegistrazione", numero }, { "DataRegistrazione", data }, { "Causale", causale },
            { "DescrizioneCausale", "CAUSALE " + causale }, { "Conto", "10200001" }, { "Contropartita", "20100002" },
            { "DaAvConto", "d" }, { "DaAvContropartita", "a" }, { "ImportoEntrata", 100.5 }, { "Flag", 0 } });
}

void aggiungiMovimento(Session& session, int cassa, int numero, const QDate& data)
{
    aggiungi(
        session, "Movimenti", { { "Cassa", cassa }, { "NumeroRegistrazione", numero }, { "DataRegistrazione", data } });
}

} // namespace

void preparaArchivioCoge(Session& session)
{
    aggiungi(session, "IntestazioneAgenzia",
        { { "CassaOperativa", 1 }, { "DescrizioneAG", "AGENZIA DI PROVA" }, { "NumRegCassa1", 41 },
            { "DataDiLavoro", QDate(2026, 12, 14) }, { "ValoreEuro", 1936.27 }, { "FlagCoge", "SI" },
            { "MastroContoAgenti", "1020" } });
    for (const char* codice : { "C01", "C02", "C03", "C04", "C09" })
        aggiungi(session, "CausaliCoge",
            { { "Codice", codice }, { "Descrizione", QStringLiteral("CAUSALE ") + codice }, { "DaAv1", "d" },
                { "Conto1", "10200001" }, { "DaAv2", "a" }, { "Conto2", "20100002" } });
    // Conto1 begins with 1020, the agency's MastroContoAgenti, which is what sets this reason
    // apart from the C ones.
    aggiungi(session, "CausaliCoge",
        { { "Codice", "AGE" }, { "Descrizione", "VERSAMENTO AGENTE" }, { "DaAv1", "a" }, { "Conto1", "10209999" },
            { "DaAv2", "d" }, { "Conto2", "20100002" } });
    for (const auto& [mastro, conto, descrizione] : { std::tuple { "10", "200001", "CASSA CONTANTI" },
             { "20", "100002", "BANCA DI PROVA" }, { "30", "000001", "ALTRI CONTI" } })
        aggiungi(session, "PianoConti", { { "Mastro", mastro }, { "Conto", conto }, { "Descrizione", descrizione } });
    aggiungiCoge(session, 1, 10, primoDicembre(), "C01");
    aggiungiCoge(session, 1, 11, primoDicembre(), "C02");
    aggiungiCoge(session, 2, 10, dueDicembre(), "C03");
    aggiungiCoge(session, 9, 10, primoDicembre(), "C04");
    // The last four keys let a test store a new or renumbered row without the question about an
    // unknown registration. Only the first element spells out std::tuple; the list's type is
    // deduced from it.
    for (const auto& [cassa, numero, data] : { std::tuple { 1, 10, primoDicembre() }, { 1, 11, primoDicembre() },
             { 2, 10, dueDicembre() }, { 9, 10, primoDicembre() }, { 3, 12, dueDicembre() }, { 1, 15, primoDicembre() },
             { 2, 10, primoDicembre() }, { 4, 8, primoDicembre() } })
        aggiungiMovimento(session, cassa, numero, data);
}

QList<QVariantMap> righe(Session& session, const QString& tabella)
{
    Table table(session, aliasTelmar, tabella);
    table.open();
    QList<QVariantMap> risultato;
    for (table.first(); !table.eof(); table.next()) {
        QVariantMap riga;
        for (int i = 0; i < table.fieldCount(); ++i)
            riga.insert(table.field(i).name(), table.field(i).value());
        risultato.append(riga);
    }
    return risultato;
}

// Serves rows of Coge and of CogeVariazioni alike, since both carry the three key fields. Desk 1,
// number 10 of 1 December gives "1/10/2026-12-01".
QString chiave(const QVariantMap& riga)
{
    return QStringLiteral("%1/%2/%3")
        .arg(riga.value("Cassa").toInt())
        .arg(riga.value("NumeroRegistrazione").toInt())
        .arg(riga.value("DataRegistrazione").toDate().toString(Qt::ISODate));
}

QStringList chiaviCoge(Session& session)
{
    QStringList chiavi;
    for (const QVariantMap& riga : righe(session, "Coge"))
        chiavi.append(chiave(riga));
    return chiavi;
}

} // namespace orvane::test
