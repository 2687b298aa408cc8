/*
 * Turns up to three typed criteria into a search on the data module's table and lets the operator
 * pick one of the rows found. The constructor closes the table, binds the grid to it and wires the
 * fields; leaving the date or clicking the button then leads to AvviaRicerca, which hands the
 * filled criteria to ApriRicerca. The dialog returns no row of its own: on acceptance the caller
 * reads the choice from the shared table, so nothing may move or reopen that table after a row is
 * chosen.
 */
#include "quenbo/TFrmRMovimentiCoge.h"

#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/EseguiPasso.h"
#include "fields/InvioComeTab.h"
#include "fields/LookupGrid.h"
#include "fields/NamedColors.h"
#include "fields/TZrColorBtn.h"
#include "fields/TZrDateEdit.h"
#include "fields/TZrEdit.h"
#include "quenbo/TDmQuenbo.h"
#include "suite/Messaggi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr char titolo[] = "Ricerca movimenti Coge";
constexpr char ancoraAiuto[] = "ricerca";
constexpr char suggerimentoGriglia[] = "Doppio click o Invio per selezionare";
constexpr char dataNonValida[] = "La data \"%1\" non è una data valida: scriverla per intero come gg/mm/aaaa "
                                 "oppure lasciarla vuota.";

// An integer field of the archive holds at most nine digits safely.
constexpr int cifreNumero = 9;
constexpr QSize dimensioni { 760, 420 };

constexpr QRgb grigioChiave = qRgb(229, 229, 229);
constexpr QRgb lillaCausale = qRgb(171, 171, 214);
constexpr QRgb gialloConto = qRgb(255, 255, 128);
constexpr QRgb azzurroContropartita = qRgb(128, 255, 255);

// The title and the cells align separately, so "N.Reg." can stand at the left above numbers set at
// the right. The title is read as UTF-8, the field name as Latin-1.
LookupColumn colonna(const char* campo, const char* titoloColonna, QRgb sfondo, int larghezza,
    Qt::Alignment titoloAllineato = Qt::AlignLeft, Qt::Alignment allineamento = Qt::AlignLeft)
{
    LookupColumn risultato;
    risultato.fieldName = QLatin1String(campo);
    risultato.title = QString::fromUtf8(titoloColonna);
    risultato.background = QColor(sfondo);
    risultato.width = larghezza;
    risultato.titleAlignment = titoloAllineato;
    risultato.alignment = allineamento;
    return risultato;
}

// Tells a typed date from an untouched one: text holding only separators or blanks has no digit,
// so it counts as no criterion rather than as an invalid date.
bool haCifre(const QString& testo)
{
    return std::any_of(testo.begin(), testo.end(), [](QChar carattere) { return carattere.isDigit(); });
}

} // namespace

TFrmRMovimentiCoge::TFrmRMovimentiCoge(TDmQuenbo& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_griglia(new LookupGrid(this))
{
    setWindowTitle(QString::fromUtf8(titolo));
    ImpostaAncoraAiuto(this, QString::fromUtf8(ancoraAiuto));
    resize(dimensioni);
    auto* disposizione = new QVBoxLayout(this);
    disposizione->addWidget(m_griglia, 1);
    disposizione->addWidget(creaCriteri());
    // Each showing starts from nothing: the rows of an earlier search, and
    // any change not stored, are dropped.
    EseguiPasso([this] { m_dm.ChiudiCoge(); });
    impostaGriglia();
    collegaCampi();
    // The grid is constructed before the criteria strip, so Qt's default tab order would start
    // from the grid. This chain puts the three criteria first, in the order they are typed.
    setTabOrder(edcassa, ednumreg);
    setTabOrder(ednumreg, eddata);
    setTabOrder(eddata, m_griglia);
    edcassa->setFocus();
}

QWidget* TFrmRMovimentiCoge::creaCriteri()
{
    auto* striscia = new QWidget(this);
    auto* riga = new QHBoxLayout(striscia);
    riga->setContentsMargins(0, 0, 0, 0);
    edcassa = new TZrEdit(striscia);
    edcassa->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    // One character limits the cash desk to 0 through 9.
    edcassa->setMaxLength(1);
    edcassa->setFixedWidth(32);
    ednumreg = new TZrEdit(striscia);
    ednumreg->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    // Nine digits reach at most 999999999, below the int limit of 2147483647, so toInt in
    // AvviaRicerca cannot overflow.
    ednumreg->setMaxLength(cifreNumero);
    ednumreg->setFixedWidth(100);
    eddata = new TZrDateEdit(striscia);
    eddata->setCompletamentoData(false);
    eddata->setFixedWidth(100);
    btRicerca = new TZrColorBtn(QStringLiteral("&Avvia ricerca"), striscia);
    // Without a focus policy the button does not take the focus on a click or on Tab, so a click
    // does not make the date field lose focus and start a second search through dataLasciata.
    btRicerca->setFocusPolicy(Qt::NoFocus);
    btRicerca->setColor(QColor(colors::silver));
    btRicerca->setFontColor(QColor(colors::black));
    const std::pair<const char*, QWidget*> campi[] { { "Cassa", edcassa }, { "N. Reg.", ednumreg },
        { "Data. Reg.", eddata } };
    for (const auto& [didascalia, campo] : campi) {
        riga->addWidget(new QLabel(QString::fromUtf8(didascalia), striscia));
        riga->addWidget(campo);
        riga->addSpacing(12);
    }
    riga->addStretch();
    riga->addWidget(btRicerca);
    edcassa->setObjectName(QStringLiteral("edcassa"));
    ednumreg->setObjectName(QStringLiteral("ednumreg"));
    eddata->setObjectName(QStringLiteral("eddata"));
    return striscia;
}

void TFrmRMovimentiCoge::impostaGriglia()
{
    m_griglia->setObjectName(QStringLiteral("GrigliaCoge"));
    m_griglia->setToolTip(QString::fromUtf8(suggerimentoGriglia));
    m_griglia->setTable(&m_dm.TbCoge());
    m_griglia->setColumns({ colonna("Cassa", "Cassa", grigioChiave, 44, Qt::AlignCenter, Qt::AlignCenter),
        colonna("NumeroRegistrazione", "N.Reg.", grigioChiave, 70, Qt::AlignLeft, Qt::AlignRight),
        colonna("DataRegistrazione", "Data", grigioChiave, 86),
        colonna("Causale", "Cau", lillaCausale, 40),
        colonna("DescrizioneCausale", "Descrizione Causale", lillaCausale, 230),
        colonna("Conto", "Conto", gialloConto, 90, Qt::AlignCenter),
        colonna("Contropartita", "Contropartita", azzurroContropartita, 100, Qt::AlignCenter) });
    m_griglia->setRowIndicator(true);
}

void TFrmRMovimentiCoge::collegaCampi()
{
    edcassa->setOnKeyPress([this](QChar& carattere) { soloCifre(edcassa, carattere); });
    ednumreg->setOnKeyPress([this](QChar& carattere) { soloCifre(ednumreg, carattere); });
    eddata->setOnKeyPress([this](QChar& carattere) { invioComeTab(eddata, carattere); });
    connect(eddata, &TZrDateEdit::exited, this, &TFrmRMovimentiCoge::dataLasciata);
    connect(btRicerca, &TZrColorBtn::clicked, this, &TFrmRMovimentiCoge::AvviaRicerca);
    connect(m_griglia, &LookupGrid::chosen, this, &TFrmRMovimentiCoge::scegli);
    connect(m_griglia, &LookupGrid::abandoned, this, &QDialog::reject);
}

// A cash desk or a registration number: digits only, no sign.
void TFrmRMovimentiCoge::soloCifre(QWidget* campo, QChar& carattere)
{
    // The key arrives by reference, so overwriting a minus with the null character discards it
    // before invioComeTab looks at it.
    if (carattere == QLatin1Char('-'))
        carattere = QChar();
    invioComeTab(campo, carattere);
}

// Leaving the date runs the search once the focus has moved on, so that a
// message about the date opens after the move.
void TFrmRMovimentiCoge::dataLasciata()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued, so the dialog may have been accepted or rejected in the
            // meantime. A search run then would reopen the shared table and lose the chosen row.
            if (isVisible())
                AvviaRicerca();
        },
        Qt::QueuedConnection);
}

bool TFrmRMovimentiCoge::AvviaRicerca()
{
    TDmQuenbo::Criteri criteri;
    // An empty field leaves its member as Criteri initialises it, while a typed 0 is assigned like
    // any other number.
    if (!edcassa->text().isEmpty())
        criteri.cassa = edcassa->text().toInt();
    if (!ednumreg->text().isEmpty())
        criteri.numero = ednumreg->text().toInt();
    if (haCifre(eddata->text())) {
        const QDate data = eddata->date();
        // Digits that form no valid date, such as 31/02/2024, stop here before ApriRicerca, so the
        // rows of the previous search stay in the grid. Focus goes back to the date, and leaving
        // it again repeats the check until it is corrected or emptied.
        if (!data.isValid()) {
            MostraAvviso(QString::fromUtf8(dataNonValida).arg(eddata->displayText()));
            eddata->setFocus(Qt::OtherFocusReason);
            return false;
        }
        criteri.data = data;
    }
    // The result is that of EseguiPasso, so false is not limited to an unreadable date.
    return EseguiPasso([this, &criteri] { m_dm.ApriRicerca(criteri); });
}

// Before any search there is nothing to choose.
void TFrmRMovimentiCoge::scegli()
{
    if (m_dm.TbCoge().isOpen())
        accept();
}

} // namespace orvane
