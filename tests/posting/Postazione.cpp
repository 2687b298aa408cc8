/*
 * Gives the posting tests their fixtures, their operator input and their way of reading results.
 * The free functions reach the archive through a Table of their own on the session, or fill the
 * data module's work tables as the financial dialogs would. The two workstation classes add the
 * defaults of their program to the common Postazione. A test first calls preparaArchivio, then
 * builds a workstation and calls avvia, enters amounts, posts through the data module and reads
 * the stored rows back.
 */
#include "Postazione.h"

#include "TestArchive.h"

#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/Table.h"
#include "suite/NomeAccAdd.h"

#include <QTest>

namespace orvane::test {

// Reads through a new Table rather than the data module's, so a test sees what is stored, not what
// sits in an edit buffer, and the module's cursor does not move.
Righe leggiRighe(Session& session, const QString& alias, const QString& tabella)
{
    Table table(session, alias, tabella);
    table.open();
    Righe righe;
    for (table.first(); !table.eof(); table.next()) {
        QVariantMap riga;
        for (int i = 0; i < table.fieldCount(); ++i)
            riga.insert(table.field(i).name(), table.field(i).value());
        righe.append(riga);
    }
    return righe;
}

// Looks at desk 1 only; a row with the same number under another desk is left out.
Righe righeDellaRegistrazione(Session& session, const QString& tabella, int numero)
{
    Righe righe;
    for (const QVariantMap& riga : leggiRighe(session, aliasTelmar, tabella)) {
        if (riga.value("Cassa").toInt() == 1 && riga.value("NumeroRegistrazione").toInt() == numero)
            righe.append(riga);
    }
    return righe;
}

// The map is walked in key order, so fields are set alphabetically and not in the order the caller
// wrote them. Fields not named stay as append() left them.
void aggiungiRiga(Session& session, const QString& alias, const QString& tabella, const QVariantMap& valori)
{
    Table table(session, alias, tabella);
    table.open();
    table.append();
    for (auto valore = valori.cbegin(); valore != valori.cend(); ++valore)
        table.fieldByName(valore.key()).setValue(valore.value());
    table.post();
}

// The column name is built from the desk, so desk 2 reads NumRegCassa2. A missing agency row or
// column gives 0, which looks the same as a counter at 0.
int contatore(Session& session, int cassa)
{
    return leggiRighe(session, aliasTelmar, "IntestazioneAgenzia")
        .value(0)
        .value(QStringLiteral("NumRegCassa%1").arg(cassa))
        .toInt();
}

std::unique_ptr<Session> altraPostazione(const TestArchive& archive, const QString& cartellaLocale)
{
    std::unique_ptr<Session> session = archive.otherSession();
    session->addSessionAlias(aliasTelmarLocale, { { "DRIVER", "SQLITE" }, { "PATH", cartellaLocale } });
    // Creation is switched on just for the work tables of the new local folder, and off again
    // before the session is handed to the caller.
    session->setCreateMissing(true);
    createMissingTables(*session);
    session->setCreateMissing(false);
    return session;
}

void preparaArchivio(Session& session, bool aggancio)
{
    // The counter of desk 1 starts at 41, so the first registration posted there is number 42.
    // Desk 2 starts from a different value, so a mix-up between the desks shows.
    aggiungiRiga(session, aliasTelmar, "IntestazioneAgenzia",
        { { "CassaOperativa", 1 }, { "DescrizioneAG", "AGENZIA DI PROVA" }, { "NumRegCassa1", contatoreIniziale },
            { "NumRegCassa2", 7 }, { "DataDiLavoro", dataDiLavoro() }, { "ValoreEuro", 1936.27 },
            { "FlagCoge", aggancio ? "SI" : "NO" } });
    // These four columns are what the column list is expected to hold after a posting; adding one
    // here changes the row counts the tests check.
    for (const auto& [colonna, descrizione, posizione] : { std::tuple { "PREM", "PREMI", 1 },
             { "AGEN", "CONTO AGENTI", 2 }, { "VARI", "VARIE", 3 }, { "BOLL", "BOLLI", 4 } })
        aggiungiRiga(session, aliasTelmar, "DsColonne",
            { { "Colonna", colonna }, { "Descrizione", descrizione }, { "Visualizzazione", posizione } });
    aggiungiRiga(
        session, aliasTelmar, "CausaliMastrino", { { "Causale", "MO34" }, { "Descrizione", "INCASSO ANTICIPI" } });
    aggiungiRiga(session, aliasTelmar, "CausaliMastrino", { { "Causale", "MO25" }, { "Descrizione", "RENDICONTI" } });
    aggiungiRiga(session, aliasTelmar, "Abi",
        { { "ABI", "3069" }, { "CAB", "01600" }, { "Banca", "BANCA UNO" }, { "Filiale", "SEDE DI PROVA" } });
}

void aggiungiTitolo(Session& session, const QString& alias, const QString& polizza, const QString& quietanza,
    double premio, const QString& cognome, const QString& esito)
{
    // Desk 1, registration 5 and dataTitoli() are fixed here and repeated in the key that
    // esitoTitolo looks up, so the two must change together.
    aggiungiRiga(session, alias, "Titoli",
        { { "Cassa", 1 }, { "NumeroRegistrazione", 5 }, { "DataRegistrazione", dataTitoli() }, { "Polizza", polizza },
            { "Quietanza", quietanza }, { "Ramo", "03" }, { "Premio", premio }, { "Cognome", cognome },
            { "Esito", esito } });
}

QString esitoTitolo(Session& session, const QString& alias, const QString& polizza, const QString& quietanza)
{
    Table titoli(session, alias, "Titoli");
    titoli.open();
    // A receipt that is not there gives "assente", which keeps it apart from one stored with an
    // empty outcome.
    if (!titoli.findKey({ 1, 5, dataTitoli(), polizza, quietanza }))
        return QStringLiteral("assente");
    return titoli.fieldByName("Esito").asString();
}

void mettiInCassetto(
    ModuloDatiCassa& dm, double contanteLire, double contanteEuro, double assegnoLire, double assegnoEuro)
{
    Table& cassetto = dm.TbCassettoTmp();
    cassetto.open();
    // Edits the row that is current after opening and appends none. The table is closed again once
    // the amounts are posted.
    cassetto.edit();
    cassetto.fieldByName("ContanteLire").setValue(contanteLire);
    cassetto.fieldByName("ContanteEuro").setValue(contanteEuro);
    cassetto.fieldByName("AssegnoLire").setValue(assegnoLire);
    cassetto.fieldByName("AssegnoEuro").setValue(assegnoEuro);
    cassetto.post();
    cassetto.close();
}

void aggiungiBonifico(ModuloDatiCassa& dm, const QString& abicab, const QString& conto, double euro)
{
    Table& finanziario = dm.TbFinanziarioTmp();
    finanziario.open();
    // Opening may already leave the table on a new row; appending again would then start a second
    // one. The same test guards aggiungiAssegno.
    if (finanziario.state() != Table::State::Insert)
        finanziario.append();
    finanziario.fieldByName("ABICAB").setValue(abicab);
    finanziario.fieldByName("NumeroCC").setValue(conto);
    finanziario.fieldByName("ContanteEuro").setValue(euro);
    finanziario.post();
}

void aggiungiAssegno(ModuloDatiCassa& dm, const QString& abi, const QString& cab, const QString& numero, double euro)
{
    Table& assegni = dm.TbAssegniTmp();
    assegni.open();
    if (assegni.state() != Table::State::Insert)
        assegni.append();
    assegni.fieldByName("ABI").setValue(abi);
    assegni.fieldByName("CAB").setValue(cab);
    assegni.fieldByName("NumeroAssegno").setValue(numero);
    assegni.fieldByName("TipoPagamento").setValue("B");
    assegni.fieldByName("ImportoEuro").setValue(euro);
    assegni.post();
}

PostazioneVellor::PostazioneVellor(Session& session)
    : Postazione<TDmVellor>(session)
{
    schermo.causale = "MO34";
    // The lambda keeps this, so the workstation must stay where it was built for as long as the
    // screen can ask for a reload.
    schermo.ricarica = [this] { dm.CaricaAnticipi(QString()); };
}

// Scans from the first row and changes only the first match on policy and receipt, which stays the
// current row afterwards.
void PostazioneVellor::segna(const QString& polizza, const QString& quietanza, const QString& esito)
{
    Table& vellor = dm.TbVellor();
    vellor.open();
    for (vellor.first(); !vellor.eof(); vellor.next()) {
        if (vellor.fieldByName("Polizza").asString() == polizza
            && vellor.fieldByName("Quietanza").asString() == quietanza) {
            vellor.edit();
            vellor.fieldByName("Esito").setValue(esito);
            vellor.post();
            return;
        }
    }
    // QFAIL records the failure and leaves this function only; the calling test carries on unless
    // it checks for itself.
    QFAIL(qPrintable(QStringLiteral("Anticipo %1/%2 non caricato").arg(polizza, quietanza)));
}

PostazioneRastin::PostazioneRastin(Session& session)
    : Postazione<TDmRendiconti>(session)
{
    schermo.causale = "MO25";
    schermo.descrizione = "R23 N. 7 AGENTE UNO";
}

// Hides the base avvia, which is not virtual, so it must be called on a PostazioneRastin. The
// columns are loaded after the tables have been initialised.
void PostazioneRastin::avvia()
{
    Postazione<TDmRendiconti>::avvia();
    dm.CaricaColonne();
}

void PostazioneRastin::importi(const QString& colonna, const QString& entrata, const QString& uscita)
{
    Table& colonne = dm.TbColonneTmp();
    // Works on the column list that avvia left open, and does not open it. If the column is
    // missing, QVERIFY ends this function but not the calling test.
    QVERIFY(colonne.locate("Colonna", colonna));
    colonne.edit();
    // setText takes the amount as typed, such as "100,00" with a decimal comma, or an empty text
    // for no amount.
    colonne.fieldByName("ColonnaEntrata").setText(entrata);
    colonne.fieldByName("ColonnaUscita").setText(uscita);
    colonne.post();
}

// Adds a second AGEN row beside the one from the column list. The fixed policy and receipt numbers
// tell the two apart, and position 10 comes after the four listed columns.
void PostazioneRastin::compensazione(double squadratura)
{
    Table& colonne = dm.TbColonneTmp();
    colonne.open();
    colonne.append();
    colonne.fieldByName("Colonna").setValue("AGEN");
    colonne.fieldByName("Visualizzazione").setValue(10);
    colonne.fieldByName("ColonnaUscita").setValue(squadratura);
    colonne.fieldByName("DescrizioneOperazione").setValue(NomeAccAdd(schermo.descrizione));
    colonne.fieldByName("Polizza").setValue("99999999");
    colonne.fieldByName("Quietanza").setValue("9999999999");
    colonne.post();
    colonne.close();
}

} // namespace orvane::test
