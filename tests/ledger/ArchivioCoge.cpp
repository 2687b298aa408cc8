/*
 * Builds the small ledger archive that the ledger tests share and reads back what they transfer.
 * The agency row is changed first, then the chart and the reasons are added; the tests rely on
 * these exact rows and on which accounts are absent from the chart.
 */
#include "ArchivioCoge.h"

#include "archive/Aliases.h"
#include "archive/Table.h"

namespace orvane::test {

void preparaArchivioCoge(Session& session)
{
    preparaArchivio(session, true);
    Table agenzia(session, aliasTelmar, "IntestazioneAgenzia");
    agenzia.open();
    agenzia.edit();
    // The first four digits of an agent's account: 20050012 begins with 2005, 20060001 does not.
    agenzia.fieldByName("MastroContoAgenti").setValue(QString::fromLatin1(mastroContoAgenti));
    agenzia.post();
    // An account is split into two digits of mastro and six of conto, so "10" and "010001" are the
    // 10010001 that the reasons name.
    for (const auto& [mastro, conto, descrizione] : { std::tuple { "10", "010001", "CASSA CONTANTI" },
             { "10", "020001", "BANCA C/C" }, { "20", "050010", "AGENTE ROSSI" }, { "20", "050012", "AGENTE BIANCHI" },
             { "20", "060001", "DEPOSITI" }, { "21", "010001", "CREDITI DIVERSI" },
             { "21", "050001", "DEBITI DIVERSI" }, { "50", "010001", "PREMI INCASSATI" } })
        aggiungiRiga(session, aliasTelmar, "PianoConti",
            { { "Mastro", mastro }, { "Conto", conto }, { "Descrizione", descrizione }, { "Tipo", "P" } });
    // Neither 20059999 nor 99990000 is in the chart above.
    for (const auto& [codice, descrizione, daAv1, conto1, daAv2, conto2] :
        { std::tuple { "001", "VERSAMENTO DA AGENTE", "a", "20059999", "d", "10010001" },
            { "010", "VERSAMENTO IN BANCA", "d", "10020001", "a", "99990000" },
            { "020", "PREMI INCASSATI", "d", "10010001", "a", "50010001" } })
        aggiungiRiga(session, aliasTelmar, "CausaliCoge",
            { { "Codice", codice }, { "Classe", "AG" }, { "Descrizione", descrizione }, { "DaAv1", daAv1 },
                { "Conto1", conto1 }, { "DaAv2", daAv2 }, { "Conto2", conto2 } });
}

// An empty field still leaves its blank, so positions hold.
QStringList righeCoge(Session& session, const QStringList& campi)
{
    QStringList righe;
    for (const QVariantMap& valori : leggiRighe(session, aliasTelmar, "Coge")) {
        QStringList parti;
        for (const QString& campo : campi)
            parti << valori.value(campo).toString();
        righe << parti.join(' ');
    }
    return righe;
}

} // namespace orvane::test
