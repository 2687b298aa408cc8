#pragma once

#include "storno/RegistrazioneArchiviata.h"

#include <QDialog>

#include <memory>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orvane {

class Session;
class StornoRegistrazione;
class TZrDateEdit;
class TZrEdit;

// "Storno registrazione": the operator types Cassa, Numero and Data, Enter
// moving from one to the next; Enter on the date shows the registration
// (reason, description, total, its columns and money rows, the receipts it
// settled, its ledger rows) and, under it, why it cannot be reversed. F9
// asks to confirm the reversal, No proposed, and books it; Esc leaves; F1
// opens the help page. Changing a field hides what was shown.
class TFrmStorno : public QDialog {
    Q_OBJECT

public:
    TFrmStorno(Session& session, int cassa, QWidget* parent = nullptr);
    ~TFrmStorno() override;

    // The text shown for the registration, and the reason it cannot be
    // reversed (both empty when none is shown).
    QString TestoMostrato() const;
    QString MotivoMostrato() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool cassaAccettata();
    bool numeroAccettato();
    void riportaFuoco(QLineEdit* campo);
    void mostraRegistrazione();
    void nascondiRegistrazione();
    void storna();
    void confermaStorno();

    Session& m_session;
    std::unique_ptr<StornoRegistrazione> m_storno;
    std::optional<RegistrazioneArchiviata> m_mostrata;
    TZrEdit* m_cassa;
    TZrEdit* m_numero;
    TZrDateEdit* m_data;
    QPlainTextEdit* m_dettaglio;
    QLabel* m_motivo;
};

// The menu's "Storno registrazione": the window over the menu, the operative
// desk proposed. A storage failure is shown in the standard error box.
void MostraStornoRegistrazione(Session& session, QWidget* parent);

} // namespace orvane
