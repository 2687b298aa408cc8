/*
 * Types into fields bound to a table and compares what the field shows, what the current row holds
 * and what the archive has stored. Before each test, and each data row of a test, init() builds a
 * new archive, a table with two rows and a window with five bound fields; cleanup() takes them
 * down. Focus drives most of the checks: a typed amount stays in its field until the focus leaves
 * or the row is stored, and only then reaches the row. That is why the window must be active and
 * typeOver() focuses the field first.
 */
#include "FieldsTesting.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "fields/DBEntryEdit.h"
#include "fields/FieldEntryError.h"
#include "fields/TZrDBDateEdit.h"
#include "fields/TZrDBEdit.h"
#include "fields/TZrDBRadioGroup.h"

#include "archive/Aliases.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/RecordingMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <memory>

using namespace orvane;
using orvane::test::Engine;
using orvane::test::TestArchive;

namespace {

// The cents of an amount the field refuses.
constexpr qint64 refused = std::numeric_limits<qint64>::min();

} // namespace

// Data-aware fields over a real work table: they show the current row,
// follow it, put it in edit when the operator types and write what was
// typed through the field's typed-text rule.
class BindingTest : public QObject {
    Q_OBJECT

private:
    // Holds the default locale as it was when the test object was made; cleanup() puts it back
    // after tests that change it.
    const QLocale m_locale;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<Table> m_colonne;
    std::unique_ptr<QWidget> m_window;
    // The window owns these fields through its layout. The pointers are stale once cleanup() has
    // run, until init() sets them again.
    TZrDBEdit* m_entrata = nullptr;
    DBEntryEdit* m_uscita = nullptr;
    DBEntryEdit* m_descrizione = nullptr;
    TZrDBDateEdit* m_data = nullptr;
    TZrDBRadioGroup* m_visualizzazione = nullptr;

    // Appends and posts one row. An invalid QVariant as entrata leaves the amount null, and
    // ColonnaUscita is not set at all.
    void addRow(const QVariant& entrata, const QString& descrizione, const QDate& data, int visualizzazione)
    {
        m_colonne->append();
        m_colonne->fieldByName("ColonnaEntrata").setValue(entrata);
        m_colonne->fieldByName("DescrizioneOperazione").setValue(descrizione);
        m_colonne->fieldByName("DataRegistrazione").setValue(data);
        m_colonne->fieldByName("Visualizzazione").setValue(visualizzazione);
        m_colonne->post();
    }

    // A field of a stored row, read from the archive.
    QVariant stored(int row, const char* field)
    {
        // Rows count from 0 in the order shown by the table, wherever its current row is. One row
        // is read, hence at(0), and the field's index picks the column. An edit not yet posted
        // does not show here: the refusal test still reads 1234.5 while the row is in edit.
        return m_colonne->readRows(row, 1).at(0).value(m_colonne->fieldByName(field).index());
    }

    // The first key replaces the selected content. With an empty text nothing is typed: the old
    // content stays selected, ready for the next key or paste to replace.
    void typeOver(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private slots:
    // Fields are bound only after the table is open, filled and back on its first row, so each
    // test starts on PRIMA with 1234.5.
    void init()
    {
        m_archive = std::make_unique<TestArchive>(Engine::Sqlite);
        m_colonne = std::make_unique<Table>(m_archive->session(), aliasTelmarLocale, "ColonneTmp.DB");
        m_colonne->open();
        addRow(1234.5, "PRIMA", QDate(2026, 3, 1), 1);
        addRow(QVariant(), "SECONDA", QDate(2026, 3, 2), 0);
        m_colonne->first();

        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        // Made without a parent; addWidget() below gives it to the window, as it does the other
        // fields.
        m_entrata = new TZrDBEdit;
        m_entrata->setDisplayFormat("#,##0.00");
        m_entrata->bind(*m_colonne, "ColonnaEntrata");
        m_uscita = new DBEntryEdit;
        m_uscita->bind(*m_colonne, "ColonnaUscita");
        m_descrizione = new DBEntryEdit;
        m_descrizione->setCharCase(LineEdit::CharCase::UpperCase);
        m_descrizione->bind(*m_colonne, "DescrizioneOperazione");
        m_data = new TZrDBDateEdit;
        m_data->bind(*m_colonne, "DataRegistrazione");
        m_visualizzazione = new TZrDBRadioGroup;
        m_visualizzazione->setItems({ "&NO", "&SI'" });
        m_visualizzazione->setValues({ "0", "1" });
        m_visualizzazione->bind(*m_colonne, "Visualizzazione");
        for (QWidget* widget :
            std::initializer_list<QWidget*> { m_entrata, m_uscita, m_descrizione, m_data, m_visualizzazione })
            layout->addWidget(widget);
        // A failure here skips the test body, whose focus checks would mean nothing in an inactive
        // window.
        QVERIFY(test::showActive(*m_window));
    }

    // Goes in the reverse order of init(): the fields are bound to the table, and the table works
    // through the archive's session. Qt Test runs this after a failed test too, so a changed
    // locale does not leak into the next one.
    void cleanup()
    {
        QLocale::setDefault(m_locale);
        m_window.reset();
        m_colonne.reset();
        m_archive.reset();
    }

    void showsAndFollowsTheCurrentRow()
    {
        // Focused, an amount shows as it is typed; left, with its pattern.
        m_entrata->setFocus();
        QCOMPARE(m_entrata->text(), QStringLiteral("1234,5"));
        m_descrizione->setFocus();
        QCOMPARE(m_entrata->text(), QStringLiteral("1.234,50"));
        QCOMPARE(m_descrizione->text(), QStringLiteral("PRIMA"));
        QCOMPARE(m_data->text(), QStringLiteral("01/03/2026"));
        QCOMPARE(m_visualizzazione->itemIndex(), 1);
        m_colonne->next();
        // A null amount shows as empty text, not as 0,00.
        QCOMPARE(m_entrata->text(), QString());
        QCOMPARE(m_descrizione->text(), QStringLiteral("SECONDA"));
        QCOMPARE(m_visualizzazione->itemIndex(), 0);
        m_colonne->edit();
        // 7 is neither of the group's values, 0 and 1, so no button is selected and the index is
        // -1.
        m_colonne->fieldByName("Visualizzazione").setValue(7);
        QCOMPARE(m_visualizzazione->itemIndex(), -1);
        m_colonne->cancel();
        m_colonne->close();
        QCOMPARE(m_descrizione->text(), QString());
        // With the table closed there is no row to put in edit, so the key leaves no text.
        QTest::keyClicks(m_descrizione, "X");
        QCOMPARE(m_descrizione->text(), QString());
    }

    void typingEditsTheRowAndLeavingWritesIt()
    {
        // The first key already puts the row in edit, but the field keeps 1234.5 until Tab leaves
        // the edit. The point typed here becomes the decimal comma, and the pattern then shows
        // 12,50.
        typeOver(m_entrata, "12.5");
        QCOMPARE(m_colonne->state(), Table::State::Edit);
        QCOMPARE(m_colonne->fieldByName("ColonnaEntrata").asFloat(), 1234.5);
        QTest::keyClick(m_entrata, Qt::Key_Tab);
        QCOMPARE(m_colonne->fieldByName("ColonnaEntrata").asFloat(), 12.5);
        QCOMPARE(m_entrata->text(), QStringLiteral("12,50"));
        m_colonne->post();
        QCOMPARE(stored(0, "ColonnaEntrata").toDouble(), 12.5);

        // An emptied amount goes through the table's typed-text rule.
        m_colonne->setOnSetText("ColonnaEntrata",
            [](Field& field, const QString& text) { field.setValue(text.isEmpty() ? QVariant(0.0) : QVariant(text)); });
        // The backspace deletes the selected 12,50 and leaves the edit empty. On Tab the rule set
        // above receives the empty text and writes 0.0, where the field would otherwise be
        // expected to be null.
        typeOver(m_entrata, "\b");
        QTest::keyClick(m_entrata, Qt::Key_Tab);
        QVERIFY(!m_colonne->fieldByName("ColonnaEntrata").isNull());
        QCOMPARE(m_colonne->fieldByName("ColonnaEntrata").asFloat(), 0.0);
    }

    // Both ways of storing are tried, since next() also posts a row that is in edit.
    void typingNotYetLeftIsStoredWithTheRow_data()
    {
        QTest::addColumn<bool>("moveOn");
        QTest::newRow("the row is stored") << false;
        QTest::newRow("the table moves to the next row") << true;
    }

    void typingNotYetLeftIsStoredWithTheRow()
    {
        QFETCH(bool, moveOn);
        typeOver(m_entrata, "7");
        // Moving the focus here already writes the 7 to its field. Only this text is still pending
        // when the row is stored, so it is the one that storing has to collect, in upper case.
        typeOver(m_descrizione, "nuova");
        if (moveOn)
            m_colonne->next();
        else
            m_colonne->post();
        // Row 0 is named explicitly because next() has moved the table to the second row in one of
        // the two cases.
        QCOMPARE(stored(0, "ColonnaEntrata").toDouble(), 7.0);
        QCOMPARE(stored(0, "DescrizioneOperazione").toString(), QStringLiteral("NUOVA"));
    }

    void aValueTheFieldCannotHoldIsRefused()
    {
        RecordingMessages messages;
        m_entrata->setCaption("Entrata €");
        // Each key is accepted on its own, as digits and a minus can be typed; only the whole text
        // fails to be a number when the field is left.
        typeOver(m_entrata, "1-2");
        QTest::keyClick(m_entrata, Qt::Key_Tab);
        QCOMPARE(messages.texts(), QStringList { "Entrata €: importo non valido '1-2'" });
        QCOMPARE(messages.messages().at(0).caption, QStringLiteral("Errore"));
        // A refusal keeps the focus and selects the text, so the next key replaces it.
        QVERIFY(m_entrata->hasFocus());
        QCOMPARE(m_entrata->selectedText(), QStringLiteral("1-2"));
        QCOMPARE(m_colonne->state(), Table::State::Edit);

        // Moving the focus from code is refused just as Tab is.
        m_descrizione->setFocus();
        QVERIFY(m_entrata->hasFocus());
        // Whoever stores the row gets the operator's text; the storage
        // layer's own message stays with it.
        try {
            // Storing collects the pending text again, so post() must throw and not store the old
            // amount as if nothing had been typed.
            m_colonne->post();
            QFAIL("the row was stored");
        } catch (const FieldEntryError& error) {
            QCOMPARE(error.message(), QStringLiteral("Entrata €: importo non valido '1-2'"));
            QCOMPARE(error.storageMessage(),
                QStringLiteral("'1-2' non è un valore valido per il campo ColonnaEntrata della tabella ColonneTmp"));
        }
        // The failed post loses nothing: the edit still has the typed text and the archive the old
        // 1234.5.
        QCOMPARE(m_entrata->text(), QStringLiteral("1-2"));
        QCOMPARE(stored(0, "ColonnaEntrata").toDouble(), 1234.5);

        typeOver(m_entrata, "3");
        QTest::keyClick(m_entrata, Qt::Key_Tab);
        m_colonne->post();
        QCOMPARE(stored(0, "ColonnaEntrata").toDouble(), 3.0);
    }

    void separatorsAndNumbersAsTyped_data()
    {
        QTest::addColumn<bool>("suiteField");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // The text already has its comma, so both the comma and the point are dropped and only the
        // 9 is added: 12,5 becomes 12,59.
        QTest::newRow("a second separator is refused") << true << "12,5"
                                                       << ",.9"
                                                       << "12,59";
        QTest::newRow("a point becomes the decimal comma") << true << "12"
                                                           << ".5"
                                                           << "12,5";
        QTest::newRow("letters are no number") << true << ""
                                               << "1a2"
                                               << "12";
        // Here the point is dropped without being converted, so 12 followed by .5 gives 125.
        QTest::newRow("the plain field converts no point") << false << "12"
                                                           << ".5"
                                                           << "125";
        QTest::newRow("the plain field takes the comma") << false << "12"
                                                         << ",5"
                                                         << "12,5";
    }

    void separatorsAndNumbersAsTyped()
    {
        QFETCH(bool, suiteField);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        // The two fields have different classes; the cast gives both branches the common LineEdit
        // type.
        LineEdit* edit = suiteField ? static_cast<LineEdit*>(m_entrata) : m_uscita;
        // The starting text is typed as well, so it passes the same key filter and leaves the
        // cursor at its end for the keys that follow.
        typeOver(edit, before);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), after);
    }

    // A typed amount is read with the system's decimal separator only, takes
    // no more decimals than its pattern shows and at most twelve digits, and
    // is written plainly: typed or pasted alike.
    void amountsAsTheSystemReadsThem_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("shown");
        // Whole cents make exact comparison possible: 1500,25 is expected as 150025.
        QTest::addColumn<qint64>("storedCents");
        QTest::addColumn<QString>("message");
        const QString euro = "#,##0.00";
        const QString lire = "#,###";
        const QString euroTooLarge = "Entrata €: importo troppo grande (massimo 999.999.999,99)";
        const auto notValid = [](const QString& text) { return "Entrata €: importo non valido '" + text + "'"; };
        // In this locale the point groups thousands, yet 1.500 is read neither as 1500 nor as 1.5:
        // it is refused and left as entered.
        QTest::newRow("comma: 1.500 is no number") << "it_IT" << euro << true << "1.500" << "1.500" << refused
                                                   << notValid("1.500");
        QTest::newRow("comma: 1.50 is no number") << "it_IT" << euro << true << "1.50" << "1.50" << refused
                                                  << notValid("1.50");
        QTest::newRow("comma: 1500,25") << "it_IT" << euro << true << "1500,25" << "1500,25" << 150025LL << "";
        QTest::newRow("comma: three decimals in euro")
            << "it_IT" << euro << true << "1,234" << "1,234" << refused
            << "Entrata €: importo non valido '1,234' (al massimo 2 decimali)";
        // Decimals are counted without trailing zeros, so 2,500 has one and is stored as 250
        // cents, while 1,234 above has three and is refused.
        QTest::newRow("comma: trailing zeros are no decimals")
            << "it_IT" << euro << true << "2,500" << "2,500" << 250LL << "";
        // This pattern has no decimal part, so a single decimal is already too many.
        QTest::newRow("comma: lire are whole") << "it_IT" << lire << true << "1000,5" << "1000,5" << refused
                                               << "Entrata €: importo non valido '1000,5' (senza decimali)";
        QTest::newRow("point: 1,500 is no number") << "en_US" << euro << true << "1,500" << "1,500" << refused
                                                   << notValid("1,500");
        QTest::newRow("point: 1.5") << "en_US" << euro << true << "1.5" << "1.5" << 150LL << "";
        QTest::newRow("point: three decimals in euro")
            << "en_US" << euro << true << "0.125" << "0.125" << refused
            << "Entrata €: importo non valido '0.125' (al massimo 2 decimali)";
        // The limit in the message is written with the separators of the current locale.
        QTest::newRow("point: too large") << "en_US" << euro << false << "1000000000" << "1000000000" << refused
                                          << "Entrata €: importo troppo grande (massimo 999,999,999.99)";

        QTest::newRow("euro: the largest typed")
            << "it_IT" << euro << false << "999999999,99" << "999999999,99" << 99999999999LL << "";
        QTest::newRow("euro: the largest negative pasted")
            << "it_IT" << euro << true << "-999999999,99" << "-999999999,99" << -99999999999LL << "";
        QTest::newRow("euro: one cent over typed")
            << "it_IT" << euro << false << "1000000000" << "1000000000" << refused << euroTooLarge;
        // Even a number far beyond the limit is reported as too large, not as invalid, and its
        // digits are not cut while typing.
        QTest::newRow("euro: twenty digits typed") << "it_IT" << euro << false << "99999999999999999999"
                                                   << "99999999999999999999" << refused << euroTooLarge;
        QTest::newRow("euro: one cent over negative pasted")
            << "it_IT" << euro << true << "-1000000000" << "-1000000000" << refused << euroTooLarge;
        // Without decimals all twelve digits go to the whole part, against nine plus two in euro.
        // The expected cents are that number times 100.
        QTest::newRow("lire: the largest pasted")
            << "it_IT" << lire << true << "999999999999" << "999999999999" << 99999999999900LL << "";
        QTest::newRow("lire: one lira over typed") << "it_IT" << lire << false << "1000000000000" << "1000000000000"
                                                   << refused
                                                   << "Entrata €: importo troppo grande (massimo 999.999.999.999)";
        // The key filter drops the e, leaving 15, which is 1500 cents. The same text pasted below
        // is not filtered and is refused whole.
        QTest::newRow("an exponent typed is not taken")
            << "it_IT" << euro << false << "1e5" << "15" << 1500LL << "";
        // A general text-to-double conversion can accept forms like these, so they show that the
        // field applies a stricter rule.
        for (const char* text : { "1e5", "1e300", "nan", "inf", "-inf", "+5" })
            QTest::addRow("pasted %s", text) << "it_IT" << euro << true << text << text << refused << notValid(text);
        QTest::newRow("a minus inside typed")
            << "it_IT" << euro << false << "-5-,55" << "-5-,55" << refused << notValid("-5-,55");
    }

    void amountsAsTheSystemReadsThem()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(bool, pasted);
        QFETCH(QString, entered);
        QFETCH(QString, shown);
        QFETCH(qint64, storedCents);
        QFETCH(QString, message);
        // Set before anything is entered, because both the key filter and the reading on exit
        // depend on the decimal separator.
        QLocale::setDefault(QLocale(locale));
        RecordingMessages messages;
        m_entrata->setCaption("Entrata €");
        m_entrata->setDisplayFormat(pattern);
        // Types nothing: it focuses the amount and selects it, so what is entered next replaces
        // it.
        typeOver(m_entrata, "");
        if (pasted) {
            // Pasted: the field's own filter would turn a typed point into
            // the decimal comma.
            QApplication::clipboard()->setText(entered);
            // Ctrl+V is sent with the control character 0x16 as its text, as a real key press
            // would carry it.
            QTest::sendKeyEvent(
                QTest::Click, QApplication::focusWidget(), Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        } else {
            QTest::keyClicks(QApplication::focusWidget(), entered);
        }
        QCOMPARE(m_entrata->text(), shown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList { message });
        const bool wasRefused = storedCents == refused;
        // The focus stays on a refused amount and moves on from an accepted one.
        QCOMPARE(m_entrata->hasFocus(), wasRefused);
        const double value = m_colonne->fieldByName("ColonnaEntrata").asFloat();
        // A refused entry leaves the row with the 1234.5 from init(), hence 123450 cents. Rounding
        // is needed because a decimal amount held as a double may fall just beside the whole cent
        // once multiplied.
        QCOMPARE(std::llround(value * 100), wasRefused ? 123450LL : storedCents);
        if (!wasRefused)
            QCOMPARE(m_entrata->text().startsWith('-'), storedCents < 0);
    }

    void textFieldsTakeTheirWidth()
    {
        // The column holds 30 characters: of the 35 typed the last five are dropped in the edit
        // itself, so the text shown and the value written are the same.
        typeOver(m_descrizione, QString(35, QLatin1Char('a')));
        QCOMPARE(m_descrizione->text(), QString(30, QLatin1Char('A')));
        QTest::keyClick(m_descrizione, Qt::Key_Tab);
        QCOMPARE(m_colonne->fieldByName("DescrizioneOperazione").asString(), QString(30, QLatin1Char('A')));
    }

    void dateFieldsCompleteAndStoreTheDate()
    {
        const QDate today = QDate::currentDate();
        // Day and month alone are enough: 1503 becomes 15 March of the current year.
        typeOver(m_data, "1503");
        QTest::keyClick(m_data, Qt::Key_Tab);
        QCOMPARE(m_colonne->fieldByName("DataRegistrazione").asDate(), QDate(today.year(), 3, 15));

        // The new row has no date yet. Passing through the empty edit with Tab fills in today's
        // date and leaves the row in insert, not posted.
        m_colonne->append();
        m_data->setFocus();
        QTest::keyClick(m_data, Qt::Key_Tab);
        QCOMPARE(m_colonne->fieldByName("DataRegistrazione").asDate(), today);
        QCOMPARE(m_colonne->state(), Table::State::Insert);
    }

    void choosingAButtonWritesItsValue()
    {
        QRadioButton* no = m_visualizzazione->findChildren<QRadioButton*>().at(0);
        // The click lands near the left edge, where the button's indicator is. The middle of a
        // stretched button may lie outside the part that reacts to the mouse.
        QTest::mouseClick(no, Qt::LeftButton, {}, QPoint(6, no->height() / 2));
        QCOMPARE(m_colonne->state(), Table::State::Edit);
        // The first row starts with 1, so 0 proves that the click wrote the value, at once and
        // without the focus leaving the group.
        QCOMPARE(m_colonne->fieldByName("Visualizzazione").asInteger(), 0);
        QCOMPARE(m_visualizzazione->itemIndex(), 0);
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output has to be included after it, as
// done below.
ORVANE_TEST(BindingTest)

#include "tst_Binding.moc"
