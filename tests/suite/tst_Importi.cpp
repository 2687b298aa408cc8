/*
 * Checks the rounding of amounts to two decimals and the building of a fixed-width description.
 * Both are plain functions without shared state, so each row stands alone. The rounding rows
 * centre on values whose binary form lies slightly off the decimal that was written, because the
 * decimal text must decide.
 */
#include "TestRegistry.h"

#include "suite/Arrotonda.h"
#include "suite/NomeAccAdd.h"

#include <QTest>

#include <cmath>

class TestImporti : public QObject {
    Q_OBJECT

private slots:
    void arrotondaRoundsTheDecimalText_data();
    void arrotondaRoundsTheDecimalText();
    void nomeAccAddIsAlwaysThirtyCharacters_data();
    void nomeAccAddIsAlwaysThirtyCharacters();
};

void TestImporti::arrotondaRoundsTheDecimalText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rounded");

    QTest::newRow("1234.567: no thousands separator gets in the way") << 1234.567 << 1234.57;
    // Stored as 2.67499999999999982..., written with 15 digits as 2.67500000000000.
    QTest::newRow("2.675 rounds up on its 15-digit text") << 2.675 << 2.68;
    // The nearest double lies just below 1.005, so rounding the binary value would give 1.00.
    QTest::newRow("1.005 rounds up on its 15-digit text") << 1.005 << 1.01;
    QTest::newRow("half away from zero: -2.675") << -2.675 << -2.68;
    // 0.125 is exact in binary, so this is a true tie. Rounding half to even would give 0.12.
    QTest::newRow("exact half: 0.125") << 0.125 << 0.13;
    QTest::newRow("exact half, negative: -0.125") << -0.125 << -0.13;
    QTest::newRow("below half: 0.12499") << 0.12499 << 0.12;
    // Both decimals are 9, so rounding up carries through them into the units.
    QTest::newRow("carry into the units: 99.995") << 99.995 << 100.0;
    QTest::newRow("sum with binary noise: 0.1 + 0.2") << 0.1 + 0.2 << 0.3;
    QTest::newRow("half a cent: 0.005") << 0.005 << 0.01;
    QTest::newRow("under half a cent: 0.0049") << 0.0049 << 0.0;
    QTest::newRow("tiny: 0.0005") << 0.0005 << 0.0;
    // Rounding -0.004 could leave a negative zero; the expected value is a positive one.
    QTest::newRow("negative rounding to zero is zero") << -0.004 << 0.0;
    // The amount has 16 significant digits. Written with 15 it is already 1234567890123.46, with
    // two decimals.
    QTest::newRow("15 significant digits at most") << 1234567890123.456 << 1234567890123.46;
    QTest::newRow("zero") << 0.0 << 0.0;
}

void TestImporti::arrotondaRoundsTheDecimalText()
{
    QFETCH(double, amount);
    QFETCH(double, rounded);

    const double result = orvane::Arrotonda(amount);
    // Exact comparison, sign of zero included: QCOMPARE on doubles would be fuzzy.
    QCOMPARE(QString::number(result, 'g', 17), QString::number(rounded, 'g', 17));
    // 0.0 and -0.0 compare equal, so only the sign bit tells them apart.
    QCOMPARE(std::signbit(result), std::signbit(rounded));
}

void TestImporti::nomeAccAddIsAlwaysThirtyCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    // The suffix takes 9 characters, which leaves 21 for the name: 21 + 9 = 30.
    QTest::newRow("empty") << "" << QString(21, QLatin1Char(' ')) + "(Acc/Add)";
    QTest::newRow("20 characters: one space") << "ROSSI MARIO AGENTE 1"
                                              << "ROSSI MARIO AGENTE 1 (Acc/Add)";
    QTest::newRow("21 characters: no space") << "ROSSI MARIO AGENTE 12"
                                             << "ROSSI MARIO AGENTE 12(Acc/Add)";
    // The name is cut at 21 characters, so this row and the one before give the same description.
    QTest::newRow("25 characters: first 21") << "ROSSI MARIO AGENTE 123456"
                                             << "ROSSI MARIO AGENTE 12(Acc/Add)";
    // 7 letters and 14 spaces fill the 21 places before the suffix.
    QTest::newRow("short name padded") << "Bianchi"
                                       << "Bianchi              (Acc/Add)";
}

void TestImporti::nomeAccAddIsAlwaysThirtyCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, description);

    QCOMPARE(orvane::NomeAccAdd(name), description);
}

ORVANE_TEST(TestImporti)

#include "tst_Importi.moc"
