#include "TestRegistry.h"
#include "VncKeyboard.h"

#include "archive/Aliases.h"
#include "archive/ArchiveConfiguration.h"
#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/Table.h"
#include "suite/ControlliAvvio.h"
#include "suite/ProgramRegistry.h"
#include "suite/PublishedTitle.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/stat.h>

using namespace orvane;

namespace {

constexpr int startTimeoutMs = 15000;

// A workstation's home: its configuration points at the demo archive that
// orvane-admin makes there.
class DemoHome {
public:
    bool prepare()
    {
        QProcess admin;
        admin.setProcessEnvironment(environment(QStringLiteral("offscreen")));
        admin.start(QStringLiteral(ORVANE_ADMIN), { QStringLiteral("demo") });
        return admin.waitForFinished(60000) && admin.exitCode() == 0;
    }

    QString configFile() const { return m_dir.path() + QStringLiteral("/config/orvane/archivi.ini"); }

    // The programs run in the test's runtime folder, where the test publishes
    // the menu's title.
    QProcessEnvironment environment(const QString& platform) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.path() + QStringLiteral("/etc"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        return environment;
    }

private:
    QTemporaryDir m_dir;
};

// The process that holds the title's lock in the running-program registry,
// from the kernel's list of locks ("1: FLOCK ADVISORY WRITE pid dev:inode ...");
// 0 when none does.
qint64 processHolding(const QString& title)
{
    struct stat file { };
    if (::stat(QFile::encodeName(programRegistryFile(title)).constData(), &file) != 0)
        return 0;
    const QByteArray inode = QByteArray::number(quint64(file.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() > 5 && columns[1] == "FLOCK" && columns[5].endsWith(':' + inode))
            return columns[4].toLongLong();
    }
    return 0;
}

// One of the suite's programs started as the menu starts it. On the VNC
// platform the test can answer its message boxes with Enter, as the operator.
// While it runs the test watches whether its title is published.
class StartedProgram {
public:
    enum class Screen { Offscreen, Vnc };

    StartedProgram(const QString& executable, QString title, const DemoHome& home, Screen screen,
        const QStringList& arguments = {})
        : m_title(std::move(title))
    {
        // On VNC the program's server takes whatever port the system gives it.
        const QString platform
            = screen == Screen::Vnc ? QStringLiteral("vnc:port=0:size=800x600") : QStringLiteral("offscreen");
        m_process.setProcessEnvironment(home.environment(platform));
        m_process.start(executable, arguments);
        m_process.waitForStarted();
    }

    ~StartedProgram() { kill(); }

    // Waits until the program publishes its title; false when it ends first
    // or takes too long.
    bool publishes()
    {
        watchFor(startTimeoutMs, [this] { return m_titleSeen; });
        return m_titleSeen;
    }

    // Still running after the time given: it waits for its operator.
    bool stillRunningAfter(int milliseconds)
    {
        watchFor(milliseconds, [] { return false; });
        return m_process.state() == QProcess::Running;
    }

    // Answers each message box with Enter until the program ends; its exit
    // code, or -1 when it does not end.
    int answerUntilItEnds() { return pressUntilItEnds(VncKeyboard::enter); }

    // Presses the key until the program ends; its exit code, or -1 when it
    // does not end.
    int pressUntilItEnds(quint32 keysym, quint32 modifier = 0)
    {
        if (!m_keyboard.connect(m_process.processId(), startTimeoutMs))
            return -1;
        const QDeadlineTimer deadline(startTimeoutMs);
        while (m_process.state() == QProcess::Running && !deadline.hasExpired()) {
            m_keyboard.press(keysym, modifier);
            watchFor(300, [] { return false; });
        }
        if (m_process.state() == QProcess::Running || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

    // Presses the key once, as soon as the program's screen takes keys.
    bool press(quint32 keysym)
    {
        if (!m_keyboard.connect(m_process.processId(), startTimeoutMs))
            return false;
        m_keyboard.press(keysym);
        return true;
    }

    bool titleWasPublished() const { return m_titleSeen; }

    // Waits for the program to end by itself, unless it has already ended;
    // its exit code, or -1.
    int exitCode()
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(startTimeoutMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    // SIGKILL: the program gets no chance to clean up after itself.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    template <typename Done> void watchFor(int milliseconds, Done done)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired() && !done()) {
            m_titleSeen = m_titleSeen || findRunningProgram(m_title).running;
            if (m_process.state() != QProcess::Running)
                return;
            m_process.waitForFinished(20);
        }
    }

    QString m_title;
    QProcess m_process;
    VncKeyboard m_keyboard;
    bool m_titleSeen = false;
};

} // namespace

// The real vellor, rastin and quenbo executables, each a process of its own,
// on a demo archive: the suite's checks at start, the running-program guard
// between them and the exit codes.
class ProgrammiAvviatiTest : public QObject {
    Q_OBJECT

    DemoHome m_home;
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;

    // Which of the work tables that Vellor makes at start exist now.
    QStringList localTables() const
    {
        Session session(ArchiveConfiguration::load(m_home.configFile()));
        QStringList present;
        for (const QString& table : { QStringLiteral("CassettoTmp"), QStringLiteral("Vellor") }) {
            if (session.database(aliasTelmarLocale).tableExists(table))
                present.append(table);
        }
        return present;
    }

private slots:
    void initTestCase()
    {
        m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QVERIFY(m_home.prepare());
    }
    void cleanupTestCase() { qputenv("XDG_RUNTIME_DIR", m_previousRuntime); }
    // A program that the menu started lives on after the menu; a failed case
    // must not leave it running.
    void cleanup()
    {
        if (const qint64 vellor = processHolding(QStringLiteral("Vellor")))
            ::kill(pid_t(vellor), SIGKILL);
    }

    void withoutTheMenuOnlyQuenboStarts()
    {
        StartedProgram vellor(
            QStringLiteral(ORVANE_VELLOR), QStringLiteral("Vellor"), m_home, StartedProgram::Screen::Vnc);
        QVERIFY(vellor.stillRunningAfter(1000));
        QCOMPARE(vellor.answerUntilItEnds(), 0);
        QVERIFY(!vellor.titleWasPublished());

        StartedProgram quenbo(
            QStringLiteral(ORVANE_QUENBO), QStringLiteral("Quenbo"), m_home, StartedProgram::Screen::Offscreen);
        QVERIFY(quenbo.publishes());
    }

    void theGuardKeepsVellorAndRastinApart()
    {
        const PublishedTitle menu(QString::fromUtf8(TitoloMenuGenerale));
        QVERIFY(menu.isPublished());
        StartedProgram rastin(
            QStringLiteral(ORVANE_RASTIN), QStringLiteral("Rastin"), m_home, StartedProgram::Screen::Offscreen);
        QVERIFY(rastin.publishes());
        StartedProgram quenbo(
            QStringLiteral(ORVANE_QUENBO), QStringLiteral("Quenbo"), m_home, StartedProgram::Screen::Offscreen);
        QVERIFY(quenbo.publishes());

        StartedProgram vellor(
            QStringLiteral(ORVANE_VELLOR), QStringLiteral("Vellor"), m_home, StartedProgram::Screen::Vnc);
        QVERIFY(vellor.stillRunningAfter(1000));
        QCOMPARE(vellor.answerUntilItEnds(), 0);
        QVERIFY(!vellor.titleWasPublished());

        rastin.kill();
        StartedProgram again(
            QStringLiteral(ORVANE_RASTIN), QStringLiteral("Rastin"), m_home, StartedProgram::Screen::Offscreen);
        QVERIFY(again.publishes());
    }

    // Vellor makes its two work tables at start, also where none are left
    // from an earlier run, and deletes them when it ends.
    void altUEndsVellorAndItsWorkTablesGo()
    {
        {
            Session session(ArchiveConfiguration::load(m_home.configFile()));
            for (const QString& table : { QStringLiteral("CassettoTmp"), QStringLiteral("Vellor") })
                Table(session, aliasTelmarLocale, table).deleteTable();
        }
        QCOMPARE(localTables(), QStringList {});
        const PublishedTitle menu(QString::fromUtf8(TitoloMenuGenerale));
        StartedProgram vellor(
            QStringLiteral(ORVANE_VELLOR), QStringLiteral("Vellor"), m_home, StartedProgram::Screen::Vnc);
        QVERIFY(vellor.publishes());
        // The title is published before the data module makes its tables.
        QTRY_COMPARE_WITH_TIMEOUT(localTables(), (QStringList { "CassettoTmp", "Vellor" }), startTimeoutMs);

        QCOMPARE(vellor.pressUntilItEnds('u', VncKeyboard::alt), 0);
        QCOMPARE(localTables(), QStringList {});
    }

    // The real menu, started as the operator starts it: its V starts the
    // vellor beside it, which runs until its own Alt+U.
    void theMenuStartsTheRealProgram()
    {
        StartedProgram menu(
            QStringLiteral(ORVANE_MENU), QString::fromUtf8(TitoloMenuGenerale), m_home, StartedProgram::Screen::Vnc);
        QVERIFY(menu.publishes());
        QVERIFY(menu.press('v'));
        QVERIFY(QTest::qWaitFor([] { return findRunningProgram(QStringLiteral("Vellor")).running; }, startTimeoutMs));

        const qint64 vellor = processHolding(QStringLiteral("Vellor"));
        QVERIFY(vellor > 0);
        VncKeyboard keyboard;
        QVERIFY(keyboard.connect(vellor, startTimeoutMs));
        keyboard.press('u', VncKeyboard::alt);
        QVERIFY(QTest::qWaitFor([] { return !findRunningProgram(QStringLiteral("Vellor")).running; }, startTimeoutMs));
    }

    // A program's desktop entry names it to the menu: a new menu opens and
    // starts it; an open menu is left alone and the program starts beside it.
    void aProgramNamedToTheMenuStarts_data()
    {
        QTest::addColumn<bool>("menuAlreadyOpen");
        QTest::newRow("new menu") << false;
        QTest::newRow("menu already open") << true;
    }

    void aProgramNamedToTheMenuStarts()
    {
        QFETCH(bool, menuAlreadyOpen);
        std::optional<PublishedTitle> openMenu;
        if (menuAlreadyOpen)
            openMenu.emplace(QString::fromUtf8(TitoloMenuGenerale));
        StartedProgram menu(QStringLiteral(ORVANE_MENU), QString::fromUtf8(TitoloMenuGenerale), m_home,
            StartedProgram::Screen::Offscreen, { QStringLiteral("VELLOR") });
        QVERIFY(QTest::qWaitFor([] { return findRunningProgram(QStringLiteral("Vellor")).running; }, startTimeoutMs));
        if (menuAlreadyOpen)
            QCOMPARE(menu.exitCode(), 0);
        else
            QVERIFY(menu.titleWasPublished() || menu.publishes());
    }

    void theMenuTellsItsUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("--help") << QStringList { "--help" } << 0;
        QTest::newRow("unknown program") << QStringList { "contabilita" } << 2;
        QTest::newRow("two programs") << QStringList { "vellor", "rastin" } << 2;
    }

    void theMenuTellsItsUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QProcess menu;
        menu.setProcessEnvironment(m_home.environment(QStringLiteral("offscreen")));
        menu.start(QStringLiteral(ORVANE_MENU), arguments);
        QVERIFY(menu.waitForFinished(startTimeoutMs));
        QCOMPARE(menu.exitCode(), exitCode);
        const QByteArray usage = exitCode == 0 ? menu.readAllStandardOutput() : menu.readAllStandardError();
        QVERIFY(usage.startsWith("Uso: orvane-menu"));
        QVERIFY(!findRunningProgram(QString::fromUtf8(TitoloMenuGenerale)).running);
    }

    void aSecondMenuRefusesToStart()
    {
        const PublishedTitle menu(QString::fromUtf8(TitoloMenuGenerale));
        StartedProgram second(
            QStringLiteral(ORVANE_MENU), QString::fromUtf8(TitoloMenuGenerale), m_home, StartedProgram::Screen::Vnc);
        QCOMPARE(second.answerUntilItEnds(), 1);
    }

    void anArchiveThatIsNotReadyEndsTheProgramWithAnError()
    {
        DemoHome home;
        QVERIFY(home.prepare());
        {
            Session session(ArchiveConfiguration::load(home.configFile()));
            session.database(aliasTelmar).execute(QStringLiteral("update IntestazioneAgenzia set ValoreEuro = 0"));
        }
        const PublishedTitle menu(QString::fromUtf8(TitoloMenuGenerale));
        StartedProgram rastin(
            QStringLiteral(ORVANE_RASTIN), QStringLiteral("Rastin"), home, StartedProgram::Screen::Vnc);
        QVERIFY(rastin.stillRunningAfter(1000));
        QCOMPARE(rastin.answerUntilItEnds(), 1);
    }
};

ORVANE_TEST(ProgrammiAvviatiTest)

#include "tst_ProgrammiAvviati.moc"
