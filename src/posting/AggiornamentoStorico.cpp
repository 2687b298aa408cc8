/*
 * Copies the state of queued settlement records into the historical archive and then takes them
 * off the queue. The queue is the set of SaldiStorico rows whose Aggiornato is false; it is read
 * once into a list, and both transactions work from that list. The two databases commit
 * separately, the historical one first, so a failure between them leaves the rows queued.
 */
#include "posting/AggiornamentoStorico.h"

#include "archive/Aliases.h"
#include "archive/ChiaveQuietanza.h"
#include "archive/Session.h"
#include "archive/Table.h"
#include "archive/Transaction.h"

namespace orvane {

namespace {

// A record written before reopening existed holds no state: it is a settlement.
QString esitoDelSaldo(Table& saldi)
{
    const QString esito = saldi.fieldByName(QStringLiteral("Esito")).asString();
    return esito.isEmpty() ? QString::fromLatin1(AggiornamentoStorico::saldata) : esito;
}

} // namespace

AggiornamentoStorico::AggiornamentoStorico(Session& session)
    : m_session(session)
{
}

QList<SaldoDaAggiornare> AggiornamentoStorico::DaAggiornare()
{
    Table saldi(m_session, aliasTelmar, QStringLiteral("SaldiStorico.db"));
    saldi.setIndexName(QStringLiteral("IdxAggiornato"));
    saldi.setRange({ false });
    saldi.open();
    QList<SaldoDaAggiornare> daAggiornare;
    for (saldi.first(); !saldi.eof(); saldi.next()) {
        SaldoDaAggiornare saldo;
        saldo.chiave = chiaveQuietanza(saldi);
        saldo.esito = esitoDelSaldo(saldi);
        // Desk, number and date of the settlement travel with the key so that Esegui can check
        // that the row still belongs to the same settlement before marking it.
        saldo.cassaSaldo = saldi.fieldByName(QStringLiteral("CassaSaldo")).asInteger();
        saldo.numeroSaldo = saldi.fieldByName(QStringLiteral("NumeroSaldo")).asInteger();
        saldo.dataSaldo = saldi.fieldByName(QStringLiteral("DataSaldo")).asDate();
        daAggiornare.append(saldo);
    }
    return daAggiornare;
}

void AggiornamentoStorico::Esegui(Table& titoliStorico)
{
    const QList<SaldoDaAggiornare> saldi = DaAggiornare();
    if (saldi.isEmpty())
        return;
    {
        // The inner block ends this transaction before the one on the other database begins.
        Transaction transazione(m_session.database(aliasTelmarStorico));
        titoliStorico.open();
        for (const SaldoDaAggiornare& saldo : saldi)
            titoliStorico.updateKey(saldo.chiave, { { QStringLiteral("Esito"), saldo.esito } });
        titoliStorico.close();
        transazione.commit();
    }
    Transaction transazione(m_session.database(aliasTelmar));
    Table record(m_session, aliasTelmar, QStringLiteral("SaldiStorico.db"));
    record.open();
    // A receipt settled under another number since the list was read no longer matches and is not
    // marked.
    for (const SaldoDaAggiornare& saldo : saldi)
        record.updateKey(saldo.chiave, { { QStringLiteral("Aggiornato"), true } },
            { { QStringLiteral("CassaSaldo"), saldo.cassaSaldo }, { QStringLiteral("NumeroSaldo"), saldo.numeroSaldo },
                { QStringLiteral("DataSaldo"), saldo.dataSaldo }, { QStringLiteral("Aggiornato"), false } });
    record.close();
    transazione.commit();
}

} // namespace orvane
