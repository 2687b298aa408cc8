/*
 * Collects one ledger row for an agent amount in a modal dialog. The caller sets the origin text,
 * then EseguiAggancio opens a CogeTmp row, fills in key and amounts and blocks in exec(). The
 * embedded block edits that same row through the data module and calls back through
 * ChiamanteAggancio to store or abandon it. Both outcomes raise m_chiusuraConsentita, which
 * reject() and closeEvent() test; it is not lowered again, so a dialog serves one posting.
 */
#include "ledger/TFrmTrasferimentoCoge.h"

#include "ledger/BloccoAggancio.h"
#include "ledger/TDmCoge.h"

#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/Colora.h"
#include "fields/EseguiPasso.h"
#include "fields/FieldText.h"
#include "fields/NamedColors.h"
#include "posting/TestiTestata.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace orvane {

namespace {

const char* const titolo = "Aggancio Contabile";
const char* const ancoraAiuto = "aggancio";
const char* const funzioni = "FUNZIONI: <F2> Fine inserimento  <F5> Pulizia campi  <ESC> Abbandona";

constexpr QSize dimensione { 680, 492 };

// Names just the sides that are not zero: entrata 100 with uscita 0 gives the "entrata" part
// alone, two amounts are joined by a comma, two zeros give an empty text.
QString importoDa(const AggancioDaEseguire& aggancio)
{
    QStringList importi;
    if (aggancio.entrata != 0)
        importi << QStringLiteral("entrata ") + formatNumber(aggancio.entrata, QStringLiteral("#,##0.00"));
    if (aggancio.uscita != 0)
        importi << QStringLiteral("uscita ") + formatNumber(aggancio.uscita, QStringLiteral("#,##0.00"));
    return importi.join(QStringLiteral(", "));
}

// The receipt number decides the wording. simplified() turns line breaks in the description into
// spaces, so it cannot add lines to the origin label.
QString rigaDa(const AggancioDaEseguire& aggancio)
{
    const QString descrizione = aggancio.descrizione.simplified();
    if (aggancio.quietanza.isEmpty())
        return QStringLiteral("Riga %1").arg(descrizione);
    return QStringLiteral("Quietanza %1 della polizza %2 (%3)").arg(aggancio.quietanza, aggancio.polizza, descrizione);
}

} // namespace

// The title bar has no close button, as only the title hint is requested. The dialog keeps
// references to the module and hands itself to the block as its caller, so the module must outlive
// it.
TFrmTrasferimentoCoge::TFrmTrasferimentoCoge(TDmCoge& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dm(dm)
    , m_blocco(new BloccoAggancio(dm, *this, this))
    , m_origine(new QLabel(this))
    , m_funzioni(new QLabel(QString::fromUtf8(funzioni), this))
{
    setWindowTitle(QString::fromUtf8(titolo));
    ImpostaAncoraAiuto(this, QString::fromUtf8(ancoraAiuto));
    setFixedSize(dimensione);
    colora(this, colors::navy, colors::yellow);
    m_blocco->move(8, 8);
    m_origine->setObjectName(QStringLiteral("lbOrigine"));
    m_origine->setGeometry(8, dimensione.height() - 90, dimensione.width() - 16, 52);
    m_origine->setAlignment(Qt::AlignCenter);
    m_origine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    colora(m_origine, colors::navy, colors::white);
    m_funzioni->setObjectName(QStringLiteral("lbFunzioni"));
    m_funzioni->setGeometry(8, dimensione.height() - 34, dimensione.width() - 16, 26);
    m_funzioni->setAlignment(Qt::AlignCenter);
    m_funzioni->setFrameStyle(QFrame::Panel | QFrame::Raised);
    colora(m_funzioni, colors::yellow, colors::navy);
}

TFrmTrasferimentoCoge::~TFrmTrasferimentoCoge() = default;

void TFrmTrasferimentoCoge::EseguiAggancio(int cassa, int numeroRegistrazione, const QDate& dataRegistrazione,
    double entrata, double uscita, const QString& agente)
{
    m_blocco->ImpostaSottocontoAgente(agente);
    Table& riga = m_dm.TbCogeTmp();
    // The row stays unposted while the operator works: RegistraAggancio has the module store it,
    // AbbandonaAggancio cancels it.
    riga.append();
    riga.fieldByName(QStringLiteral("Cassa")).setValue(cassa);
    riga.fieldByName(QStringLiteral("NumeroRegistrazione")).setValue(numeroRegistrazione);
    riga.fieldByName(QStringLiteral("DataRegistrazione")).setValue(dataRegistrazione);
    riga.fieldByName(QStringLiteral("ImportoEntrata")).setValue(entrata);
    riga.fieldByName(QStringLiteral("ImportoUscita")).setValue(uscita);
    riga.fieldByName(QStringLiteral("Flag")).setValue(0);
    riga.fieldByName(QStringLiteral("DataDocumento")).setValue(dataRegistrazione);
    m_blocco->FuocoSullaCausale();
    // The result of exec() is not used; the caller learns the outcome from the module's
    // Trasferita().
    exec();
}

void TFrmTrasferimentoCoge::MostraOrigine(const AggancioDaEseguire& aggancio)
{
    // Each arg call fills the lowest markers left: number and date take %1 and %2, the desk %3,
    // row and amounts %4 and %5. The free text goes in last, so a "%" and digit inside it is not
    // replaced by a later call.
    m_origine->setText(
        QStringLiteral("Registrazione n. %1 del %2, cassa %3: già registrata.\n%4: %5\n"
                       "Con <ESC> questo importo non viene riportato in contabilità generale.")
            .arg(FormattaNumeroRegistrazione(aggancio.numeroRegistrazione), dateText(aggancio.dataRegistrazione))
            .arg(aggancio.cassa)
            .arg(rigaDa(aggancio), importoDa(aggancio)));
}

// A failure is shown and the dialog stays open: the operator can try again
// or abandon with Esc.
bool TFrmTrasferimentoCoge::RegistraAggancio()
{
    if (!EseguiPasso([this] { m_dm.TrasferisciCoge(); }))
        return false;
    // Raised before accept(), because closing can pass through closeEvent, which refuses while the
    // flag is down.
    m_chiusuraConsentita = true;
    accept();
    return true;
}

void TFrmTrasferimentoCoge::AbbandonaAggancio()
{
    // A row in Browse has no edit to cancel. The step's result is ignored on purpose of leaving:
    // the dialog closes even if the cancel fails.
    EseguiPasso([this] {
        Table& riga = m_dm.TbCogeTmp();
        if (riga.state() != Table::State::Browse)
            riga.cancel();
    });
    m_chiusuraConsentita = true;
    QDialog::reject();
}

// Only Esc in a field and F2 close the dialog.
void TFrmTrasferimentoCoge::reject()
{
    // QDialog itself calls reject() for an Esc that no field has consumed; with the flag down that
    // call does nothing.
    if (m_chiusuraConsentita)
        QDialog::reject();
}

// A close request from the window system, such as Alt+F4, is ignored too, so exec() does not
// return with the row still being edited.
void TFrmTrasferimentoCoge::closeEvent(QCloseEvent* evento)
{
    if (m_chiusuraConsentita)
        QDialog::closeEvent(evento);
    else
        evento->ignore();
}

} // namespace orvane
