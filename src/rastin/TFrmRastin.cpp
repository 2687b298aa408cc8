#include "rastin/TFrmRastin.h"

#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/CreaCampi.h"
#include "fields/DBEntryEdit.h"
#include "fields/EseguiPasso.h"
#include "fields/FieldText.h"
#include "fields/InvioComeTab.h"
#include "fields/LookupGrid.h"
#include "fields/NamedColors.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrEdit.h"
#include "finance/TFrmConfermaReg.h"
#include "finance/TFrmGCF.h"
#include "rastin/ListaColonne.h"
#include "rastin/RitenutaAgente.h"
#include "rastin/TDmRendiconti.h"
#include "rastin/TFrmRicercaZone.h"
#include "suite/Messaggi.h"
#include "vellor/TFrmRicercaCausaliMastrino.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace orvane {

namespace {

constexpr char titolo[] = "Rastin";
constexpr int argomentoAiuto = 8;

constexpr char codiceInesistente[] = "Codice inesistente!";
constexpr char zonaInesistente[] = "CODICE ZONA INESISTENTE!!!";
constexpr char agenteInesistente[] = "CODICE AGENTE INESISTENTE!!!";
constexpr char nessunaColonna[] = "Non è stata movimentata nessuna colonna! Eseguo comunque la registrazione?";
constexpr char senzaAgente[] = "Il rendiconto non ha l'agente (%1).\nEseguo comunque la registrazione senza agente?";
constexpr char prefissoDescrizione[] = "R23 N. ";
constexpr char rendicontoVuoto[] = "   ";
constexpr char ancoraCausali[] = "causali";

constexpr char causaleRendiconti[] = "MO25";
constexpr char formatoEuro[] = "#,##0.00";
constexpr char ragioneria[] = "1";
constexpr int cifreRendiconto = 3;
constexpr int cifreCodice = 4;
// The posting of a squared statement: no confirmation was asked.
constexpr SceltaConferma quadrata = SceltaConferma::Torna;
constexpr int distanzaRicerca = 15;

// The column list, under the header.
constexpr int cimaColonne = 176;

// The general number format: as many decimals as needed (up to 15
// significant digits), the system's decimal separator, no thousands separator.
QString formatoGenerale(double valore)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(valore, 'g', 15);
}

} // namespace

TFrmRastin::TFrmRastin(TDmRendiconti& dm, const DatiAgenzia& agenzia, QWidget* parent)
    : SchermoCassaDi(dm, QString::fromUtf8(titolo), argomentoAiuto, agenzia, parent)
    , m_dm(dm)
{
    creaTestata();
    m_colonne = new ListaColonne(m_dm, areaSchermo(), cimaColonne);
    creaTotali(areaSchermo());
    collegaCampi();
    m_dm.collegaSchermo(this);
    avvia();
}

TFrmRastin::~TFrmRastin()
{
    m_dm.collegaSchermo(nullptr);
}

// ---- layout

void TFrmRastin::creaTestata()
{
    SchermoCassa::creaTestata(areaSchermo(), 172);
    creaNumeroEData(6);
    etichetta(m_testata, QStringLiteral("RENDICONTO"), { 500, 8, 110, 22 });
    etichetta(m_testata, QStringLiteral("Numero"), { 614, 8, 64, 22 });
    edRendi = new TZrEdit(m_testata);
    edRendi->setObjectName(QStringLiteral("edRendi"));
    edRendi->setGeometry(682, 6, 50, 24);
    edRendi->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    edRendi->setMaxLength(cifreRendiconto);
    creaCausale(38, { 196, 63, 230, 16 });
    creaZonaEAgente();
    creaDescrizione(138);
}

void TFrmRastin::creaZonaEAgente()
{
    etichetta(m_testata, QStringLiteral("Della Zona"), { 12, 82, 100, 22 });
    etichetta(m_testata, QStringLiteral("Cod."), { 150, 82, 40, 22 });
    etichetta(m_testata, QStringLiteral("Descrizione"), { 482, 82, 90, 22 });
    etichetta(m_testata, QStringLiteral("Agente"), { 12, 108, 100, 22 });
    etichetta(m_testata, QStringLiteral("Nominativo"), { 482, 108, 90, 22 });
    DBZona = campoTestata(m_testata, "DBZona", { 196, 80, 60, 24 });
    DBZona->setMaxLength(cifreCodice);
    edDsZona = campoDiSolaLettura(m_testata, { 574, 80, 204, 24 }, colors::black);
    edDsZona->setObjectName(QStringLiteral("edDsZona"));
    dbAgente = campoTestata(m_testata, "dbAgente", { 196, 106, 60, 24 });
    dbAgente->setMaxLength(cifreCodice);
    edDsAgente = campoDiSolaLettura(m_testata, { 574, 106, 204, 24 }, colors::black);
    edDsAgente->setObjectName(QStringLiteral("edDsAgente"));
    // The hint stands beside the zone or agent code it speaks of, as wide as
    // its text, before the descriptions.
    htRZ = suggerimentoF4(m_testata, "htRZ", { 262, 84, 214, 16 });
    htRZ->resize(std::max(htRZ->width(), htRZ->sizeHint().width()), htRZ->height());
    m_casaSuggerimento = htRZ->y();
}

// Right of the column list, each under its caption so that the widest
// amount shows whole: the total, the squaring and the agent's withholding
// data.
void TFrmRastin::creaTotali(QWidget* area)
{
    const int x = m_colonne->griglia()->width() + 12;
    const int campo = larghezza - 16 - x;
    const int y = cimaColonne;
    etichetta(area, QStringLiteral("Totale"), { x, y, campo, 20 });
    edTotale = campoDiSolaLettura(area, { x, y + 20, campo, 24 }, colors::red);
    edTotale->setObjectName(QStringLiteral("edTotale"));
    edTotale->setAlignment(Qt::AlignRight);
    etichetta(area, QStringLiteral("Squadratura"), { x, y + 50, campo, 20 });
    creaSquadratura(area, { x, y + 70, campo, 24 });
    m_ritenuta = std::make_unique<RitenutaAgente>(area, x, y + 102);
    creaLegenda(414);
    creaTF8(cimaColonne + 4);
}

void TFrmRastin::collegaCampi()
{
    for (QWidget* campo : std::initializer_list<QWidget*> {
             DbCM, edRendi, DBZona, dbAgente, dbDsOperazione, m_ritenuta->imponibile(), m_ritenuta->aliquota(), TF8 })
        campo->installEventFilter(this);
    connect(DbCM, &LineEdit::entered, this, &TFrmRastin::causaleEntrata);
    connect(DbCM, &LineEdit::exited, this, &TFrmRastin::causaleLasciata);
    connect(DBZona, &LineEdit::entered, this, &TFrmRastin::zonaEntrata);
    connect(DBZona, &LineEdit::exited, this, &TFrmRastin::zonaLasciata);
    connect(dbAgente, &LineEdit::entered, this, &TFrmRastin::agenteEntrato);
    connect(dbAgente, &LineEdit::exited, this, &TFrmRastin::agenteLasciato);
    TSWDBCtrlGrid* griglia = m_colonne->griglia();
    griglia->setOnKeyDown([this](QKeyEvent& evento) { return TastoSchermo(evento.key()); });
    connect(griglia, &TSWDBCtrlGrid::entered, this, &TFrmRastin::colonneEntrate, Qt::QueuedConnection);
    connect(m_colonne, &ListaColonne::uscitaLasciata, this, &TFrmRastin::uscitaLasciata);
    for (LineEdit* campo : std::initializer_list<LineEdit*> { DbCM, DBZona, dbAgente, dbDsOperazione })
        campo->setOnKeyPress([this, campo](QChar& carattere) { invioComeTab(campo, carattere); });
    // A statement number has no sign.
    edRendi->setOnKeyPress([this](QChar& carattere) {
        if (carattere == QLatin1Char('-'))
            carattere = QChar();
        invioComeTab(edRendi, carattere);
    });
    setTabOrder(DbCM, edRendi);
    setTabOrder(edRendi, DBZona);
    setTabOrder(DBZona, dbAgente);
    setTabOrder(dbAgente, dbDsOperazione);
    setTabOrder(dbDsOperazione, griglia);
}

// The header row is started as at every new statement, then the column
// list with one empty row per cashbook column.
void TFrmRastin::avvia()
{
    EseguiPasso([this] {
        m_dm.InizializzaTabelle();
        legaCausaleEDescrizione();
        Table& movimenti = m_dm.TbMovimentiTmp();
        DBZona->bind(movimenti, QStringLiteral("Zona"));
        dbAgente->bind(movimenti, QStringLiteral("Agente"));
        m_ritenuta->lega(movimenti);
        movimenti.append();
        m_dm.CaricaColonne();
        m_colonne->mostraTabella();
    });
    FaseImmissione();
    DbCM->setFocus(Qt::OtherFocusReason);
}

// ---- what the data module and the dialogs read and call

// The columns' entries less their exits.
double TFrmRastin::SommaDovuta()
{
    const ListaColonne::Somme somme = m_colonne->somme();
    return somme.entrate - somme.uscite;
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

void TFrmRastin::squadraturaMostrata()
{
    edTotale->setText(formatNumber(ImportoDovuto(), QString::fromUtf8(formatoEuro)));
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
        if (causaleRifiutata())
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

// A carry-over of balances is never booked here: the statement is
// discarded and started again with the same number.
void TFrmRastin::rifiutaRiportoSaldi()
{
    if (mostraAvvisoRiportoSaldi())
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
    RitenutaAgente::scrivi(testataInModifica(), ritenuta ? formatoGenerale(*ritenuta) : QString());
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
    TSWDBCtrlGrid* griglia = m_colonne->griglia();
    if (!griglia->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != griglia)
        return;
    if (m_causalePrima) {
        tornaAllaCausale();
        return;
    }
    EseguiPasso([this] { m_colonne->primaColonnaInModifica(); });
    if (QWidget* entrata = griglia->fieldControl(QStringLiteral("ColonnaEntrata")))
        entrata->setFocus(Qt::OtherFocusReason);
}

// Once the list has stored the row, the totals follow it.
void TFrmRastin::uscitaLasciata()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (inAzzeramento())
                return;
            if (EseguiPasso([this] { m_colonne->salvaColonna(); }))
                AggiornaSquadratura();
        },
        Qt::QueuedConnection);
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
    if (!EseguiPasso([this] { m_colonne->salvaColonna(); }))
        return;
    AggiornaSquadratura();
    if (fase() != Fase::Immissione)
        return;
    if (causaleRifiutata()) {
        rifiutaRiportoSaldi();
        return;
    }
    if (ImportoDovuto() != 0)
        ApriGiroConto();
    else
        FaseConferma();
}

void TFrmRastin::ApriGiroConto()
{
    QPointer<QWidget> fuoco = QApplication::focusWidget();
    EseguiPasso([this] {
        TFrmGCF giroConto(m_dm, *this, this);
        giroConto.Esegui(
            QString::number(CassaOperativa()), QLatin1String(ragioneria), edTotale->text(), CalcolaSquadratura());
    });
    spostaFuoco(fase() == Fase::Conferma ? TF8 : fuoco.data());
}

// ---- F9

void TFrmRastin::RegistraMovimento()
{
    if (causaleRifiutata()) {
        rifiutaRiportoSaldi();
        return;
    }
    if (!EseguiPasso([this] { m_colonne->salvaColonna(); }) || !confermaSenzaColonne() || !confermaSenzaAgente())
        return;
    double squadratura = 0;
    if (!EseguiPasso([this, &squadratura] { squadratura = CalcolaSquadratura(); }))
        return;
    m_squadratura = squadratura;
    const double totale = ImportoDovuto();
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
        const ListaColonne::Somme somme = m_colonne->somme();
        vuote = somme.entrate == 0 && somme.uscite == 0;
    });
    if (!vuote || ChiediConfermaNo(QString::fromUtf8(nessunaColonna)))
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

} // namespace orvane
