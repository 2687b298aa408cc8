#pragma once

#include "archive/Session.h"

#include <QTemporaryDir>

#include <memory>

namespace orvane::test {

enum class Engine { Sqlite, Postgres };

QString engineName(Engine engine);

// A fresh archive for one test: the three aliases on temporary SQLite
// folders, or on new schemas of the test PostgreSQL server, every table
// created. The configuration folders point into the temporary folder.
class TestArchive {
public:
    explicit TestArchive(Engine engine, bool withHistorical = true);
    ~TestArchive();

    Session& session() { return *m_session; }
    // A second session on the same locations, as another workstation.
    std::unique_ptr<Session> otherSession() const;
    QString folder() const { return m_dir.path(); }
    AliasParams params(const QString& alias) const;

    // The socket folder of the test PostgreSQL server; empty when none runs.
    static QString postgresSocket();

private:
    Engine m_engine;
    QTemporaryDir m_dir;
    QString m_schemaPrefix;
    QMap<QString, AliasParams> m_aliases;
    std::unique_ptr<Session> m_session;
};

// Skips the current test when it needs the PostgreSQL server and none runs.
#define ORVANE_REQUIRE_ENGINE(engine)                                                                                  \
    if ((engine) == orvane::test::Engine::Postgres && orvane::test::TestArchive::postgresSocket().isEmpty())           \
    QSKIP("PostgreSQL di prova non avviato (ORVANE_PG_SOCKET)")

} // namespace orvane::test
