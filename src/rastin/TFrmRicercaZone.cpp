/*
 * Shows the zone table in a modal list where the operator searches by typing and picks a row. Both
 * the row order and the fields searched follow one flag, m_perNominativo, which a click on a
 * column title or opening from the agent field changes. Typing moves the table's current row at
 * each key release; leaving a filled search field hands the focus to the list. A choice passes the
 * row to the caller's callback before the dialog closes, and closing restores the table's primary
 * order.
 */
#include "rastin/TFrmRicercaZone.h"

#include "archive/StorageError.h"
#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/Colora.h"
#include "fields/EntryEdit.h"
#include "fields/LookupGrid.h"
#include "fields/NamedColors.h"
#include "suite/Messaggi.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace orvane {

namespace {

// The run of blanks belongs to the caption, and so does the last one.
constexpr char titolo[] = "Ricerca Zone                                                                            (INVIO Conferma - ESC Abbandona) ";
constexpr char intestazioneRicerca[] = "Inserire il valore da ricercare in uno dei campi";
constexpr char ancoraAiuto[] = "zone";
constexpr char indiceNominativo[] = "IdxNominativoProduttore";

// Field, title and width of the list's columns.
struct Colonna {
    const char* campo;
    const char* titolo;
    int larghezza;
};
// The position in this array is the column number that a title click reports, so moving a row here
// means changing colonnaNominativo too.
constexpr Colonna colonne[] {
    { "CodiceZona", "Cod.Zona", 52 },
    { "Descrizione", "Descrizione", 309 },
    { "CodiceProduttore", "Cod.Prd.", 51 },
    { "NominativoProduttore", "Nominativo Produttore", 336 },
};
constexpr int colonnaNominativo = 3;

// The fields the two search fields search, in each order.
struct Ricerca {
    const char* campo1;
    const char* campo2;
};
// Paired with the order in force: the first field of the pair goes with ed1, the second with ed2.
constexpr Ricerca perZona { "CodiceZona", "Descrizione" };
constexpr Ricerca perNominativo { "CodiceProduttore", "NominativoProduttore" };

// The search fields' labels: as the list opens, and after a click on a title.
struct Etichette {
    const char* prima;
    const char* seconda;
};
constexpr Etichette etichetteIniziali { "Cod. Zona", "Descrizione Zona" };
constexpr Etichette etichetteZona { "Cod.Zona", "Descrizione Zona" };
constexpr Etichette etichetteNominativo { "Cod. Prod.", "Nominativo" };

constexpr int altezzaLista = 236;

// Keys that move the focus or close: they search nothing when released.
bool tastoDiRicerca(const QKeyEvent& evento)
{
    // A key that moves the focus is often released in the field just reached; without this test
    // that release would start a search there.
    switch (evento.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_F1:
        return false;
    default:
        return true;
    }
}

QLabel* etichetta(const QString& testo, QWidget* parent, const QRect& posto)
{
    auto* label = new QLabel(testo, parent);
    QFont grassetto = label->font();
    grassetto.setBold(true);
    label->setFont(grassetto);
    label->setGeometry(posto);
    return label;
}

} // namespace

// The table is the caller's and is used by reference: opening it, changing its order and moving
// its row all act on the caller's table as well.
TFrmRicercaZone::TFrmRicercaZone(Table& zone, bool modoAgente, Scelta scelta, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_zone(zone)
    , m_modoAgente(modoAgente)
    , m_scelta(std::move(scelta))
    , m_griglia(new LookupGrid(this))
{
    setWindowTitle(QString::fromUtf8(titolo));
    setFixedSize(larghezza, altezza);
    colora(this, colors::navy, colors::yellow);
    ImpostaAncoraAiuto(this, QString::fromUtf8(ancoraAiuto));
    m_griglia->setGeometry(0, 0, larghezza, altezzaLista);
    m_zone.open();
    m_griglia->setTable(&m_zone);
    creaColonne();
    m_griglia->setRowIndicator(true);
    m_griglia->setHighlightColors(QColor(), QColor(colors::black));
    connect(m_griglia, &LookupGrid::chosen, this, &TFrmRicercaZone::scegli);
    connect(m_griglia, &LookupGrid::abandoned, this, &QDialog::reject);
    connect(m_griglia->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmRicercaZone::titoloCliccato);
    creaRicerca();
    setTabOrder(ed1, ed2);
}

void TFrmRicercaZone::creaColonne()
{
    QList<LookupColumn> elenco;
    for (const Colonna& colonna : colonne) {
        LookupColumn definita;
        definita.fieldName = QLatin1String(colonna.campo);
        definita.title = QString::fromUtf8(colonna.titolo);
        definita.width = colonna.larghezza;
        elenco.append(definita);
    }
    m_griglia->setColumns(elenco);
}

void TFrmRicercaZone::creaRicerca()
{
    auto* pannello = new QFrame(this);
    pannello->setFrameShape(QFrame::Box);
    pannello->setGeometry(0, altezzaLista, larghezza, altezza - altezzaLista);
    etichetta(QString::fromUtf8(intestazioneRicerca), pannello, { 12, 8, 500, 20 });
    m_etichetta1 = etichetta(QString(), pannello, { 12, 36, 160, 20 });
    m_etichetta2 = etichetta(QString(), pannello, { 190, 36, 300, 20 });
    m_etichetta1->setObjectName(QStringLiteral("lb1"));
    m_etichetta2->setObjectName(QStringLiteral("lb2"));
    ed1 = new EntryEdit(pannello);
    ed1->setObjectName(QStringLiteral("ed1"));
    ed1->setGeometry(12, 58, 160, 24);
    ed2 = new EntryEdit(pannello);
    ed2->setObjectName(QStringLiteral("ed2"));
    ed2->setGeometry(190, 58, 340, 24);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), pannello);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setGeometry(larghezza - 110, 56, 90, 28);
    ok->setAutoDefault(true);
    colora(ok, colors::silver, colors::black);
    connect(ok, &QPushButton::clicked, this, &TFrmRicercaZone::concludiRicerca);
    for (EntryEdit* campo : { ed1, ed2 }) {
        campo->installEventFilter(this);
        // Enter is swallowed and sent on as a Tab, so it leaves the field as Tab does: from an
        // empty ed1 the focus goes to ed2, from a filled one it ends in the list.
        campo->setOnKeyPress([campo](QChar& carattere) {
            if (carattere != QLatin1Char('\r'))
                return;
            carattere = QChar();
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(campo, &tab);
        });
        connect(campo, &LineEdit::exited, this, [this, campo] { ricercaLasciata(campo); });
    }
    // The labels were created empty. When the list opens from the agent field, showEvent replaces
    // these texts with those of the name order.
    rietichetta(etichetteIniziali.prima, etichetteIniziali.seconda);
}

// Opened from the agent field the list starts in the agents' name order.
void TFrmRicercaZone::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Goes through the title click handler so that order, labels and searched fields change
    // together.
    if (m_modoAgente)
        titoloCliccato(colonnaNominativo);
    ed1->setFocus(Qt::OtherFocusReason);
}

// Only column 3 selects the name order. Columns 0, 1 and 2 all give the primary order, so a click
// on "Cod.Prd." sorts by zone.
void TFrmRicercaZone::titoloCliccato(int colonna)
{
    const bool nominativo = colonna == colonnaNominativo;
    ordina(nominativo);
    const Etichette& etichette = nominativo ? etichetteNominativo : etichetteZona;
    rietichetta(etichette.prima, etichette.seconda);
}

void TFrmRicercaZone::rietichetta(const char* prima, const char* seconda)
{
    m_etichetta1->setText(QString::fromUtf8(prima));
    m_etichetta2->setText(QString::fromUtf8(seconda));
}

void TFrmRicercaZone::ordina(bool nominativo)
{
    m_perNominativo = nominativo;
    try {
        m_zone.setIndexName(nominativo ? QLatin1String(indiceNominativo) : QString());
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
    }
}

// Acts on the release, when the field already holds the character typed. The cast relies on the
// filter being installed on ed1 and ed2 alone. The event is passed on in either case.
bool TFrmRicercaZone::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyRelease && tastoDiRicerca(*static_cast<QKeyEvent*>(evento)))
        cerca(static_cast<EntryEdit*>(oggetto));
    return QDialog::eventFilter(oggetto, evento);
}

// The first row, in the current order, whose field begins with the text
// typed, letter case ignored; the text is a bound value, matched as typed.
// With no such row the list stays where it is.
void TFrmRicercaZone::cerca(EntryEdit* campo)
{
    const QString testo = campo->text();
    if (campo == ed1 && testo.isEmpty())
        return;
    // In name order ed1 searches CodiceProduttore and ed2 NominativoProduttore; in primary order
    // they search CodiceZona and Descrizione.
    const Ricerca& ricerca = m_perNominativo ? perNominativo : perZona;
    const QString nomeCampo = QLatin1String(campo == ed1 ? ricerca.campo1 : ricerca.campo2);
    try {
        m_zone.locate(nomeCampo, testo, true, true);
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
    }
}

// An empty field lets the focus go where the key sent it. With text, the move to the list is
// queued, so that it runs after the focus change in progress and has the last word.
void TFrmRicercaZone::ricercaLasciata(EntryEdit* campo)
{
    if (campo->text().isEmpty() || !isVisible())
        return;
    QMetaObject::invokeMethod(this, &TFrmRicercaZone::concludiRicerca, Qt::QueuedConnection);
}

void TFrmRicercaZone::concludiRicerca()
{
    // The dialog may have closed between the queuing and this call.
    if (!isVisible())
        return;
    // Cleared before the focus moves: a field left empty queues no second call.
    ed1->clear();
    ed2->clear();
    m_griglia->setFocus(Qt::OtherFocusReason);
}

void TFrmRicercaZone::scegli()
{
    if (m_zone.isEmpty())
        return;
    try {
        // The fields are read after the order changes, which works because the change keeps the
        // current row. The four values must stay in the order of DatiZona's members.
        primario();
        m_scelta({ m_zone.fieldByName(QStringLiteral("CodiceZona")).asString(),
            m_zone.fieldByName(QStringLiteral("Descrizione")).asString(),
            m_zone.fieldByName(QStringLiteral("CodiceProduttore")).asString(),
            m_zone.fieldByName(QStringLiteral("NominativoProduttore")).asString() });
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
        // After an error the dialog stays open, so the operator can choose again or abandon.
        return;
    }
    accept();
}

// The main screen looks codes up in the primary order: whatever closes the
// list puts it back, keeping the current row.
void TFrmRicercaZone::done(int risultato)
{
    // An error here is shown but doesn't keep the dialog from closing. After a choice the order is
    // already primary and this only sets it again.
    try {
        primario();
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
    }
    QDialog::done(risultato);
}

// The flag is reset with the index, since the search picks its fields by it.
void TFrmRicercaZone::primario()
{
    m_perNominativo = false;
    m_zone.setIndexName(QString());
}

} // namespace orvane
