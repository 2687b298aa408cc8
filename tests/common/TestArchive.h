#pragma once

#include "Requisiti.h"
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

    // The socket folder of the test PostgreSQL server (ORVANE_PG_SOCKET) and
    // the port its socket is named after; empty when none runs there.
    static QString postgresSocket();
    static QString postgresPort();
    // Why the test server cannot be used; empty when it can.
    static QString postgresUnavailable();
    // The alias parameters of a schema on the test server.
    static AliasParams postgresParams(const QString& schema);

private:
    Engine m_engine;
    QTemporaryDir m_dir;
    QString m_schemaPrefix;
    QMap<QString, AliasParams> m_aliases;
    std::unique_ptr<Session> m_session;
};

// Makes the current test fail, or skip when the server is not required,
// when it needs the PostgreSQL server and none can be used.
#define ORVANE_REQUIRE_ENGINE(engine)                                                                                  \
    ORVANE_REQUIRE(                                                                                                    \
        (engine) == orvane::test::Engine::Postgres ? orvane::test::TestArchive::postgresUnavailable() : QString())

} // namespace orvane::test
