/*
 * Checks whether a program may start, given which other titles are held by separate processes at
 * that moment. The tests make a private runtime folder first, then start the helper processes,
 * which inherit the changed environment, and only then record messages and ask for the decision.
 * Objects are destroyed in reverse order, so the helpers are ended before their folder disappears.
 * Both the answer and the exact sequence of messages are compared.
 */
#include "MessageToString.h"
#include "RuntimeFolder.h"
#include "TestRegistry.h"

#include "suite/ControlliAvvio.h"
#include "suite/RecordingMessages.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <vector>

using orvane::Message;
using orvane::MessageButtons;
using orvane::MessageIcon;

namespace {

QString menu()
{
    return QString::fromUtf8(orvane::TitoloMenuGenerale);
}

// Other suite programs, each a separate process that holds its title until it is killed.
class RunningPrograms {
public:
    // Runs on an early return from a failed check too, so no helper outlives its test and no title
    // stays held.
    ~RunningPrograms()
    {
        for (const auto& process : m_processes)
            stop(*process);
    }

    bool start(const QString& title)
    {
        // QProcess can be neither copied nor moved, so the vector keeps pointers to it.
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(ORVANE_TITLE_HOLDER), { title });
        // The helper prints "pronto" only once it holds its title, so a true result means that a
        // lookup made from now on can find it. A helper that fails to publish exits without that
        // line and gives false, as does one that stays silent for 10 seconds.
        const bool ready = process->waitForReadyRead(10000) && process->readLine().startsWith("pronto");
        // Stored even when it did not become ready, so that the destructor still ends it.
        m_processes.push_back(std::move(process));
        return ready;
    }

    // SIGKILL: the process gets no chance to clean up after itself.
    void kill(int index) { stop(*m_processes.at(index)); }

private:
    static void stop(QProcess& process)
    {
        // kill() only sends the signal. Waiting for the end is what lets a caller look the title
        // up straight afterwards without racing the dying process.
        process.kill();
        process.waitForFinished();
    }

    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The refusals expected in these tests share caption, icon and button, so only the text varies.
Message startupError(const QString& text)
{
    return { QStringLiteral("Errore apertura programma"), text, MessageIcon::Information, MessageButtons::Ok };
}

QString listedProgram(const QString& own, const QString& listed)
{
    // The two-argument form of arg() fills both places in one pass, so a percent sign inside a
    // title is not taken for a place marker.
    return QStringLiteral("Non posso aprire %1. Il programma '%2' è presente in memoria").arg(own, listed);
}

} // namespace

class TestControlliAvvio : public QObject {
    Q_OBJECT

private slots:
    void guardListKeepsRastinFirstAndVellorLast();
    void startIsDecidedByRunningPrograms_data();
    void startIsDecidedByRunningPrograms();
    void killedProgramLeavesNothingThatBlocks();
    void unusableRegistryRefusesStart();
};

void TestControlliAvvio::guardListKeepsRastinFirstAndVellorLast()
{
    // The order matters as well as the content, because one message is shown per running program,
    // in the order of this list.
    const QStringList list = orvane::ProgrammiControllati();
    QCOMPARE(list.size(), 8);
    QCOMPARE(list.first(), QStringLiteral("Rastin"));
    QCOMPARE(list.at(1), QStringLiteral("Ambrel"));
    QCOMPARE(list.last(), QStringLiteral("Vellor"));
}

void TestControlliAvvio::startIsDecidedByRunningPrograms_data()
{
    QTest::addColumn<QStringList>("running");
    QTest::addColumn<QString>("own");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("menu alone: starts") << QStringList { menu() } << "Rastin" << true << QStringList {};
    // The missing menu ends the examination at once: a copy of Rastin is running too, yet it adds
    // no second message.
    QTest::newRow("menu absent, another copy running: only the menu message")
        << QStringList { "Rastin" } << "Rastin" << false << QStringList { "Il menu Orvane non è stato caricato!" };
    // Vellor is running and would block as well, but the running copy is reported first and
    // nothing after it is looked at.
    QTest::newRow("copy running: one message, the list is not examined") << QStringList { menu(), "Vellor",
        "Rastin" } << "Rastin" << false << QStringList { "Programma già esistente in memoria" };
    // Vellor is started before Ambrel, yet Ambrel is reported first: the list sets the order of
    // the messages, not the order of starting.
    QTest::newRow("two listed programs: two boxes in list order")
        << QStringList { menu(), "Vellor", "Ambrel" } << "Rastin" << false
        << QStringList { listedProgram("Rastin", "Ambrel"), listedProgram("Rastin", "Vellor") };
    QTest::newRow("Vellor finds Rastin") << QStringList { menu(), "Rastin" } << "Vellor" << false
                                         << QStringList { listedProgram("Vellor", "Rastin") };
    QTest::newRow("same title in capitals blocks") << QStringList { menu(), "RASTIN" } << "Rastin" << false
                                                   << QStringList { "Programma già esistente in memoria" };
    // Titles are compared whole, so "Rastin 2" is another program and leaves "Rastin" free to
    // start.
    QTest::newRow("title that only begins with Rastin does not block")
        << QStringList { menu(), "Rastin 2" } << "Rastin" << true << QStringList {};
    QTest::newRow("unlisted program does not block")
        << QStringList { menu(), "Quenbo" } << "Vellor" << true << QStringList {};
}

void TestControlliAvvio::startIsDecidedByRunningPrograms()
{
    QFETCH(QStringList, running);
    QFETCH(QString, own);
    QFETCH(bool, allowed);
    QFETCH(QStringList, texts);

    const RuntimeFolder runtime;
    RunningPrograms programs;
    // Each helper is ready before the next one starts, and all of them before the decision below.
    // The title is printed on failure to show which one did not come up.
    for (const QString& title : running)
        QVERIFY2(programs.start(title), qPrintable(title));

    orvane::RecordingMessages messages;
    QCOMPARE(orvane::AvvioConsentito(own), allowed);
    QList<Message> expected;
    for (const QString& text : texts)
        expected.append(startupError(text));
    // Comparing the whole list checks number, order, caption, icon and buttons together; an
    // allowed start must leave it empty.
    QCOMPARE(messages.messages(), expected);
}

void TestControlliAvvio::killedProgramLeavesNothingThatBlocks()
{
    const RuntimeFolder runtime;
    RunningPrograms programs;
    QVERIFY(programs.start(menu()));
    QVERIFY(programs.start(QStringLiteral("Vellor")));
    orvane::RecordingMessages messages;
    QVERIFY(!orvane::AvvioConsentito(QStringLiteral("Rastin")));

    // Index 1 is Vellor, the second one started. The menu at index 0 keeps running, otherwise the
    // next start would be refused for its absence.
    programs.kill(1);
    // Drops the refusal recorded above, so the last comparison sees only what the second attempt
    // shows.
    messages.clear();
    QVERIFY(orvane::AvvioConsentito(QStringLiteral("Rastin")));
    QCOMPARE(messages.messages(), QList<Message> {});
}

void TestControlliAvvio::unusableRegistryRefusesStart()
{
    const RuntimeFolder runtime;
    const QString folder = QDir(runtime.path()).filePath(QStringLiteral("orvane"));
    QVERIFY(QDir().mkdir(folder));
    // The mode is set in a separate step because the one given at creation is reduced by the
    // umask. With 0777 everyone may enter and write, which the registry does not accept.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    const Message refusal = startupError(
        QStringLiteral("La cartella dei programmi in esecuzione %1 non è riservata all'utente.").arg(folder));

    orvane::RecordingMessages messages;
    QVERIFY(!orvane::MenuCaricato());
    // When the registry cannot be used, each question gets the answer that prevents a start: the
    // menu counts as absent and the program as already open.
    QVERIFY(orvane::ProgrammaGiaAperto(QStringLiteral("Rastin")));
    // Each of the two calls reports the problem itself, hence two equal messages. The outer
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(messages.messages(), (QList<Message> { refusal, refusal }));
}

ORVANE_TEST(TestControlliAvvio)

#include "tst_ControlliAvvio.moc"
