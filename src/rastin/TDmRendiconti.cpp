/*
 * Keeps the column work table a statement is booked from, writes its rows to the archive and looks
 * up zones, agents and their withholding. Two hooks set at construction act on the work table: one
 * turns typed amounts into values, the other fills in description, reason and balance at each
 * post. ScriviRegistrazione hands scriviColonne to the shared posting as a callback. The post hook
 * reads texts from the screen, so collegaSchermo must have supplied one before a column row is
 * posted.
 */
#include "rastin/TDmRendiconti.h"

#include "archive/Aliases.h"
#include "archive/Field.h"
#include "posting/SchermoRegistrazione.h"
#include "suite/NomeAccAdd.h"

namespace orvane {

namespace {

constexpr char colonnaAgenti[] = "AGEN";
// These two codes both mark the compensation row and find it again, so the writing and the
// searching must use the same values.
constexpr char polizzaCompensazione[] = "99999999";
constexpr char quietanzaCompensazione[] = "9999999999";
constexpr int posizioneCompensazione = 10;
constexpr char indiceCodiceProduttore[] = "IdxCodiceProduttore";

// Either code is enough to count as a compensation row, so the post hook already spares a row that
// has only one of them.
bool rigaCompensazione(Table& colonne)
{
    return colonne.fieldByName(QStringLiteral("Polizza")).asString() == QLatin1String(polizzaCompensazione)
        || colonne.fieldByName(QStringLiteral("Quietanza")).asString() == QLatin1String(quietanzaCompensazione);
}

// Tests the two amounts, not the balance: a row with 50 in and 50 out has balance 0 but still
// counts as moved.
bool senzaImporti(Table& colonne)
{
    return colonne.fieldByName(QStringLiteral("ColonnaEntrata")).asFloat() == 0
        && colonne.fieldByName(QStringLiteral("ColonnaUscita")).asFloat() == 0;
}

} // namespace

TDmRendiconti::TDmRendiconti(Session& session)
    : ModuloDatiCassa(session)
    , m_tbProduttori(session, aliasTelmar, QStringLiteral("Produttori.db"))
{
    TbColonneTmp().setBeforePost([this](Table& t) { TbColonneTmpBeforePost(t); });
    TbColonneTmp().setOnSetText(QStringLiteral("ColonnaEntrata"), &TDmRendiconti::TbColonneTmpImportoSetText);
    TbColonneTmp().setOnSetText(QStringLiteral("ColonnaUscita"), &TDmRendiconti::TbColonneTmpImportoSetText);
    CreaCassettoTmp();
}

TDmRendiconti::~TDmRendiconti()
{
    // Runs before the base class is torn down, while its tables can still be used.
    CancellaCassettoTmp();
}

void TDmRendiconti::collegaSchermo(SchermoRegistrazione* schermo)
{
    impostaSchermo(schermo);
}

QString TDmRendiconti::indiceDsColonne() const
{
    return {};
}

// ---- rules of the column work table

void TDmRendiconti::TbColonneTmpBeforePost(Table& tabella)
{
    // The compensation row keeps the description it was given; every other row takes the one on
    // the screen at the moment it is posted.
    if (!rigaCompensazione(tabella))
        tabella.fieldByName(QStringLiteral("DescrizioneOperazione")).setValue(schermo().TestoDescrizione());
    tabella.fieldByName(QStringLiteral("CausaleMastrino")).setValue(schermo().TestoCausale());
    // With 120 in and 20 out the balance is 100; it goes negative when the exits are larger.
    tabella.fieldByName(QStringLiteral("SaldoColonna"))
        .setValue(tabella.fieldByName(QStringLiteral("ColonnaEntrata")).asFloat()
            - tabella.fieldByName(QStringLiteral("ColonnaUscita")).asFloat());
}

// An emptied amount is 0; any other text must be a number.
void TDmRendiconti::TbColonneTmpImportoSetText(Field& campo, const QString& testo)
{
    if (testo.trimmed().isEmpty())
        campo.setValue(0.0);
    else
        campo.assignText(testo);
}

// ---- posting

bool TDmRendiconti::ScriviRegistrazione(double totale)
{
    return registra(totale, [this](const TestataRegistrazione& testata) { scriviColonne(testata); });
}

// The column list of the next statement. Its failure comes after the
// commit: the registration stays booked and the operator is told so.
void TDmRendiconti::testataSuccessiva()
{
    CaricaColonne();
}

// The squaring goes in as an exit, so 25 gives the new row a balance of -25, and a negative
// squaring raises the balance instead.
void TDmRendiconti::AggiungiCompensazione(double squadratura, const QString& descrizione)
{
    Table& colonne = TbColonneTmp();
    colonne.open();
    // A row still being typed is stored first, so that it passes through the post hook before the
    // new one is begun.
    if (colonne.state() != Table::State::Browse)
        colonne.post();
    colonne.append();
    colonne.fieldByName(QStringLiteral("Colonna")).setValue(QLatin1String(colonnaAgenti));
    colonne.fieldByName(QStringLiteral("Visualizzazione")).setValue(posizioneCompensazione);
    colonne.fieldByName(QStringLiteral("ColonnaUscita")).setValue(squadratura);
    colonne.fieldByName(QStringLiteral("DescrizioneOperazione")).setValue(NomeAccAdd(descrizione));
    // Both codes must be set before the post, or the hook would replace the description with the
    // screen's.
    colonne.fieldByName(QStringLiteral("Polizza")).setValue(QLatin1String(polizzaCompensazione));
    colonne.fieldByName(QStringLiteral("Quietanza")).setValue(QLatin1String(quietanzaCompensazione));
    colonne.post();
}

void TDmRendiconti::TogliCompensazione()
{
    Table& colonne = TbColonneTmp();
    colonne.open();
    // Drops a row left unposted, such as a compensation row whose post failed; the loop then
    // removes the stored ones until none is found.
    colonne.cancel();
    while (colonne.locate(QStringLiteral("Polizza"), QLatin1String(polizzaCompensazione)))
        colonne.remove();
    colonne.first();
}

// ---- zones and agents

std::optional<DatiZona> TDmRendiconti::CercaZona(const QString& codice)
{
    Table& zone = TbZone();
    zone.open();
    zone.setIndexName(QString());
    if (codice.trimmed().isEmpty() || !zone.findKey({ codice }))
        return std::nullopt;
    return zonaCorrente();
}

// The zone is copied out while the cursor is still on the found row, before the index changes
// back. A blank code gives no result.
std::optional<DatiZona> TDmRendiconti::CercaAgente(const QString& codice)
{
    Table& zone = TbZone();
    zone.open();
    std::optional<DatiZona> trovata;
    try {
        zone.setIndexName(QLatin1String(indiceCodiceProduttore));
        if (!codice.trimmed().isEmpty() && zone.findKey({ codice }))
            trovata = zonaCorrente();
    } catch (...) {
        // The order is restored on failure too, since other lookups share this table.
        zone.setIndexName(QString());
        throw;
    }
    zone.setIndexName(QString());
    return trovata;
}

std::optional<double> TDmRendiconti::RitenutaProduttore(const QString& agente)
{
    bool intero = false;
    // The key is numeric, so "0012" finds producer 12, while "12A", an empty code or a number too
    // large for an int gives none.
    const int codice = agente.trimmed().toInt(&intero);
    if (!intero)
        return std::nullopt;
    m_tbProduttori.open();
    std::optional<double> ritenuta;
    if (m_tbProduttori.findKey({ codice }))
        ritenuta = m_tbProduttori.fieldByName(QStringLiteral("Ritenuta")).asFloat();
    m_tbProduttori.close();
    return ritenuta;
}

// Reads whatever row the cursor is on, so call it only straight after a successful findKey.
DatiZona TDmRendiconti::zonaCorrente()
{
    Table& zone = TbZone();
    return { zone.fieldByName(QStringLiteral("CodiceZona")).asString(),
        zone.fieldByName(QStringLiteral("Descrizione")).asString(),
        zone.fieldByName(QStringLiteral("CodiceProduttore")).asString(),
        zone.fieldByName(QStringLiteral("NominativoProduttore")).asString() };
}

void TDmRendiconti::assestaTabelleProgramma()
{
    TbColonneTmp().open();
    if (TbColonneTmp().state() != Table::State::Browse)
        TbColonneTmp().post();
}

// Every work row with an amount, as the operator left it; the number is the
// one the registration was written with.
void TDmRendiconti::scriviColonne(const TestataRegistrazione& testata)
{
    Table& colonne = TbColonne();
    Table& colonneTmp = TbColonneTmp();
    colonne.open();
    // Must come before the first append; the rows are then written together by writeHeldRows,
    // which has to run before the close.
    colonne.holdAppends();
    for (colonneTmp.first(); !colonneTmp.eof(); colonneTmp.next()) {
        // The loop header still moves to the next row, so skipping one does not stall the scan.
        if (senzaImporti(colonneTmp))
            continue;
        colonne.append();
        // The balance and the display position are not copied to the archive.
        for (const char* campo : { "Cassa", "DataRegistrazione", "Colonna", "Polizza", "Quietanza",
                 "DescrizioneOperazione", "Spef", "CausaleMastrino" })
            colonne.fieldByName(QLatin1String(campo)).setValue(colonneTmp.fieldByName(QLatin1String(campo)).value());
        // An amount never typed is 0.
        for (const char* campo : { "ColonnaEntrata", "ColonnaUscita" })
            colonne.fieldByName(QLatin1String(campo)).setValue(colonneTmp.fieldByName(QLatin1String(campo)).asFloat());
        colonne.fieldByName(QStringLiteral("NumeroRegistrazione")).setValue(testata.numero);
        colonne.post();
    }
    colonne.writeHeldRows();
    colonne.close();
}

// Lists every work row, even those without amounts that scriviColonne skips. It reads the work
// table, so it must run before CaricaColonne refills it for the next statement.
QList<RigaColonna> TDmRendiconti::righeRegistrate()
{
    Table& colonneTmp = TbColonneTmp();
    colonneTmp.open();
    QList<RigaColonna> righe;
    for (colonneTmp.first(); !colonneTmp.eof(); colonneTmp.next())
        righe.append({ colonneTmp.fieldByName(QStringLiteral("Colonna")).asString(),
            colonneTmp.fieldByName(QStringLiteral("DescrizioneOperazione")).asString(),
            colonneTmp.fieldByName(QStringLiteral("ColonnaEntrata")).asFloat(),
            colonneTmp.fieldByName(QStringLiteral("ColonnaUscita")).asFloat(), {}, {} });
    return righe;
}

} // namespace orvane
