#include "rastin/TFrmRastin.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/Colora.h"
#include "fields/DBEntryEdit.h"
#include "fields/EseguiPasso.h"
#include "fields/InvioComeTab.h"
#include "fields/FieldText.h"
#include "fields/LookupGrid.h"
#include "fields/NamedColors.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrEdit.h"
#include "finance/FiltroImporto.h"
#include "finance/TFrmConfermaReg.h"
#include "finance/TFrmGCF.h"
#include "rastin/TDmRendiconti.h"
#include "rastin/TFrmRicercaZone.h"
#include "suite/Arrotonda.h"
#include "suite/Messaggi.h"
#include "vellor/TFrmRicercaCausaliMastrino.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace orvane {

namespace {

constexpr char titolo[] = "Rastin";
constexpr int argomentoAiuto = 8;

constexpr char legendaImmissione[] = "F2 = Termina - ESC = Abbandona - ALT+U = Uscita";
constexpr char legendaConferma[] = "F3 = Modifica - F9 = Registra - ESC = Abbandona - ALT+U = Uscita";
constexpr char suggerimentoRicerca[] = "Digita F4 per attivare la ricerca";
constexpr char avvisoRiportoSaldi[] = "Impossibile effettuare una registrazione di Riporto Saldi con questo "
                                      "Programma!\nUtilizzare il programma 'Ambrel'.";
constexpr char codiceInesistente[] = "Codice inesistente!";
constexpr char zonaInesistente[] = "CODICE ZONA INESISTENTE!!!";
constexpr char agenteInesistente[] = "CODICE AGENTE INESISTENTE!!!";
constexpr char nessunaColonna[] = "Non è stata movimentata nessuna colonna! Eseguo comunque la registrazione?";
constexpr char senzaAgente[] = "Il rendiconto non ha l'agente (%1).\nEseguo comunque la registrazione senza agente?";
constexpr char prefissoDescrizione[] = "R23 N. ";
constexpr char rendicontoVuoto[] = "   ";
constexpr char aliquotaRitenuta[] = "10";
constexpr char ancoraCausali[] = "causali";

constexpr char causaleRiportoSaldi[] = "MO01";
constexpr char causaleRendiconti[] = "MO25";
constexpr char formatoEuro[] = "#,##0.00";
constexpr char ragioneria[] = "1";
constexpr int cifreRendiconto = 3;
// The posting of a squared statement: no confirmation was asked.
constexpr SceltaConferma quadrata = SceltaConferma::Torna;
constexpr int distanzaRicerca = 15;

// Light yellow of the hints.
constexpr QRgb giallinoSuggerimento = 0xFFFFE1;

// The column list: nine rows, one column each.
constexpr int righeColonne = 9;
constexpr int altezzaRiga = 22;
constexpr int spaziatura = 6;
constexpr int larghezzaEuro = 12;
struct CampoColonna {
    const char* campo;
    const char* titolo;
    int larghezza;
    bool importo;
    bool modificabile;
};
constexpr CampoColonna campiColonna[] {
    { "Colonna", "", 44, false, false },
    { "DsCol", "", 150, false, false },
    { "ColonnaEntrata", "Entrata", 86, true, true },
    { "ColonnaUscita", "Uscita", 86, true, true },
    { "SaldoColonna", "Saldo", 86, true, false },
};
constexpr int cimaColonne = 176;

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

// Read-only for keys and mouse alike: it never takes the focus.
QLineEdit* campoDiSolaLettura(QWidget* parent, const QRect& posto, QRgb testo)
{
    auto* campo = new QLineEdit(parent);
    campo->setGeometry(posto);
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
    coloraCampo(campo, colors::silver, testo);
    return campo;
}

DBEntryEdit* campoTestata(QWidget* parent, const QRect& posto, int lunghezza)
{
    auto* campo = new DBEntryEdit(parent);
    campo->setGeometry(posto);
    campo->setCharCase(LineEdit::CharCase::UpperCase);
    if (lunghezza > 0)
        campo->setMaxLength(lunghezza);
    return campo;
}

QLabel* suggerimento(QWidget* parent, const QRect& posto)
{
    QLabel* label = etichetta(QString::fromUtf8(suggerimentoRicerca), parent, posto);
    colora(label, giallinoSuggerimento, colors::black);
    label->setVisible(false);
    return label;
}

// The general number format: as many decimals as needed (up to 15
// significant digits), the system's decimal separator, no thousands separator.
QString formatoGenerale(double valore)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(valore, 'g', 15);
}

bool tastoDelloSchermo(int tasto)
{
    return tasto == Qt::Key_F2 || tasto == Qt::Key_F3 || tasto == Qt::Key_F9 || tasto == Qt::Key_Escape;
}

} // namespace

TFrmRastin::TFrmRastin(TDmRendiconti& dm, const DatiAgenzia& agenzia, QWidget* parent)
    : FinestraPrincipale(QString::fromUtf8(titolo), argomentoAiuto, agenzia, parent)
    , m_dm(dm)
{
    m_testata = creaTestata(areaSchermo());
    creaCampiTestata(m_testata);
    creaColonne(areaSchermo());
    creaTotali(areaSchermo());
    nomina();
    collegaCampi();
    m_dm.collegaSchermo(this);
    avvia();
}

TFrmRastin::~TFrmRastin()
{
    m_dm.collegaSchermo(nullptr);
}

// ---- layout

QWidget* TFrmRastin::creaTestata(QWidget* area)
{
    auto* testata = new QFrame(area);
    testata->setFrameShape(QFrame::Box);
    testata->setGeometry(0, 0, larghezza - 16, 172);

    etichetta(QStringLiteral("REG. NR."), testata, { 12, 8, 80, 22 });
    LbNumero = visore(testata, { 96, 6, 80, 24 });
    etichetta(QStringLiteral("DEL"), testata, { 196, 8, 36, 22 });
    LbData = visore(testata, { 236, 6, 110, 24 });
    etichetta(QStringLiteral("RENDICONTO"), testata, { 500, 8, 110, 22 });
    etichetta(QStringLiteral("Numero"), testata, { 614, 8, 64, 22 });
    etichetta(QStringLiteral("Causale del Mastrino"), testata, { 12, 40, 180, 22 });
    lbMovimento = etichetta(QStringLiteral("MOVIMENTO"), testata, { 300, 40, 100, 22 });
    etichetta(QStringLiteral("Della Zona"), testata, { 12, 82, 100, 22 });
    etichetta(QStringLiteral("Cod."), testata, { 150, 82, 40, 22 });
    etichetta(QStringLiteral("Descrizione"), testata, { 300, 82, 100, 22 });
    etichetta(QStringLiteral("Agente"), testata, { 12, 108, 100, 22 });
    etichetta(QStringLiteral("Nominativo"), testata, { 300, 108, 100, 22 });
    etichetta(QStringLiteral("Descrizione Operazione"), testata, { 12, 140, 180, 22 });
    return testata;
}

void TFrmRastin::creaCampiTestata(QWidget* testata)
{
    edRendi = new TZrEdit(testata);
    edRendi->setGeometry(682, 6, 50, 24);
    edRendi->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    edRendi->setMaxLength(cifreRendiconto);

    DbCM = campoTestata(testata, { 196, 38, 60, 24 }, 4);
    htCausale = suggerimento(testata, { 196, 63, 230, 16 });
    edCM = campoDiSolaLettura(testata, { 404, 38, 360, 24 }, colors::black);

    DBZona = campoTestata(testata, { 196, 80, 60, 24 }, 4);
    edDsZona = campoDiSolaLettura(testata, { 404, 80, 180, 24 }, colors::black);
    dbAgente = campoTestata(testata, { 196, 106, 60, 24 }, 4);
    edDsAgente = campoDiSolaLettura(testata, { 404, 106, 180, 24 }, colors::black);
    htRZ = suggerimento(testata, { 590, 84, 176, 16 });
    m_casaSuggerimento = htRZ->y();

    dbDsOperazione = campoTestata(testata, { 196, 138, 360, 24 }, 0);
}

void TFrmRastin::creaColonne(QWidget* area)
{
    etichetta(QStringLiteral("COLONNE"), area, { 8, cimaColonne, 120, 18 });
    int x = 2 + spaziatura;
    for (const CampoColonna& campo : campiColonna) {
        QLabel* titoloColonna = etichetta(QString::fromUtf8(campo.titolo), area, { x, cimaColonne, campo.larghezza, 18 });
        titoloColonna->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        x += campo.larghezza + spaziatura + (campo.importo ? larghezzaEuro + spaziatura : 0);
    }
    GrigliaColonne = new TSWDBCtrlGrid(area);
    GrigliaColonne->setRowCount(righeColonne);
    GrigliaColonne->setPanelHeight(altezzaRiga);
    GrigliaColonne->setPanelWidth(x);
    GrigliaColonne->setAllowInsert(false);
    GrigliaColonne->setAllowDelete(false);
    GrigliaColonne->setTastiFunzione(false);
    GrigliaColonne->setPanelBuilder([this](QWidget& pannello) { costruisciRiga(pannello); });
    GrigliaColonne->setOnKeyDown([this](QKeyEvent& evento) { return TastoSchermo(evento.key()); });
    GrigliaColonne->move(0, cimaColonne + 20);
}

// One column: its code and name, the two amounts the operator types, and
// the balance the table's rule computes when the row is stored.
void TFrmRastin::costruisciRiga(QWidget& pannello)
{
    auto* riga = new QHBoxLayout(&pannello);
    riga->setContentsMargins(spaziatura, 1, 0, 1);
    riga->setSpacing(spaziatura);
    for (const CampoColonna& definizione : campiColonna) {
        auto* campo = new DBEntryEdit(&pannello);
        campo->setObjectName(QLatin1String(definizione.campo));
        campo->setDataField(QLatin1String(definizione.campo));
        campo->setFixedSize(definizione.larghezza, altezzaRiga - 2);
        campo->setFrame(false);
        riga->addWidget(campo);
        if (definizione.importo) {
            campo->setDisplayFormat(QString::fromUtf8(formatoEuro));
            campo->setAlignment(Qt::AlignRight);
            auto* euro = new QLabel(QStringLiteral("€"), &pannello);
            euro->setFixedWidth(larghezzaEuro);
            riga->addWidget(euro);
        }
        if (!definizione.modificabile) {
            campo->setReadOnly(true);
            campo->setFocusPolicy(Qt::ClickFocus);
            continue;
        }
        campo->setCaption(QString::fromUtf8(definizione.titolo));
        campo->setOnKeyPress([campo](QChar& carattere) { FiltroImporto(campo->text(), carattere); });
        if (qstrcmp(definizione.campo, "ColonnaUscita") == 0)
            connect(campo, &LineEdit::exited, this, &TFrmRastin::uscitaLasciata);
    }
    riga->addStretch();
}

// Right of the column list: the total, the squaring and the agent's
// withholding data.
void TFrmRastin::creaTotali(QWidget* area)
{
    const int x = GrigliaColonne->width() + 12;
    const int campo = larghezza - 16 - x - 96;
    const int y = cimaColonne + 20;
    etichetta(QStringLiteral("Totale"), area, { x, y + 2, 92, 22 });
    edTotale = campoDiSolaLettura(area, { x + 96, y, campo, 24 }, colors::red);
    edTotale->setAlignment(Qt::AlignRight);
    etichetta(QStringLiteral("Squadratura"), area, { x, y + 34, 92, 22 });
    edSquadratura = campoDiSolaLettura(area, { x + 96, y + 32, campo, 24 }, colors::red);
    edSquadratura->setAlignment(Qt::AlignRight);

    etichetta(QStringLiteral("Dati Ritenuta d'Acconto"), area, { x, y + 76, larghezza - 16 - x, 22 });
    etichetta(QStringLiteral("Imponibile"), area, { x, y + 104, 92, 22 });
    ImpR = campoTestata(area, { x + 96, y + 102, 56, 24 }, 0);
    etichetta(QStringLiteral("%"), area, { x + 156, y + 104, 20, 22 });
    etichetta(QStringLiteral("Aliquota"), area, { x, y + 134, 92, 22 });
    AliR = campoTestata(area, { x + 96, y + 132, 56, 24 }, 0);
    etichetta(QStringLiteral("%"), area, { x + 156, y + 134, 20, 22 });
    for (DBEntryEdit* dato : { ImpR, AliR }) {
        dato->setReadOnly(true);
        dato->setFocusPolicy(Qt::ClickFocus);
    }

    Legenda = etichetta(QString(), area, { 0, 414, larghezza - 16, 24 });
    Legenda->setAlignment(Qt::AlignCenter);
    colora(Legenda, colors::yellow, colors::navy);

    TF8 = new LineEdit(area);
    TF8->setGeometry(larghezza - 30, cimaColonne + 4, 9, 10);
    TF8->setReadOnly(true);
    TF8->setFrame(false);
    TF8->setFocusPolicy(Qt::NoFocus);
    coloraCampo(TF8, colors::navy, colors::navy);
}

// The controls go by their names, as the operators' documents call them.
void TFrmRastin::nomina()
{
    const std::pair<QWidget*, const char*> nomi[] { { LbNumero, "LbNumero" }, { LbData, "LbData" }, { DbCM, "DbCM" },
        { htCausale, "htCausale" }, { lbMovimento, "lbMovimento" }, { edCM, "edCM" }, { edRendi, "edRendi" },
        { DBZona, "DBZona" }, { edDsZona, "edDsZona" }, { dbAgente, "dbAgente" }, { edDsAgente, "edDsAgente" },
        { htRZ, "htRZ" }, { ImpR, "ImpR" }, { AliR, "AliR" }, { dbDsOperazione, "dbDsOperazione" },
        { GrigliaColonne, "GrigliaColonne" }, { edTotale, "edTotale" }, { edSquadratura, "edSquadratura" },
        { TF8, "TF8" }, { Legenda, "Legenda" } };
    for (const auto& [controllo, nome] : nomi)
        controllo->setObjectName(QLatin1String(nome));
}

void TFrmRastin::collegaCampi()
{
    for (QWidget* campo : std::initializer_list<QWidget*> {
             DbCM, edRendi, DBZona, dbAgente, dbDsOperazione, ImpR, AliR, TF8 })
        campo->installEventFilter(this);
    connect(DbCM, &LineEdit::entered, this, &TFrmRastin::causaleEntrata);
    connect(DbCM, &LineEdit::exited, this, &TFrmRastin::causaleLasciata);
    connect(DBZona, &LineEdit::entered, this, &TFrmRastin::zonaEntrata);
    connect(DBZona, &LineEdit::exited, this, &TFrmRastin::zonaLasciata);
    connect(dbAgente, &LineEdit::entered, this, &TFrmRastin::agenteEntrato);
    connect(dbAgente, &LineEdit::exited, this, &TFrmRastin::agenteLasciato);
    connect(GrigliaColonne, &TSWDBCtrlGrid::entered, this, &TFrmRastin::colonneEntrate, Qt::QueuedConnection);
    for (LineEdit* campo : std::initializer_list<LineEdit*> { DbCM, edRendi, DBZona, dbAgente, dbDsOperazione })
        campo->setOnKeyPress([this, campo](QChar& carattere) { invioComeTab(campo, carattere); });
    setTabOrder(DbCM, edRendi);
    setTabOrder(edRendi, DBZona);
    setTabOrder(DBZona, dbAgente);
    setTabOrder(dbAgente, dbDsOperazione);
    setTabOrder(dbDsOperazione, GrigliaColonne);
}

// The header row is started as at every new statement, then the column
// list with one empty row per cashbook column.
void TFrmRastin::avvia()
{
    EseguiPasso([this] {
        m_dm.InizializzaTabelle();
        Table& movimenti = m_dm.TbMovimentiTmp();
        DbCM->bind(movimenti, QStringLiteral("CausaleMastrino"));
        DBZona->bind(movimenti, QStringLiteral("Zona"));
        dbAgente->bind(movimenti, QStringLiteral("Agente"));
        ImpR->bind(movimenti, QStringLiteral("ImpR"));
        AliR->bind(movimenti, QStringLiteral("AliR"));
        dbDsOperazione->bind(movimenti, QStringLiteral("DescrizioneOperazione"));
        movimenti.append();
        m_dm.CaricaColonne();
        GrigliaColonne->setTable(&m_dm.TbColonneTmp());
    });
    FaseImmissione();
    DbCM->setFocus(Qt::OtherFocusReason);
}

// ---- what the data module and the dialogs read and call

int TFrmRastin::CassaOperativa() const
{
    return agenzia().cassa;
}

bool TFrmRastin::AggancioAbilitato() const
{
    return agenzia().aggancioAbilitato;
}

void TFrmRastin::MostraNumero(const QString& testo)
{
    LbNumero->setText(testo);
}

QString TFrmRastin::TestoNumero() const
{
    return LbNumero->text();
}

void TFrmRastin::MostraData(const QString& testo)
{
    LbData->setText(testo);
}

QString TFrmRastin::TestoData() const
{
    return LbData->text();
}

QString TFrmRastin::TestoDescrizione() const
{
    return dbDsOperazione->text();
}

QString TFrmRastin::TestoCausale() const
{
    return DbCM->text();
}

// Sums of the work tables; a sum over no rows reads 0.
double TFrmRastin::CalcolaSquadratura()
{
    Session& session = m_dm.session();
    Query colonne(session, aliasTelmarLocale);
    colonne.setSql({ QStringLiteral("Select Sum(ColonnaEntrata) as TotEntrate, Sum(ColonnaUscita)  as TotUscite"),
        QStringLiteral("From ColonneTmp") });
    Query bonifici(session, aliasTelmarLocale);
    bonifici.setSql({ QStringLiteral("Select Sum(ContanteEuro) as FCE"), QStringLiteral("from FinanziarioTmp") });
    Query cassetto(session, aliasTelmarLocale);
    cassetto.setSql({ QStringLiteral("Select Sum(ContanteLire) as CCL, Sum(ContanteEuro) as CCE,"),
        QStringLiteral("Sum(AssegnoLire) as CAL, Sum(AssegnoEuro) as CAE"), QStringLiteral("from CassettoTmp") });
    colonne.open();
    bonifici.open();
    cassetto.open();
    const double valoreEuro = agenzia().valoreEuro;
    m_totale = colonne.asFloat(QStringLiteral("TotEntrate")) - colonne.asFloat(QStringLiteral("TotUscite"));
    return Arrotonda(m_totale - bonifici.asFloat(QStringLiteral("FCE")) - cassetto.asFloat(QStringLiteral("CCE"))
        - cassetto.asFloat(QStringLiteral("CAE")) - cassetto.asFloat(QStringLiteral("CCL")) / valoreEuro
        - cassetto.asFloat(QStringLiteral("CAL")) / valoreEuro);
}

void TFrmRastin::NuovaTestata()
{
    m_causalePrima = true;
}

void TFrmRastin::PulisciCampi()
{
    for (QLineEdit* campo : { edSquadratura, edTotale, static_cast<QLineEdit*>(edRendi), edDsZona, edDsAgente, edCM })
        campo->clear();
}

double TFrmRastin::ImportoDovuto() const
{
    return m_totale;
}

double TFrmRastin::ValoreEuro() const
{
    return agenzia().valoreEuro;
}

void TFrmRastin::MostraSquadratura(const QString& testo)
{
    edSquadratura->setText(testo);
}

int TFrmRastin::ScostamentoTestata() const
{
    return areaSchermo()->y() + m_testata->y();
}

void TFrmRastin::AggiornaSquadratura()
{
    EseguiPasso([this] { m_squadratura = CalcolaSquadratura(); });
    edSquadratura->setText(formatNumber(m_squadratura, QString::fromUtf8(formatoEuro)));
    edTotale->setText(formatNumber(m_totale, QString::fromUtf8(formatoEuro)));
}

// ---- phases

void TFrmRastin::FaseImmissione()
{
    m_fase = Fase::Immissione;
    Legenda->setText(QString::fromUtf8(legendaImmissione));
}

void TFrmRastin::FaseConferma()
{
    m_fase = Fase::Conferma;
    Legenda->setText(QString::fromUtf8(legendaConferma));
    spostaFuoco(TF8);
}

// ---- keys

bool TFrmRastin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
        return tastoCampo(watched, *static_cast<QKeyEvent*>(event));
    return FinestraPrincipale::eventFilter(watched, event);
}

// F4 opens the lookup of the reason, zone and agent fields; the screen's
// keys go on to the column list's key handler from every header field.
bool TFrmRastin::tastoCampo(QObject* campo, const QKeyEvent& evento)
{
    if (evento.key() == Qt::Key_F4 && evento.modifiers() == Qt::NoModifier) {
        if (campo == DbCM) {
            htCausale->setVisible(false);
            ApriRicercaCausali();
            return true;
        }
        if (campo == DBZona || campo == dbAgente) {
            ApriRicercaZone();
            return true;
        }
    }
    return tastoDelloSchermo(evento.key()) && TastoSchermo(evento.key());
}

// The key table of the screen: phase -> key -> action.
bool TFrmRastin::TastoSchermo(int tasto)
{
    switch (tasto) {
    case Qt::Key_F2:
        Termina();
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

// ---- reason

void TFrmRastin::causaleEntrata()
{
    EseguiPasso([this] { testataInModifica(); });
    htCausale->setVisible(true);
}

// Empty: the statements' reason. Unknown: said, and the lookup opens once
// the focus has moved on. The carry-over of balances discards the statement.
void TFrmRastin::causaleLasciata()
{
    m_causalePrima = false;
    htCausale->setVisible(false);
    const QString causale = DbCM->text().trimmed();
    EseguiPasso([this, &causale] {
        if (causale.isEmpty()) {
            testataInModifica()
                .fieldByName(QStringLiteral("CausaleMastrino"))
                .setValue(QLatin1String(causaleRendiconti));
            edCM->setText(m_dm.LeggiDescrizioneCausale(QLatin1String(causaleRendiconti)));
            return;
        }
        edCM->setText(m_dm.LeggiDescrizioneCausale(causale));
        if (causale == QLatin1String(causaleRiportoSaldi))
            QMetaObject::invokeMethod(this, &TFrmRastin::rifiutaRiportoSaldi, Qt::QueuedConnection);
        else if (!m_dm.TbCausaliMastrino().findKey({ causale }))
            QMetaObject::invokeMethod(this, &TFrmRastin::causaleInesistente, Qt::QueuedConnection);
    });
}

void TFrmRastin::causaleInesistente()
{
    if (!isVisible())
        return;
    MostraInformazione(QString::fromUtf8(codiceInesistente));
    QPointer<QWidget> fuoco = QApplication::focusWidget();
    ApriRicercaCausali();
    if (fuoco && fuoco->window() == this)
        spostaFuoco(fuoco);
}

// Placed with its top 15 pixels under the reason field, its left edge at
// the "MOVIMENTO" caption. A choice is checked when the field is left.
void TFrmRastin::ApriRicercaCausali()
{
    EseguiPasso([this] {
        TFrmRicercaCausaliMastrino ricerca(
            m_dm.TbCausaliMastrino(),
            [this](const QString& causale, const QString& descrizione) {
                testataInModifica().fieldByName(QStringLiteral("CausaleMastrino")).setValue(causale);
                edCM->setText(descrizione);
            },
            this);
        ImpostaAncoraAiuto(&ricerca, QString::fromUtf8(ancoraCausali));
        ricerca.griglia()->setHighlightColors(QColor(), QColor(colors::black));
        const QPoint sotto = DbCM->mapToGlobal(QPoint(0, DbCM->height() + distanzaRicerca));
        ricerca.move(lbMovimento->mapToGlobal(QPoint(0, 0)).x(), sotto.y());
        ricerca.exec();
    });
    if (QApplication::focusWidget() == DbCM || !QApplication::focusWidget())
        tornaAllaCausale();
}

bool TFrmRastin::causaleRifiutata() const
{
    return DbCM->text().trimmed() == QLatin1String(causaleRiportoSaldi);
}

// A carry-over of balances is never booked here: the statement is
// discarded and started again with the same number.
void TFrmRastin::rifiutaRiportoSaldi()
{
    if (!isVisible() || !causaleRifiutata())
        return;
    MostraAvviso(QString::fromUtf8(avvisoRiportoSaldi));
    Abbandona();
}

// ---- zone and agent

void TFrmRastin::zonaEntrata()
{
    htRZ->move(htRZ->x(), m_casaSuggerimento);
    htRZ->setVisible(true);
}

// Looked up by zone code whatever order a lookup left the zone table in.
void TFrmRastin::zonaLasciata()
{
    htRZ->setVisible(false);
    const QString codice = DBZona->text();
    EseguiPasso([this, &codice] {
        const std::optional<DatiZona> zona = m_dm.CercaZona(codice);
        Table& testata = testataInModifica();
        if (!zona) {
            edDsZona->setText(QString::fromUtf8(zonaInesistente));
            edDsAgente->clear();
            testata.fieldByName(QStringLiteral("Agente")).setValue(QString());
            return;
        }
        edDsZona->setText(zona->descrizione);
        testata.fieldByName(QStringLiteral("Agente")).setValue(zona->codiceProduttore);
        edDsAgente->setText(zona->nominativoProduttore);
    });
}

void TFrmRastin::agenteEntrato()
{
    htRZ->move(htRZ->x(), m_casaSuggerimento + dbAgente->height());
    htRZ->setVisible(true);
    m_modoAgente = true;
}

// The agent, its withholding data and the description the statement is
// booked with, rebuilt from the number and the name shown now.
void TFrmRastin::agenteLasciato()
{
    htRZ->setVisible(false);
    const QString codice = dbAgente->text();
    EseguiPasso([this, &codice] {
        const std::optional<DatiZona> zona = m_dm.CercaAgente(codice);
        Table& testata = testataInModifica();
        testata.fieldByName(QStringLiteral("Agente")).setValue(zona ? zona->codiceProduttore : QString());
        edDsAgente->setText(zona ? zona->nominativoProduttore : QString::fromUtf8(agenteInesistente));
        scriviRitenuta(zona ? zona->codiceProduttore : QString());
        const QString numero = edRendi->text().isEmpty() ? QString::fromUtf8(rendicontoVuoto) : edRendi->text();
        testata.fieldByName(QStringLiteral("DescrizioneOperazione"))
            .setValue(QString::fromUtf8(prefissoDescrizione) + numero + QLatin1Char(' ') + edDsAgente->text());
    });
    m_modoAgente = false;
}

// Without a producer for the agent there are no withholding data: none are
// left over from an agent typed before.
void TFrmRastin::scriviRitenuta(const QString& agente)
{
    const std::optional<double> ritenuta = agente.isEmpty() ? std::nullopt : m_dm.RitenutaProduttore(agente);
    Table& testata = testataInModifica();
    testata.fieldByName(QStringLiteral("AliR")).setValue(ritenuta ? QString::fromUtf8(aliquotaRitenuta) : QString());
    testata.fieldByName(QStringLiteral("ImpR")).setValue(ritenuta ? formatoGenerale(*ritenuta) : QString());
}

// From the zone field the list is in zone order; from the agent field in
// the agents' name order. Placed with its top 15 pixels under the zone field.
void TFrmRastin::ApriRicercaZone()
{
    htRZ->setVisible(false);
    QWidget* campo = QApplication::focusWidget();
    EseguiPasso([this] {
        TFrmRicercaZone ricerca(
            m_dm.TbZone(), m_modoAgente, [this](const DatiZona& zona) { zonaScelta(zona); }, this);
        const QPoint sotto = DBZona->mapToGlobal(QPoint(0, DBZona->height() + distanzaRicerca));
        ricerca.move(TFrmRicercaZone::sinistra, sotto.y());
        ricerca.exec();
    });
    if (campo)
        spostaFuoco(campo);
}

// From the agent field only the agent; from the zone field the zone too.
void TFrmRastin::zonaScelta(const DatiZona& zona)
{
    Table& testata = testataInModifica();
    if (!m_modoAgente)
        testata.fieldByName(QStringLiteral("Zona")).setValue(zona.codiceZona);
    testata.fieldByName(QStringLiteral("Agente")).setValue(zona.codiceProduttore);
    edDsAgente->setText(zona.nominativoProduttore);
    if (!m_modoAgente)
        edDsZona->setText(zona.descrizione);
}

// ---- column list

// Through the reason first: a new statement starts there. Then on the first
// column's entry amount.
void TFrmRastin::colonneEntrate()
{
    if (!GrigliaColonne->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != GrigliaColonne)
        return;
    if (m_causalePrima) {
        tornaAllaCausale();
        return;
    }
    EseguiPasso([this] {
        Table& colonne = m_dm.TbColonneTmp();
        colonne.first();
        colonne.edit();
    });
    if (QWidget* entrata = GrigliaColonne->fieldControl(QStringLiteral("ColonnaEntrata")))
        entrata->setFocus(Qt::OtherFocusReason);
}

// Once the list has stored the row, the totals follow it.
void TFrmRastin::uscitaLasciata()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_azzeramento)
                return;
            if (EseguiPasso([this] { salvaColonna(); }))
                AggiornaSquadratura();
        },
        Qt::QueuedConnection);
}

void TFrmRastin::salvaColonna()
{
    Table& colonne = m_dm.TbColonneTmp();
    if (colonne.isOpen() && colonne.state() != Table::State::Browse)
        colonne.post();
}

Table& TFrmRastin::testataInModifica()
{
    Table& movimenti = m_dm.TbMovimentiTmp();
    if (movimenti.isOpen() && movimenti.state() == Table::State::Browse)
        movimenti.edit();
    return movimenti;
}

// ---- F2, Esc, F3

// The amounts typed are stored and the totals computed; with a total the
// giro-conto records how the money came in, without one the statement is
// ready to book.
void TFrmRastin::Termina()
{
    if (!EseguiPasso([this] { salvaColonna(); }))
        return;
    AggiornaSquadratura();
    if (m_fase != Fase::Immissione)
        return;
    if (causaleRifiutata()) {
        rifiutaRiportoSaldi();
        return;
    }
    if (m_totale != 0)
        ApriGiroConto();
    else
        FaseConferma();
}

void TFrmRastin::ApriGiroConto()
{
    QPointer<QWidget> fuoco = QApplication::focusWidget();
    EseguiPasso([this] {
        TFrmGCF giroConto(m_dm, *this, this);
        giroConto.Esegui(QString::number(CassaOperativa()), QLatin1String(ragioneria), edTotale->text(),
            CalcolaSquadratura());
    });
    spostaFuoco(m_fase == Fase::Conferma ? TF8 : fuoco.data());
}

// A new header with the same number, the columns empty again.
void TFrmRastin::Abbandona()
{
    m_azzeramento = true;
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
    m_azzeramento = false;
}

void TFrmRastin::Modifica()
{
    FaseImmissione();
    tornaAllaCausale();
}

// ---- F9

void TFrmRastin::RegistraMovimento()
{
    if (causaleRifiutata()) {
        rifiutaRiportoSaldi();
        return;
    }
    if (!EseguiPasso([this] { salvaColonna(); }) || !confermaSenzaColonne() || !confermaSenzaAgente())
        return;
    double squadratura = 0;
    if (!EseguiPasso([this, &squadratura] { squadratura = CalcolaSquadratura(); }))
        return;
    m_squadratura = squadratura;
    const double totale = m_totale;
    if (squadratura == 0) {
        Registra(quadrata, totale);
        return;
    }
    TFrmConfermaReg conferma(this);
    conferma.Esegui(formatoGenerale(squadratura));
    const SceltaConferma scelta = conferma.Scelta();
    switch (scelta) {
    case SceltaConferma::Resto:
        if (EseguiPasso([this, squadratura] { m_dm.AggiungiRestoAlCassetto(squadratura); }))
            Registra(scelta, totale);
        return;
    case SceltaConferma::Compensa:
        if (EseguiPasso([this, squadratura] { m_dm.AggiungiCompensazione(squadratura, dbDsOperazione->text()); }))
            Registra(scelta, totale);
        return;
    case SceltaConferma::Forza:
        Registra(scelta, totale);
        return;
    case SceltaConferma::Torna:
        FaseImmissione();
        tornaAllaCausale();
    }
}

bool TFrmRastin::confermaSenzaColonne()
{
    bool vuote = false;
    EseguiPasso([this, &vuote] {
        Query colonne(m_dm.session(), aliasTelmarLocale);
        colonne.setSql({ QStringLiteral("Select Sum(ColonnaEntrata) as TotEntrate, Sum(ColonnaUscita)  as TotUscite"),
            QStringLiteral("From ColonneTmp") });
        colonne.open();
        vuote = colonne.asFloat(QStringLiteral("TotEntrate")) == 0 && colonne.asFloat(QStringLiteral("TotUscite")) == 0;
    });
    if (!vuote || ChiediConferma(QString::fromUtf8(nessunaColonna)))
        return true;
    FaseImmissione();
    tornaAllaCausale();
    return false;
}

// A statement without its agent can be booked, but only when the operator
// says so: Enter answers No.
bool TFrmRastin::confermaSenzaAgente()
{
    if (!dbAgente->text().trimmed().isEmpty())
        return true;
    const QString mostrato = edDsAgente->text().isEmpty() ? QString::fromUtf8(agenteInesistente) : edDsAgente->text();
    if (ChiediConfermaNo(QString::fromUtf8(senzaAgente).arg(mostrato)))
        return true;
    FaseImmissione();
    spostaFuoco(dbAgente);
    return false;
}

// Booked: the data module has started the next statement. Not booked: the
// statement stays as it was, in the confirm phase, with the rest or the
// compensation row taken back, so that a retry books the same total.
void TFrmRastin::Registra(SceltaConferma scelta, double totale)
{
    bool registrata = false;
    EseguiPasso([this, totale, &registrata] { registrata = m_dm.ScriviRegistrazione(totale); });
    if (registrata) {
        FaseImmissione();
        tornaAllaCausale();
        return;
    }
    EseguiPasso([this, scelta] {
        if (scelta == SceltaConferma::Resto)
            m_dm.TogliRestoDalCassetto();
        if (scelta == SceltaConferma::Compensa)
            m_dm.TogliCompensazione();
    });
    FaseConferma();
}

void TFrmRastin::tornaAllaCausale()
{
    spostaFuoco(DbCM);
}

} // namespace orvane
