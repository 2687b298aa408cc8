#pragma once

#include "ledger/ChiamanteAggancio.h"
#include "posting/AggancioContabile.h"

#include <QDate>
#include <QDialog>

class QLabel;

namespace orvane {

class BloccoAggancio;
class TDmCoge;

// "Aggancio Contabile": one ledger posting of an agent amount of a booked
// registration, on the work row of CogeTmp. It closes only by Esc (nothing
// is written) or by F2 confirmed (the row is transferred into Coge). The
// caller creates it with its TDmCoge for one use and calls EseguiAggancio.
class TFrmTrasferimentoCoge : public QDialog, private ChiamanteAggancio {
    Q_OBJECT

public:
    explicit TFrmTrasferimentoCoge(TDmCoge& dm, QWidget* parent = nullptr);
    ~TFrmTrasferimentoCoge() override;

    // Starts the work row with the registration key and the amounts, the
    // document date at the registration date, and shows the dialog modally.
    void EseguiAggancio(int cassa, int numeroRegistrazione, const QDate& dataRegistrazione, double entrata,
        double uscita, const QString& agente);

    // Tells the operator which booked registration and which of its rows
    // (the receipt, in a settlement) the amount comes from, and what Esc
    // leaves undone.
    void MostraOrigine(const AggancioDaEseguire& aggancio);

    BloccoAggancio* blocco() const { return m_blocco; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    bool RegistraAggancio() override;
    void AbbandonaAggancio() override;

    TDmCoge& m_dm;
    BloccoAggancio* m_blocco;
    QLabel* m_origine;
    QLabel* m_funzioni;
    bool m_chiusuraConsentita = false;
};

} // namespace orvane
