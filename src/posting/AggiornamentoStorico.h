#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace orvane {

class Session;
class Table;

// One receipt of the record of settlements (SaldiStorico) whose state the
// historical archive does not show yet.
struct SaldoDaAggiornare {
    QVariantList chiave; // Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza
    QString esito; // the state the historical archive must show: "I" or "A"
    int cassaSaldo = 0;
    int numeroSaldo = 0;
    QDate dataSaldo;
};

// Carries the record of settlements into the historical archive: after the
// archive has committed a settlement or a reversal, and again at the next
// chance for whatever a failure or a crash left queued.
class AggiornamentoStorico {
public:
    // The state of the record of a settled receipt, and of one reopened.
    static constexpr char saldata[] = "I";
    static constexpr char riaperta[] = "A";

    explicit AggiornamentoStorico(Session& session);

    // Every queued receipt, or those one registration settled.
    QList<SaldoDaAggiornare> DaAggiornare();
    QList<SaldoDaAggiornare> DellaRegistrazione(int cassa, int numero, const QDate& data);
    // The queued receipts (by default every one) take their state in the
    // historical archive's Titoli (the caller's table object, pointed at it)
    // in one transaction there, then are marked done in the archive, each
    // only while the record still says what was carried over. A receipt
    // that already shows its state is not written again, so a crash between
    // the two, or another workstation carrying the same receipt over,
    // changes nothing the second time.
    void Esegui(Table& titoliStorico);
    void Esegui(Table& titoliStorico, const QList<SaldoDaAggiornare>& saldi);

private:
    QList<SaldoDaAggiornare> inSospeso(const QString& condizione, const QVariantMap& valori);

    Session& m_session;
};

} // namespace orvane
