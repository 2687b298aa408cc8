#include "ImpronteTabelle.h"

#include "ImprontaRighe.h"
#include "SessioneCopia.h"

#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/SqlStatement.h"
#include "archive/StoredRow.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace orvane {

namespace {

// Each connection holds its own page cache: a few readers take most of the
// gain without the memory growing with the processors.
constexpr int lettoriMassimi = 4;
// A table with fewer rows is read whole by one reader.
constexpr qint64 righePerParte = 50000;

// The rows of a table that one reader sums: all of them, or a range of the
// row order column.
struct Parte {
    qsizetype tabella;
    QString condizione;
    QVariantList valori;
};

// A large table is split into ranges of its row order, as many as the
// readers; its rows are nearly always numbered without gaps.
void aggiungiParti(
    Database& database, const TableDefinition& definizione, qsizetype indice, int lettori, std::vector<Parte>& parti)
{
    const QString ordine = rowOrderColumn(definizione);
    const QString tabella = checkedIdentifier(definizione.name);
    // Two selects, so that each reads one end of the row order's index.
    const std::unique_ptr<SqlStatement> estremi = database.prepare(
        QStringLiteral("SELECT (SELECT min(%1) FROM %2), (SELECT max(%1) FROM %2)").arg(ordine, tabella));
    if (!estremi->exec() || !estremi->next())
        database.fail(estremi->error(), definizione.name);
    const qint64 primo = estremi->value(0).toLongLong();
    const qint64 ultimo = estremi->value(1).toLongLong();
    estremi->finish();
    const qint64 quante = std::min<qint64>(lettori, (ultimo - primo + 1) / righePerParte);
    if (quante <= 1) {
        parti.push_back({ indice, {}, {} });
        return;
    }
    const qint64 passo = (ultimo - primo) / quante + 1;
    const QString condizione = QStringLiteral("%1 >= ? AND %1 < ?").arg(ordine);
    for (qint64 da = primo; da <= ultimo; da += passo)
        parti.push_back({ indice, condizione, { da, da + passo } });
}

} // namespace

QList<Manifesto::Tabella> impronteTabelle(
    const QString& alias, const QString& cartella, const QList<const TableDefinition*>& tabelle)
{
    if (tabelle.isEmpty())
        return {};
    const int lettori = std::clamp(QThread::idealThreadCount(), 1, lettoriMassimi);
    // Closed after the readers, alone: SQLite removes the write-ahead log
    // that the readers' connections opened when its last connection closes.
    const std::unique_ptr<Session> primo = sessioneCopia({ { alias, cartella } });
    std::vector<Parte> parti;
    for (qsizetype i = 0; i < tabelle.size(); ++i)
        aggiungiParti(primo->database(alias), *tabelle[i], i, lettori, parti);
    std::vector<ImprontaRighe> impronte(parti.size());
    std::vector<std::exception_ptr> errori(static_cast<size_t>(lettori));
    std::atomic<size_t> prossima = 0;
    const auto leggi = [&](int lettore) {
        try {
            std::unique_ptr<Session> session = sessioneCopia({ { alias, cartella } });
            Database& database = session->database(alias);
            for (size_t i = prossima++; i < parti.size(); i = prossima++) {
                const TableDefinition& definizione = *tabelle[parti[i].tabella];
                ImprontaRighe& impronta = impronte[i];
                database.walkRows(definizione, parti[i].condizione, parti[i].valori,
                    [&](const StoredRow& riga) { impronta.aggiungi(definizione.fields, riga); });
            }
        } catch (...) {
            errori[size_t(lettore)] = std::current_exception();
        }
    };
    std::vector<std::thread> altri;
    for (int lettore = 1; lettore < lettori && size_t(lettore) < parti.size(); ++lettore)
        altri.emplace_back(leggi, lettore);
    leggi(0);
    for (std::thread& lettore : altri)
        lettore.join();
    for (const std::exception_ptr& errore : errori) {
        if (errore)
            std::rethrow_exception(errore);
    }
    std::vector<ImprontaRighe> perTabella(size_t(tabelle.size()));
    for (size_t i = 0; i < parti.size(); ++i)
        perTabella[size_t(parti[i].tabella)].unisci(impronte[i]);
    QList<Manifesto::Tabella> risultato;
    for (qsizetype i = 0; i < tabelle.size(); ++i)
        risultato.append({ tabelle[i]->name, perTabella[size_t(i)].righe(), perTabella[size_t(i)].esadecimale() });
    return risultato;
}

} // namespace orvane
