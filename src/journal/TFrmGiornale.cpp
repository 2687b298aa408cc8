/*
 * Asks for the desk and date of a journal and drives the two fields with the Enter key. Esegui
 * fills them, runs the dialog modally and tells whether it was confirmed; cassa() and data() then
 * give the choice. Enter on the desk checks it, proposes that desk's date and moves on; Enter on
 * the date checks both fields and accepts.
 */
#include "TFrmGiornale.h"

#include "fields/Colora.h"
#include "fields/NamedColors.h"
#include "fields/TZrDateEdit.h"
#include "fields/TZrEdit.h"
#include "suite/Messaggi.h"
#include "suite/NumeriCassa.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

const QString titoloFinestra = QStringLiteral("Giornale di cassa");
const QString testoBanner = QStringLiteral("GIORNALE DI CASSA");
const QString etichettaCassa = QStringLiteral("Cassa");
const QString etichettaData = QStringLiteral("Data");
const QString testoLegenda = QStringLiteral("INVIO = Conferma - ESC = Abbandona");
const QString avvisoCassa = QStringLiteral("Indicare il numero della cassa");
const QString avvisoCassaSconosciuta = QStringLiteral("La cassa %1 non esiste: le casse dell'agenzia sono %2");

constexpr int larghezzaCassa = 50;
constexpr int larghezzaData = 110;

QLabel* etichetta(const QString& testo, QWidget* parent)
{
    auto* label = new QLabel(testo, parent);
    QFont grassetto = label->font();
    grassetto.setBold(true);
    label->setFont(grassetto);
    colora(label, colors::navy, colors::yellow);
    return label;
}

} // namespace

TFrmGiornale::TFrmGiornale(DataProposta dataDiCassa, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_dataDiCassa(std::move(dataDiCassa))
    , m_cassa(new TZrEdit(this))
    , m_data(new TZrDateEdit(this))
{
    setWindowTitle(titoloFinestra);
    colora(this, colors::navy, colors::yellow);
    m_cassa->setObjectName(QStringLiteral("edCassa"));
    m_cassa->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    m_cassa->setMaxLength(2);
    m_cassa->setFixedWidth(larghezzaCassa);
    m_cassa->installEventFilter(this);
    m_data->setObjectName(QStringLiteral("edData"));
    m_data->setFixedWidth(larghezzaData);
    // The dialog completes the date itself, so that a wrong one stays as typed.
    m_data->setCompletamentoData(false);
    m_data->installEventFilter(this);

    auto* banner = new QLabel(testoBanner, this);
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("color: yellow; background: navy; font: bold 16pt; padding: 6px;"));
    auto* legenda = new QLabel(testoLegenda, this);
    legenda->setObjectName(QStringLiteral("Legenda"));
    legenda->setStyleSheet(QStringLiteral("color: navy; background: yellow; font: bold; padding: 4px;"));

    auto* campi = new QGridLayout;
    campi->addWidget(etichetta(etichettaCassa, this), 0, 0);
    campi->addWidget(m_cassa, 0, 1, Qt::AlignLeft);
    campi->addWidget(etichetta(etichettaData, this), 1, 0);
    campi->addWidget(m_data, 1, 1, Qt::AlignLeft);
    campi->setColumnStretch(1, 1);
    campi->setContentsMargins(20, 10, 20, 10);
    campi->setVerticalSpacing(8);

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(banner);
    colonna->addLayout(campi);
    colonna->addWidget(legenda);
    // Comes after the layout is filled, as the hint depends on it: at least 320 wide, as tall as
    // the contents ask.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

// A desk of zero or less leaves the field blank. The text is selected so that the first digit
// typed replaces the proposed desk.
bool TFrmGiornale::Esegui(int cassa, const QDate& data)
{
    m_cassa->setText(cassa > 0 ? QString::number(cassa) : QString());
    m_data->setDate(data);
    m_cassa->setFocus();
    m_cassa->selectAll();
    return exec() == QDialog::Accepted;
}

// toInt gives 0 for an empty or unreadable text, so the checks below treat 0 as no desk.
int TFrmGiornale::cassa() const
{
    return m_cassa->text().toInt();
}

QDate TFrmGiornale::data() const
{
    return m_data->date();
}

// Leaves the date alone when the field counts as modified, when no source of dates was given or
// when the desk is missing. An invalid answer keeps the date already shown.
void TFrmGiornale::proponiData()
{
    if (!m_dataDiCassa || m_data->isModified() || cassa() <= 0)
        return;
    const QDate data = m_dataDiCassa(cassa());
    if (data.isValid())
        m_data->setDate(data);
}

// A missing or unknown desk is refused where it was typed.
bool TFrmGiornale::cassaAccettata()
{
    if (cassa() > 0 && cassaConContatore(cassa()))
        return true;
    MostraAvviso(cassa() > 0 ? avvisoCassaSconosciuta.arg(cassa()).arg(elencoCasseConContatore()) : avvisoCassa);
    riportaFuoco(m_cassa);
    return false;
}

void TFrmGiornale::riportaFuoco(QLineEdit* campo)
{
    campo->setFocus(Qt::OtherFocusReason);
    campo->selectAll();
}

// The date is completed here: Enter confirms without leaving the field.
void TFrmGiornale::conferma()
{
    // The desk is checked again because the date can be reached with Tab or the mouse, without
    // Enter on the desk. If the desk is refused, the date is not looked at.
    if (cassaAccettata() && m_data->accettaDataDigitata())
        accept();
}

// Returning true stops Enter here, before the field or the dialog can act on it; other keys, Esc
// included, go on as usual.
bool TFrmGiornale::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* tasto = static_cast<QKeyEvent*>(event);
    if (tasto->key() != Qt::Key_Return && tasto->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    if (watched != m_cassa)
        conferma();
    else if (cassaAccettata()) {
        proponiData();
        m_data->setFocus(Qt::TabFocusReason);
    }
    return true;
}

} // namespace orvane
