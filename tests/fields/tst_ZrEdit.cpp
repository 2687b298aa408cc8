/*
 * Sends keys to the plain edit fields and compares the text that gets through, then moves the
 * focus around and compares the colours. The filter is tested from a table of kinds, locales and
 * starting texts; other tests add the screen's own key handler, which runs after the filter. The
 * typing tests need no window, since the keys go straight to the field, while those about focus
 * and Ctrl+A put one on screen first.
 */
#include "FieldsTesting.h"
#include "TestRegistry.h"

#include "fields/EntryEdit.h"
#include "fields/NamedColors.h"
#include "fields/TZrEdit.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace orvane;
using orvane::test::ScopedLocale;
using Tipo = TZrEdit::TTipiEdit;

// The plain entry fields: what they let through as the operator types, and
// the colours they take while they have the focus.
class ZrEditTest : public QObject {
    Q_OBJECT

private slots:
    void typingIsFilteredByTipoEdit_data()
    {
        // before is set as text, so it does not pass through the filter; typed then goes in key by
        // key at its end.
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");

        const QLocale italian(QLocale::Italian, QLocale::Italy);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("Stringa takes any character") << Tipo::Stringa << italian << ""
                                                     << "a-,.-b 7"
                                                     << "a-,.-b 7";
        // Of "-12-a3,.4" the second minus, the letter and both separators are refused one by one,
        // and the keys after them still arrive.
        QTest::newRow("Intero takes digits and one minus") << Tipo::Intero << italian << ""
                                                           << "-12-a3,.4"
                                                           << "-1234";
        QTest::newRow("Intero without a minus has no limit") << Tipo::Intero << italian << ""
                                                             << "12345678901234"
                                                             << "12345678901234";
        // The eleven include the minus: ten digits follow it and 1234 is dropped. Without a minus,
        // as in the row above, fourteen digits pass.
        QTest::newRow("Intero stops at eleven once a minus is typed") << Tipo::Intero << italian << ""
                                                                      << "-12345678901234"
                                                                      << "-1234567890";
        // The limit looks at the text already there: -5 takes two places, so only nine of the
        // eleven digits typed fit.
        QTest::newRow("Intero stops at eleven with a minus already there") << Tipo::Intero << italian << "-5"
                                                                           << "12345678901"
                                                                           << "-5123456789";
        // Backspace reaches the filter as a character too, and must pass: 123 becomes 1, then 14.
        QTest::newRow("Intero takes Backspace") << Tipo::Intero << italian << "123"
                                                << "\b\b4"
                                                << "14";
        QTest::newRow("Reale refuses both separators after a comma") << Tipo::Reale << italian << "12,5"
                                                                     << ",.3"
                                                                     << "12,53";
        QTest::newRow("Reale refuses both separators after a point") << Tipo::Reale << english << "12.5"
                                                                     << ",.3"
                                                                     << "12.53";
        // Either separator key is accepted and written as the locale's own, so the operator may
        // use whichever is at hand.
        QTest::newRow("Reale writes a point as the Italian comma") << Tipo::Reale << italian << "12"
                                                                   << ".5"
                                                                   << "12,5";
        QTest::newRow("Reale writes a comma as the English point") << Tipo::Reale << english << "12"
                                                                   << ",5"
                                                                   << "12.5";
        QTest::newRow("Reale refuses letters, blanks and a second minus") << Tipo::Reale << italian << ""
                                                                          << "-1 a-2"
                                                                          << "-12";
    }

    void typingIsFilteredByTipoEdit()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QLocale, locale);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        // Made before the field and destroyed after it, so the locale holds for the field's whole
        // life.
        ScopedLocale scoped(locale);
        TZrEdit edit;
        edit.setTipoEdit(tipo);
        edit.setText(before);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), after);
    }

    void theScreenSeesEachCharacterAfterTheFilter()
    {
        TZrEdit edit;
        edit.setTipoEdit(Tipo::Reale);
        edit.setCharCase(LineEdit::CharCase::UpperCase);
        QString seen;
        // The handler gets the character by reference, already filtered: it may change it, and a
        // null one is not typed.
        edit.setOnKeyPress([&](QChar& character) {
            seen += character.isNull() ? QChar('#') : character;
            if (character == QLatin1Char('9'))
                character = QChar();
        });
        // 1 passes; x was refused by the filter and arrives as null, noted as #; the point arrives
        // already turned into a comma; 9 is seen but then nulled by the handler. So seen is "1#,9"
        // and the text "1,". No locale is set here, so the comma is that of the run's default
        // locale.
        QTest::keyClicks(&edit, "1x.9");
        QCOMPARE(seen, QStringLiteral("1#,9"));
        QCOMPARE(edit.text(), QStringLiteral("1,"));

        TZrEdit codes;
        codes.setCharCase(LineEdit::CharCase::UpperCase);
        QTest::keyClicks(&codes, "mo01");
        QCOMPARE(codes.text(), QStringLiteral("MO01"));
    }

    void focusedColours()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* zr = new TZrEdit;
        auto* entry = new EntryEdit;
        layout->addWidget(zr);
        layout->addWidget(entry);
        const QColor silver(colors::silver);
        // The colour before any focus, and the one to which both fields must return when they lose
        // it.
        QCOMPARE(test::background(*zr), silver);
        QVERIFY(test::showActive(window));
        zr->setFocus();
        QCOMPARE(test::background(*zr), QColor(colors::aqua));
        QCOMPARE(test::textColor(*zr), QColor(colors::black));
        QTest::keyClick(zr, Qt::Key_Tab);
        QVERIFY(entry->hasFocus());
        QCOMPARE(test::background(*zr), silver);
        QCOMPARE(test::background(*entry), QColor(colors::white));
        QCOMPARE(test::textColor(*entry), QColor(colors::red));
        QTest::keyClick(entry, Qt::Key_Backtab);
        QCOMPARE(test::background(*entry), silver);
        QCOMPARE(test::textColor(*entry), QColor(colors::black));

        // Black is no focused colour: the one there was stays.
        zr->setFocusedColor(QColor(colors::black));
        zr->setFocusedFontColor(QColor(colors::black));
        QCOMPARE(zr->focusedColor(), QColor(colors::aqua));
        // A colour other than black does replace the focused one, for background and text alike.
        zr->setFocusedColor(QColor(colors::white));
        zr->setFocusedFontColor(QColor(colors::red));
        // The field must be out of focus before its palette changes, so that yellow counts as its
        // normal colour. With the focus it still turns white, and on leaving it goes back to
        // yellow, not to silver.
        QTest::keyClick(zr, Qt::Key_Tab);
        QPalette yellow = zr->palette();
        yellow.setColor(QPalette::Base, QColor(colors::yellow));
        zr->setPalette(yellow);
        zr->setFocus();
        QCOMPARE(test::background(*zr), QColor(colors::white));
        QCOMPARE(test::textColor(*zr), QColor(colors::red));
        QTest::keyClick(zr, Qt::Key_Tab);
        QCOMPARE(test::background(*zr), QColor(colors::yellow));
    }

    // Ctrl+A selects the whole text in every kind of field, whatever its
    // filter lets through: what is typed next replaces it.
    void ctrlASelectsTheWholeText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "Stringa";
        QTest::newRow("whole number") << "Intero";
        QTest::newRow("decimal") << "Reale";
        QTest::newRow("integer entry") << "EntryIntero";
        // This kind is an Intero field with a key handler of the screen on top, so Ctrl+A has to
        // get past both.
        QTest::newRow("digits-only screen filter") << "SoloCifre";
    }

    void ctrlASelectsTheWholeText()
    {
        QFETCH(QString, kind);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        LineEdit* field = nullptr;
        if (kind == "EntryIntero") {
            auto* entry = new EntryEdit;
            entry->setEditType(EntryEdit::Type::Integer);
            field = entry;
        } else {
            auto* zr = new TZrEdit;
            zr->setTipoEdit(kind == "Reale" ? Tipo::Reale : kind == "Stringa" ? Tipo::Stringa : Tipo::Intero);
            if (kind == "SoloCifre")
                zr->setOnKeyPress([](QChar& character) {
                    // Backspace is a character here as well, so a digits-only handler has to let
                    // it through by name.
                    if (!character.isDigit() && character != QLatin1Char('\b'))
                        character = QChar();
                });
            field = zr;
        }
        layout->addWidget(field);
        QVERIFY(test::showActive(window));
        field->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), "123");
        // If a filter swallowed this key nothing would be selected, and the 4 typed next would
        // make 1234 instead of replacing the text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("123"));
        QTest::keyClicks(QApplication::focusWidget(), "4");
        QCOMPARE(field->text(), QStringLiteral("4"));
    }

    void integerEntryTakesDigitsAndALeadingMinus()
    {
        EntryEdit edit;
        edit.setEditType(EntryEdit::Type::Integer);
        edit.setMaxLength(3);
        // a and the point are refused, the minus too because it is not at the start, and 4 finds
        // the three places already full: 123.
        QTest::keyClicks(&edit, "1a2.3-4");
        QCOMPARE(edit.text(), QStringLiteral("123"));
        edit.clear();
        // -7 fills only two of the three places, so the last minus is refused for its position and
        // not for the length.
        QTest::keyClicks(&edit, "-7-");
        QCOMPARE(edit.text(), QStringLiteral("-7"));
    }
};

ORVANE_TEST(ZrEditTest)

#include "tst_ZrEdit.moc"
