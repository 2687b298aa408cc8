/*
 * Plays the operator at the advances dialog and judges each run by the outcomes left in the Vellor
 * table and by whether the dialog says it was abandoned. For each test, init() builds a fresh
 * archive with three receipts and starts the workstation; the test then opens the dialog through
 * esegui(), whose callback types the keys while exec() is running. esiti() reads the stored rows
 * back afterwards, and cleanup() fails the test if a message was recorded. The same tests are
 * registered once for SQLite and once for PostgreSQL.
 */
#include "Operatore.h"
#include "TestArchive.h"
#include "TestRegistry.h"
#include "posting/Postazione.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "fields/TSWDBCtrlGrid.h"
#include "suite/RecordingMessages.h"
#include "vellor/TFrmTitoliDaVellor.h"

#include <QLabel>
#include <QLineEdit>

using namespace orvane;
using namespace orvane::test;

// The advances dialog over the real work table of three advances: the
// outcome field takes A and S only, a mark is changed by typing over it, F2
// stores and Esc empties the list.
class TitoliDaVellorTest : public QObject {
    Q_OBJECT

public:
    explicit TitoliDaVellorTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // The workstation works on the archive's session, so the archive has to outlive it, both here
    // and in cleanup().
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<PostazioneVellor> m_postazione;
    std::unique_ptr<RecordingMessages> m_messaggi;

    Table& vellor() { return m_postazione->dm.TbVellor(); }

    // Gives one "receipt=outcome" string per stored row, such as "0000000001=S". It reads through
    // the archive's session, not through the dialog's table object, so a test sees what was
    // stored.
    QStringList esiti()
    {
        QStringList esiti;
        for (const QVariantMap& riga : leggiRighe(m_archive->session(), aliasTelmarLocale, "Vellor"))
            esiti << riga.value("Quietanza").toString() + "=" + riga.value("Esito").toString();
        return esiti;
    }

    // The callback is registered before exec(), which blocks until the dialog closes. The callback
    // must therefore end by closing the dialog, with F2, Esc or close(). Returns true when the
    // dialog was abandoned.
    bool esegui(const std::function<void(TFrmTitoliDaVellor&)>& operatore)
    {
        TFrmTitoliDaVellor titoli(vellor());
        quandoAppare<TFrmTitoliDaVellor>(operatore);
        titoli.exec();
        return titoli.Abbandonato();
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        Session& session = m_archive->session();
        preparaArchivio(session);
        // Two receipts share a policy, but the receipt numbers differ across all three, so esiti()
        // can identify a row by that number alone.
        aggiungiTitolo(session, aliasTelmar, "00000123", "0000000001", 100.0, "ROSSI");
        aggiungiTitolo(session, aliasTelmar, "00000123", "0000000002", 50.5, "ROSSI");
        aggiungiTitolo(session, aliasTelmar, "00000456", "0000000003", 20.0, "VERDI");
        m_postazione = std::make_unique<PostazioneVellor>(session);
        m_postazione->avvia();
    }

    void cleanup()
    {
        QVERIFY2(m_messaggi->texts().isEmpty(), qPrintable(m_messaggi->texts().join('\n')));
        m_postazione.reset();
        m_messaggi.reset();
        m_archive.reset();
    }

    void window()
    {
        // The outcome editor must already have the focus and show "A": the other tests type
        // without first choosing a field.
        esegui([](TFrmTitoliDaVellor& titoli) {
            QCOMPARE(titoli.windowTitle(), "TITOLI");
            QCOMPARE(titoli.size(), QSize(785, 356));
            QCOMPARE(titoli.pos(), QPoint(9, 190));
            QCOMPARE(titoli.griglia()->rowCount(), 8);
            auto* campo = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(campo);
            QCOMPARE(campo->objectName(), "Esito");
            QCOMPARE(campo->text(), "A");
            QStringList testi;
            // Hidden labels are left out, so a text counts only if the operator can see it.
            for (QLabel* etichetta : titoli.findChildren<QLabel*>())
                if (etichetta->isVisible())
                    testi << etichetta->text();
            for (const char* atteso : { "Polizza", "Rm", "Giacenza", "Scadente", "Importo", "di cui Mora", "E",
                     "GIACENZE DELLA POLIZZA: F2 = Termina - ESC = Abbandona", "Digitare: S = Saldo" })
                QVERIFY2(testi.contains(atteso), atteso);
            premi(Qt::Key_F2);
        });
    }

    void marking_data()
    {
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<QStringList>("esiti");
        // Letters are typed, ">" is Down, "<" Up, "#" Delete.
        QTest::newRow("s is stored as S") << "s" << QStringList { "0000000001=S", "0000000002=A", "0000000003=A" };
        // Neither "x" nor "1" is an accepted outcome, and Backspace must not clear the "A" either.
        QTest::newRow("x and Backspace change nothing")
            << "x\b1" << QStringList { "0000000001=A", "0000000002=A", "0000000003=A" };
        QTest::newRow("marks on two rows") << "S>>s" << QStringList { "0000000001=S", "0000000002=A", "0000000003=S" };
        // S on row one, Down, S on row two, Up, then A over the first S: only row two stays
        // marked.
        QTest::newRow("a mark changed by typing over it")
            << "s>s<a" << QStringList { "0000000001=A", "0000000002=S", "0000000003=A" };
        // Delete empties row one, so Down is refused and the "s" lands on row one, not on row two.
        QTest::newRow("an emptied outcome keeps the cursor")
            << "#>s" << QStringList { "0000000001=S", "0000000002=A", "0000000003=A" };
    }

    void marking()
    {
        QFETCH(QString, tasti);
        QFETCH(QStringList, esiti);
        const bool abbandonato = esegui([tasti](TFrmTitoliDaVellor&) {
            for (const QChar tasto : tasti) {
                switch (tasto.unicode()) {
                case '>':
                    premi(Qt::Key_Down);
                    break;
                case '<':
                    premi(Qt::Key_Up);
                    break;
                case '#':
                    premi(Qt::Key_Delete);
                    break;
                case '\b':
                    premi(Qt::Key_Backspace);
                    break;
                default:
                    scrivi(QString(tasto));
                }
                // Lets the event loop run between keys, so that work queued by one key is done
                // before the next.
                QTest::qWait(1);
            }
            premi(Qt::Key_F2);
        });
        QVERIFY(!abbandonato);
        // The fetched column hides the method of the same name, hence this->.
        QCOMPARE(this->esiti(), esiti);
    }

    // Esc, and Alt+F4 (the window manager closing the dialog), abandon it.
    void escEmptiesTheList_data()
    {
        QTest::addColumn<bool>("daFinestra");
        QTest::newRow("Esc") << false;
        QTest::newRow("Alt+F4") << true;
    }

    // Marks two rows before leaving, so an empty result shows that abandoning drops the rows
    // themselves, marked or not, and not just the marks. The table must still be open for its
    // owner afterwards.
    void escEmptiesTheList()
    {
        QFETCH(bool, daFinestra);
        const bool abbandonato = esegui([daFinestra](TFrmTitoliDaVellor& dialogo) {
            scrivi("s");
            premi(Qt::Key_Down);
            scrivi("s");
            if (daFinestra)
                dialogo.close();
            else
                premi(Qt::Key_Escape);
        });
        QVERIFY(abbandonato);
        QCOMPARE(esiti(), QStringList {});
        QVERIFY(vellor().isOpen());
    }
};

ORVANE_TEST_WITH(TitoliDaVellorTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(TitoliDaVellorTest, postgres, Engine::Postgres)

#include "tst_TitoliDaVellor.moc"
