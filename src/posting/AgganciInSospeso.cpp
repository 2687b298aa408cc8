#include "posting/AgganciInSospeso.h"

#include "archive/Aliases.h"

namespace orvane {

namespace {

constexpr char statoInSospeso[] = "S";

QVariantList chiave(const AggancioDaEseguire& aggancio)
{
    return { aggancio.cassa, aggancio.numeroRegistrazione, aggancio.dataRegistrazione, aggancio.progressivo };
}

} // namespace

AgganciInSospeso::AgganciInSospeso(Session& session)
    : m_tabella(session, aliasTelmar, QStringLiteral("AgganciInSospeso.db"))
{
}

void AgganciInSospeso::Registra(const QList<AggancioDaEseguire>& agganci)
{
    if (agganci.isEmpty())
        return;
    m_tabella.setIndexName(QString());
    m_tabella.open();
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
    m_tabella.close();
}

QList<AggancioDaEseguire> AgganciInSospeso::DellaRegistrazione(int cassa, int numero, const QDate& data)
{
    m_tabella.setIndexName(QString());
    return inSospeso({ cassa, numero, data });
}

QList<AggancioDaEseguire> AgganciInSospeso::DellaCassa(int cassa)
{
    m_tabella.setIndexName(QStringLiteral("IdxStato"));
    return inSospeso({ QLatin1String(statoInSospeso), cassa });
}

// The pending rows within a range of the current order.
QList<AggancioDaEseguire> AgganciInSospeso::inSospeso(const QVariantList& intervallo)
{
    m_tabella.setRange(intervallo);
    m_tabella.open();
    QList<AggancioDaEseguire> agganci;
    for (m_tabella.first(); !m_tabella.eof(); m_tabella.next()) {
        if (m_tabella.fieldByName(QStringLiteral("Stato")).asString() != QLatin1String(statoInSospeso))
            continue;
        agganci.append({ m_tabella.fieldByName(QStringLiteral("Cassa")).asInteger(),
            m_tabella.fieldByName(QStringLiteral("NumeroRegistrazione")).asInteger(),
            m_tabella.fieldByName(QStringLiteral("DataRegistrazione")).asDate(),
            m_tabella.fieldByName(QStringLiteral("Progressivo")).asInteger(),
            m_tabella.fieldByName(QStringLiteral("Entrata")).asFloat(),
            m_tabella.fieldByName(QStringLiteral("Uscita")).asFloat(),
            m_tabella.fieldByName(QStringLiteral("Agente")).asString(),
            m_tabella.fieldByName(QStringLiteral("Descrizione")).asString(),
            m_tabella.fieldByName(QStringLiteral("Polizza")).asString(),
            m_tabella.fieldByName(QStringLiteral("Quietanza")).asString() });
    }
    m_tabella.close();
    m_tabella.cancelRange();
    return agganci;
}

// One keyed update, only while the posting is still pending: of two
// workstations ending it, one changes the row and the other finds none.
bool AgganciInSospeso::Concludi(const AggancioDaEseguire& aggancio, Esito esito)
{
    m_tabella.setIndexName(QString());
    m_tabella.open();
    const bool concluso = m_tabella.updateKey(chiave(aggancio),
        { { QStringLiteral("Stato"), esito == Esito::Registrato ? QStringLiteral("R") : QStringLiteral("A") } },
        { { QStringLiteral("Stato"), QLatin1String(statoInSospeso) } });
    m_tabella.close();
    return concluso;
}

} // namespace orvane
