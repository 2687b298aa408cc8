/*
 * Checks the status bar on real widgets: how its four panels share the width, what the clock says
 * and which click asks for help. Every test builds its own bar, so no state passes from one data
 * row to the next. Where the width counts, the bar is fixed at 800 pixels, and text widths are
 * measured with the bar's own font, so the expected numbers hold whatever font is installed.
 */
#include "TestRegistry.h"

#include "suite/BarraDiStato.h"

#include <QSignalSpy>
#include <QTest>

using orvane::BarraDiStato;

class TestBarraDiStato : public QObject {
    Q_OBJECT

private slots:
    void dimensionaWidensNarrowPanelsAndGivesTheRestToTheClock_data();
    void dimensionaWidensNarrowPanelsAndGivesTheRestToTheClock();
    void theClockIsNeverCutByLongTexts_data();
    void theClockIsNeverCutByLongTexts();
    void aggiornaOrologioWritesCapitalisedDateAndTime_data();
    void aggiornaOrologioWritesCapitalisedDateAndTime();
    void leftClickOnHelpPanelAsksForHelp_data();
    void leftClickOnHelpPanelAsksForHelp();
};

void TestBarraDiStato::dimensionaWidensNarrowPanelsAndGivesTheRestToTheClock_data()
{
    QTest::addColumn<int>("agencyOverText");
    QTest::addColumn<int>("deskOverText");

    // The -1 covers the edge of the rule: a panel one pixel too narrow is widened just like one 40
    // pixels too narrow.
    QTest::newRow("both narrower than their text") << -40 << -1;
    // An offset of 0 must leave the width alone, so the widening starts strictly below the text
    // width.
    QTest::newRow("both exactly as wide as their text") << 0 << 0;
    QTest::newRow("both wider than their text") << 60 << 10;
    QTest::newRow("only the desk panel narrower") << 5 << -20;
}

// Widths are set relative to the text width: a negative offset makes a panel narrower than its text.
void TestBarraDiStato::dimensionaWidensNarrowPanelsAndGivesTheRestToTheClock()
{
    QFETCH(int, agencyOverText);
    QFETCH(int, deskOverText);

    BarraDiStato bar;
    bar.resize(800, bar.sizeHint().height());
    bar.setPanelText(BarraDiStato::Agency, QStringLiteral("AGENZIA GENERALE DI PROVA"));
    bar.setPanelText(BarraDiStato::Desk, QStringLiteral("Cassa 4 - 07/03/2026"));
    const int agencyText = bar.fontMetrics().horizontalAdvance(bar.panelText(BarraDiStato::Agency));
    const int deskText = bar.fontMetrics().horizontalAdvance(bar.panelText(BarraDiStato::Desk));
    bar.setPanelWidth(BarraDiStato::Agency, agencyText + agencyOverText);
    bar.setPanelWidth(BarraDiStato::Desk, deskText + deskOverText);

    // Texts and widths have to be set before this call, because the result depends on how the two
    // compare.
    orvane::DimensionaBarraDiStato(bar);

    // A panel that was too narrow ends at its text width plus 35, and a wide enough one keeps its
    // width. With a text of 200 pixels, offset -40 turns 160 into 235, while offset 60 stays at
    // 260.
    const int agency = agencyOverText < 0 ? agencyText + 35 : agencyText + agencyOverText;
    const int desk = deskOverText < 0 ? deskText + 35 : deskText + deskOverText;
    QCOMPARE(bar.panelWidth(BarraDiStato::Agency), agency);
    QCOMPARE(bar.panelWidth(BarraDiStato::Desk), desk);
    QCOMPARE(bar.panelAlignment(BarraDiStato::Agency), Qt::AlignCenter);
    QCOMPARE(bar.panelAlignment(BarraDiStato::Desk), Qt::AlignCenter);
    // The clock has no width of its own in the expectation: it takes what is left of the 800
    // pixels after the other three panels.
    QCOMPARE(bar.panelWidth(BarraDiStato::Clock), 800 - agency - desk - bar.panelWidth(BarraDiStato::Help));
    const QRect help = bar.panelGeometry(BarraDiStato::Help);
    QCOMPARE(help.left(), agency + desk + bar.panelWidth(BarraDiStato::Clock));
    // QRect::right() is left + width - 1, so a panel that ends flush with an 800 pixel bar reports
    // 799.
    QCOMPARE(help.right(), 799);
}

void TestBarraDiStato::theClockIsNeverCutByLongTexts_data()
{
    QTest::addColumn<QString>("agency");
    QTest::addColumn<QString>("desk");
    QTest::addColumn<bool>("deskWhole");

    const QString wide = QString(30, QLatin1Char('W'));
    // Only the agency is too long here, so the desk text must come through whole; in the next row
    // both have to give way.
    QTest::newRow("30 wide letters of agency") << wide << "Cassa 4 - 07/03/2026" << true;
    QTest::newRow("agency and desk both too long") << wide << wide << false;
}

// The longest clock text of the year stays whole beside any agency and desk
// text; what does not fit of those is cut with an ellipsis, never the time.
void TestBarraDiStato::theClockIsNeverCutByLongTexts()
{
    QFETCH(QString, agency);
    QFETCH(QString, desk);
    QFETCH(bool, deskWhole);

    BarraDiStato bar;
    bar.resize(800, bar.sizeHint().height());
    bar.setPanelText(BarraDiStato::Agency, agency);
    bar.setPanelText(BarraDiStato::Desk, desk);
    orvane::DimensionaBarraDiStato(bar);
    // The weekday is part of the clock text, so with the current year the exact wording depends on
    // when the test runs. This is why the text is read back from the bar and not written out here.
    orvane::AggiornaOrologio(bar, QDateTime(QDate(QDate::currentDate().year(), 9, 23), QTime(23, 58, 58)));

    const QString clock = bar.panelText(BarraDiStato::Clock);
    QCOMPARE(bar.panelShownText(BarraDiStato::Clock), clock);
    // Strictly greater: the panel must leave some room beyond the text, not merely fit it.
    QVERIFY(bar.panelWidth(BarraDiStato::Clock) > bar.fontMetrics().horizontalAdvance(clock));
    // U+2026 is the single ellipsis character, not three dots. The agency text is too long in both
    // rows, so it must end with it in both.
    QVERIFY(bar.panelShownText(BarraDiStato::Agency).endsWith(QChar(0x2026)));
    QCOMPARE(bar.panelShownText(BarraDiStato::Desk) == desk, deskWhole);
    // Shortening affects only what is shown; the stored text stays complete and can be shown whole
    // again when there is room.
    QCOMPARE(bar.panelText(BarraDiStato::Agency), agency);
    // Cutting texts must not push a panel out of the bar: the four widths still add up to 800.
    QCOMPARE(bar.panelWidth(BarraDiStato::Agency) + bar.panelWidth(BarraDiStato::Desk)
            + bar.panelWidth(BarraDiStato::Clock) + bar.panelWidth(BarraDiStato::Help),
        800);
}

void TestBarraDiStato::aggiornaOrologioWritesCapitalisedDateAndTime_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");

    // The expected text starts with a space, capitalises weekday and month, and separates the
    // parts of the time with dots.
    QTest::newRow("Sunday night") << QDateTime(QDate(2026, 12, 13), QTime(3, 15, 22))
                                  << " Domenica 13 Dicembre 2026 ... 03.15.22";
    // Only the time is padded: 9:05:07 becomes 09.05.07, while the first of the month stays a
    // plain 1.
    QTest::newRow("single digits are padded")
        << QDateTime(QDate(2026, 4, 1), QTime(9, 5, 7)) << " Mercoledì 1 Aprile 2026 ... 09.05.07";
    QTest::newRow("last second of the day")
        << QDateTime(QDate(2027, 1, 4), QTime(23, 59, 59)) << " Lunedì 4 Gennaio 2027 ... 23.59.59";
}

void TestBarraDiStato::aggiornaOrologioWritesCapitalisedDateAndTime()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, text);

    BarraDiStato bar;
    orvane::AggiornaOrologio(bar, now);
    QCOMPARE(bar.panelText(BarraDiStato::Clock), text);
}

void TestBarraDiStato::leftClickOnHelpPanelAsksForHelp_data()
{
    QTest::addColumn<BarraDiStato::Panel>("panel");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("requests");

    // Only the left button on the help panel may raise the signal. The other rows change either
    // the button or the panel, one at a time.
    QTest::newRow("left click on Aiuto") << BarraDiStato::Help << Qt::LeftButton << 1;
    QTest::newRow("right click on Aiuto") << BarraDiStato::Help << Qt::RightButton << 0;
    QTest::newRow("left click on the clock") << BarraDiStato::Clock << Qt::LeftButton << 0;
    QTest::newRow("left click on the agency") << BarraDiStato::Agency << Qt::LeftButton << 0;
}

void TestBarraDiStato::leftClickOnHelpPanelAsksForHelp()
{
    QFETCH(BarraDiStato::Panel, panel);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, requests);

    BarraDiStato bar;
    bar.resize(800, bar.sizeHint().height());
    bar.show();
    // childAt() skips hidden children, so the bar has to be on screen and laid out before panels
    // are looked up by position.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QPoint helpCentre = bar.panelGeometry(BarraDiStato::Help).center();
    QCOMPARE(bar.panelText(BarraDiStato::Help), QStringLiteral("Aiuto"));
    QCOMPARE(bar.childAt(helpCentre)->cursor().shape(), Qt::WhatsThisCursor);

    // The spy records only what is emitted after it is connected, so it must exist before the
    // click.
    QSignalSpy help(&bar, &BarraDiStato::helpRequested);
    // The click goes to the child widget under the centre of the panel, as a real mouse press
    // would. Sending it to the bar itself would not pass through the panel.
    QTest::mouseClick(bar.childAt(bar.panelGeometry(panel).center()), button);
    QCOMPARE(help.size(), requests);
}

ORVANE_TEST(TestBarraDiStato)

#include "tst_BarraDiStato.moc"
