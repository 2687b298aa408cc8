/*
 * Makes one folder of a demo SQLite archive look like a network share and checks that
 * ArchivioPronto refuses it for Vellor. Each row pairs an alias with a file-system type; the test
 * installs a type reader that gives this type for the alias's folder, runs the check on a second
 * session and compares the recorded message.
 */
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/ArchiveDemo.h"
#include "archive/FileSystemCheck.h"
#include "programs/avvio/RequisitiProgrammi.h"
#include "suite/ControlliArchivio.h"
#include "suite/RecordingMessages.h"

#include <QTest>

using namespace orvane;

// Several cash desks share an archive through PostgreSQL: an SQLite folder
// on a network share, corrupted by their writes, stops the start with one
// message. The share is played by the file-system type check.
class ArchivioInReteTest : public QObject {
    Q_OBJECT

private slots:
    // The reader is shared by the whole process and captures the test's locals by reference, so it
    // must be cleared after every row, also after a failed one.
    void cleanup() { FileSystemCheck::setTypeReader({}); }

    void anSqliteFolderOnANetworkShareStopsTheStart_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<quint32>("type");
        // The casts match the column's type: QTest rejects a plain int in a quint32 column.
        QTest::newRow("archive on NFS") << aliasTelmar << quint32(0x6969);
        QTest::newRow("work tables on CIFS") << aliasTelmarLocale << quint32(0xFF534D42);
        QTest::newRow("historical archive on SMB3") << aliasTelmarStorico << quint32(0xFE534D42);
    }
    void anSqliteFolderOnANetworkShareStopsTheStart()
    {
        QFETCH(QString, alias);
        QFETCH(quint32, type);
        test::TestArchive archive(test::Engine::Sqlite);
        fillDemoArchive(archive.session());
        const QString folder = archive.params(alias).value("PATH");
        QStringList asked;
        // Other folders keep their real type, so the refusal can come from this one alone.
        FileSystemCheck::setTypeReader([&](const QString& path) -> std::optional<quint32> {
            asked.append(path);
            return path == folder ? type : FileSystemCheck::statfsType(path);
        });
        std::unique_ptr<Session> session = archive.otherSession();
        RecordingMessages messages;
        QVERIFY(!ArchivioPronto(*session, RequisitiVellor()));
        QCOMPARE(messages.texts(),
            QStringList { QStringLiteral(
                "La cartella %1 dell'alias %2 è su un disco di rete, dove un archivio SQLite si guasta: tenerla su "
                "un disco di questo computer. Più casse condividono un archivio attraverso PostgreSQL "
                "(DRIVER=POSTGRES)")
                              .arg(folder, alias) });
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Errore apertura programma"));
        // Ties the refusal to the reader: the folder's type was really asked for.
        QVERIFY(asked.contains(folder));
    }
};

ORVANE_TEST(ArchivioInReteTest)

#include "tst_ArchivioInRete.moc"
