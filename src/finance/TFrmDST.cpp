#include "finance/TFrmDST.h"

#include "finance/FiltroImporto.h"
#include "finance/LettoreAssegni.h"
#include "finance/LineaLettore.h"
#include "finance/TotaliAssegni.h"

#include "archive/Field.h"
#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/Colora.h"
#include "fields/CreaCampi.h"
#include "fields/DBEntryEdit.h"
#include "fields/EseguiPasso.h"
#include "fields/NamedColors.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrBlinkLabel.h"
#include "fields/TZrDBDateEdit.h"
#include "posting/ModuloDatiCassa.h"
#include "suite/Messaggi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

const char* const titolo = "Distinta Assegni";
const char* const ancoraAiuto = "distinta";
const char* const legendaIniziale = "legenda";
const char* const tasti = "<F2> Fine distinta assegni    <ESC> Abbandona";
const char* const avvisoEccedenza = "ATTENZIONE!!! Totale Assegni > Totale Colonne";
const char* const avvisoLettore = "Inserire documento nel Lettore!";
const char* const legendaEuro = "Importo dell'assegno in €uro";
const char* const legendaLire = " Importo dell'assegno in Lire";
const char* const legendaTipo = "Tipo assegno: B = Bancario, C = Circolare, V = Vaglia";
const char* const legendaData = "Data di emissione";
const char* const legendaAbi = "ABI della Banca trassata";
const char* const legendaLettura = "Lettura in corso (ESC = Annulla lettura)";
const char* const legendaNumero = "Numero dell'assegno";
const char* const legendaCab = "CAB della Banca trassata";
const char* const bancaNonCodificata = "SPORTELLO BANCARIO NON CODIFICATO";
const char* const letturaTroppoCorta
    = "La riga letta dal lettore di assegni è incompleta (\"%1\"): nessun codice è stato preso. "
      "Digitare ABI, numero dell'assegno e CAB.";
const char* const letturaNonNumerica
    = "La riga letta dal lettore di assegni non contiene codici numerici (\"%1\"): nessun codice è stato preso. "
      "Digitare ABI, numero dell'assegno e CAB.";

const char* const formatoEuro = "#,##0.00";
const char* const formatoLire = "#,###";
const QString sportelloBanca = QStringLiteral("00000");
const QString lettoreSi = QStringLiteral("SI");
// The kinds of cheque: bank cheque, cashier's cheque, postal order.
const QStringList tipi = { QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("V") };
// The codes of an uncoded cheque, typed over by the operator.
const QString marcaAbi = QStringLiteral("!!!!");
const QString marcaCab = QStringLiteral("!!!!!");
const QString marcaNumero = QStringLiteral("!!!!!!!!!!");

constexpr int altezza = 385;
constexpr int distanzaDalTotale = 10;
constexpr int intervalloAvviso = 400;
constexpr int righeVisibili = 4;
constexpr int altezzaRiga = 56;
constexpr int larghezzaRiga = 762;
constexpr int xGriglia = 8;
constexpr int yGriglia = 52;
constexpr int altezzaCampo = 22;

// Where each field of a cheque panel sits, in focus order.
struct Posto {
    const char* campo;
    int x;
    int y;
    int larghezza;
};
constexpr Posto posti[] = {
    { "ImportoEuro", 4, 3, 110 },
    { "ImportoLire", 118, 3, 120 },
    { "TipoPagamento", 242, 3, 30 },
    { "DataAssegno", 276, 3, 100 },
    { "ABI", 380, 3, 56 },
    { "Banca", 440, 3, 316 },
    { "NumeroAssegno", 242, 29, 134 },
    { "CAB", 380, 29, 56 },
    { "Filiale", 440, 29, 316 },
};
struct Testa {
    const char* testo;
    int x;
    int y;
};
constexpr Testa teste[] = {
    { "Importo in Euro", 4, 6 },
    { "Importo in Lire", 118, 6 },
    { "Tipo", 242, 6 },
    { "Data", 276, 6 },
    { "ABI", 380, 6 },
    { "Descrizione della Banca Trassata", 440, 6 },
    { "Nr. Assegno", 242, 26 },
    { "CAB", 380, 26 },
    { "Sportello Filiale", 440, 26 },
};

// Lire for an amount in euro: the nearest whole lira, a half going to the
// even neighbour. The product is first taken to six decimals, so that a
// half in decimal figures stays a half in binary.
double InLire(double euro, double valoreEuro)
{
    return std::nearbyint(std::round(euro * valoreEuro * 1e6) / 1e6);
}

} // namespace

TFrmDST::TFrmDST(ModuloDatiCassa& dati, double valoreEuro, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dati(dati)
    , m_valoreEuro(valoreEuro)
{
    setWindowTitle(QString::fromUtf8(titolo));
    ImpostaAncoraAiuto(this, QString::fromUtf8(ancoraAiuto));
    colora(this, colors::navy, colors::yellow);
    if (parent) {
        // Under the giro-conto's totals, as wide as the giro-conto.
        const auto* totale = parent->findChild<QLabel*>(QStringLiteral("lbTotColonne"));
        setFixedSize(parent->width(), altezza);
        move(0, parent->y() + (totale ? totale->y() : 0) + distanzaDalTotale);
    } else {
        setFixedSize(802, altezza);
    }
    creaIntestazioni();

    m_griglia = new TSWDBCtrlGrid(this);
    m_griglia->setObjectName(QStringLiteral("GrigliaPGM"));
    m_griglia->setTastiFunzione(false);
    m_griglia->setAllowDelete(false);
    m_griglia->setRowCount(righeVisibili);
    m_griglia->setPanelHeight(altezzaRiga);
    m_griglia->setPanelWidth(larghezzaRiga);
    m_griglia->setPanelBuilder([this](QWidget& pannello) { costruisciRiga(pannello); });
    m_griglia->move(xGriglia, yGriglia);
    m_griglia->setOnKeyDown([this](QKeyEvent& tasto) { return tastoLista(tasto); });
    connect(m_griglia, &TSWDBCtrlGrid::entered, this, &TFrmDST::entraLista);

    const int yBasso = yGriglia + righeVisibili * altezzaRiga + 12;
    const int larghezzaRighe = width() - 2 * xGriglia;
    m_legenda
        = rigaLegenda(this, QString::fromUtf8(legendaIniziale), { xGriglia, yBasso, larghezzaRighe, altezzaCampo });
    m_legenda->setObjectName(QStringLiteral("Legenda"));
    m_funzioni = rigaLegenda(this, QString::fromUtf8(tasti), { xGriglia, yBasso + 28, larghezzaRighe, altezzaCampo });
    m_funzioni->setObjectName(QStringLiteral("stFunzioni"));
    m_attenzione = new TZrBlinkLabel(this);
    m_attenzione->setObjectName(QStringLiteral("stAttenzione"));
    m_attenzione->setText(QString::fromUtf8(avvisoEccedenza));
    m_attenzione->setInterval(intervalloAvviso);
    m_attenzione->setVisibleOnStop(false);
    m_attenzione->setAlignment(Qt::AlignCenter);
    m_attenzione->setGeometry(xGriglia, yBasso + 56, larghezzaRighe, altezzaCampo + 4);
    QFont grassetto = m_attenzione->font();
    grassetto.setBold(true);
    grassetto.setPointSize(grassetto.pointSize() + 2);
    m_attenzione->setFont(grassetto);
    colora(m_attenzione, colors::red, colors::white);
    m_attenzione->hide();

    m_lettore = new LettoreAssegni(this);
    connect(m_lettore, &LettoreAssegni::lineaRicevuta, this, &TFrmDST::ElaboraLettura);
    connect(m_lettore, &LettoreAssegni::letturaInterrotta, this, &TFrmDST::AnnullaLettura);
}

// The rules of the cheque work table never reach a list that has gone.
TFrmDST::~TFrmDST()
{
    m_dati.collegaDistintaAssegni(nullptr);
}

Table& TFrmDST::assegni() const
{
    return m_dati.TbAssegniTmp();
}

LineEdit* TFrmDST::campo(const char* nome) const
{
    return qobject_cast<LineEdit*>(m_griglia->fieldControl(QString::fromUtf8(nome)));
}

// ---- building the window

void TFrmDST::creaIntestazioni()
{
    for (const Testa& testa : teste)
        etichetta(this, QString::fromUtf8(testa.testo), xGriglia + testa.x + 2, testa.y);
}

void TFrmDST::costruisciRiga(QWidget& pannello)
{
    for (const Posto& posto : posti) {
        const QString nome = QString::fromUtf8(posto.campo);
        LineEdit* creato = nome == QStringLiteral("DataAssegno")
            ? static_cast<LineEdit*>(campoDiRiga<TZrDBDateEdit>(pannello, nome))
            : campoDiRiga<DBEntryEdit>(pannello, nome);
        creato->setCharCase(LineEdit::CharCase::UpperCase);
        creato->setGeometry(posto.x, posto.y, posto.larghezza, altezzaCampo);
        auto* importo = qobject_cast<DBEntryEdit*>(creato);
        if (nome == QStringLiteral("ImportoEuro") || nome == QStringLiteral("ImportoLire")) {
            const bool euro = nome == QStringLiteral("ImportoEuro");
            formaImporto(importo, QString::fromUtf8(euro ? formatoEuro : formatoLire),
                QString::fromUtf8(euro ? "Importo €" : "Importo L."));
            importo->setOnKeyPress([importo](QChar& carattere) { FiltroImporto(importo->text(), carattere); });
            connect(creato, &LineEdit::entered, this, [this, euro] {
                rigaInModifica();
                mostraLegenda(QString::fromUtf8(euro ? legendaEuro : legendaLire));
            });
            connect(creato, &LineEdit::exited, this, euro ? &TFrmDST::esceEuro : &TFrmDST::esceLire);
        } else if (nome == QStringLiteral("Banca") || nome == QStringLiteral("Filiale")) {
            creato->setReadOnly(true);
            creato->setFocusPolicy(Qt::NoFocus);
        } else {
            const std::pair<const char*, const char*> legende[] = { { "TipoPagamento", legendaTipo },
                { "DataAssegno", legendaData }, { "NumeroAssegno", legendaNumero }, { "CAB", legendaCab } };
            for (const auto& [campo, legenda] : legende) {
                if (nome == QString::fromUtf8(campo))
                    connect(creato, &LineEdit::entered, this,
                        [this, legenda = legenda] { mostraLegenda(QString::fromUtf8(legenda)); });
            }
            if (nome == QStringLiteral("TipoPagamento"))
                connect(creato, &LineEdit::exited, this, &TFrmDST::esceTipo);
            else if (nome == QStringLiteral("DataAssegno"))
                connect(creato, &LineEdit::exited, this, &TFrmDST::esceData);
            else if (nome == QStringLiteral("ABI")) {
                connect(creato, &LineEdit::entered, this,
                    [this] { mostraLegenda(QString::fromUtf8(m_lettura ? legendaLettura : legendaAbi)); });
                connect(creato, &LineEdit::exited, this, &TFrmDST::esceAbi);
            }
        }
    }
}

// ---- opening and closing

void TFrmDST::Esegui(double importoProposto)
{
    m_importoProposto = importoProposto;
    m_dati.collegaDistintaAssegni(this);
    const bool aperta = EseguiPasso([this] {
        if (!assegni().isOpen())
            assegni().open();
        assegni().append();
        Table& agenzia = m_dati.TbAgenzia();
        if (!agenzia.isOpen())
            agenzia.open();
        m_lettoreConfigurato = agenzia.fieldByName(QStringLiteral("FlagLettore")).asString().trimmed() == lettoreSi;
        if (m_lettoreConfigurato)
            m_lettore->ImpostaPorta(agenzia.fieldByName(QStringLiteral("PortaCom")).asInteger());
        agenzia.close();
        m_griglia->setTable(&assegni());
    });
    if (!aperta) {
        m_dati.collegaDistintaAssegni(nullptr);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { mettiFuoco("ImportoEuro"); }, Qt::QueuedConnection);
    exec();
    QCoreApplication::processEvents();
}

void TFrmDST::reject()
{
    if (m_chiusuraConsentita)
        QDialog::reject();
}

void TFrmDST::closeEvent(QCloseEvent* evento)
{
    if (m_chiusuraConsentita)
        QDialog::closeEvent(evento);
    else
        evento->ignore();
}

// F2: the cheque on screen is stored when it has a bank code and an amount,
// otherwise dropped; the totals reach the drawer.
void TFrmDST::Fine()
{
    const bool fatto = EseguiPasso([this] {
        rigaInModifica();
        const bool completa = !testoDigitato("ABI").isEmpty()
            && (importoDigitato("ImportoEuro") != 0 || importoDigitato("ImportoLire") != 0);
        if (completa)
            assegni().post();
        else
            assegni().cancel();
        ScriviTotaliAssegni();
    });
    if (!fatto)
        return;
    m_chiusuraConsentita = true;
    m_dati.collegaDistintaAssegni(nullptr);
    accept();
}

// Esc: every cheque of the list is deleted and the drawer's cheque totals
// become 0.
void TFrmDST::Abbandona()
{
    m_uscita = true;
    m_chiusuraConsentita = true;
    m_dati.collegaDistintaAssegni(nullptr);
    EseguiPasso([this] {
        assegni().close();
        assegni().emptyTable();
        ScriviTotaliAssegni();
    });
    QDialog::reject();
}

// ---- the rules the cheque work table calls

void TFrmDST::ScriviTotaliAssegni()
{
    orvane::ScriviTotaliAssegni(m_dati);
}

void TFrmDST::AvvisoAssegniEccedenti(bool acceso)
{
    m_attenzione->setVisible(acceso);
    m_attenzione->setActive(acceso);
}

// ---- fields

void TFrmDST::mettiFuoco(const char* nome)
{
    LineEdit* destinazione = campo(nome);
    if (!destinazione)
        return;
    destinazione->setFocus(Qt::TabFocusReason);
    // Typing replaces what the field shows, once entering it has redrawn it.
    QMetaObject::invokeMethod(
        destinazione,
        [destinazione] {
            if (destinazione->hasFocus())
                destinazione->selectAll();
        },
        Qt::QueuedConnection);
}

void TFrmDST::mostraLegenda(const QString& testo)
{
    m_legenda->setText(testo);
}

void TFrmDST::rigaInModifica()
{
    EseguiPasso([this] {
        if (!assegni().isOpen())
            return;
        if (assegni().state() != Table::State::Browse)
            return;
        if (assegni().isEmpty())
            assegni().append();
        else
            assegni().edit();
    });
}

void TFrmDST::entraLista()
{
    rigaInModifica();
    QMetaObject::invokeMethod(
        this, [this] { mettiFuoco("ImportoEuro"); }, Qt::QueuedConnection);
}

// What a field holds: what is being typed in it while it has the focus,
// otherwise the row's value.
QString TFrmDST::testoDigitato(const char* nome) const
{
    LineEdit* digitato = campo(nome);
    if (digitato && digitato->hasFocus() && digitato->isModified())
        return digitato->text().trimmed();
    return assegni().fieldByName(QString::fromUtf8(nome)).asString();
}

double TFrmDST::importoDigitato(const char* nome) const
{
    LineEdit* importo = campo(nome);
    if (importo && importo->hasFocus() && importo->isModified())
        return QLocale().toDouble(QString(importo->text()).remove(QLocale().groupSeparator()));
    return assegni().fieldByName(QString::fromUtf8(nome)).asFloat();
}

// What is still missing, as a cheque can propose it: nothing when the
// cheques already cover or exceed what is due.
double TFrmDST::propostaPositiva() const
{
    return std::max(m_importoProposto, 0.0);
}

// A euro amount takes the cheque in euro (moving on, the lire are skipped:
// see tastoLista); none proposes the amount in lire.
void TFrmDST::esceEuro()
{
    if (m_shift || !assegni().isEditing())
        return;
    const bool inEuro = assegni().fieldByName(QStringLiteral("ImportoEuro")).asFloat() != 0;
    EseguiPasso([this, inEuro] {
        assegni()
            .fieldByName(QStringLiteral("ImportoLire"))
            .setValue(inEuro ? 0.0 : InLire(propostaPositiva(), m_valoreEuro));
    });
}

// No lire either: back to the euro amount, with the proposal.
void TFrmDST::esceLire()
{
    if (m_shift || !assegni().isEditing() || assegni().fieldByName(QStringLiteral("ImportoLire")).asFloat() != 0)
        return;
    EseguiPasso([this] { assegni().fieldByName(QStringLiteral("ImportoEuro")).setValue(propostaPositiva()); });
    QMetaObject::invokeMethod(
        this, [this] { mettiFuoco("ImportoEuro"); }, Qt::QueuedConnection);
}

// A refused type takes the focus back while it is still leaving, so the
// field it was leaving for is never entered: the date's own leaving steps
// (its completion, the reader) run only when the date itself is left.
void TFrmDST::esceTipo()
{
    if (m_uscita || m_shift || !assegni().isEditing())
        return;
    Field& tipo = assegni().fieldByName(QStringLiteral("TipoPagamento"));
    const QString testo = tipo.asString().trimmed();
    if (tipi.contains(testo))
        return;
    if (testo.isEmpty()) {
        EseguiPasso([&tipo] { tipo.setValue(QStringLiteral("B")); });
        return;
    }
    EseguiPasso([&tipo] { tipo.clear(); });
    mettiFuoco("TipoPagamento");
}

// The date is complete (the field reads it by the date shorthand); going
// forward, the codes are read from the cheque or marked to be typed.
void TFrmDST::esceData()
{
    if (m_shift || !assegni().isEditing())
        return;
    if (m_lettoreConfigurato) {
        m_lettura = true;
        QMetaObject::invokeMethod(this, &TFrmDST::AvviaLettura, Qt::QueuedConnection);
        return;
    }
    EseguiPasso([this] { segnaCodiciMancanti(); });
}

void TFrmDST::segnaCodiciMancanti()
{
    const std::pair<const char*, const QString&> marche[]
        = { { "ABI", marcaAbi }, { "CAB", marcaCab }, { "NumeroAssegno", marcaNumero } };
    for (const auto& [nome, marca] : marche) {
        Field& codice = assegni().fieldByName(QString::fromUtf8(nome));
        if (codice.asString().isEmpty())
            codice.setValue(marca);
    }
}

void TFrmDST::esceAbi()
{
    if (m_lettura || !assegni().isEditing())
        return;
    EseguiPasso([this] {
        Field& banca = assegni().fieldByName(QStringLiteral("Banca"));
        const QString codice = assegni().fieldByName(QStringLiteral("ABI")).asString();
        // No bank code yet: no bank name, not even the uncoded one.
        if (codice.trimmed().isEmpty()) {
            banca.clear();
            return;
        }
        Table& abi = m_dati.TbAbi();
        if (!abi.isOpen())
            abi.open();
        const bool trovata = abi.findKey({ codice, sportelloBanca });
        banca.setValue(trovata ? abi.fieldByName(QStringLiteral("Banca")).value()
                               : QVariant(QString::fromUtf8(bancaNonCodificata)));
    });
}

// A row is stored by moving off it only with an amount: a new row without
// one is dropped, the changes of a stored one are undone. True when the
// key is spent on dropping a new row.
bool TFrmDST::lasciaRigaSenzaImporto()
{
    if (!assegni().isEditing())
        return false;
    if (importoDigitato("ImportoEuro") != 0 || importoDigitato("ImportoLire") != 0)
        return false;
    const bool nuova = assegni().state() == Table::State::Insert;
    EseguiPasso([this] { assegni().cancel(); });
    return nuova;
}

// ---- keys

bool TFrmDST::tastoLista(const QKeyEvent& tasto)
{
    const Qt::KeyboardModifiers modificatori = tasto.modifiers() & ~Qt::KeypadModifier;
    m_shift = modificatori == Qt::ShiftModifier;
    if (m_lettura) {
        // While the reader is waiting only Esc acts: the codes belong to
        // this cheque.
        if (tasto.key() == Qt::Key_Escape)
            AnnullaLettura();
        return true;
    }
    const bool semplice = modificatori == Qt::NoModifier;
    switch (tasto.key()) {
    case Qt::Key_F2:
        Fine();
        return true;
    case Qt::Key_Escape:
        Abbandona();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return semplice && lasciaRigaSenzaImporto();
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!semplice)
            return false;
        if (QApplication::focusWidget() == campo("ImportoEuro") && importoDigitato("ImportoEuro") != 0) {
            mettiFuoco("TipoPagamento");
            return true;
        }
        if (QApplication::focusWidget() == campo("CAB") && lasciaRigaSenzaImporto()) {
            mettiFuoco("ImportoEuro");
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- reader

// A port that cannot be opened leaves the read waiting, without the
// prompt: Esc then ends only the read, never the list and its cheques, and
// the codes are typed by hand.
void TFrmDST::AvviaLettura()
{
    if (!m_lettura)
        return;
    m_griglia->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    mostraLegenda(QString::fromUtf8(legendaLettura));
    if (!m_lettore->Apri()) {
        activateWindow();
        mettiFuoco("ABI");
        return;
    }
    m_avvisoSalvato = m_attenzione->text();
    m_attenzione->setText(QString::fromUtf8(avvisoLettore));
    m_attenzione->show();
    m_attenzione->setActive(true);
}

void TFrmDST::ElaboraLettura(const QByteArray& linea)
{
    if (!m_lettura)
        return;
    const LetturaAssegno lettura = DecodificaLinea(linea);
    if (!lettura.codici) {
        fineLettura();
        const char* const testo = lettura.errore == ErroreLinea::TroppoCorta ? letturaTroppoCorta : letturaNonNumerica;
        MostraAvviso(QString::fromUtf8(testo).arg(QString::fromLatin1(linea)));
        activateWindow();
        mettiFuoco("ABI");
        return;
    }
    const bool fatto = EseguiPasso([&] {
        rigaInModifica();
        assegni().fieldByName(QStringLiteral("NumeroAssegno")).setValue(lettura.codici->numeroAssegno);
        assegni().fieldByName(QStringLiteral("ABI")).setValue(lettura.codici->abi);
        assegni().fieldByName(QStringLiteral("CAB")).setValue(lettura.codici->cab);
        m_lettura = false;
        esceAbi();
        if (importoDigitato("ImportoEuro") != 0 || importoDigitato("ImportoLire") != 0) {
            assegni().post();
        }
    });
    fineLettura();
    if (fatto)
        mettiFuoco("ImportoEuro");
}

void TFrmDST::AnnullaLettura()
{
    if (m_lettura)
        fineLettura();
}

// The port closed, the prompt gone and the excess warning as the proposal
// says, also when the read has just stored a cheque that raised it; the
// codes are typed from here on.
void TFrmDST::fineLettura()
{
    m_lettura = false;
    m_lettore->Chiudi();
    m_griglia->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_attenzione->setActive(false);
    if (!m_avvisoSalvato.isEmpty())
        m_attenzione->setText(m_avvisoSalvato);
    m_avvisoSalvato.clear();
    AvvisoAssegniEccedenti(m_importoProposto < 0);
    mostraLegenda(QString::fromUtf8(legendaAbi));
}

} // namespace orvane
