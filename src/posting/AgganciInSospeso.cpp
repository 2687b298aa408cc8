/*
 * Keeps the agent amounts awaiting their ledger posting, one table row each, identified by desk,
 * registration number, date and progressive. Registra inserts them in state "S", the two reading
 * methods share one query that returns only that state, and Concludi moves a row on to "R"
 * (stored) or "A" (abandoned). No row is deleted here: the change of state is what takes a posting
 * off the lists.
 */
#include "posting/AgganciInSospeso.h"

#include "archive/Aliases.h"
#include "archive/Query.h"

namespace orvane {

namespace {

constexpr char statoInSospeso[] = "S";

// The values carry no field names, so their order has to match the table's key.
QVariantList chiave(const AggancioDaEseguire& aggancio)
{
    return { aggancio.cassa, aggancio.numeroRegistrazione, aggancio.dataRegistrazione, aggancio.progressivo };
}

} // namespace

AgganciInSospeso::AgganciInSospeso(Session& session)
    : m_session(session)
    , m_tabella(session, aliasTelmar, QStringLiteral("AgganciInSospeso.db"))
{
}

void AgganciInSospeso::Registra(const QList<AggancioDaEseguire>& agganci)
{
    // A registration with no agent amounts leaves without opening the table.
    if (agganci.isEmpty())
        return;
    m_tabella.setIndexName(QString());
    m_tabella.open();
    // Appended rows are held from here and written together by writeHeldRows(), which therefore
    // has to follow the loop and precede close().
    m_tabella.holdAppends();
    for (const AggancioDaEseguire& aggancio : agganci) {
        m_tabella.append();
        m_tabella.fieldByName(QStringLiteral("Cassa")).setValue(aggancio.cassa);
        m_tabella.fieldByName(QStringLiteral("NumeroRegistrazione")).setValue(aggancio.numeroRegistrazione);
        m_tabella.fieldByName(QStringLiteral("DataRegistrazione")).setValue(aggancio.dataRegistrazione);
        m_tabella.fieldByName(QStringLiteral("Progressivo")).setValue(aggancio.progressivo);
        m_tabella.fieldByName(QStringLiteral("Entrata")).setValue(aggancio.entrata);
        m_tabella.fieldByName(QStringLiteral("Uscita")).setValue(aggancio.uscita);
        m_tabella.fieldByName(QStringLiteral("Agente")).setValue(aggancio.agente);
        m_tabella.fieldByName(QStringLiteral("Descrizione")).setValue(aggancio.descrizione);
        m_tabella.fieldByName(QStringLiteral("Stato")).setValue(QLatin1String(statoInSospeso));
        m_tabella.fieldByName(QStringLiteral("Polizza")).setValue(aggancio.polizza);
        m_tabella.fieldByName(QStringLiteral("Quietanza")).setValue(aggancio.quietanza);
        m_tabella.post();
    }
    m_tabella.writeHeldRows();
    m_tabella.close();
}

QList<AggancioDaEseguire> AgganciInSospeso::DellaRegistrazione(int cassa, int numero, const QDate& data)
{
    // The condition is appended to a where clause, hence its leading " and"; each parameter it
    // names needs an entry in the map.
    return inSospeso(QStringLiteral(" and NumeroRegistrazione = :Numero and DataRegistrazione = :Data"),
        { { QStringLiteral("Cassa"), cassa }, { QStringLiteral("Numero"), numero }, { QStringLiteral("Data"), data } });
}

QList<AggancioDaEseguire> AgganciInSospeso::DellaCassa(int cassa)
{
    return inSospeso({}, { { QStringLiteral("Cassa"), cassa } });
}

// The pending rows of a desk that meet the further condition, in one read.
QList<AggancioDaEseguire> AgganciInSospeso::inSospeso(const QString& condizione, const QVariantMap& valori)
{
    // Ordering by the key keeps the postings of one registration together, in progressive order,
    // when a whole desk is read.
    Query righe(m_session, aliasTelmar,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, Progressivo, Entrata, Uscita, Agente, "
                       "Descrizione, Polizza, Quietanza from AgganciInSospeso where Stato = :Stato and Cassa = :Cassa")
            + condizione + QStringLiteral(" order by Cassa, NumeroRegistrazione, DataRegistrazione, Progressivo"));
    righe.setParam(QStringLiteral("Stato"), QLatin1String(statoInSospeso));
    // The desk arrives through this map as well: a caller that left out Cassa would leave :Cassa
    // without a value.
    for (auto valore = valori.cbegin(); valore != valori.cend(); ++valore)
        righe.setParam(valore.key(), valore.value());
    QList<AggancioDaEseguire> agganci;
    // The braces fill AggancioDaEseguire by position, so a field added or moved there must be
    // matched here. The first four are the key with which Concludi finds the row again.
    for (righe.open(); !righe.eof(); righe.next())
        agganci.append(
            { righe.asInteger(QStringLiteral("Cassa")), righe.asInteger(QStringLiteral("NumeroRegistrazione")),
                righe.asDate(QStringLiteral("DataRegistrazione")), righe.asInteger(QStringLiteral("Progressivo")),
                righe.asFloat(QStringLiteral("Entrata")), righe.asFloat(QStringLiteral("Uscita")),
                righe.asString(QStringLiteral("Agente")), righe.asString(QStringLiteral("Descrizione")),
                righe.asString(QStringLiteral("Polizza")), righe.asString(QStringLiteral("Quietanza")) });
    return agganci;
}

// One keyed update, only while the posting is still pending: of two
// workstations ending it, one changes the row and the other finds none.
bool AgganciInSospeso::Concludi(const AggancioDaEseguire& aggancio, Esito esito)
{
    m_tabella.setIndexName(QString());
    m_tabella.open();
    // The first list finds the row, the second gives the new state, the third is the state it must
    // still have. For a row already at "A", a call with Registrato matches nothing, returns false
    // and leaves "A" in place.
    const bool concluso = m_tabella.updateKey(chiave(aggancio),
        { { QStringLiteral("Stato"), esito == Esito::Registrato ? QStringLiteral("R") : QStringLiteral("A") } },
        { { QStringLiteral("Stato"), QLatin1String(statoInSospeso) } });
    m_tabella.close();
    return concluso;
}

} // namespace orvane
