/*
 * Keeps the tables shared by the ledger screens and derives a search list from the reasons,
 * joining each account code to its description in the chart. Construction opens the reasons and
 * the chart, builds the list, then reads the agents' account. Screens write their choices through
 * ScriviRiga into whichever row table the derived class supplies. Each reason takes two
 * consecutive rows, so odd record numbers are first rows and even ones second rows; the scroll
 * handlers depend on that parity.
 */
#include "ledger/ModuloCoge.h"

#include "archive/Aliases.h"
#include "archive/Session.h"
#include "archive/Transaction.h"

namespace orvane {

namespace {

const char* const codiceInesistente = "CODICE INESISTENTE";
const char* const contoLibero = "Libero ..";

// Re-enables the bound controls however the rebuild ends.
class ControlliSospesi {
public:
    explicit ControlliSospesi(Table& tabella)
        : m_tabella(tabella)
    {
        m_tabella.disableControls();
    }
    ~ControlliSospesi() { m_tabella.enableControls(); }
    ControlliSospesi(const ControlliSospesi&) = delete;
    ControlliSospesi& operator=(const ControlliSospesi&) = delete;

private:
    Table& m_tabella;
};

} // namespace

ModuloCoge::ModuloCoge(Session& session)
    : m_session(session)
    , m_tbAgenzia(session, aliasTelmar, QStringLiteral("IntestazioneAgenzia.DB"))
    , m_tbCausaliCoge(session, aliasTelmar, QStringLiteral("CausaliCoge.DB"))
    , m_tbPianoConti(session, aliasTelmar, QStringLiteral("PianoConti.db"))
    , m_tbRicercaCausaliCoge(session, aliasTelmarLocale, QStringLiteral("RicercaCausaliCoge.db"))
{
    m_tbRicercaCausaliCoge.setBeforeScroll([this](Table& tabella) { RicercaCausaliBeforeScroll(tabella); });
    m_tbRicercaCausaliCoge.setAfterScroll([this](Table& tabella) { RicercaCausaliAfterScroll(tabella); });
    m_tbCausaliCoge.open();
    m_tbPianoConti.open();
    // Neither this nor the next call may reach TbRiga, which is pure virtual while the base is
    // being constructed.
    CaricaRicercaCausali();
    leggiMastroContoAgenti();
}

ModuloCoge::~ModuloCoge() = default;

void ModuloCoge::leggiMastroContoAgenti()
{
    m_tbAgenzia.open();
    m_tbAgenzia.first();
    m_mastroContoAgenti = m_tbAgenzia.fieldByName(QStringLiteral("MastroContoAgenti")).asString();
    m_tbAgenzia.close();
}

void ModuloCoge::ScriviRiga(const QString& campo, const QVariant& valore)
{
    // A row already being inserted or edited is left in that state. Nothing is posted here, so the
    // value stays pending until the caller posts or cancels.
    Table& riga = TbRiga();
    if (riga.state() == Table::State::Browse)
        riga.edit();
    riga.fieldByName(campo).setValue(valore);
}

QString ModuloCoge::DescrizioneConto(bool segnalaInesistente, const QString& mastro, const QString& conto)
{
    QString descrizione = QString::fromUtf8(segnalaInesistente ? codiceInesistente : contoLibero);
    // The account search closes and reopens this same table, so the lookup does not count on
    // finding it open.
    if (!m_tbPianoConti.isOpen())
        m_tbPianoConti.open();
    if (m_tbPianoConti.findKey({ mastro, conto }))
        descrizione = m_tbPianoConti.fieldByName(QStringLiteral("Descrizione")).asString();
    return descrizione;
}

// The reason's first fields by position (Codice, Classe, Descrizione, DaAv1,
// Conto1), the description of its first account; then a row with its second
// mark and account only.
void ModuloCoge::CaricaRicercaCausali()
{
    Table& ricerca = m_tbRicercaCausaliCoge;
    // Declared before the transaction and so destroyed after it: the controls come back only when
    // the transaction object is gone, also on an exception.
    ControlliSospesi sospesi(ricerca);
    Transaction transazione(m_session.database(aliasTelmarLocale));
    ricerca.close();
    ricerca.emptyTable();
    ricerca.open();
    // The last field, DsConto, is not copied from the reason; aggiungiRigaRicerca fills it.
    const int copiati = ricerca.fieldCount() - 1;
    for (m_tbCausaliCoge.first(); !m_tbCausaliCoge.eof(); m_tbCausaliCoge.next()) {
        QVariantList prima;
        for (int i = 0; i < copiati; ++i)
            prima.append(m_tbCausaliCoge.field(i).value());
        aggiungiRigaRicerca(prima, m_tbCausaliCoge.field(4).asString());
        const QVariant daAv2 = m_tbCausaliCoge.field(5).value();
        const QVariant conto2 = m_tbCausaliCoge.field(6).value();
        // This row is added even when the reason has no second account, since skipping it would
        // shift the odd and even numbering of the following reasons.
        aggiungiRigaRicerca({ QVariant(), QVariant(), QVariant(), daAv2, conto2 }, conto2.toString());
    }
    transazione.commit();
    ricerca.first();
}

void ModuloCoge::aggiungiRigaRicerca(const QVariantList& campi, const QString& conto)
{
    Table& ricerca = m_tbRicercaCausaliCoge;
    ricerca.append();
    for (int i = 0; i < campi.size(); ++i) {
        if (!campi[i].isNull())
            ricerca.field(i).setValue(campi[i]);
    }
    // The first two characters are the mastro and the next six the conto: "12345678" is looked up
    // as "12" and "345678".
    ricerca.fieldByName(QStringLiteral("DsConto")).setValue(DescrizioneConto(false, conto.left(2), conto.mid(2, 6)));
    ricerca.post();
}

// The list's cursor rests on the first row of a reason: a move that lands on
// a second row goes on one row in the direction of the move.
void ModuloCoge::RicercaCausaliBeforeScroll(Table& tabella)
{
    m_rigaPrecedente = tabella.isEmpty() ? 0 : tabella.recNo();
}

void ModuloCoge::RicercaCausaliAfterScroll(Table& tabella)
{
    if (tabella.state() != Table::State::Browse || tabella.isEmpty())
        return;
    const int riga = tabella.recNo();
    if (riga % 2 != 0)
        return;
    // Going from row 1 to 2 continues to 3, and from 3 to 2 continues to 1. Equal numbers mean the
    // cursor did not move, as at the end of the list, and nothing more is tried.
    if (m_rigaPrecedente < riga)
        tabella.next();
    else if (m_rigaPrecedente > riga)
        tabella.prior();
}

} // namespace orvane
