/*
 * Shows the advances work table as a list in which one field per row, Esito, is typed into with A
 * or S. The colonne array drives both the caption line and the row fields. Keys from the grid and
 * the dialog go through tasto, which closes the dialog or holds the cursor on an emptied mark;
 * focus changes go through eventFilter and esitoLasciato. Both ways of closing meet in done: F2
 * stores the current row and keeps the table, abandoning empties it. The dialog works on the
 * caller's table by reference, so the result is what that table holds afterwards.
 */
#include "vellor/TFrmTitoliDaVellor.h"

#include "archive/StorageError.h"
#include "archive/Table.h"
#include "fields/Colora.h"
#include "fields/DBEntryEdit.h"
#include "fields/FieldLink.h"
#include "fields/NamedColors.h"
#include "fields/TSWDBCtrlGrid.h"
#include "suite/Messaggi.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr char titolo[] = "TITOLI";
constexpr char legenda[] = "GIACENZE DELLA POLIZZA: F2 = Termina - ESC = Abbandona";
constexpr char suggerimento[] = "Digitare: S = Saldo";
constexpr char campoEsito[] = "Esito";
constexpr char formatoEuro[] = "#,##0.00";

constexpr int righeVisibili = 8;
constexpr int altezzaRiga = 28;
// Wide enough for the row: seven fields take 604 pixels, two euro signs 28, eight gaps 48 and the
// left margin 6, 686 in all.
constexpr int larghezzaRiga = 740;

// Field, caption, width in pixels; the amounts carry "€" after them.
struct Colonna {
    const char* campo;
    const char* titolo;
    int larghezza;
    bool euro;
};
constexpr Colonna colonne[] {
    { "Polizza", "Polizza", 90, false },
    { "Ramo", "Rm", 34, false },
    { "Quietanza", "Giacenza", 110, false },
    { "Scadenza", "Scadente", 100, false },
    { "Premio", "Importo", 120, true },
    { "Mora", "di cui Mora", 120, true },
    { campoEsito, "E", 30, false },
};
constexpr int spaziatura = 6;
constexpr int larghezzaEuro = 14;

QLabel* etichettaGrassetto(const QString& testo, QWidget* parent)
{
    auto* etichetta = new QLabel(testo, parent);
    QFont carattere = etichetta->font();
    carattere.setBold(true);
    etichetta->setFont(carattere);
    return etichetta;
}

bool tastoCheSpostaIlCursore(int tasto)
{
    switch (tasto) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

} // namespace

TFrmTitoliDaVellor::TFrmTitoliDaVellor(Table& vellor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_vellor(vellor)
    , m_griglia(new TSWDBCtrlGrid(this))
    , m_suggerimento(new QLabel(QString::fromUtf8(suggerimento), this))
{
    setWindowTitle(QString::fromUtf8(titolo));
    setFixedSize(larghezza, altezza);
    colora(this, colors::navy, colors::yellow);

    m_griglia->setRowCount(righeVisibili);
    m_griglia->setPanelHeight(altezzaRiga);
    m_griglia->setPanelWidth(larghezzaRiga);
    m_griglia->setAllowInsert(false);
    m_griglia->setAllowDelete(false);
    m_griglia->setTastiFunzione(false);
    m_griglia->setPanelBuilder([this](QWidget& pannello) { costruisciRiga(pannello); });
    m_griglia->setOnKeyDown([this](QKeyEvent& evento) { return tasto(evento); });
    m_vellor.open();
    m_griglia->setTable(&m_vellor);

    colora(m_suggerimento, 0xFFFFE1, colors::black);
    m_suggerimento->setVisible(false);
    auto* legendaRiga = etichettaGrassetto(QString::fromUtf8(legenda), this);
    colora(legendaRiga, colors::yellow, colors::navy);
    legendaRiga->setAlignment(Qt::AlignCenter);

    auto* piede = new QHBoxLayout;
    piede->addWidget(m_suggerimento);
    piede->addStretch();
    auto* disposizione = new QVBoxLayout(this);
    disposizione->addWidget(creaIntestazione());
    disposizione->addWidget(m_griglia, 0, Qt::AlignLeft);
    disposizione->addLayout(piede);
    disposizione->addStretch();
    disposizione->addWidget(legendaRiga);
}

QWidget* TFrmTitoliDaVellor::creaIntestazione()
{
    auto* intestazione = new QWidget(this);
    auto* riga = new QHBoxLayout(intestazione);
    // The grid's frame plus the margin costruisciRiga uses, so captions start above their fields.
    riga->setContentsMargins(m_griglia->frameWidth() + spaziatura, 0, 0, 0);
    riga->setSpacing(spaziatura);
    for (const Colonna& colonna : colonne) {
        auto* titoloColonna = etichettaGrassetto(QString::fromUtf8(colonna.titolo), intestazione);
        // An amount's caption also spans the euro sign and the gap before it: 120 + 14 + 6 = 140
        // pixels.
        titoloColonna->setFixedWidth(colonna.larghezza + (colonna.euro ? larghezzaEuro + spaziatura : 0));
        riga->addWidget(titoloColonna);
    }
    riga->addStretch();
    return intestazione;
}

// One advance: the display fields take the focus only by mouse; the outcome
// is the one field typed into.
void TFrmTitoliDaVellor::costruisciRiga(QWidget& pannello)
{
    auto* riga = new QHBoxLayout(&pannello);
    riga->setContentsMargins(spaziatura, 2, 0, 2);
    riga->setSpacing(spaziatura);
    for (const Colonna& colonna : colonne) {
        auto* campo = new DBEntryEdit(&pannello);
        campo->setObjectName(QLatin1String(colonna.campo));
        campo->setDataField(QLatin1String(colonna.campo));
        campo->setFixedWidth(colonna.larghezza);
        campo->setCharCase(LineEdit::CharCase::UpperCase);
        riga->addWidget(campo);
        if (colonna.euro) {
            campo->setDisplayFormat(QString::fromUtf8(formatoEuro));
            campo->setAlignment(Qt::AlignRight);
            auto* euro = new QLabel(QStringLiteral("€"), &pannello);
            euro->setFixedWidth(larghezzaEuro);
            riga->addWidget(euro);
        }
        // Compared by content: the names are plain character arrays, for which == would compare
        // addresses.
        if (qstrcmp(colonna.campo, campoEsito) == 0) {
            QFont grassetto = campo->font();
            grassetto.setBold(true);
            campo->setFont(grassetto);
            campo->setAlignment(Qt::AlignCenter);
            campo->setColorOnFocus(QColor(colors::aqua));
            campo->setFontColorOnFocus(QColor(colors::black));
            campo->setMaxLength(1);
            campo->setOnKeyPress([this](QChar& carattere) { filtraEsito(carattere); });
            campo->installEventFilter(this);
            connect(campo, &LineEdit::exited, this, [this, campo] { esitoLasciato(campo); });
            continue;
        }
        campo->setReadOnly(true);
        campo->setFocusPolicy(Qt::ClickFocus);
        if (qstrcmp(colonna.campo, "Scadenza") == 0)
            campo->setColorOnNotFocus(QColor(colors::grey));
        campo->setColorOnFocus(QColor(colors::aqua));
        campo->setFontColorOnFocus(QColor(colors::black));
    }
    riga->addStretch();
}

// The cast is unchecked and relies on costruisciRiga making the outcome a DBEntryEdit. Callers
// test the result for null.
DBEntryEdit* TFrmTitoliDaVellor::esitoCorrente() const
{
    return static_cast<DBEntryEdit*>(m_griglia->fieldControl(QLatin1String(campoEsito)));
}

void TFrmTitoliDaVellor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    move(posizione);
    try {
        m_vellor.first();
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
    }
    if (DBEntryEdit* esito = esitoCorrente())
        esito->setFocus(Qt::OtherFocusReason);
}

// F2 and Esc from anywhere in the list; an emptied outcome keeps the cursor.
bool TFrmTitoliDaVellor::tasto(const QKeyEvent& evento)
{
    if (evento.key() == Qt::Key_F2 && evento.modifiers() == Qt::NoModifier) {
        accept();
        return true;
    }
    // Tested before the empty-mark rule, so that an emptied field cannot keep the user from
    // leaving.
    if (evento.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    DBEntryEdit* esito = esitoCorrente();
    // With the mark empty, Down is reported as handled and goes no further; with S in the field it
    // is passed on.
    return tastoCheSpostaIlCursore(evento.key()) && esito && esito->hasFocus() && esito->text().isEmpty();
}

void TFrmTitoliDaVellor::keyPressEvent(QKeyEvent* event)
{
    // A key that tasto took must not reach QDialog, whose own handling would reject on Esc and
    // could press a default button on Enter.
    if (!tasto(*event))
        QDialog::keyPressEvent(event);
}

// Only A and S, in either case; the mark typed takes the place of the one
// there was.
void TFrmTitoliDaVellor::filtraEsito(QChar& carattere)
{
    const QChar maiuscolo = carattere.toUpper();
    if (maiuscolo != QLatin1Char('A') && maiuscolo != QLatin1Char('S')) {
        carattere = QChar();
        return;
    }
    // The field holds one character, so the old mark is selected to make room: typing S over A
    // leaves S.
    if (auto* esito = qobject_cast<DBEntryEdit*>(QApplication::focusWidget()))
        esito->selectAll();
}

bool TFrmTitoliDaVellor::eventFilter(QObject* watched, QEvent* event)
{
    // The cast holds because costruisciRiga installs the filter on outcome fields only.
    if (event->type() == QEvent::FocusIn)
        esitoEntrato(static_cast<DBEntryEdit*>(watched));
    return QDialog::eventFilter(watched, event);
}

// Selected on entry, so that a mark is changed by typing over it. The
// selection is made once the focus has settled, after the field's own step.
void TFrmTitoliDaVellor::esitoEntrato(DBEntryEdit* esito)
{
    m_suggerimento->setVisible(true);
    // The field is also the timer's context: if it is destroyed first, the call is dropped. Focus
    // is tested again since it may have moved on meanwhile.
    QTimer::singleShot(0, esito, [esito] {
        if (esito->hasFocus())
            esito->selectAll();
    });
}

// Catches the ways out that tasto does not see, such as a mouse click on another field: an emptied
// mark gets the focus back, once the current focus change is over. A hidden dialog is left alone,
// since closing also takes the focus away.
void TFrmTitoliDaVellor::esitoLasciato(DBEntryEdit* esito)
{
    if (!esito->text().isEmpty() || !isVisible())
        return;
    QTimer::singleShot(0, esito, [esito] { esito->setFocus(Qt::OtherFocusReason); });
}

// Esc, and the window closed by the window manager (Alt+F4), abandon the
// list; only F2 keeps the marks.
void TFrmTitoliDaVellor::reject()
{
    // Set first, because QDialog::reject calls done, which reads it.
    m_abbandonato = true;
    QDialog::reject();
}

void TFrmTitoliDaVellor::done(int risultato)
{
    // Returning without QDialog::done keeps the dialog open, so a mark that could not be stored
    // can be corrected. Abandoning closes even when emptying the table fails.
    if (m_abbandonato)
        svuotaAnticipi();
    else if (!salvaRiga())
        return;
    QDialog::done(risultato);
}

// The mark typed in the field being left is written, and the row stored.
bool TFrmTitoliDaVellor::salvaRiga()
{
    try {
        // F2 leaves the focus in the field, so its text is written to the record first; only then
        // can checkBrowseMode store the row with it.
        if (DBEntryEdit* esito = esitoCorrente(); esito && esito->fieldLink())
            esito->fieldLink()->write();
        if (m_vellor.isOpen())
            m_vellor.checkBrowseMode();
        return true;
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
        return false;
    }
}

// Abandoning drops the loaded advances themselves, not just their marks. The pending edit is
// cancelled before the table is closed and emptied, and the table is reopened at the end, leaving
// the grid on an open, empty table. An error skips the steps after it.
void TFrmTitoliDaVellor::svuotaAnticipi()
{
    try {
        m_vellor.cancel();
        m_vellor.close();
        m_vellor.emptyTable();
        m_vellor.open();
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
    }
}

} // namespace orvane
