/*
 * Checks the cash journal of one desk and day from the reading of the bookings to the CSV bytes,
 * the printed pages, the admin command and the dialogs. Each test starts on a fresh archive made
 * by init, fills it, and compares what LetturaGiornale reads and the writers produce with fixed
 * texts; PDFs are turned back into text by pdftotext. The dialog tests hang callbacks on windows
 * before pressing the key that opens them, gather values inside and compare them after the windows
 * are closed. Cleanup fails a test that leaves a shown message behind, so tests that expect one
 * must clear it.
 */
#include "GiornaleDiProva.h"
#include "Operatore.h"
#include "TestArchive.h"
#include "TestRegistry.h"
#include "posting/Postazione.h"

#include "archive/Aliases.h"
#include "archive/ArchiveConfiguration.h"
#include "archive/ArchiveDemo.h"
#include "archive/Query.h"
#include "archive/Table.h"
#include "archive/Transaction.h"
#include "journal/AnteprimaGiornale.h"
#include "journal/CsvGiornale.h"
#include "journal/LetturaGiornale.h"
#include "journal/StampaGiornale.h"
#include "journal/TFrmGiornale.h"
#include "programs/admin/AdminCommands.h"
#include "programs/menu/FinestraMenu.h"
#include "suite/RecordingMessages.h"
#include "suite/TraduzioniQt.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orvane;
using namespace orvane::test;

namespace {

// The UTF-8 byte order mark, three bytes that must open the CSV; righeCsv drops as many bytes
// before decoding.
const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Cuts off the first three bytes without looking at them, so a caller that cares about the mark
// checks it beforehand.
QStringList righeCsv(const QByteArray& csv)
{
    QString testo = QString::fromUtf8(csv.mid(bom.size()));
    // The last line ends with CR LF too; without this chop the split would add an empty string at
    // the end and the comparison with the expected lines would fail by one.
    if (testo.endsWith("\r\n"))
        testo.chop(2);
    return testo.split("\r\n");
}

// The text of each page of a PDF, as pdftotext lays it out.
QStringList pagineDelPdf(const QString& percorso)
{
    // On a timeout of 30 seconds or a failed exit the list is empty, which the callers notice as a
    // wrong number of pages.
    QProcess pdftotext;
    pdftotext.start("pdftotext", { "-layout", percorso, "-" });
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    // Each page ends with a form feed, so two pages read "one\ftwo\f" and split into three parts.
    // Only the last, blank part is dropped: a page printed blank before it still counts.
    QStringList pagine = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
    if (!pagine.isEmpty() && pagine.last().trimmed().isEmpty())
        pagine.removeLast();
    return pagine;
}

// Writes under the same name every time, replacing the PDF of an earlier test. The file is closed
// when the function returns, so pdftotext finds it complete; if it cannot be opened the path is
// empty and the page count gives the failure away.
QString scriviPdf(const GiornaleCassa& giornale, const QTemporaryDir& cartella)
{
    const QString percorso = cartella.filePath("giornale.pdf");
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    StampaGiornale(giornale).scriviPdf(file);
    return percorso;
}

// Picks, among the column rows of booking 123, the one with policy 99999999 and returns its
// trimmed description, since csvAtteso needs the text the posting wrote. With no such row the
// result is empty and the CSV comparison fails.
QString descrizioneCompensazione(Session& session)
{
    for (const QVariantMap& riga : righeDellaRegistrazione(session, "Colonne", 123)) {
        if (riga.value("Polizza").toString() == "99999999")
            return riga.value("DescrizioneOperazione").toString().trimmed();
    }
    return {};
}

// Counts through the session it is given, so inside a transaction of that session it sees what the
// transaction sees. The snapshot test depends on this.
int contaMovimenti(Session& session)
{
    Query conta(session, aliasTelmar, "SELECT COUNT(*) AS Righe FROM Movimenti");
    conta.open();
    return conta.asInteger("Righe");
}

} // namespace

// The cash journal of a desk's day: its lines and totals in the CSV and the
// PDF, the empty day, the pages, the snapshot it reads and the command line.
class GiornaleTest : public QObject {
    Q_OBJECT

public:
    explicit GiornaleTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // Null until init has got past the engine check, and again after cleanup; session() must be
    // called only in between.
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;
    // Belongs to the test object and not to a single test, so files of earlier tests and data rows
    // are still in it.
    QTemporaryDir m_cartella;

    Session& session() { return m_archive->session(); }
    // Reads the archive anew at every call, so a test that wants CSV and PDF of the same reading
    // keeps the result.
    GiornaleCassa giornale(int cassa = 1) { return LetturaGiornale(session()).leggi(cassa, QDate::currentDate()); }

    // The configuration file of the test archive, as an installation has it.
    void installaConfigurazione()
    {
        // The admin command receives no Session from the test: the three aliases, saved with the
        // parameters of the current test archive, tell it which data to open. Every test has a new
        // archive, so the file has to be written again before each command.
        ArchiveConfiguration configurazione;
        for (const QString& alias : { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico })
            configurazione.setAlias(alias, m_archive->params(alias));
        configurazione.save(ArchiveConfiguration::userFilePath());
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        m_archive = std::make_unique<TestArchive>(m_engine);
    }
    void cleanup()
    {
        // The texts are copied first because both objects go before the check: QVERIFY2 returns on
        // failure, and an archive still standing would reach into the next test. The pointer is
        // null when init stopped early.
        const QStringList mostrati = m_messaggi ? m_messaggi->texts() : QStringList();
        m_archive.reset();
        m_messaggi.reset();
        QVERIFY2(mostrati.isEmpty(), qPrintable(mostrati.join('\n')));
    }

    void theDayInCsvAndPdf()
    {
        preparaGiornata(session());
        // One reading feeds both outputs, so CSV and PDF are judged on the same data.
        const GiornaleCassa letto = giornale();

        const QByteArray csv = csvGiornale(letto);
        QVERIFY(csv.startsWith(bom));
        QCOMPARE(righeCsv(csv), csvAtteso(QDate::currentDate(), descrizioneCompensazione(session())));

        const QStringList pagine = pagineDelPdf(scriviPdf(letto, m_cartella));
        QCOMPARE(pagine.size(), 1);
        // Runs of blanks and line ends become one blank, so an expected text can span columns and
        // lines of the page without depending on their width.
        const QString testo = pagine.first().simplified();
        const QString data = QDate::currentDate().toString("dd/MM/yyyy");
        // The figures hang together. Cash in euro is 480,50 less the 300,00 cheque, that is
        // 180,50, then 7,29 given back and 400,00 from the statement: 573,21. The 200.000 lire at
        // 1936,27 make 103,29, in all 676,50. The 50.000 lire cheque makes 25,82, so cheques come
        // to 325,82. Booking 124 asks 450,00 and receives 400,00 + 25,82 = 425,82, leaving 24,18
        // open.
        for (const QString& atteso : { QString("AGENZIA ORVANE DI PROVA GIORNALE DI CASSA"),
                 QString("VIA DEI MILLE 12 - 40121 BOLOGNA (BO) Cassa 1 del ") + data,
                 QString("C.F. 00000000000000AA - P.IVA 00000000000 Pagina 1 di 1"),
                 QString("00121 MO34 RECUPERO ANTICIPI DA AGENTI SALDO ESPOSITO Polizza 00023456 480,50"),
                 QString("AGEN CONTO AGENTI ESPOSITO ANNA 00023456/0000000001 480,50"), QString("Assegni (1) 300,00"),
                 QString("Contanti -7,29 200.000"), QString("Bonifico C/C ORDINARIO BANCA DEL RENO"),
                 QString("00124 MO02 INCASSO RENDICONTO AGENTE RENDICONTO ZONA 0001 Agente 0010 ROSSI MARIO 450,00"),
                 QString("AGEN CONTO AGENTI 1.786,50 10,00"), QString("Contanti 573,21 200.000 103,29 676,50"),
                 QString("Assegni (2) 300,00 50.000 25,82 325,82"), QString("Totale incassato 2.202,32"),
                 QString("Registrazioni del giorno: 4"), QString("00124 RENDICONTO ZONA 0001 450,00 425,82 24,18") })
            QVERIFY2(testo.contains(atteso), qPrintable(atteso + "\n---\n" + pagine.first()));
        // The rows of another desk share numbers with the day's bookings, so a reading that
        // matched on the number alone would bring this text in.
        QVERIFY(!testo.contains("ALTRA CASSA"));
    }

    void anEmptyDaySaysSo()
    {
        // The demo archive alone has no registration of desk 1 for today, which is what makes the
        // day empty.
        fillDemoArchive(session());
        const GiornaleCassa vuoto = giornale();

        const QStringList pagine = pagineDelPdf(scriviPdf(vuoto, m_cartella));
        QCOMPARE(pagine.size(), 1);
        QVERIFY(pagine.first().contains("AGENZIA ORVANE DI PROVA"));
        QVERIFY(pagine.first().contains("Pagina 1 di 1"));
        QVERIFY(pagine.first().contains("Nessuna registrazione"));
        const QString d = QDate::currentDate().toString("dd/MM/yyyy");
        const QStringList righe = righeCsv(csvGiornale(vuoto));
        // The heading line is skipped. The four closing lines are written even with nothing to add
        // up, with zeros in place of blanks where a figure belongs.
        QCOMPARE(righe.mid(1),
            QStringList({ "1;" + d + ";Totale contanti;;;;;;;;;;0,00;0;0,00;;;",
                "1;" + d + ";Totale assegni;;;;;;;;;;0,00;0;0,00;0;;", "1;" + d + ";Totale bonifici;;;;;;;;;;0,00;;;;;",
                "1;" + d + ";Registrazioni;;;;;;;;;;;;;0;;" }));
    }

    // No line is lost or printed twice where a page ends, and every page
    // carries the heading with its number.
    void everyPageHasItsHeadingAndNumber()
    {
        fillDemoArchive(session());
        // Numbers 1 to 150 are enough for more than two pages, so there is at least one page in
        // the middle, neither first nor last.
        aggiungiRegistrazioni(session(), QDate::currentDate(), 1, 150);

        const QStringList pagine = pagineDelPdf(scriviPdf(giornale(), m_cartella));
        QVERIFY(pagine.size() > 2);
        const QString tutto = pagine.join('\n');
        for (int i = 0; i < pagine.size(); ++i) {
            QVERIFY(pagine[i].contains("AGENZIA ORVANE DI PROVA"));
            QVERIFY2(pagine[i].contains(QString("Pagina %1 di %2").arg(i + 1).arg(pagine.size())), qPrintable(pagine[i]));
            // The column heading may be absent from the last page only, which can hold nothing but
            // totals.
            QVERIFY(pagine[i].contains("N. reg.") || i == pagine.size() - 1);
        }
        // A count of 0 would be a line lost at a page end, 2 a line printed twice. The blank after
        // the number keeps "RENDICONTO 1 " from matching inside "RENDICONTO 10 " or "RENDICONTO
        // 150 ".
        for (int numero = 1; numero <= 150; ++numero)
            QCOMPARE(tutto.count(QString("RENDICONTO %1 ").arg(numero)), 1);
        QVERIFY(tutto.contains("Registrazioni del giorno: 150"));
    }

    // The journal's snapshot: a desk that posts meanwhile neither waits for
    // it nor shows up in it until it ends.
    void aSnapshotSeesOneMomentAndBlocksNoDesk()
    {
        fillDemoArchive(session());
        aggiungiRegistrazioni(session(), QDate::currentDate(), 1, 3);
        // A second session stands for the other desk; a row added through the first would belong
        // to the snapshot's own transaction and be visible to it.
        std::unique_ptr<Session> cassa = m_archive->otherSession();
        const int prima = contaMovimenti(session());
        {
            Transaction snapshot(session().database(aliasTelmar), Transaction::Kind::ReadSnapshot);
            // Reading before the other desk posts matters, because a database may fix the snapshot
            // only at the first read inside the transaction.
            QCOMPARE(contaMovimenti(session()), prima);
            // Registration 4 is written while the snapshot is open: a reader that held a lock
            // would stop it here.
            aggiungiRegistrazioni(*cassa, QDate::currentDate(), 4, 1);
            QCOMPARE(contaMovimenti(session()), prima);
            snapshot.commit();
        }
        // With the transaction over, the same session sees the row: 3 registrations were there,
        // the fourth adds one.
        QCOMPARE(contaMovimenti(session()), prima + 1);
    }

    void theCommandWritesPdfAndCsvWithoutADisplay()
    {
        preparaGiornata(session());
        installaConfigurazione();
        const QString pdf = m_cartella.filePath("giornale.pdf");
        const QString csv = m_cartella.filePath("giornale.csv");
        QProcess admin;
        // The child gets the environment of the test run without the three variables that lead Qt
        // to a display or a platform plugin, so the command has to manage with neither.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const char* variabile : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            ambiente.remove(variabile);
        admin.setProcessEnvironment(ambiente);
        const QString data = QDate::currentDate().toString("dd/MM/yyyy");
        admin.start(ORVANE_ADMIN, { "giornale", "--cassa", "1", "--data", data, "--pdf", pdf, "--csv", csv });
        QVERIFY(admin.waitForFinished(60000));
        QVERIFY2(admin.exitCode() == AdminOk, admin.readAllStandardError().constData());
        QVERIFY(QString::fromUtf8(admin.readAllStandardOutput()).contains("(4 registrazioni) scritto in " + csv));

        QFile scritto(csv);
        QVERIFY(scritto.open(QIODevice::ReadOnly));
        // Compared byte for byte with the CSV built here from the same archive, mark and line ends
        // included; the content itself is checked in theDayInCsvAndPdf.
        QCOMPARE(scritto.readAll(), csvGiornale(giornale()));
        const QStringList pagine = pagineDelPdf(pdf);
        QCOMPARE(pagine.size(), 1);
        QVERIFY(pagine.first().contains("Totale incassato"));
    }

    // Each refusal is the usage or one line with the reason, and no file is written.
    void theCommandRefusesWhatItCannotDo_data()
    {
        // The columns are the arguments after "giornale", the exit code and the beginning of what
        // goes to the error stream.
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<int>("uscita");
        QTest::addColumn<QString>("riga");
        // A relative name, so that a file written by mistake would land in the folder that the
        // test lists afterwards.
        const QString file = "non-scritto.csv";
        const QString uso = "Uso: orvane-admin giornale --cassa N --data GG/MM/AAAA [--pdf FILE] [--csv FILE]";
        QTest::newRow("no output") << QStringList { "--cassa", "1", "--data", "14/12/2026" } << int(AdminUsage) << uso;
        QTest::newRow("no desk") << QStringList { "--data", "14/12/2026", "--csv", file } << int(AdminUsage) << uso;
        QTest::newRow("option twice") << QStringList { "--cassa", "1", "--cassa", "2", "--data", "14/12/2026", "--csv",
            file } << int(AdminUsage) << uso;
        const QString casse = " (le casse dell'agenzia sono 1, 2, 3, 4 e 9)";
        // The sum binds tighter than <<, so the reason and the list of desks reach the row as one
        // string.
        QTest::newRow("desk not a number") << QStringList { "--cassa", "uno", "--data", "14/12/2026", "--csv", file }
                                           << int(AdminUsage) << "orvane-admin: cassa non valida: uno" + casse;
        QTest::newRow("desk the agency lacks") << QStringList { "--cassa", "7", "--data", "14/12/2026", "--csv", file }
                                               << int(AdminUsage) << "orvane-admin: cassa non valida: 7" + casse;
        QTest::newRow("30 February") << QStringList { "--cassa", "1", "--data", "30/02/2026", "--csv", file }
                                     << int(AdminUsage) << "orvane-admin: data non valida (GG/MM/AAAA): 30/02/2026";
        // The name in the message is the one given to --csv, as typed: "./g" and "g" report g,
        // while "g" and "cartella/../g" report cartella/../g.
        const QString stessoFile = "orvane-admin: --pdf e --csv indicano lo stesso file %1: indicarne due diversi";
        QTest::newRow("one file for both")
            << QStringList { "--cassa", "1", "--data", "14/12/2026", "--pdf", "g", "--csv", "g" } << int(AdminUsage)
            << stessoFile.arg("g");
        QTest::newRow("one file written two ways")
            << QStringList { "--cassa", "1", "--data", "14/12/2026", "--pdf", "./g", "--csv", "g" } << int(AdminUsage)
            << stessoFile.arg("g");
        // Resolves to g only through a folder that exists, which the test creates before it runs
        // the command.
        QTest::newRow("one file through its folder")
            << QStringList { "--cassa", "1", "--data", "14/12/2026", "--pdf", "g", "--csv", "cartella/../g" }
            << int(AdminUsage) << stessoFile.arg("cartella/../g");
        // The arguments are well formed here and the writing is what fails, hence AdminFailed
        // where the other rows have AdminUsage.
        QTest::newRow("folder missing") << QStringList {
            "--cassa", "1", "--data", "14/12/2026", "--csv", "/nessuna/cartella/giornale.csv"
        } << int(AdminFailed) << "orvane-admin: impossibile scrivere /nessuna/cartella/giornale.csv";
    }

    // Run in a folder of its own, where the relative names of the files point.
    void theCommandRefusesWhatItCannotDo()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(int, uscita);
        QFETCH(QString, riga);
        fillDemoArchive(session());
        installaConfigurazione();
        // A folder for each data row, named after its tag, so nothing written for one row can be
        // taken for the output of another. The mkpath below creates it together with its
        // subfolder.
        const QString qui = m_cartella.filePath(QTest::currentDataTag());
        QVERIFY(QDir(qui).mkpath("cartella"));
        const QString cartellaDiPrima = QDir::currentPath();
        // The current folder belongs to the whole process. It is put back before the first check,
        // because a failing QCOMPARE returns at once and would leave the following tests in this
        // folder.
        QDir::setCurrent(qui);
        QString testoOut;
        QString testoErr;
        QTextStream out(&testoOut);
        QTextStream err(&testoErr);
        const int esito = eseguiComandoAdmin(QStringList { "giornale" } + argomenti, out, err);
        err.flush();
        const QStringList scritti = QDir::current().entryList(QDir::Files);
        QDir::setCurrent(cartellaDiPrima);
        QCOMPARE(esito, uscita);
        QVERIFY2(testoErr.startsWith(riga), qPrintable(testoErr));
        // A reason is exactly one line; the usage is exempt from the count and only its beginning
        // is compared.
        if (!riga.startsWith("Uso:"))
            QCOMPARE(testoErr.count('\n'), 1);
        QVERIFY(testoOut.isEmpty());
        // The listing was taken inside the folder and holds files only, so the subfolder does not
        // count.
        QCOMPARE(scritti, QStringList());
    }

    // A desk the agency does not have and a date that is not one stay in
    // their field, with a message, until corrected: the preview opens only
    // on the corrected day.
    void theDialogKeepsAWrongDeskOrDateForCorrection_data()
    {
        // What is typed for the desk, the key pressed after it, what is typed for the date, then
        // the expected message, the field with the focus and the text left in it.
        QTest::addColumn<QString>("cassa");
        QTest::addColumn<Qt::Key>("dopoLaCassa");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("rimasto");
        const QString casse = "La cassa 7 non esiste: le casse dell'agenzia sono 1, 2, 3, 4 e 9";
        const QString data = "Data non valida: correggerla";
        QTest::newRow("unknown desk, Enter") << "7" << Qt::Key_Return << "" << casse << "edCassa"
                                             << "7";
        QTest::newRow("unknown desk, Tab and Enter on the date") << "7" << Qt::Key_Tab << "" << casse << "edCassa"
                                                                 << "7";
        // Typed over the proposed date, whose year stays where nothing was typed.
        const QString anno = QString::number(QDate::currentDate().year());
        QTest::newRow("31 February") << "1" << Qt::Key_Return << "3102" << data << "edData"
                                     << "31/02/" + anno;
        // Six digits cover day, month and the first two digits of the year, and the last two stay
        // from the proposed date: in 2031 the field would read 01/13/2631.
        QTest::newRow("month 13") << "1" << Qt::Key_Return << "011326" << data << "edData"
                                  << "01/13/26" + anno.right(2);
    }

    void theDialogKeepsAWrongDeskOrDateForCorrection()
    {
        QFETCH(QString, cassa);
        QFETCH(Qt::Key, dopoLaCassa);
        QFETCH(QString, data);
        QFETCH(QString, messaggio);
        QFETCH(QString, campo);
        QFETCH(QString, rimasto);
        fillDemoArchive(session());
        FinestraMenu menu(
            [](const QString&) { return true; }, [this](QWidget* parent) { MostraGiornaleDiCassa(session(), parent); });
        QVERIFY(mostraAttiva(menu));
        const QString oggi = QDate::currentDate().toString("ddMM");
        QStringList mostrati;
        QString fuoco;
        QString tenuto;
        bool ancoraAperto = false;
        QString titoloAnteprima;
        // Set up before the key that opens the dialog, since that key press comes back only when
        // the dialog is done. Checks are left for later because a failing one would return from
        // the callback alone and leave the dialog waiting.
        quandoAppare<TFrmGiornale>([&](TFrmGiornale& dialogo) {
            scrivi(cassa);
            premi(dopoLaCassa);
            scrivi(data);
            // An unknown desk confirmed with Enter has already been refused, so no second Enter is
            // sent. After Tab the focus is on the date, and Enter there is what brings the desk's
            // message.
            if (dopoLaCassa == Qt::Key_Tab || !data.isEmpty())
                premi(Qt::Key_Return);
            // Taken and then cleared, or cleanup would count the expected message as a stray one.
            mostrati = m_messaggi->texts();
            m_messaggi->clear();
            fuoco = QApplication::focusWidget()->objectName();
            tenuto = testoDelCampo().simplified();
            ancoraAperto = QApplication::activeModalWidget() == &dialogo;
            // Corrects the field that was refused. After the desk, Enter leads on to the date,
            // which is then typed as day and month; a wrong date is simply typed over.
            scrivi(campo == "edCassa" ? "1" : oggi);
            if (campo == "edCassa") {
                premi(Qt::Key_Return);
                scrivi(oggi);
            }
            // Hung on before the last Enter, which opens the preview. If the preview did not open
            // the title would stay empty and the final comparison would fail.
            quandoAppare<AnteprimaGiornale>([&](AnteprimaGiornale& anteprima) {
                titoloAnteprima = anteprima.windowTitle();
                anteprima.reject();
            });
            premi(Qt::Key_Return);
        });
        premi(Qt::Key_G);
        QCOMPARE(mostrati, QStringList { messaggio });
        QCOMPARE(fuoco, campo);
        QCOMPARE(tenuto, rimasto);
        QVERIFY(ancoraAperto);
        QCOMPARE(titoloAnteprima, "Giornale della cassa 1 del " + QDate::currentDate().toString("dd/MM/yyyy"));
    }

    // G in the menu: the dialog proposes the operative desk and its working
    // date, a desk typed in proposes its own, the date takes the shorthand;
    // the preview shows the day and saves it as PDF.
    void theMenuKeyGShowsTheDayInAPreview_data()
    {
        // The desk typed, whether a date is typed after it, the title expected on the preview and
        // a text that the saved PDF must contain.
        QTest::addColumn<QString>("cassa");
        QTest::addColumn<bool>("digitaData");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("nelPdf");
        const QDate oggi = QDate::currentDate();
        QTest::newRow("operative desk, date in shorthand")
            << "1" << true << "Giornale della cassa 1 del " + oggi.toString("dd/MM/yyyy")
            << "Totale incassato 2.202,32";
        // The title shows where the date came from: three days ago is the date stored for desk 4,
        // and nobody types it. No registration exists there, so the page says so.
        QTest::newRow("desk 4 proposes its own date")
            << "4" << false << "Giornale della cassa 4 del " + oggi.addDays(-3).toString("dd/MM/yyyy")
            << "Nessuna registrazione";
    }

    void theMenuKeyGShowsTheDayInAPreview()
    {
        QFETCH(QString, cassa);
        QFETCH(bool, digitaData);
        QFETCH(QString, titolo);
        QFETCH(QString, nelPdf);
        preparaGiornata(session());
        // Gives desk 4 a working date that differs from today, before the dialog reads it; with
        // equal dates the second row could not tell whose date was proposed.
        Table agenzia(session(), aliasTelmar, "IntestazioneAgenzia");
        agenzia.open();
        agenzia.edit();
        agenzia.fieldByName("DataCassa4").setValue(QDate::currentDate().addDays(-3));
        agenzia.post();
        agenzia.close();
        FinestraMenu menu(
            [](const QString&) { return true; }, [this](QWidget* parent) { MostraGiornaleDiCassa(session(), parent); });
        QVERIFY(mostraAttiva(menu));
        const QString pdf = m_cartella.filePath("anteprima.pdf");
        QString proposta;
        QString titoloAnteprima;
        int pagine = 0;
        bool salvato = false;
        quandoAppare<TFrmGiornale>([&](TFrmGiornale& dialogo) {
            // Read before anything is typed, so it holds what the dialog proposes by itself: the
            // desk from the focused field, the date from its own.
            proposta = testoDelCampo() + " " + dialogo.findChild<QLineEdit*>("edData")->text();
            scrivi(cassa);
            premi(Qt::Key_Return);
            if (digitaData)
                scrivi(QDate::currentDate().toString("ddMM"));
            quandoAppare<AnteprimaGiornale>([&](AnteprimaGiornale& anteprima) {
                titoloAnteprima = anteprima.windowTitle();
                auto* vista = anteprima.findChild<QPrintPreviewWidget*>();
                // Without a preview widget the count stays 0 and the comparison with 1 fails,
                // instead of the callback using a null pointer.
                pagine = vista ? vista->pageCount() : 0;
                salvato = anteprima.salvaPdf(pdf);
                anteprima.reject();
            });
            premi(Qt::Key_Return);
        });
        premi(Qt::Key_G);
        QCOMPARE(proposta, "1 " + QDate::currentDate().toString("dd/MM/yyyy"));
        QCOMPARE(titoloAnteprima, titolo);
        QCOMPARE(pagine, 1);
        QVERIFY(salvato);
        const QStringList testo = pagineDelPdf(pdf);
        QCOMPARE(testo.size(), 1);
        QVERIFY2(testo.first().simplified().contains(nelPdf), qPrintable(testo.first()));
    }

    // The preview without a mouse, its Qt texts in Italian: Tab reaches
    // every tool button, Ctrl+S proposes the PDF by desk and day in a folder
    // that exists, Ctrl+P opens the printer's dialog.
    void thePreviewWorksFromTheKeyboard()
    {
        // Comes before any window is built, so their texts are already looked up in Italian.
        installaTraduzioniQt(*QCoreApplication::instance());
        preparaGiornata(session());
        FinestraMenu menu(
            [](const QString&) { return true; }, [this](QWidget* parent) { MostraGiornaleDiCassa(session(), parent); });
        QVERIFY(mostraAttiva(menu));
        QStringList pulsanti;
        QStringList raggiunti;
        QString proposto;
        QStringList testiSalva;
        QString titoloStampa;
        QSize dimensioni;
        QSize schermo;
        quandoAppare<TFrmGiornale>([&](TFrmGiornale&) {
            quandoAppare<AnteprimaGiornale>([&](AnteprimaGiornale& anteprima) {
                dimensioni = anteprima.size();
                schermo = anteprima.screen()->availableGeometry().size();
                // Only buttons that can be seen, are enabled and carry an action are expected to
                // take the focus. They are known by tooltip, so two with the same text would fail
                // the test: raggiunti holds each text once.
                for (QToolButton* pulsante : anteprima.findChildren<QToolButton*>())
                    if (pulsante->isVisibleTo(&anteprima) && pulsante->isEnabled() && pulsante->defaultAction())
                        pulsanti << pulsante->defaultAction()->toolTip();
                // Other widgets may take the focus between the buttons, so up to three presses per
                // button are allowed: 12 buttons give at most 36. The focus is looked at before
                // each Tab, so the button focused at the start counts too.
                for (int i = 0; i < 3 * pulsanti.size() && raggiunti.size() < pulsanti.size(); ++i) {
                    auto* pulsante = qobject_cast<QToolButton*>(QApplication::focusWidget());
                    if (pulsante && pulsante->defaultAction()
                        && !raggiunti.contains(pulsante->defaultAction()->toolTip()))
                        raggiunti << pulsante->defaultAction()->toolTip();
                    premi(Qt::Key_Tab);
                }
                quandoAppare<QFileDialog>([&](QFileDialog& dialogo) {
                    // The name field is found by the object name it has in Qt's own file dialog; a
                    // native dialog would have no such child.
                    proposto = dialogo.directory().filePath(dialogo.findChild<QLineEdit*>("fileNameEdit")->text());
                    for (QPushButton* pulsante : dialogo.findChildren<QPushButton*>())
                        testiSalva << pulsante->text();
                    dialogo.reject();
                });
                premi(Qt::Key_S, Qt::ControlModifier);
                // Needed between the two shortcuts: the file dialog has just closed, and Ctrl+P
                // must reach the preview.
                riattivaModale();
                quandoAppare<QPrintDialog>([&](QPrintDialog& dialogo) {
                    titoloStampa = dialogo.windowTitle();
                    dialogo.reject();
                });
                premi(Qt::Key_P, Qt::ControlModifier);
                anteprima.reject();
            });
            // Two Enters accept the proposed desk and the proposed date; the second opens the
            // preview.
            premi(Qt::Key_Return);
            premi(Qt::Key_Return);
        });
        premi(Qt::Key_G);
        // Tab order and the order of findChildren need not agree, so both lists are sorted and
        // only their contents compared.
        raggiunti.sort();
        pulsanti.sort();
        QCOMPARE(raggiunti, pulsanti);
        const QString giorno = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(QFileInfo(proposto).fileName(), "Giornale cassa 1 " + giorno + ".pdf");
        QVERIFY2(QFileInfo(proposto).dir().exists(), qPrintable(proposto));
        // The button text may carry the mark of its keyboard shortcut, so both spellings are
        // accepted.
        QVERIFY2(testiSalva.contains("&Salva") || testiSalva.contains("Salva"), qPrintable(testiSalva.join('|')));
        QVERIFY2(testiSalva.contains("Annulla"), qPrintable(testiSalva.join('|')));
        QCOMPARE(titoloStampa, "Stampa");
        // Strictly smaller than the free area of the screen in both directions, measured while the
        // preview was open.
        QVERIFY2(dimensioni.width() < schermo.width() && dimensioni.height() < schermo.height(),
            qPrintable(QStringLiteral("%1x%2 su %3x%4")
                           .arg(dimensioni.width())
                           .arg(dimensioni.height())
                           .arg(schermo.width())
                           .arg(schermo.height())));
    }
};

// The engine named here reaches the constructor, so the whole set of tests runs once for each of
// the two engines.
ORVANE_TEST_WITH(GiornaleTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(GiornaleTest, postgres, Engine::Postgres)

#include "tst_Giornale.moc"
