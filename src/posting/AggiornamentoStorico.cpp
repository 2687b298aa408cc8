/*
 * Moves receipt states from the SaldiStorico queue in the main archive to the historical archive.
 * Both ways of reading the queue end in one query for rows whose Aggiornato is false, and the list
 * it returns is what Esegui works through. Esegui uses two transactions on two databases, the
 * historical archive first and the queue second, so a stop between them leaves the rows queued for
 * another run.
 */
#include "posting/AggiornamentoStorico.h"

#include "archive/Aliases.h"
#include "archive/ChiaveQuietanza.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "archive/Table.h"
#include "archive/Transaction.h"

namespace orvane {

namespace {

// The state a receipt leaves when it takes the other: a receipt another
// workstation already carried over is not written again.
QString statoPrecedente(const QString& esito)
{
    // A settlement ("I") expects the receipt to show "A", and a reopening ("A") expects "I";
    // Esegui passes this value as the condition of its update.
    return QString::fromLatin1(esito == QLatin1String(AggiornamentoStorico::saldata) ? AggiornamentoStorico::riaperta
                                                                                     : AggiornamentoStorico::saldata);
}

} // namespace

AggiornamentoStorico::AggiornamentoStorico(Session& session)
    : m_session(session)
{
}

QList<SaldoDaAggiornare> AggiornamentoStorico::DaAggiornare()
{
    return inSospeso({}, {});
}

QList<SaldoDaAggiornare> AggiornamentoStorico::DellaRegistrazione(int cassa, int numero, const QDate& data)
{
    // The filter names the registration that settled the receipt, not the one in the receipt's own
    // key. The text begins with a space and "and" because inSospeso appends it straight after its
    // where clause.
    return inSospeso(QStringLiteral(" and CassaSaldo = :Cassa and NumeroSaldo = :Numero and DataSaldo = :Data"),
        { { QStringLiteral("Cassa"), cassa }, { QStringLiteral("Numero"), numero }, { QStringLiteral("Data"), data } });
}

// One read of the record, in the order of its key, so that workstations
// carrying the same receipts over take their rows in the same order.
QList<SaldoDaAggiornare> AggiornamentoStorico::inSospeso(const QString& condizione, const QVariantMap& valori)
{
    Query saldi(m_session, aliasTelmar,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Esito, CassaSaldo, "
                       "NumeroSaldo, DataSaldo from SaldiStorico where Aggiornato = :Aggiornato")
            + condizione
            + QStringLiteral(" order by Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza"));
    saldi.setParam(QStringLiteral("Aggiornato"), false);
    // The names in valori must match the placeholders in condizione; DaAggiornare passes both
    // empty and so reads the whole queue.
    for (auto valore = valori.cbegin(); valore != valori.cend(); ++valore)
        saldi.setParam(valore.key(), valore.value());
    QList<SaldoDaAggiornare> daAggiornare;
    for (saldi.open(); !saldi.eof(); saldi.next()) {
        SaldoDaAggiornare saldo;
        saldo.chiave = chiaveQuietanza(saldi);
        // A record written before reopening existed holds no state: it is a settlement.
        saldo.esito = saldi.asString(QStringLiteral("Esito"));
        if (saldo.esito.isEmpty())
            saldo.esito = QString::fromLatin1(saldata);
        saldo.cassaSaldo = saldi.asInteger(QStringLiteral("CassaSaldo"));
        saldo.numeroSaldo = saldi.asInteger(QStringLiteral("NumeroSaldo"));
        saldo.dataSaldo = saldi.asDate(QStringLiteral("DataSaldo"));
        daAggiornare.append(saldo);
    }
    return daAggiornare;
}

void AggiornamentoStorico::Esegui(Table& titoliStorico)
{
    Esegui(titoliStorico, DaAggiornare());
}

void AggiornamentoStorico::Esegui(Table& titoliStorico, const QList<SaldoDaAggiornare>& saldi)
{
    if (saldi.isEmpty())
        return;
    {
        // The inner block ends this transaction before the one on the main archive begins. An
        // exception here skips the marking below, so the receipts stay queued.
        Transaction transazione(m_session.database(aliasTelmarStorico));
        titoliStorico.open();
        for (const SaldoDaAggiornare& saldo : saldi)
            titoliStorico.updateKey(saldo.chiave, { { QStringLiteral("Esito"), saldo.esito } },
                { { QStringLiteral("Esito"), statoPrecedente(saldo.esito) } });
        titoliStorico.close();
        transazione.commit();
    }
    Transaction transazione(m_session.database(aliasTelmar));
    Table record(m_session, aliasTelmar, QStringLiteral("SaldiStorico.db"));
    record.open();
    // The settling registration is part of the condition as well: if the row was settled anew by
    // another registration after the list was read, it does not match and keeps its place in the
    // queue.
    for (const SaldoDaAggiornare& saldo : saldi)
        record.updateKey(saldo.chiave, { { QStringLiteral("Aggiornato"), true } },
            { { QStringLiteral("CassaSaldo"), saldo.cassaSaldo }, { QStringLiteral("NumeroSaldo"), saldo.numeroSaldo },
                { QStringLiteral("DataSaldo"), saldo.dataSaldo }, { QStringLiteral("Aggiornato"), false } });
    record.close();
    transazione.commit();
}

} // namespace orvane
