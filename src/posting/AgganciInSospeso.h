#pragma once

#include "archive/Table.h"
#include "posting/AggancioContabile.h"

#include <QList>

namespace orvane {

class Session;

// The ledger postings that booked registrations still owe (AgganciInSospeso).
// A registration records its own in its transaction; each ends when its
// dialog stores the ledger row or the operator abandons it, so a posting
// cut short by a crash is offered again at the next start.
class AgganciInSospeso {
public:
    enum class Esito { Registrato, Abbandonato };

    explicit AgganciInSospeso(Session& session);

    void Registra(const QList<AggancioDaEseguire>& agganci);
    // The postings still pending of one registration, or of a whole desk,
    // in registration order.
    QList<AggancioDaEseguire> DellaRegistrazione(int cassa, int numero, const QDate& data);
    QList<AggancioDaEseguire> DellaCassa(int cassa);
    // Ends a pending posting; false when it was no longer pending, ended
    // meanwhile from another workstation.
    bool Concludi(const AggancioDaEseguire& aggancio, Esito esito);

private:
    QList<AggancioDaEseguire> inSospeso(const QString& condizione, const QVariantMap& valori);

    Session& m_session;
    Table m_tabella;
};

} // namespace orvane
