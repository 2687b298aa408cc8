/*
 * Prepares the data that the financial dialog tests start from and reads back what they leave.
 * Fixed rows are written through aliasTelmar, while the sums and the row listing go through
 * aliasTelmarLocale. The squaring is queried afresh at each call, so it follows whatever has been
 * stored in the work tables.
 */
#include "BancoDiProva.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/Table.h"
#include "suite/Arrotonda.h"

namespace orvane::test {

namespace {

// Fields are set in the map's key order, not in the order the caller wrote them, and the row is
// stored only by the final post.
void aggiungi(Session& session, const QString& tabella, const QVariantMap& valori)
{
    Table table(session, aliasTelmar, tabella);
    table.open();
    table.append();
    for (auto valore = valori.cbegin(); valore != valori.cend(); ++valore)
        table.fieldByName(valore.key()).setValue(valore.value());
    table.post();
}

// Both names are pasted into the SQL text, so they must be plain column and table names.
double somma(Session& session, const QString& espressione, const QString& tabella)
{
    Query query(
        session, aliasTelmarLocale, QStringLiteral("Select Sum(%1) as Totale From %2").arg(espressione, tabella));
    query.open();
    return query.asFloat(QStringLiteral("Totale"));
}

} // namespace

// Positive means still to be paid, negative paid in excess. Lire are converted unrounded and only
// the result is rounded: 50 due against 96814 lire leaves 50 - 50.00026, which comes to 0.
double ChiamanteFinto::CalcolaSquadratura()
{
    const double banche = somma(m_session, QStringLiteral("ContanteEuro"), QStringLiteral("FinanziarioTmp"));
    const double contanteEuro = somma(m_session, QStringLiteral("ContanteEuro"), QStringLiteral("CassettoTmp"));
    const double assegnoEuro = somma(m_session, QStringLiteral("AssegnoEuro"), QStringLiteral("CassettoTmp"));
    const double contanteLire = somma(m_session, QStringLiteral("ContanteLire"), QStringLiteral("CassettoTmp"));
    const double assegnoLire = somma(m_session, QStringLiteral("AssegnoLire"), QStringLiteral("CassettoTmp"));
    return Arrotonda(
        dovuto - banche - contanteEuro - assegnoEuro - contanteLire / valoreEuro - assegnoLire / valoreEuro);
}

ModuloProva::ModuloProva(Session& session, SchermoRegistrazione& schermo)
    : ModuloDatiCassa(session)
{
    impostaSchermo(&schermo);
}

// The member order matters: chiamante takes its session from m_archivio, and dm, declared last, is
// destroyed before the screen it points to.
BancoDiProva::BancoDiProva(Engine engine)
    : m_archivio(engine)
{
    aggiungi(session(), QStringLiteral("IntestazioneAgenzia"),
        { { "CassaOperativa", 1 }, { "DescrizioneAG", "AGENZIA DI PROVA" }, { "NumRegCassa1", 41 },
            { "DataDiLavoro", QDate(2026, 12, 14) }, { "ValoreEuro", valoreEuro }, { "FlagCoge", "NO" } });
    aggiungi(session(), QStringLiteral("ContiCorrentiBancari"),
        { { "NumeroCC", "000000012345" }, { "ABI", "3069" }, { "CAB", "09400" },
            { "Descrizione", "BANCA UNO - CONTO INCASSI" }, { "Ragioneria", 1 } });
    aggiungi(session(), QStringLiteral("ContiCorrentiBancari"),
        { { "NumeroCC", "CC7788" }, { "ABI", "5034" }, { "CAB", "11701" },
            { "Descrizione", "BANCA DUE - CONTO AGENZIA" }, { "Ragioneria", 2 } });
    dm = std::make_unique<ModuloProva>(session(), chiamante);
    dm->AliasEd().setConfigMode(ConfigMode(AliasSource::Persistent) | AliasSource::Session);
    dm->CreaCassettoTmp();
    dm->InizializzaTabelle();
    // Left in append without a post, so the header row is started but not stored.
    dm->TbMovimentiTmp().append();
}

// An empty table gives an empty list.
Righe righeLocali(Session& session, const QString& tabella)
{
    Table table(session, aliasTelmarLocale, tabella);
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

} // namespace orvane::test
