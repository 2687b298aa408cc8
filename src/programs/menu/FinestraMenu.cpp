/*
 * Shows the suite's main menu and starts what the user picks. Each row of the list stands for a
 * program, followed by one row for the journal and one for the reversal, and the row number alone
 * tells avvia what to do. Programs are started through a callback given to the constructor, while
 * a timer keeps asking which of them run and rewrites their rows. Key presses reach tastoDelMenu
 * from the window and, through an event filter, from the list, so the shortcuts work in both
 * cases.
 */
#include "FinestraMenu.h"

#include "fields/AiutoF1.h"
#include "suite/Messaggi.h"
#include "suite/ProgramRegistry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// A program started or closed elsewhere can take up to about a second to show in its row.
constexpr int refreshMilliseconds = 1000;
// Used both in the style sheet and in the width computed by dimensionaLista, which must agree or
// the text could be cut.
constexpr int paddingRiga = 8;
// Room beside the longest line: the list's frame and the space the style keeps.
constexpr int marginiLista = 32;
constexpr int argomentoAiuto = 30;

const QString titoloMenu = QStringLiteral("Orvane - Menu Generale");
const QString testoBanner = QStringLiteral("ORVANE - MENU GENERALE");
const QString testoLegenda = QStringLiteral("INVIO = Avvia - V, R, Q, G, S = Scelta rapida - F1 = Aiuto - ALT+U = Uscita");
const QString testoGiornale = QStringLiteral("Giornale di cassa - Registrazioni di una cassa in un giorno");
// The programs' initials are compared before this key and tastoStorno, so a new program whose
// title begins with G or S would take the key over. The legend's text lists the keys separately
// and has to be kept in step.
const QString tastoGiornale = QStringLiteral("G");
const QString testoStorno = QStringLiteral("Storno registrazione - Annulla una registrazione scritta");
const QString tastoStorno = QStringLiteral("S");
const QString testoInEsecuzione = QStringLiteral("   (in esecuzione)");
const QString avvisoGiaInEsecuzione = QStringLiteral("Il programma %1 è già in esecuzione");
const QString erroreAvvio = QStringLiteral("Impossibile avviare il programma %1");

QLabel* banner(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: yellow; background: navy; font: bold 20pt; padding: 10px;"));
    return label;
}

QLabel* legend(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: navy; background: yellow; font: bold; padding: 4px;"));
    return label;
}

} // namespace

FinestraMenu::FinestraMenu(Avvio avvio, Giornale giornale, QWidget* parent)
    : QWidget(parent)
    , m_avvio(std::move(avvio))
    , m_giornale(std::move(giornale))
    , m_lista(new QListWidget(this))
    , m_stato(new QTimer(this))
{
    setWindowTitle(titoloMenu);
    new AiutoF1(argomentoAiuto, this);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(dark);
    setAutoFillBackground(true);
    // The style applies an item's padding only to items with a background of
    // their own: every row has one, so the highlighted row is not shifted.
    m_lista->setStyleSheet(QStringLiteral("QListWidget { background: silver; color: black; font: bold 14pt; }"
                                          "QListWidget::item { padding: %1px; background: silver; }"
                                          "QListWidget::item:selected { background: aqua; color: navy; }")
                               .arg(paddingRiga));
    // With no horizontal scroll bar a line that is too long could not be reached, so the list
    // relies on the width set by dimensionaLista.
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list receives the keys while it has the focus, so keyPressEvent of the window alone
    // would come too late for the letters.
    m_lista->installEventFilter(this);
    // Program rows start empty and get their text from aggiornaStato. The order is a rule for
    // avvia and tastoDelMenu: with three programs they are rows 0 to 2, the journal is row 3 and
    // the reversal row 4.
    for (int i = 0; i < programmi().size(); ++i)
        m_lista->addItem(QString());
    m_lista->addItem(testoGiornale);
    m_lista->addItem(testoStorno);
    m_lista->setCurrentRow(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner(testoBanner, this));
    layout->addWidget(m_lista, 1);
    layout->addWidget(legend(testoLegenda, this));

    connect(m_lista, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { avvia(m_lista->row(item)); });
    connect(m_stato, &QTimer::timeout, this, &FinestraMenu::aggiornaStato);
    m_stato->start(refreshMilliseconds);
    // The rows need their text before dimensionaLista adds up their heights.
    aggiornaStato();
    dimensionaLista();
}

// Wide enough for the longest line the list can show, that of a running
// program, so that no text is ever cut.
void FinestraMenu::dimensionaLista()
{
    // Applies the style sheet now, so that the metrics below are those of the bold 14pt font and
    // not of the default one.
    m_lista->ensurePolished();
    const QFontMetrics metrica = m_lista->fontMetrics();
    int larghezza = 0;
    for (const Programma& programma : programmi())
        larghezza = std::max(larghezza, metrica.horizontalAdvance(testoProgramma(programma, true)));
    for (const QString& riga : { testoGiornale, testoStorno })
        larghezza = std::max(larghezza, metrica.horizontalAdvance(riga));
    // Padding and frame count once for each side: a longest line of 600 pixels with a frame of 1
    // gives 600 + 16 + 2 + 32 = 650.
    m_lista->setMinimumWidth(larghezza + 2 * paddingRiga + 2 * m_lista->frameWidth() + marginiLista);
    int altezza = 2 * m_lista->frameWidth();
    for (int riga = 0; riga < m_lista->count(); ++riga)
        altezza += m_lista->sizeHintForRow(riga);
    // The height is the sum of the rows present now, so rows added later would need this method to
    // run again.
    m_lista->setFixedHeight(altezza);
    adjustSize();
}

// Built on the first call and then shared. Its order sets the row numbers; the first letter of
// each title is the shortcut, the title is what findRunningProgram is asked for, and the
// executable name is what the start callback receives.
const QList<FinestraMenu::Programma>& FinestraMenu::programmi()
{
    static const QList<Programma> list {
        { QStringLiteral("Vellor"), QStringLiteral("vellor"), QStringLiteral("Sistemazione degli anticipi") },
        { QStringLiteral("Rastin"), QStringLiteral("rastin"), QStringLiteral("Incasso dei rendiconti") },
        { QStringLiteral("Quenbo"), QStringLiteral("quenbo"), QStringLiteral("Movimenti di contabilità generale") },
    };
    return list;
}

// The row of an executable, ignoring case, or -1 when the menu has no such program: "RASTIN" gives
// 1, "rastin.exe" gives -1.
int FinestraMenu::rigaDelProgramma(const QString& eseguibile)
{
    const auto& lista = programmi();
    const auto trovato = std::find_if(lista.begin(), lista.end(), [&eseguibile](const Programma& programma) {
        return programma.eseguibile.compare(eseguibile, Qt::CaseInsensitive) == 0;
    });
    return trovato == lista.end() ? -1 : int(trovato - lista.begin());
}

QString FinestraMenu::testoProgramma(const Programma& programma, bool inEsecuzione)
{
    QString text = programma.titolo + QStringLiteral(" - ") + programma.descrizione;
    if (inEsecuzione)
        text += testoInEsecuzione;
    return text;
}

// Rewrites the program rows only; the journal and reversal rows keep the text they were given at
// the start.
void FinestraMenu::aggiornaStato()
{
    for (int i = 0; i < programmi().size(); ++i) {
        const Programma& programma = programmi()[i];
        m_lista->item(i)->setText(testoProgramma(programma, findRunningProgram(programma.titolo).running));
    }
}

// The row must exist, because item() returns null for any other number.
QString FinestraMenu::testoRiga(int riga) const
{
    return m_lista->item(riga)->text();
}

void FinestraMenu::avvia(int riga)
{
    if (riga == programmi().size()) {
        apriGiornale();
        return;
    }
    if (riga == programmi().size() + 1) {
        apriStorno();
        return;
    }
    const Programma& programma = programmi().value(riga);
    // Asked again instead of trusting the row's text, which may be out of date since the last
    // timer tick.
    if (findRunningProgram(programma.titolo).running) {
        MostraAvviso(avvisoGiaInEsecuzione.arg(programma.titolo));
        return;
    }
    if (!m_avvio(programma.eseguibile))
        MostraErrore(erroreAvvio.arg(programma.titolo));
    // Brings the rows up to date at once instead of at the next tick, after a failed start as
    // well.
    aggiornaStato();
}

// The callback receives the menu window; when none is set, choosing the row does nothing.
void FinestraMenu::apriGiornale()
{
    if (m_giornale)
        m_giornale(this);
}

void FinestraMenu::apriStorno()
{
    if (m_storno)
        m_storno(this);
}

// Alt+U closes the menu; a program's initial, in either case, starts it at
// once. Both hold whatever has the focus: the list would otherwise take the
// letters for its own search.
bool FinestraMenu::tastoDelMenu(const QKeyEvent& tasto)
{
    // Alt must be the only modifier, so Ctrl+Alt+U does not close the menu.
    if (tasto.key() == Qt::Key_U && tasto.modifiers() == Qt::AltModifier) {
        close();
        return true;
    }
    // Shift is let through for capital letters. With Ctrl, Alt or Meta held the key is not a
    // shortcut, so Ctrl+V does not start Vellor.
    if (tasto.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    // The typed text is compared, not the key code. Arrows have no text and Enter's matches no
    // initial, so they fall through to the list, which moves the selection or activates the row.
    for (int i = 0; i < programmi().size(); ++i) {
        if (tasto.text().compare(programmi()[i].titolo.left(1), Qt::CaseInsensitive) == 0) {
            // The row is selected first, so the highlight is already on the chosen program if
            // avvia shows a message.
            m_lista->setCurrentRow(i);
            avvia(i);
            return true;
        }
    }
    if (tasto.text().compare(tastoGiornale, Qt::CaseInsensitive) == 0) {
        m_lista->setCurrentRow(int(programmi().size()));
        apriGiornale();
        return true;
    }
    if (tasto.text().compare(tastoStorno, Qt::CaseInsensitive) == 0) {
        m_lista->setCurrentRow(int(programmi().size()) + 1);
        apriStorno();
        return true;
    }
    return false;
}

void FinestraMenu::keyPressEvent(QKeyEvent* event)
{
    if (!tastoDelMenu(*event))
        QWidget::keyPressEvent(event);
}

// Returning true keeps the key from the list; returning false lets the list handle it as usual.
bool FinestraMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lista && event->type() == QEvent::KeyPress)
        return tastoDelMenu(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
