/*
 * Checks the registry in which a title counts as running for as long as a lock on its file is
 * held. The tests point the registry at a private folder first, then publish titles or take locks,
 * and then look titles up. Publishing and looking up happen in the same process here, so the
 * results show that a holder is found without a second program. The remaining tests cover the file
 * names, the choice of folder and the refusal of a folder that others can enter.
 */
#include "RuntimeFolder.h"
#include "TestRegistry.h"

#include "suite/ProgramRegistry.h"
#include "suite/PublishedTitle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TestProgramRegistry : public QObject {
    Q_OBJECT

private slots:
    void titleIsRunningWhileItsLockIsHeld_data();
    void titleIsRunningWhileItsLockIsHeld();
    void titleIsPublishedOnce();
    void probeOfAnotherProgramIsNotARunningProgram();
    void fileNameStaysInsideTheFolder_data();
    void fileNameStaysInsideTheFolder();
    void longTitlesGetFilesOfTheirOwn();
    void withoutRuntimeFolderUsesPrivateTemporaryFolder();
    void folderOthersCanReadIsRefused();
};

void TestProgramRegistry::titleIsRunningWhileItsLockIsHeld_data()
{
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("looked");
    QTest::addColumn<bool>("running");

    QTest::newRow("same title") << "Rastin"
                                << "Rastin" << true;
    QTest::newRow("letter case ignored") << "Rastin"
                                         << "rASTIN" << true;
    // The whole title must match in both directions: neither a longer nor a shorter one is found.
    QTest::newRow("only the beginning matches") << "Rastin"
                                                << "Rastin 2" << false;
    QTest::newRow("title is a beginning of the other") << "Rastin 2"
                                                       << "Rastin" << false;
    // Ignoring case has to work beyond ASCII too: "À" and "à" count as the same letter.
    QTest::newRow("accented letters, case ignored") << "Città"
                                                    << "CITTÀ" << true;
}

void TestProgramRegistry::titleIsRunningWhileItsLockIsHeld()
{
    QFETCH(QString, published);
    QFETCH(QString, looked);
    QFETCH(bool, running);

    RuntimeFolder runtime;
    // Nothing is published yet, so this also checks a lookup in a runtime folder that is still
    // empty.
    QCOMPARE(orvane::findRunningProgram(looked).running, false);
    {
        // The inner block limits the life of the title: its destructor at the closing brace must
        // be enough to end the entry, as the last check confirms.
        const orvane::PublishedTitle title(published);
        QVERIFY2(title.isPublished(), qPrintable(title.errorString()));
        const orvane::ProgramLookup lookup = orvane::findRunningProgram(looked);
        // Checked before the result, because "not running" means something only when the lookup
        // itself worked.
        QCOMPARE(lookup.error, QString());
        QCOMPARE(lookup.running, running);
    }
    QCOMPARE(orvane::findRunningProgram(looked).running, false);
}

void TestProgramRegistry::titleIsPublishedOnce()
{
    RuntimeFolder runtime;
    const orvane::PublishedTitle first(QStringLiteral("Rastin"));
    // Differs only in case, so it competes for the same entry as the first. The error quotes the
    // title as it was given here, in capitals.
    const orvane::PublishedTitle second(QStringLiteral("RASTIN"));
    QVERIFY(first.isPublished());
    QVERIFY(!second.isPublished());
    QCOMPARE(second.errorString(), QStringLiteral("Il programma 'RASTIN' è già in esecuzione."));
    QFile file(orvane::programRegistryFile(QStringLiteral("Rastin")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The refused second attempt must leave the holder's file alone: it still says "Rastin" and
    // not "RASTIN".
    QCOMPARE(file.readAll(), QByteArray("Rastin"));
}

// Another program probing the title holds a shared lock for an instant: the probe is not
// a running program, and publishing waits for it to end.
void TestProgramRegistry::probeOfAnotherProgramIsNotARunningProgram()
{
    RuntimeFolder runtime;
    // open() with O_CREAT makes the file but not its folder, so the folder has to be prepared
    // first.
    QCOMPARE(orvane::prepareProgramRegistryFolder(), QString());
    const QByteArray file = QFile::encodeName(orvane::programRegistryFile(QStringLiteral("Rastin")));
    const int probe = ::open(file.constData(), O_RDONLY | O_CREAT, 0600);
    QVERIFY(probe >= 0);
    // flock() locks belong to the open file description, so this descriptor behaves towards the
    // registry as another program's would, although it is in the same process.
    QCOMPARE(::flock(probe, LOCK_SH), 0);

    QVERIFY(!orvane::findRunningProgram(QStringLiteral("Rastin")).running);
    // Keeps the shared lock for another 50 ms while the main thread is already publishing. Closing
    // the only descriptor releases the lock.
    std::thread probeEnds([probe] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(probe);
    });
    const orvane::PublishedTitle title(QStringLiteral("Rastin"));
    // Joined before the check below: a failed QVERIFY2 returns at once, and destroying a thread
    // that has not been joined ends the whole test program.
    probeEnds.join();
    QVERIFY2(title.isPublished(), qPrintable(title.errorString()));
}

void TestProgramRegistry::fileNameStaysInsideTheFolder_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("menu") << "Orvane - Menu Generale"
                          << "orvane - menu generale.lock";
    // Dots and slashes are written as % and their hexadecimal code, so the title cannot lead to
    // another folder.
    QTest::newRow("parent folder") << "../../etc/passwd"
                                   << "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.lock";
    QTest::newRow("hidden name") << ".."
                                 << "%2E%2E.lock";
    // The letter is put in lower case first and then its UTF-8 bytes are escaped one by one: "à"
    // is C3 A0.
    QTest::newRow("accented letter") << "Città"
                                     << "citt%C3%A0.lock";
    // The percent sign is escaped as well, otherwise a title containing "%2E" would share its file
    // with one containing a dot.
    QTest::newRow("percent sign") << "100%"
                                  << "100%25.lock";
}

void TestProgramRegistry::fileNameStaysInsideTheFolder()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);

    RuntimeFolder runtime;
    const QString folder = QDir(runtime.path()).filePath(QStringLiteral("orvane"));
    QCOMPARE(orvane::programRegistryFile(title), QDir(folder).filePath(fileName));

    const orvane::PublishedTitle published(title);
    QVERIFY2(published.isPublished(), qPrintable(published.errorString()));
    QFile file(QDir(folder).filePath(fileName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file name is in lower case and escaped, but the content keeps the title exactly as
    // given.
    QCOMPARE(QString::fromUtf8(file.readAll()), title);
}

void TestProgramRegistry::longTitlesGetFilesOfTheirOwn()
{
    RuntimeFolder runtime;
    // 300 characters are more than the 255 bytes that common Linux file systems allow for a name.
    // The titles differ only in the last character, so merely cutting them would give them the
    // same file.
    const QString common(300, QLatin1Char('x'));
    const orvane::PublishedTitle first(common + QLatin1Char('1'));
    const orvane::PublishedTitle second(common + QLatin1Char('2'));
    QVERIFY2(first.isPublished(), qPrintable(first.errorString()));
    QVERIFY2(second.isPublished(), qPrintable(second.errorString()));
    QVERIFY(!orvane::findRunningProgram(common + QLatin1Char('3')).running);
}

void TestProgramRegistry::withoutRuntimeFolderUsesPrivateTemporaryFolder()
{
    const RuntimeFolder runtime;
    // Unset by hand after RuntimeFolder has saved the earlier value, so its destructor still
    // restores the variable at the end.
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir temporary;
    const bool temporaryWasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray previousTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // A guard, because a failed check leaves the function early. It is declared after the
    // temporary folder and so runs before that folder is deleted.
    const auto restore = qScopeGuard([&] {
        if (temporaryWasSet)
            qputenv("TMPDIR", previousTemporary);
        else
            qunsetenv("TMPDIR");
    });

    const orvane::PublishedTitle title(QStringLiteral("Vellor"));
    QVERIFY2(title.isPublished(), qPrintable(title.errorString()));
    // The user id in the name gives each user a folder of their own in a temporary directory that
    // is usually shared.
    const QString folder = QDir(temporary.path()).filePath(QStringLiteral("orvane-%1").arg(geteuid()));
    QCOMPARE(QFileInfo(orvane::programRegistryFile(QStringLiteral("Vellor"))).absolutePath(), folder);
    struct stat info { };
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask strips the file type bits; what remains must grant rights to the owner alone.
    QCOMPARE(info.st_mode & 0777, 0700u);
    QVERIFY(orvane::findRunningProgram(QStringLiteral("Vellor")).running);
}

void TestProgramRegistry::folderOthersCanReadIsRefused()
{
    RuntimeFolder runtime;
    const QString folder = QDir(runtime.path()).filePath(QStringLiteral("orvane"));
    QVERIFY(QDir().mkdir(folder));
    // 0750 lets only the group read and enter and gives others nothing, yet even that must be
    // refused.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0750) == 0);

    const QString expected
        = QStringLiteral("La cartella dei programmi in esecuzione %1 non è riservata all'utente.").arg(folder);
    QCOMPARE(orvane::findRunningProgram(QStringLiteral("Rastin")).error, expected);
    const orvane::PublishedTitle title(QStringLiteral("Rastin"));
    QVERIFY(!title.isPublished());
    // Looking up and publishing report the same text, so both apply the same rule to the folder.
    QCOMPARE(title.errorString(), expected);
}

ORVANE_TEST(TestProgramRegistry)

#include "tst_ProgramRegistry.moc"
