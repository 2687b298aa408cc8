#include "StorageErrors.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/Database.h"
#include "archive/FileSystemCheck.h"
#include "archive/Session.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

constexpr quint32 nfsType = 0x6969;

AliasParams sqliteAt(const QString& folder)
{
    return { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") }, { QStringLiteral("PATH"), folder } };
}

int synchronousOf(Database& database)
{
    QSqlQuery query(database.connection());
    query.exec(QStringLiteral("PRAGMA synchronous"));
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

// Where an SQLite alias may live and how safely it commits.
class SqliteLocationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { FileSystemCheck::setTypeReader({}); }

    // A commit of the shared archive waits for the disk (FULL, 2); the
    // workstation's work tables may keep NORMAL (1), unless they share the
    // archive's file, opened first or not.
    void theSharedArchiveCommitsDurably_data()
    {
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<int>("synchronous");
        QTest::newRow("archive") << QStringList { aliasTelmar } << 2;
        QTest::newRow("historical archive") << QStringList { aliasTelmarStorico } << 2;
        QTest::newRow("work tables") << QStringList { aliasTelmarLocale } << 1;
        QTest::newRow("work tables in the archive's folder, opened first")
            << QStringList { aliasTelmarLocale, aliasTelmar } << 2;
    }
    void theSharedArchiveCommitsDurably()
    {
        QFETCH(QStringList, aliases);
        QFETCH(int, synchronous);
        Session session(ArchiveConfiguration {});
        for (const QString& alias : aliases)
            session.addSessionAlias(alias, sqliteAt(m_dir->path() + "/comune"));
        session.setCreateMissing(true);
        Database* database = nullptr;
        for (const QString& alias : aliases)
            database = &session.database(alias);
        QCOMPARE(synchronousOf(*database), synchronous);
    }

    // statfs on a real folder of this machine: a local file system, and the
    // archive is made there.
    void aLocalFolderIsAccepted()
    {
        QVERIFY(FileSystemCheck::statfsType(m_dir->path()).has_value());
        QVERIFY(!FileSystemCheck::isNetwork(m_dir->path()));
        QVERIFY(!FileSystemCheck::statfsType(m_dir->path() + "/nessuna").has_value());
        Session session(ArchiveConfiguration {});
        session.addSessionAlias(aliasTelmar, sqliteAt(m_dir->path() + "/archivio"));
        session.addSessionAlias(aliasTelmarLocale, sqliteAt(m_dir->path() + "/locale"));
        session.setCreateMissing(true);
        QVERIFY(!createMissingTables(session).isEmpty());
        QVERIFY(QFile::exists(m_dir->path() + "/archivio/tabelle.sqlite"));
    }

    // A folder still to be made is judged by the nearest folder that exists,
    // and nothing is made on the share.
    void aFolderToBeMadeOnAShareIsRefused()
    {
        const QString share = m_dir->path() + "/condivisa";
        QVERIFY(QDir().mkpath(share));
        FileSystemCheck::setTypeReader([&](const QString& path) -> std::optional<quint32> {
            return path == share ? nfsType : FileSystemCheck::statfsType(path);
        });
        Session session(ArchiveConfiguration {});
        session.addSessionAlias(aliasTelmar, sqliteAt(share + "/agenzia/archivio"));
        session.setCreateMissing(true);
        ORVANE_VERIFY_STORAGE_ERROR(session.database(aliasTelmar), StorageError::Kind::Configuration,
            share + "/agenzia/archivio dell'alias Telmar è su un disco di rete",
            "Più casse condividono un archivio attraverso PostgreSQL");
        QVERIFY(QDir(share).isEmpty());
    }
};

ORVANE_TEST(SqliteLocationTest)

#include "tst_sqlitelocation.moc"
