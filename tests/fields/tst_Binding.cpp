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

#include <memory>

using namespace orvane;
using orvane::test::Engine;
using orvane::test::TestArchive;

// Data-aware fields over a real work table: they show the current row,
// follow it, put it in edit when the operator types and write what was
// typed through the field's typed-text rule.
class BindingTest : public QObject {
    Q_OBJECT

private:
    const QLocale m_locale;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<Table> m_colonne;
    std::unique_ptr<QWidget> m_window;
    TZrDBEdit* m_entrata = nullptr;
    DBEntryEdit* m_uscita = nullptr;
    DBEntryEdit* m_descrizione = nullptr;
    TZrDBDateEdit* m_data = nullptr;
    TZrDBRadioGroup* m_visualizzazione = nullptr;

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
        return m_colonne->readRows(row, 1).at(0).value(m_colonne->fieldByName(field).index());
    }

    void typeOver(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private slots:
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
        QVERIFY(test::showActive(*m_window));
    }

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
        QCOMPARE(m_entrata->text(), QString());
        QCOMPARE(m_descrizione->text(), QStringLiteral("SECONDA"));
        QCOMPARE(m_visualizzazione->itemIndex(), 0);
        m_colonne->edit();
        m_colonne->fieldByName("Visualizzazione").setValue(7);
        QCOMPARE(m_visualizzazione->itemIndex(), -1);
        m_colonne->cancel();
        m_colonne->close();
        QCOMPARE(m_descrizione->text(), QString());
        QTest::keyClicks(m_descrizione, "X");
        QCOMPARE(m_descrizione->text(), QString());
    }

    void typingEditsTheRowAndLeavingWritesIt()
    {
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
        typeOver(m_entrata, "\b");
        QTest::keyClick(m_entrata, Qt::Key_Tab);
        QVERIFY(!m_colonne->fieldByName("ColonnaEntrata").isNull());
        QCOMPARE(m_colonne->fieldByName("ColonnaEntrata").asFloat(), 0.0);
    }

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
        typeOver(m_descrizione, "nuova");
        if (moveOn)
            m_colonne->next();
        else
            m_colonne->post();
        QCOMPARE(stored(0, "ColonnaEntrata").toDouble(), 7.0);
        QCOMPARE(stored(0, "DescrizioneOperazione").toString(), QStringLiteral("NUOVA"));
    }

    void aValueTheFieldCannotHoldIsRefused()
    {
        RecordingMessages messages;
        m_entrata->setCaption("Entrata €");
        typeOver(m_entrata, "1-2");
        QTest::keyClick(m_entrata, Qt::Key_Tab);
        QCOMPARE(messages.texts(), QStringList { "Entrata €: importo non valido '1-2'" });
        QCOMPARE(messages.messages().at(0).caption, QStringLiteral("Errore"));
        QVERIFY(m_entrata->hasFocus());
        QCOMPARE(m_entrata->selectedText(), QStringLiteral("1-2"));
        QCOMPARE(m_colonne->state(), Table::State::Edit);

        m_descrizione->setFocus();
        QVERIFY(m_entrata->hasFocus());
        // Whoever stores the row gets the operator's text; the storage
        // layer's own message stays with it.
        try {
            m_colonne->post();
            QFAIL("the row was stored");
        } catch (const FieldEntryError& error) {
            QCOMPARE(error.message(), QStringLiteral("Entrata €: importo non valido '1-2'"));
            QCOMPARE(error.storageMessage(),
                QStringLiteral("'1-2' non è un valore valido per il campo ColonnaEntrata della tabella ColonneTmp"));
        }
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
        QTest::newRow("a second separator is refused") << true << "12,5"
                                                       << ",.9"
                                                       << "12,59";
        QTest::newRow("a point becomes the decimal comma") << true << "12"
                                                           << ".5"
                                                           << "12,5";
        QTest::newRow("letters are no number") << true << ""
                                               << "1a2"
                                               << "12";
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
        LineEdit* edit = suiteField ? static_cast<LineEdit*>(m_entrata) : m_uscita;
        typeOver(edit, before);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), after);
    }

    // A typed amount is read with the system's decimal separator only, and
    // takes no more decimals than its pattern shows.
    void amountsAsTheSystemReadsThem_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("message");
        const QVariant refused;
        QTest::newRow("comma: 1.500 is no number") << "it_IT"
                                                   << "#,##0.00"
                                                   << "1.500" << refused << "Entrata €: importo non valido '1.500'";
        QTest::newRow("comma: 1.50 is no number") << "it_IT"
                                                  << "#,##0.00"
                                                  << "1.50" << refused << "Entrata €: importo non valido '1.50'";
        QTest::newRow("comma: 1500,25") << "it_IT"
                                        << "#,##0.00"
                                        << "1500,25" << QVariant(1500.25) << "";
        QTest::newRow("comma: three decimals in euro")
            << "it_IT"
            << "#,##0.00"
            << "1,234" << refused << "Entrata €: importo non valido '1,234' (al massimo 2 decimali)";
        QTest::newRow("comma: trailing zeros are no decimals") << "it_IT"
                                                               << "#,##0.00"
                                                               << "2,500" << QVariant(2.5) << "";
        QTest::newRow("comma: lire are whole")
            << "it_IT"
            << "#,###"
            << "1000,5" << refused << "Entrata €: importo non valido '1000,5' (senza decimali)";
        QTest::newRow("point: 1,500 is no number") << "en_US"
                                                   << "#,##0.00"
                                                   << "1,500" << refused << "Entrata €: importo non valido '1,500'";
        QTest::newRow("point: 1.5") << "en_US"
                                    << "#,##0.00"
                                    << "1.5" << QVariant(1.5) << "";
        QTest::newRow("point: three decimals in euro")
            << "en_US"
            << "#,##0.00"
            << "0.125" << refused << "Entrata €: importo non valido '0.125' (al massimo 2 decimali)";
    }

    void amountsAsTheSystemReadsThem()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, message);
        QLocale::setDefault(QLocale(locale));
        RecordingMessages messages;
        m_entrata->setCaption("Entrata €");
        m_entrata->setDisplayFormat(pattern);
        // Pasted: the field's own filter would turn a typed point into the
        // decimal comma.
        QApplication::clipboard()->setText(typed);
        typeOver(m_entrata, "");
        QTest::sendKeyEvent(
            QTest::Click, QApplication::focusWidget(), Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        QCOMPARE(m_entrata->text(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList { message });
        QCOMPARE(m_entrata->hasFocus(), !stored.isValid());
        QCOMPARE(m_colonne->fieldByName("ColonnaEntrata").asFloat(), stored.isValid() ? stored.toDouble() : 1234.5);
    }

    void textFieldsTakeTheirWidth()
    {
        typeOver(m_descrizione, QString(35, QLatin1Char('a')));
        QCOMPARE(m_descrizione->text(), QString(30, QLatin1Char('A')));
        QTest::keyClick(m_descrizione, Qt::Key_Tab);
        QCOMPARE(m_colonne->fieldByName("DescrizioneOperazione").asString(), QString(30, QLatin1Char('A')));
    }

    void dateFieldsCompleteAndStoreTheDate()
    {
        const QDate today = QDate::currentDate();
        typeOver(m_data, "1503");
        QTest::keyClick(m_data, Qt::Key_Tab);
        QCOMPARE(m_colonne->fieldByName("DataRegistrazione").asDate(), QDate(today.year(), 3, 15));

        m_colonne->append();
        m_data->setFocus();
        QTest::keyClick(m_data, Qt::Key_Tab);
        QCOMPARE(m_colonne->fieldByName("DataRegistrazione").asDate(), today);
        QCOMPARE(m_colonne->state(), Table::State::Insert);
    }

    void choosingAButtonWritesItsValue()
    {
        QRadioButton* no = m_visualizzazione->findChildren<QRadioButton*>().at(0);
        QTest::mouseClick(no, Qt::LeftButton, {}, QPoint(6, no->height() / 2));
        QCOMPARE(m_colonne->state(), Table::State::Edit);
        QCOMPARE(m_colonne->fieldByName("Visualizzazione").asInteger(), 0);
        QCOMPARE(m_visualizzazione->itemIndex(), 0);
    }
};

ORVANE_TEST(BindingTest)

#include "tst_Binding.moc"
