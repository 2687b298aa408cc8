/*
 * Tests the path from raw bytes to cheque codes with no serial port and no dialog. RicevitoreLinee
 * gathers batches of bytes into lines and keeps an unfinished one between calls; DecodificaLinea
 * takes a finished line, without its E, and gives either the codes or a reason for refusal. The
 * two are tested apart, from tables of rows.
 */
#include "TestRegistry.h"

#include "finance/LineaLettore.h"

#include <QTest>

using namespace orvane;

namespace {

using Lotti = QList<QByteArray>;

} // namespace

// The reader's bytes into lines, and a line into the cheque's codes.
class LineaLettoreTest : public QObject {
    Q_OBJECT

private slots:
    // Counting from 0, the number is at 1 to 10, ABI at 12 to 16 and CAB at 17 to 21, so 22
    // characters are needed. The errore column matters for refused lines only; accepted ones carry
    // 0, which is not compared.
    void decodifica_data()
    {
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("abi");
        QTest::addColumn<QString>("cab");
        QTest::addColumn<int>("errore");
        const int corta = int(ErroreLinea::TroppoCorta);
        const int nonNumerica = int(ErroreLinea::NonNumerica);
        QTest::newRow("the reader's line") << QByteArray("A1234567890X0306909400") << true << "1234567890" << "3069"
                                           << "09400" << 0;
        // With an A in second place the positions shift by one.
        QTest::newRow("one extra leading character, A second")
            << QByteArray("?A1234567890X0306909400") << true << "1234567890" << "3069" << "09400" << 0;
        // ABI is cut as a space and 1234, and the leading space is accepted: the result is 1234.
        QTest::newRow("characters after position 22 are not used")
            << QByteArray("B9876543210  1234567891234567") << true << "9876543210" << "1234" << "56789" << 0;
        QTest::newRow("one character short") << QByteArray("A1234567890X030690940") << false << "" << "" << "" << corta;
        // The line has 22 characters, but the shift uses up one and leaves 21.
        QTest::newRow("shift leaves it short") << QByteArray("?A1234567890X030690940") << false << "" << "" << ""
                                               << corta;
        QTest::newRow("empty") << QByteArray() << false << "" << "" << "" << corta;
        QTest::newRow("letter in the cheque number")
            << QByteArray("A12345678Z0X0306909400") << false << "" << "" << "" << nonNumerica;
        QTest::newRow("space in the CAB") << QByteArray("A1234567890X030690 400") << false << "" << "" << ""
                                          << nonNumerica;
        // Seventeen characters plus five odd bytes make exactly 22, so the length passes and the
        // content is what fails.
        QTest::newRow("bytes beyond ASCII") << QByteArray("A1234567890X03069\xff\xfe\x80\x01\x02") << false << ""
                                            << "" << "" << nonNumerica;
    }

    void decodifica()
    {
        QFETCH(QByteArray, linea);
        QFETCH(bool, valida);
        const LetturaAssegno lettura = DecodificaLinea(linea);
        QCOMPARE(lettura.codici.has_value(), valida);
        if (valida) {
            QTEST(lettura.codici->numeroAssegno, "numero");
            QTEST(lettura.codici->abi, "abi");
            QTEST(lettura.codici->cab, "cab");
        } else {
            QTEST(int(lettura.errore), "errore");
        }
    }

    // The iniziata column is what must remain in the receiver after the last batch, when no E has
    // closed it.
    void ricezione_data()
    {
        QTest::addColumn<Lotti>("lotti");
        QTest::addColumn<Lotti>("linee");
        QTest::addColumn<QByteArray>("iniziata");
        QTest::newRow("one line in one batch") << Lotti { "A1234567890X0306909400E" }
                                               << Lotti { "A1234567890X0306909400" } << QByteArray();
        QTest::newRow("split over batches, only E ends it")
            << Lotti { "A12345", "67890X03", "06909400", "E" } << Lotti { "A1234567890X0306909400" } << QByteArray();
        QTest::newRow("CR and LF anywhere") << Lotti { "\r\nA12345\r67890X0\n306909400\r\nE\r\n" }
                                            << Lotti { "A1234567890X0306909400" } << QByteArray();
        // The second batch closes A2 and begins A3: two lines come out and A3 stays pending.
        QTest::newRow("what follows E begins the next line")
            << Lotti { "A1E", "A2EA3" } << Lotti { "A1", "A2" } << QByteArray("A3");
        QTest::newRow("no terminator yet") << Lotti { "A1234" } << Lotti {} << QByteArray("A1234");
        QTest::newRow("lower-case e is a character") << Lotti { "ae" } << Lotti {} << QByteArray("ae");
        // The 40 characters beyond the bound are dropped; they do not become the start of another
        // line, so nothing is pending after the E.
        QTest::newRow("a line beyond the bound is cut")
            << Lotti { QByteArray(RicevitoreLinee::capienza + 40, '7'), "E" }
            << Lotti { QByteArray(RicevitoreLinee::capienza, '7') } << QByteArray();
    }

    void ricezione()
    {
        QFETCH(Lotti, lotti);
        RicevitoreLinee ricevitore;
        Lotti ricevute;
        // One receiver serves the whole row, because a line may begin in one batch and end in a
        // later one.
        for (const QByteArray& lotto : lotti)
            ricevute += ricevitore.ricevi(lotto);
        QTEST(ricevute, "linee");
        QTEST(ricevitore.lineaIniziata(), "iniziata");
    }

    void svuotaDimenticaLaLineaIniziata()
    {
        RicevitoreLinee ricevitore;
        // There is no E here, so the text stays pending. Without svuota it would stand in front of
        // the next line.
        ricevitore.ricevi("G4RB4G3 12");
        ricevitore.svuota();
        QCOMPARE(ricevitore.ricevi("A1234567890X0306909400E"), Lotti { "A1234567890X0306909400" });
    }
};

// Registered without an engine, since no database is involved.
ORVANE_TEST(LineaLettoreTest)
#include "tst_LineaLettore.moc"
