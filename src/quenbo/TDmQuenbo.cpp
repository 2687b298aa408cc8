#include "quenbo/TDmQuenbo.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Transaction.h"
#include "ledger/RegistroVariazioni.h"

namespace orvane {

namespace {

constexpr char mancaCassa[] = "Manca la cassa della registrazione!";
constexpr char cassaNonValida[] = "La cassa %1 non esiste: le casse sono 1, 2, 3, 4 e 9.";
constexpr char mancaNumero[] = "Manca il numero della registrazione!";
constexpr char mancaData[] = "Manca la data della registrazione!";

constexpr char registrazioneCambiata[]
    = "La registrazione è stata modificata o cancellata da un'altra postazione: ricaricarla";

constexpr int casseValide[] { 1, 2, 3, 4, 9 };

bool cassaValida(int cassa)
{
    return std::find(std::begin(casseValide), std::end(casseValide), cassa) != std::end(casseValide);
}

// A change another desk got to first is told as the operator reads it.
template <typename Passo> void senzaSovrascrivere(Passo passo)
{
    try {
        passo();
    } catch (const StorageError& errore) {
        if (errore.kind() != StorageError::Kind::Conflict)
            throw;
        throw StorageError(StorageError::Kind::Conflict, QString::fromUtf8(registrazioneCambiata));
    }
}

} // namespace

TDmQuenbo::TDmQuenbo(Session& session)
    : ModuloCoge(session)
    , m_tbCoge(session, aliasTelmar, QStringLiteral("Coge.DB"))
    , m_tbMovimenti(session, aliasTelmar, QStringLiteral("Movimenti.DB"))
{
    // Other desks post and correct ledger rows while this one edits them.
    m_tbCoge.setGuardedChanges(true);
    m_tbCoge.setOnNewRecord([](Table& coge) { coge.fieldByName(QStringLiteral("Flag")).setValue(0); });
    m_tbCoge.setBeforePost([this](Table&) {
        if (const std::optional<Rifiuto> rifiuto = ControllaCoge())
            throw *rifiuto;
    });
}

TDmQuenbo::~TDmQuenbo()
{
    m_tbCoge.close();
    m_tbMovimenti.close();
}

void TDmQuenbo::ApriRicerca(const Criteri& criteri)
{
    QStringList condizioni;
    QVariantMap valori;
    if (criteri.cassa) {
        condizioni.append(QStringLiteral("Cassa = :cassa"));
        valori.insert(QStringLiteral("cassa"), *criteri.cassa);
    }
    if (criteri.numero) {
        condizioni.append(QStringLiteral("NumeroRegistrazione = :numero"));
        valori.insert(QStringLiteral("numero"), *criteri.numero);
    }
    if (criteri.data) {
        condizioni.append(QStringLiteral("DataRegistrazione = :data"));
        valori.insert(QStringLiteral("data"), *criteri.data);
    }
    m_tbCoge.close();
    m_tbCoge.setFilter(condizioni.join(QStringLiteral(" AND ")), valori);
    m_tbCoge.setFiltered(!condizioni.isEmpty());
    m_tbCoge.open();
}

void TDmQuenbo::ChiudiCoge()
{
    m_tbCoge.close();
}

TDmQuenbo::Stato TDmQuenbo::StatoArchivio() const
{
    switch (m_tbCoge.state()) {
    case Table::State::Inactive:
        return Stato::Chiuso;
    case Table::State::Browse:
        return Stato::Visualizzazione;
    case Table::State::Edit:
        return Stato::Modifica;
    case Table::State::Insert:
        return Stato::Inserimento;
    }
    return Stato::Chiuso;
}

bool TDmQuenbo::HaRighe() const
{
    return m_tbCoge.isOpen() && (m_tbCoge.state() == Table::State::Insert || !m_tbCoge.isEmpty());
}

void TDmQuenbo::InserisciCoge()
{
    m_tbCoge.append();
}

void TDmQuenbo::ModificaCoge()
{
    if (m_tbCoge.isOpen() && m_tbCoge.isEmpty())
        m_tbCoge.append();
    else
        m_tbCoge.edit();
}

std::optional<TDmQuenbo::Rifiuto> TDmQuenbo::ControllaCoge()
{
    const Field& cassa = m_tbCoge.fieldByName(QStringLiteral("Cassa"));
    if (cassa.isNull())
        return Rifiuto { cassa.name(), QString::fromUtf8(mancaCassa) };
    if (!cassaValida(cassa.asInteger()))
        return Rifiuto { cassa.name(), QString::fromUtf8(cassaNonValida).arg(cassa.asInteger()) };
    const Field& numero = m_tbCoge.fieldByName(QStringLiteral("NumeroRegistrazione"));
    if (numero.isNull())
        return Rifiuto { numero.name(), QString::fromUtf8(mancaNumero) };
    const Field& data = m_tbCoge.fieldByName(QStringLiteral("DataRegistrazione"));
    if (data.isNull())
        return Rifiuto { data.name(), QString::fromUtf8(mancaData) };
    return std::nullopt;
}

std::optional<TDmQuenbo::Registrazione> TDmQuenbo::RegistrazioneMancante()
{
    if (ControllaCoge())
        return std::nullopt;
    const Registrazione chiave { m_tbCoge.fieldByName(QStringLiteral("Cassa")).asInteger(),
        m_tbCoge.fieldByName(QStringLiteral("NumeroRegistrazione")).asInteger(),
        m_tbCoge.fieldByName(QStringLiteral("DataRegistrazione")).asDate() };
    m_tbMovimenti.open();
    if (m_tbMovimenti.findKey({ chiave.cassa, chiave.numero, chiave.data }))
        return std::nullopt;
    return chiave;
}

// The row and its record in one transaction; a row whose stored values did
// not change leaves no record, also when another desk changed it after it
// was read and this one confirmed it untouched. When the record or the
// commit fails after the row was written, the rollback takes the row back
// and the table is put back in the state the operator left it in.
void TDmQuenbo::SalvaCoge()
{
    if (!m_tbCoge.isEditing())
        return;
    const bool nuova = m_tbCoge.state() == Table::State::Insert;
    bool scritta = false;
    QVariantMap dopo;
    try {
        Transaction transazione(session().database(aliasTelmar));
        const QVariant riga = m_tbCoge.fieldByName(QStringLiteral("Riga")).value();
        const QVariantMap prima = nuova ? QVariantMap() : valoriInArchivio(riga);
        senzaSovrascrivere([this] { m_tbCoge.post(); });
        scritta = true;
        dopo = RegistroVariazioni::ValoriRiga(m_tbCoge);
        if (nuova || RegistroVariazioni::Testo(prima) != RegistroVariazioni::Testo(valoriInArchivio(riga)))
            RegistroVariazioni(session()).Registra(
                QLatin1String(nuova ? RegistroVariazioni::inserimento : RegistroVariazioni::modifica), prima, dopo);
        transazione.commit();
    } catch (...) {
        if (scritta)
            ripristina(nuova, dopo);
        throw;
    }
}

void TDmQuenbo::AnnullaCoge()
{
    m_tbCoge.cancel();
}

void TDmQuenbo::EliminaCoge()
{
    const bool nuova = m_tbCoge.state() == Table::State::Insert;
    m_tbCoge.cancel();
    if (nuova)
        return;
    bool cancellata = false;
    try {
        Transaction transazione(session().database(aliasTelmar));
        const QVariantMap prima = valoriInArchivio(m_tbCoge.fieldByName(QStringLiteral("Riga")).value());
        senzaSovrascrivere([this] { m_tbCoge.remove(); });
        cancellata = true;
        RegistroVariazioni(session()).Registra(QLatin1String(RegistroVariazioni::cancellazione), prima, {});
        transazione.commit();
    } catch (...) {
        if (cancellata)
            rileggi();
        throw;
    }
}

// The row as the archive holds it, read inside the transaction.
QVariantMap TDmQuenbo::valoriInArchivio(const QVariant& riga)
{
    Query lettura(session(), aliasTelmar, QStringLiteral("select * from Coge where Riga = :Riga"));
    lettura.setParam(QStringLiteral("Riga"), riga);
    lettura.open();
    QVariantMap valori;
    if (lettura.eof())
        return valori;
    for (int i = 0; i < m_tbCoge.fieldCount(); ++i) {
        const QString nome = m_tbCoge.field(i).name();
        valori.insert(nome, lettura.value(nome));
    }
    return valori;
}

// The row written is gone with the rollback: the table reads the archive
// again and takes the operator's values back in the same state. Should that
// fail too, the first failure is the one the operator is told.
void TDmQuenbo::ripristina(bool nuova, const QVariantMap& valori)
{
    try {
        if (nuova) {
            rileggi();
            m_tbCoge.append();
        } else {
            m_tbCoge.refresh();
            m_tbCoge.edit();
        }
        for (auto campo = valori.cbegin(); campo != valori.cend(); ++campo)
            if (campo.key().compare(QLatin1String("Riga"), Qt::CaseInsensitive) != 0)
                m_tbCoge.fieldByName(campo.key()).setValue(campo.value());
    } catch (const StorageError&) {
        return;
    }
}

// The table reads the rows of the search again from the archive.
void TDmQuenbo::rileggi()
{
    try {
        m_tbCoge.close();
        m_tbCoge.open();
    } catch (const StorageError&) {
        return;
    }
}

} // namespace orvane
