#pragma once

#include "Manifesto.h"

#include <QList>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace orvane {

class Database;
class ImprontaRighe;
class Session;

// The rows and checksum (ImprontaRighe) of tables of one archive, read by a
// few connections at once, each table's rows split among them by their row
// order, so that a large table costs a part of its reading. Every reader sees
// one state of the archive: its own snapshot, begun while nothing can change
// it (a copy that nothing writes, or while a writing transaction holds the
// archive's writers back), and the caller's connection reads its part too.
class LetturaImpronte {
public:
    // apri opens, on each reader's own thread, a session on the archive.
    LetturaImpronte(
        QString alias, QList<const TableDefinition*> tabelle, std::function<std::unique_ptr<Session>()> apri);
    ~LetturaImpronte();
    LetturaImpronte(const LetturaImpronte&) = delete;
    LetturaImpronte& operator=(const LetturaImpronte&) = delete;

    // Splits the tables on the caller's connection and starts the other
    // readers; returns once each has begun its snapshot.
    void avvia(Database& database);
    // Reads on the caller's connection too, waits for the other readers and
    // returns each table's rows and checksum; a failed read raises the
    // storage error.
    QList<Manifesto::Tabella> concludi(Database& database);

private:
    struct Parte {
        qsizetype tabella;
        QString condizione;
        QVariantList valori;
    };

    void aggiungiParti(Database& database, qsizetype tabella, int lettori);
    void leggiParti(Database& database);
    void lettore(size_t indice);

    QString m_alias;
    QList<const TableDefinition*> m_tabelle;
    std::function<std::unique_ptr<Session>()> m_apri;
    std::vector<Parte> m_parti;
    std::vector<ImprontaRighe> m_impronte;
    std::atomic<size_t> m_prossima = 0;
    std::vector<std::exception_ptr> m_errori;
    std::unique_ptr<std::latch> m_pronti;
    std::unique_ptr<std::latch> m_via;
    bool m_partiti = false; // the readers let go to read
    std::vector<std::thread> m_lettori;
};

// The checksums of tables of the SQLite archive in cartella, opened as alias,
// which nothing writes meanwhile (a copy's). Each table must exist.
QList<Manifesto::Tabella> impronteTabelle(
    const QString& alias, const QString& cartella, const QList<const TableDefinition*>& tabelle);

} // namespace orvane
