#include "programs/avvio/RequisitiProgrammi.h"

namespace orvane {

namespace {

// A registration of Vellor or Rastin: its archive rows with its token and
// the ledger postings it leaves pending, its work tables, the cheque list
// with the bank names, the bank transfers and the ledger posting.
QStringList tabelleRegistrazione()
{
    return { QStringLiteral("IntestazioneAgenzia"), QStringLiteral("Movimenti"), QStringLiteral("Colonne"),
        QStringLiteral("Finanziario"), QStringLiteral("Assegni"), QStringLiteral("TokenRegistrazioni"),
        QStringLiteral("AgganciInSospeso"), QStringLiteral("CausaliMastrino"), QStringLiteral("Abi"),
        QStringLiteral("ContiCorrentiBancari"), QStringLiteral("MovimentiTmp"), QStringLiteral("ColonneTmp"),
        QStringLiteral("FinanziarioTmp"), QStringLiteral("AssegniTmp"), QStringLiteral("CogeTmp") };
}

// The ledger rows with their reasons and chart of accounts, and the reason
// list the searches fill among the work tables.
QStringList tabelleContabilita()
{
    return { QStringLiteral("Coge"), QStringLiteral("CausaliCoge"), QStringLiteral("PianoConti"),
        QStringLiteral("RicercaCausaliCoge") };
}

} // namespace

// The advances come from the archive and, when it is configured, from the
// historical archive.
RequisitiArchivio RequisitiVellor()
{
    return { { Location::Archive, Location::Local, Location::Historical }, true,
        tabelleRegistrazione() + tabelleContabilita() + QStringList { QStringLiteral("Titoli") } };
}

// The statement of a zone's agent, over the agency's columns.
RequisitiArchivio RequisitiRastin()
{
    return { { Location::Archive, Location::Local }, true,
        tabelleRegistrazione() + tabelleContabilita()
            + QStringList { QStringLiteral("DsColonne"), QStringLiteral("Zone"), QStringLiteral("Produttori") } };
}

// The ledger rows and the record of their changes; the agency record just
// fills the status bar.
RequisitiArchivio RequisitiQuenbo()
{
    return { { Location::Archive, Location::Local }, false,
        tabelleContabilita()
            + QStringList { QStringLiteral("IntestazioneAgenzia"), QStringLiteral("CogeVariazioni") } };
}

} // namespace orvane
