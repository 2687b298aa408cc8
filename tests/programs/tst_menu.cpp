#include "TestRegistry.h"

#include "programs/menu/FinestraMenu.h"
#include "suite/PublishedTitle.h"
#include "suite/RecordingMessages.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

// The menu as the operator uses it: keys in, programs started, states shown.
class MenuTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;
    QStringList m_started;
    bool m_startSucceeds = true;

    std::unique_ptr<FinestraMenu> menu()
    {
        auto window = std::make_unique<FinestraMenu>([this](const QString& executable) {
            m_started.append(executable);
            return m_startSucceeds;
        });
        window->show();
        QTest::qWaitForWindowExposed(window.get());
        return window;
    }

private slots:
    void init()
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        m_started.clear();
        m_startSucceeds = true;
    }

    void programsAreChosenByKeyboard()
    {
        RecordingMessages messages;
        auto window = menu();
        auto* list = window->findChild<QListWidget*>();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(window.get(), Qt::Key_Q);
        QCOMPARE(m_started, (QStringList {"rastin", "quenbo"}));
        QVERIFY(messages.messages().isEmpty());
    }

    void aRunningProgramIsShownAndNotStartedTwice()
    {
        RecordingMessages messages;
        auto window = menu();
        PublishedTitle vellor(QStringLiteral("Vellor"));
        QVERIFY(vellor.isPublished());
        window->aggiornaStato();
        QVERIFY(window->testoRiga(0).endsWith("(in esecuzione)"));
        QVERIFY(!window->testoRiga(1).contains("in esecuzione"));
        QTest::keyClick(window.get(), Qt::Key_V);
        QVERIFY(m_started.isEmpty());
        QCOMPARE(messages.texts(), QStringList {"Il programma Vellor è già in esecuzione"});
    }

    void aProgramThatCannotStartIsReported()
    {
        RecordingMessages messages;
        m_startSucceeds = false;
        auto window = menu();
        QTest::keyClick(window.get(), Qt::Key_R);
        QCOMPARE(messages.texts(), QStringList {"Impossibile avviare il programma Rastin"});
    }

    void altUClosesTheMenu()
    {
        auto window = menu();
        QTest::keyClick(window.get(), Qt::Key_U, Qt::AltModifier);
        QVERIFY(!window->isVisible());
    }
};

ORVANE_TEST(MenuTest)

#include "tst_menu.moc"
