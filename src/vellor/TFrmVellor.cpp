#include "vellor/TFrmVellor.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/Table.h"
#include "fields/Colora.h"
#include "fields/DBEntryEdit.h"
#include "fields/EseguiPasso.h"
#include "fields/InvioComeTab.h"
#include "fields/FieldText.h"
#include "fields/NamedColors.h"
#include "fields/TZrEdit.h"
#include "finance/TFrmConfermaReg.h"
#include "finance/TFrmGCF.h"
#include "suite/Arrotonda.h"
#include "suite/Messaggi.h"
#include "vellor/TDmVellor.h"
#include "vellor/TFrmRicercaCausaliMastrino.h"
#include "vellor/TFrmTitoliDaVellor.h"

#include <QKeyEvent>
#include <QLabel>

namespace orvane {

namespace {

constexpr char titolo[] = "Vellor";
constexpr int argomentoAiuto = 12;

constexpr char legendaImmissione[] = "F2 = Termina - ESC = Abbandona - ALT+U = Uscita";
constexpr char legendaConferma[] = "F3 = Modifica - F9 = Registra - ESC = Abbandona - ALT+U = Uscita";
constexpr char suggerimentoRicerca[] = "Digita F4 per attivare la ricerca";
constexpr char avvisoRiportoSaldi[] = "Impossibile effettuare una registrazione di Riporto Saldi con questo "
                                      "Programma!\nUtilizzare il programma 'Ambrel'.";
constexpr char nessunAnticipo[] = "Non ci sono Anticipi da saldare!";
constexpr char caricamento[] = "Caricamento degli anticipi in corso...";

constexpr char causaleRiportoSaldi[] = "MO01";
constexpr char causaleAnticipi[] = "MO34";
constexpr char formatoEuro[] = "#,##0.00";
constexpr char ragioneria[] = "1";
constexpr int cifrePolizza = 8;
constexpr int distanzaRicerca = 15;

// Light yellow of the hints.
constexpr QRgb giallinoSuggerimento = 0xFFFFE1;

// An edit's colours: its background and text, beside the panel's.
void coloraCampo(QWidget* campo, QRgb sfondo, QRgb testo)
{
    colora(campo, sfondo, testo);
    QPalette tavolozza = campo->palette();
    tavolozza.setColor(QPalette::Base, QColor(sfondo));
    tavolozza.setColor(QPalette::Text, QColor(testo));
    campo->setPalette(tavolozza);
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

QLabel* visore(QWidget* parent, const QRect& posto)
{
    auto* label = new QLabel(parent);
    label->setGeometry(posto);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    colora(label, colors::silver, colors::black);
    return label;
}

QLineEdit* campoDiSolaLettura(QWidget* parent, const QRect& posto, QRgb testo)
{
    auto* campo = new QLineEdit(parent);
    campo->setGeometry(posto);
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
    coloraCampo(campo, colors::silver, testo);
    return campo;
}

// The general number format: as many decimals as needed, the system's
// decimal separator, no thousands separator.
QString formatoGenerale(double valore)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(valore, 'f', QLocale::FloatingPointShortest);
}

bool tastoDelloSchermo(int tasto)
{
    return tasto == Qt::Key_F2 || tasto == Qt::Key_F3 || tasto == Qt::Key_F9 || tasto == Qt::Key_Escape;
}

} // namespace

TFrmVellor::TFrmVellor(TDmVellor& dm, const DatiAgenzia& agenzia, QWidget* parent)
    : FinestraPrincipale(QString::fromUtf8(titolo), argomentoAiuto, agenzia, parent)
    , m_dm(dm)
{
    m_testata = creaTestata(areaSchermo());
    creaCampi(m_testata);
    collegaCampi();
    m_dm.collegaSchermo(this);
    avvia();
}

TFrmVellor::~TFrmVellor()
{
    m_dm.collegaSchermo(nullptr);
}

// ---- layout

QWidget* TFrmVellor::creaTestata(QWidget* area)
{
    auto* testata = new QFrame(area);
    testata->setFrameShape(QFrame::Box);
    testata->setGeometry(0, 0, larghezza - 16, 180);

    etichetta(QStringLiteral("REG. NR."), testata, { 12, 12, 80, 22 });
    LbNumero = visore(testata, { 96, 10, 80, 24 });
    etichetta(QStringLiteral("DEL"), testata, { 196, 12, 36, 22 });
    LbData = visore(testata, { 236, 10, 110, 24 });
    etichetta(QStringLiteral("Causale del Mastrino"), testata, { 12, 52, 180, 22 });
    lbMovimento = etichetta(QStringLiteral("MOVIMENTO"), testata, { 300, 52, 100, 22 });
    etichetta(QStringLiteral("Descrizione Operazione"), testata, { 12, 100, 180, 22 });
    etichetta(QStringLiteral("Polizza"), testata, { 12, 140, 180, 22 });
    etichetta(QStringLiteral("Squadratura"), testata, { 440, 140, 110, 22 });

    Legenda = etichetta(QString(), area, { 0, 392, larghezza - 16, 24 });
    Legenda->setAlignment(Qt::AlignCenter);
    colora(Legenda, colors::yellow, colors::navy);
    Ani = etichetta(QString::fromUtf8(caricamento), area, { 240, 260, 300, 28 });
    Ani->setAlignment(Qt::AlignCenter);
    colora(Ani, colors::navy, colors::aqua);
    Ani->setVisible(false);
    return testata;
}

void TFrmVellor::creaCampi(QWidget* testata)
{
    DbCM = new DBEntryEdit(testata);
    DbCM->setGeometry(196, 50, 60, 24);
    DbCM->setCharCase(LineEdit::CharCase::UpperCase);
    DbCM->setMaxLength(4);
    htCausale = etichetta(QString::fromUtf8(suggerimentoRicerca), testata, { 196, 76, 230, 18 });
    colora(htCausale, giallinoSuggerimento, colors::black);
    htCausale->setVisible(false);
    edCM = campoDiSolaLettura(testata, { 404, 50, 360, 24 }, colors::black);

    dbDsOperazione = new DBEntryEdit(testata);
    dbDsOperazione->setGeometry(196, 98, 360, 24);
    dbDsOperazione->setCharCase(LineEdit::CharCase::UpperCase);

    edPolizza = new TZrEdit(testata);
    edPolizza->setGeometry(196, 138, 100, 24);
    edPolizza->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    edPolizza->setMaxLength(cifrePolizza);
    edSquadratura = campoDiSolaLettura(testata, { 556, 138, 150, 24 }, colors::red);
    edSquadratura->setAlignment(Qt::AlignRight);

    TF8 = new LineEdit(areaSchermo());
    TF8->setGeometry(larghezza - 30, 200, 9, 10);
    TF8->setReadOnly(true);
    TF8->setFrame(false);
    TF8->setFocusPolicy(Qt::NoFocus);
    coloraCampo(TF8, colors::navy, colors::navy);

    nomina();
    setTabOrder(DbCM, dbDsOperazione);
    setTabOrder(dbDsOperazione, edPolizza);
}

// The controls go by their names, as the operators' documents call them.
void TFrmVellor::nomina()
{
    const std::pair<QWidget*, const char*> nomi[] { { LbNumero, "LbNumero" }, { LbData, "LbData" }, { DbCM, "DbCM" },
        { htCausale, "htCausale" }, { lbMovimento, "lbMovimento" }, { edCM, "edCM" },
        { edSquadratura, "edSquadratura" }, { dbDsOperazione, "dbDsOperazione" }, { edPolizza, "edPolizza" },
        { TF8, "TF8" }, { Legenda, "Legenda" }, { Ani, "Ani" } };
    for (const auto& [controllo, nome] : nomi)
        controllo->setObjectName(QLatin1String(nome));
}

void TFrmVellor::collegaCampi()
{
    for (QWidget* campo :
        { static_cast<QWidget*>(DbCM), static_cast<QWidget*>(dbDsOperazione), static_cast<QWidget*>(TF8) })
        campo->installEventFilter(this);
    connect(DbCM, &LineEdit::entered, this, &TFrmVellor::causaleEntrata);
    connect(DbCM, &LineEdit::exited, this, &TFrmVellor::causaleLasciata);
    connect(edPolizza, &LineEdit::exited, this, &TFrmVellor::polizzaLasciata);
    DbCM->setOnKeyPress([this](QChar& carattere) { invioComeTab(DbCM, carattere); });
    dbDsOperazione->setOnKeyPress([this](QChar& carattere) { invioComeTab(dbDsOperazione, carattere); });
    edPolizza->setOnKeyPress([this](QChar& carattere) {
        const bool accettato = carattere.isDigit() || carattere == QLatin1Char('\b') || carattere == QLatin1Char('\r');
        if (!accettato)
            carattere = QChar();
        invioComeTab(edPolizza, carattere);
    });
}

// The header row is started as at every new registration; its rule shows
// the number and date and loads every open advance.
void TFrmVellor::avvia()
{
    EseguiPasso([this] {
        m_dm.InizializzaTabelle();
        Table& movimenti = m_dm.TbMovimentiTmp();
        DbCM->bind(movimenti, QStringLiteral("CausaleMastrino"));
        dbDsOperazione->bind(movimenti, QStringLiteral("DescrizioneOperazione"));
        movimenti.append();
    });
    FaseImmissione();
}

// ---- what the data module and the dialogs read and call

int TFrmVellor::CassaOperativa() const
{
    return agenzia().cassa;
}

bool TFrmVellor::AggancioAbilitato() const
{
    return agenzia().aggancioAbilitato;
}

void TFrmVellor::MostraNumero(const QString& testo)
{
    LbNumero->setText(testo);
}

QString TFrmVellor::TestoNumero() const
{
    return LbNumero->text();
}

void TFrmVellor::MostraData(const QString& testo)
{
    LbData->setText(testo);
}

QString TFrmVellor::TestoData() const
{
    return LbData->text();
}

QString TFrmVellor::TestoDescrizione() const
{
    return dbDsOperazione->text();
}

QString TFrmVellor::TestoCausale() const
{
    return DbCM->text();
}

// Sums of the work tables; a sum over no rows reads 0.
double TFrmVellor::CalcolaSquadratura()
{
    Session& session = m_dm.session();
    Query premi(session, aliasTelmarLocale);
    premi.setSql({ QStringLiteral("Select Sum(Premio) as TotPremio"), QStringLiteral("From Vellor"),
        QStringLiteral("where Esito = 'S'") });
    Query bonifici(session, aliasTelmarLocale);
    bonifici.setSql({ QStringLiteral("Select Sum(ContanteEuro) as FCE"), QStringLiteral("from FinanziarioTmp") });
    Query cassetto(session, aliasTelmarLocale);
    cassetto.setSql({ QStringLiteral("Select Sum(ContanteLire) as CCL, Sum(ContanteEuro) as CCE,"),
        QStringLiteral("Sum(AssegnoLire) as CAL, Sum(AssegnoEuro) as CAE"), QStringLiteral("from CassettoTmp") });
    premi.open();
    bonifici.open();
    cassetto.open();
    m_totPremio = premi.asFloat(QStringLiteral("TotPremio"));
    const double valoreEuro = agenzia().valoreEuro;
    return Arrotonda(m_totPremio - bonifici.asFloat(QStringLiteral("FCE")) - cassetto.asFloat(QStringLiteral("CCE"))
        - cassetto.asFloat(QStringLiteral("CAE")) - cassetto.asFloat(QStringLiteral("CCL")) / valoreEuro
        - cassetto.asFloat(QStringLiteral("CAL")) / valoreEuro);
}

void TFrmVellor::NuovaTestata()
{
    m_modifica = false;
}

void TFrmVellor::PulisciCampi()
{
    edPolizza->clear();
    edCM->clear();
    edSquadratura->setText(QStringLiteral("0"));
}

void TFrmVellor::CaricaAnticipi()
{
    Ani->setVisible(true);
    Ani->repaint();
    const QString polizza = edPolizza->text();
    EseguiPasso([this, &polizza] { m_dm.CaricaAnticipi(polizza); });
    Ani->setVisible(false);
}

double TFrmVellor::ImportoDovuto() const
{
    return m_totPremio;
}

double TFrmVellor::ValoreEuro() const
{
    return agenzia().valoreEuro;
}

void TFrmVellor::MostraSquadratura(const QString& testo)
{
    edSquadratura->setText(testo);
}

int TFrmVellor::ScostamentoTestata() const
{
    return areaSchermo()->y() + m_testata->y();
}

void TFrmVellor::AggiornaSquadratura()
{
    EseguiPasso([this] { m_squadratura = CalcolaSquadratura(); });
    edSquadratura->setText(formatNumber(m_squadratura, QString::fromUtf8(formatoEuro)));
}

// ---- phases

void TFrmVellor::FaseImmissione()
{
    m_fase = Fase::Immissione;
    Legenda->setText(QString::fromUtf8(legendaImmissione));
}

void TFrmVellor::FaseConferma()
{
    m_fase = Fase::Conferma;
    Legenda->setText(QString::fromUtf8(legendaConferma));
    spostaFuoco(TF8);
}

// ---- the fields' steps

bool TFrmVellor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return FinestraPrincipale::eventFilter(watched, event);
    auto& evento = *static_cast<QKeyEvent*>(event);
    if (watched == DbCM) {
        chiaveDaCausale(evento);
        return evento.isAccepted() && tastoDelloSchermo(evento.key());
    }
    return TastoSchermo(evento.key());
}

void TFrmVellor::chiaveDaCausale(QKeyEvent& evento)
{
    htCausale->setVisible(false);
    if (evento.key() == Qt::Key_F4) {
        ApriRicercaCausali();
        return;
    }
    InoltraTasto(evento.key());
}

// The keys of the reason field: the policy shown completed, the screen's
// keys handed on.
void TFrmVellor::InoltraTasto(int tasto)
{
    completaPolizza();
    if (tastoDelloSchermo(tasto))
        TastoSchermo(tasto);
    htCausale->setVisible(false);
}

// The key table of the screen: phase -> key -> action.
bool TFrmVellor::TastoSchermo(int tasto)
{
    switch (tasto) {
    case Qt::Key_F2:
        SequenzaF2();
        return true;
    case Qt::Key_F3:
        if (m_fase == Fase::Conferma)
            Modifica();
        return true;
    case Qt::Key_F9:
        if (m_fase == Fase::Conferma)
            RegistraMovimento();
        return true;
    case Qt::Key_Escape:
        Abbandona();
        return true;
    default:
        return false;
    }
}

void TFrmVellor::completaPolizza()
{
    if (!edPolizza->text().isEmpty())
        edPolizza->setText(edPolizza->text().rightJustified(cifrePolizza, QLatin1Char('0')));
}

// In the confirm phase the reason cannot be edited: the focus goes on to
// the key catcher.
void TFrmVellor::causaleEntrata()
{
    if (m_fase == Fase::Conferma) {
        spostaFuoco(TF8);
        return;
    }
    EseguiPasso([this] {
        Table& movimenti = m_dm.TbMovimentiTmp();
        if (movimenti.isOpen() && movimenti.state() == Table::State::Browse)
            movimenti.edit();
    });
    htCausale->setVisible(true);
}

void TFrmVellor::causaleLasciata()
{
    htCausale->setVisible(false);
    const QString causale = DbCM->text().trimmed();
    EseguiPasso([this, &causale] {
        if (causale.isEmpty()) {
            Table& movimenti = m_dm.TbMovimentiTmp();
            if (movimenti.state() == Table::State::Browse)
                movimenti.edit();
            movimenti.fieldByName(QStringLiteral("CausaleMastrino")).setValue(QLatin1String(causaleAnticipi));
            edCM->setText(m_dm.LeggiDescrizioneCausale(QLatin1String(causaleAnticipi)));
        } else if (causale == QLatin1String(causaleRiportoSaldi)) {
            QMetaObject::invokeMethod(this, &TFrmVellor::avvisaRiportoSaldi, Qt::QueuedConnection);
        } else {
            edCM->setText(m_dm.LeggiDescrizioneCausale(causale));
        }
    });
}

// Leaving the policy runs the F2 sequence once the focus has moved on.
void TFrmVellor::polizzaLasciata()
{
    completaPolizza();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible())
                InoltraTasto(Qt::Key_F2);
        },
        Qt::QueuedConnection);
}

// Placed with its top 15 pixels under the reason field, its left edge at
// the "MOVIMENTO" caption.
void TFrmVellor::ApriRicercaCausali()
{
    EseguiPasso([this] {
        TFrmRicercaCausaliMastrino ricerca(
            m_dm.TbCausaliMastrino(),
            [this](const QString& causale, const QString& descrizione) {
                Table& movimenti = m_dm.TbMovimentiTmp();
                if (movimenti.state() == Table::State::Browse)
                    movimenti.edit();
                movimenti.fieldByName(QStringLiteral("CausaleMastrino")).setValue(causale);
                edCM->setText(descrizione);
            },
            this);
        const QPoint sotto = DbCM->mapToGlobal(QPoint(0, DbCM->height() + distanzaRicerca));
        ricerca.move(lbMovimento->mapToGlobal(QPoint(0, 0)).x(), sotto.y());
        ricerca.exec();
    });
    tornaAllaCausale();
}

// ---- the keys

bool TFrmVellor::causaleRifiutata()
{
    return DbCM->text().trimmed() == QLatin1String(causaleRiportoSaldi);
}

void TFrmVellor::avvisaRiportoSaldi()
{
    if (!isVisible() || !causaleRifiutata())
        return;
    MostraAvviso(QString::fromUtf8(avvisoRiportoSaldi));
    if (m_fase == Fase::Conferma)
        FaseImmissione();
    tornaAllaCausale();
}

// A carry-over of balances is never settled here: with that reason the
// sequence does not start and the warning is shown again.
void TFrmVellor::SequenzaF2()
{
    if (causaleRifiutata()) {
        avvisaRiportoSaldi();
        return;
    }
    CaricaAnticipi();
    bool vuoto = true;
    if (!EseguiPasso([this, &vuoto] {
            m_dm.TbVellor().open();
            vuoto = m_dm.TbVellor().isEmpty();
        }))
        return;
    if (vuoto) {
        MostraMessaggio(QString::fromUtf8(nessunAnticipo));
        return;
    }
    bool abbandonato = false;
    EseguiPasso([this, &abbandonato] {
        TFrmTitoliDaVellor titoli(m_dm.TbVellor(), this);
        titoli.exec();
        abbandonato = titoli.Abbandonato();
    });
    if (abbandonato)
        tornaAllaCausale();
    AggiornaSquadratura();
    if (m_squadratura != 0 || m_modifica)
        ApriGiroConto();
}

void TFrmVellor::ApriGiroConto()
{
    EseguiPasso([this] {
        TFrmGCF giroConto(m_dm, *this, this);
        giroConto.Esegui(
            QString::number(CassaOperativa()), QLatin1String(ragioneria), edSquadratura->text(), m_squadratura);
    });
    if (m_fase == Fase::Conferma)
        spostaFuoco(TF8);
}

// A new header with the same number; the marks and payments are dropped.
void TFrmVellor::Abbandona()
{
    EseguiPasso([this] {
        Table& movimenti = m_dm.TbMovimentiTmp();
        movimenti.cancel();
        movimenti.close();
        PulisciCampi();
        movimenti.emptyTable();
        movimenti.open();
        movimenti.append();
        m_dm.CaricaColonne();
    });
    FaseImmissione();
    tornaAllaCausale();
}

void TFrmVellor::Modifica()
{
    m_modifica = true;
    FaseImmissione();
    tornaAllaCausale();
}

void TFrmVellor::RegistraMovimento()
{
    if (causaleRifiutata()) {
        avvisaRiportoSaldi();
        return;
    }
    double squadratura = 0;
    if (!EseguiPasso([this, &squadratura] { squadratura = CalcolaSquadratura(); }))
        return;
    m_squadratura = squadratura;
    if (squadratura == 0) {
        Registra(TDmVellor::Quadrata, squadratura);
        return;
    }
    TFrmConfermaReg conferma(this);
    conferma.Esegui(formatoGenerale(squadratura));
    const int scelta = static_cast<int>(conferma.Scelta());
    switch (scelta) {
    case TDmVellor::Resto:
        if (EseguiPasso([this, squadratura] { m_dm.AggiungiRestoAlCassetto(squadratura); }))
            Registra(scelta, squadratura);
        return;
    case TDmVellor::Compensa:
    case TDmVellor::Forza:
        Registra(scelta, squadratura);
        return;
    default:
        FaseImmissione();
        tornaAllaCausale();
    }
}

// Booked: the data module has started the next header. Not booked: the
// registration stays as it was, in the confirm phase, and the cash a Resto
// added is taken back, so that a retry books the same amounts.
void TFrmVellor::Registra(int scelta, double squadratura)
{
    if (m_dm.ScriviRegistrazione(scelta, m_totPremio, squadratura)) {
        FaseImmissione();
        tornaAllaCausale();
        return;
    }
    if (scelta == TDmVellor::Resto)
        EseguiPasso([this] { m_dm.TogliRestoDalCassetto(); });
    FaseConferma();
}

void TFrmVellor::tornaAllaCausale()
{
    spostaFuoco(DbCM);
}

} // namespace orvane
