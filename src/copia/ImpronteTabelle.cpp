#include "ImpronteTabelle.h"

#include "ImprontaRighe.h"
#include "SessioneCopia.h"

#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/SqlStatement.h"
#include "archive/StoredRow.h"
#include "archive/Transaction.h"

#include <QThread>

#include <algorithm>

namespace orvane {

namespace {

// Each connection holds its own page cache: a few readers take most of the
// gain without the memory growing with the processors.
constexpr int lettoriMassimi = 4;
// A table with fewer rows is read whole by one reader.
constexpr qint64 righePerParte = 50000;
constexpr int partiPerLettore = 4;

} // namespace

LetturaImpronte::LetturaImpronte(
    QString alias, QList<const TableDefinition*> tabelle, std::function<std::unique_ptr<Session>()> apri)
    : m_alias(std::move(alias))
    , m_tabelle(std::move(tabelle))
    , m_apri(std::move(apri))
{
}

// Readers still waiting to read are let go, and read nothing more.
LetturaImpronte::~LetturaImpronte()
{
    if (m_via && !m_partiti) {
        m_prossima = m_parti.size();
        m_via->count_down();
    }
    for (std::thread& lettore : m_lettori)
        lettore.join();
}

// A large table is split into ranges of its row order, its rows being
// nearly always numbered without gaps: a few for each reader, so that they
// share the work evenly although the caller's connection may join late (after
// copying the pages).
void LetturaImpronte::aggiungiParti(Database& database, qsizetype tabella, int lettori)
{
    const TableDefinition& definizione = *m_tabelle[tabella];
    const QString ordine = rowOrderColumn(definizione);
    const QString nome = checkedIdentifier(definizione.name);
    // Two selects, so that each reads one end of the row order's index.
    const std::unique_ptr<SqlStatement> estremi = database.prepare(
        QStringLiteral("SELECT (SELECT min(%1) FROM %2), (SELECT max(%1) FROM %2)").arg(ordine, nome));
    if (!estremi->exec() || !estremi->next())
        database.fail(estremi->error(), definizione.name);
    const qint64 primo = estremi->value(0).toLongLong();
    const qint64 ultimo = estremi->value(1).toLongLong();
    estremi->finish();
    const qint64 quante = std::min<qint64>(partiPerLettore * lettori, (ultimo - primo + 1) / righePerParte);
    if (quante <= 1) {
        m_parti.push_back({ tabella, {}, {} });
        return;
    }
    const qint64 passo = (ultimo - primo) / quante + 1;
    const QString condizione = QStringLiteral("%1 >= ? AND %1 < ?").arg(ordine);
    for (qint64 da = primo; da <= ultimo; da += passo)
        m_parti.push_back({ tabella, condizione, { da, da + passo } });
}

void LetturaImpronte::avvia(Database& database)
{
    const int lettori = std::clamp(QThread::idealThreadCount(), 1, lettoriMassimi);
    for (qsizetype i = 0; i < m_tabelle.size(); ++i)
        aggiungiParti(database, i, lettori);
    m_impronte.resize(m_parti.size());
    const size_t altri = std::min(size_t(lettori - 1), m_parti.size() - std::min<size_t>(m_parti.size(), 1));
    m_errori.resize(altri);
    m_pronti = std::make_unique<std::latch>(std::ptrdiff_t(altri));
    m_via = std::make_unique<std::latch>(1);
    for (size_t i = 0; i < altri; ++i)
        m_lettori.emplace_back(&LetturaImpronte::lettore, this, i);
    m_pronti->wait();
}

void LetturaImpronte::lettore(size_t indice)
{
    bool pronto = false;
    try {
        const std::unique_ptr<Session> session = m_apri();
        Database& database = session->database(m_alias);
        Transaction istantanea(database, Transaction::Kind::ReadSnapshot);
        database.tableNames(); // the first read fixes the snapshot
        pronto = true;
        m_pronti->count_down();
        m_via->wait();
        leggiParti(database);
    } catch (...) {
        m_errori[indice] = std::current_exception();
        m_prossima = m_parti.size();
        if (!pronto)
            m_pronti->count_down();
    }
}

void LetturaImpronte::leggiParti(Database& database)
{
    for (size_t i = m_prossima++; i < m_parti.size(); i = m_prossima++) {
        const TableDefinition& definizione = *m_tabelle[m_parti[i].tabella];
        ImprontaRighe& impronta = m_impronte[i];
        database.walkRows(definizione, m_parti[i].condizione, m_parti[i].valori,
            [&](const StoredRow& riga) { impronta.aggiungi(definizione.fields, riga); });
    }
}

QList<Manifesto::Tabella> LetturaImpronte::concludi(Database& database)
{
    m_via->count_down();
    m_partiti = true;
    try {
        leggiParti(database);
    } catch (...) {
        m_prossima = m_parti.size();
        for (std::thread& lettore : m_lettori)
            lettore.join();
        m_lettori.clear();
        throw;
    }
    for (std::thread& lettore : m_lettori)
        lettore.join();
    m_lettori.clear();
    for (const std::exception_ptr& errore : m_errori) {
        if (errore)
            std::rethrow_exception(errore);
    }
    std::vector<ImprontaRighe> perTabella(size_t(m_tabelle.size()));
    for (size_t i = 0; i < m_parti.size(); ++i)
        perTabella[size_t(m_parti[i].tabella)].unisci(m_impronte[i]);
    QList<Manifesto::Tabella> risultato;
    for (qsizetype i = 0; i < m_tabelle.size(); ++i)
        risultato.append({ m_tabelle[i]->name, perTabella[size_t(i)].righe(), perTabella[size_t(i)].esadecimale() });
    return risultato;
}

QList<Manifesto::Tabella> impronteTabelle(
    const QString& alias, const QString& cartella, const QList<const TableDefinition*>& tabelle)
{
    if (tabelle.isEmpty())
        return {};
    // Closed after the readers, alone: SQLite removes the write-ahead log
    // that the readers' connections opened when its last connection closes.
    const std::unique_ptr<Session> primo = sessioneCopia({ { alias, cartella } });
    Database& database = primo->database(alias);
    LetturaImpronte lettura(alias, tabelle, [&] { return sessioneCopia({ { alias, cartella } }); });
    lettura.avvia(database);
    return lettura.concludi(database);
}

} // namespace orvane
