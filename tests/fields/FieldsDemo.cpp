/*
 * Builds one window that sets the data-entry widgets side by side over two tables, one of bank
 * rows and one of reasons. The builder opens and fills the tables first, then hands them to the
 * grid, the list and the radio group, so these start on a current row. The small functions before
 * it each fill one table or prepare one kind of widget, and the builder only places the results in
 * a layout of three columns. Tables and widgets get the window as parent, so they live as long as
 * the window the caller receives.
 */
#include "FieldsDemo.h"

#include "fields/DBEntryEdit.h"
#include "fields/EntryEdit.h"
#include "fields/LookupGrid.h"
#include "fields/NamedColors.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrBlinkLabel.h"
#include "fields/TZrColorBtn.h"
#include "fields/TZrDBDateEdit.h"
#include "fields/TZrDBEdit.h"
#include "fields/TZrDBRadioGroup.h"
#include "fields/TZrDateEdit.h"
#include "fields/TZrEdit.h"
#include "fields/TZrVersionCaptionForm.h"

#include "archive/Aliases.h"
#include "archive/Table.h"

#include <QGridLayout>
#include <QLabel>

namespace orvane::test {

namespace {

void fillBankRows(Table& banche)
{
    // Rows already present are left alone, so building the window twice over one session adds no
    // duplicates.
    if (!banche.isEmpty())
        return;
    const char* accounts[] = { "000012345678", "000087654321", "000011223344", "000055667788", "000099887766" };
    double amount = 150.25;
    for (const char* account : accounts) {
        banche.append();
        banche.fieldByName("NumeroCC").setValue(account);
        banche.fieldByName("Ragioneria").setValue(1);
        banche.fieldByName("ABICAB").setValue("0306909400");
        banche.fieldByName("DataValuta").setValue(QDate(2026, 3, 15));
        banche.fieldByName("ContanteEuro").setValue(amount);
        banche.post();
        // The factor spreads the amounts over several widths: 150.25, then 1126.875, 8451.5625,
        // 63386.71875 and 475400.390625, so the display pattern is seen with and without a
        // thousands separator.
        amount *= 7.5;
    }
    // Appending leaves the table on the last row added; this brings it back to the top.
    banche.first();
}

void fillReasons(Table& causali)
{
    if (!causali.isEmpty())
        return;
    for (int i = 1; i <= 40; ++i) {
        causali.append();
        // The number is padded to two digits, so 1 gives MO01 and 40 gives MO40, and the codes
        // sort as text in the order of their numbers.
        causali.fieldByName("Causale").setValue(QStringLiteral("MO%1").arg(i, 2, 10, QLatin1Char('0')));
        causali.fieldByName("Descrizione").setValue(QStringLiteral("CAUSALE DI PROVA NUMERO %1").arg(i));
        causali.post();
    }
    causali.first();
}

// Changes one role in a copy of the widget's palette and sets the copy back, so the other colours
// stay as they were.
void paintYellow(QWidget& widget)
{
    QPalette yellow = widget.palette();
    yellow.setColor(QPalette::WindowText, QColor(colors::yellow));
    widget.setPalette(yellow);
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    paintYellow(*label);
    return label;
}

TSWDBCtrlGrid* bankGrid(Table& banche, QWidget* parent)
{
    auto* grid = new TSWDBCtrlGrid(parent);
    grid->setRowCount(4);
    grid->setPanelWidth(560);
    grid->setPanelHeight(34);
    grid->setTastiFunzione(false);
    grid->setAllowDelete(false);
    // The fields name only their column here; the table reaches them through the grid, which gets
    // it in setTable() below. The lambda captures nothing, so it does not depend on when the grid
    // calls it.
    grid->setPanelBuilder([](QWidget& panel) {
        auto* numero = new DBEntryEdit(&panel);
        numero->setDataField("NumeroCC");
        numero->setCharCase(LineEdit::CharCase::UpperCase);
        // Positions are worked out by hand for a panel of 560 by 34. Each control starts 6 after
        // the end of the one before (6 + 160 + 6 = 172), and the last ends at 552. A wider field
        // means moving those after it and checking setPanelWidth().
        numero->setGeometry(6, 6, 160, 22);
        auto* ragioneria = new DBEntryEdit(&panel);
        ragioneria->setDataField("Ragioneria");
        // With click focus only, Tab passes over this field while the mouse can still enter it.
        ragioneria->setFocusPolicy(Qt::ClickFocus);
        ragioneria->setGeometry(172, 6, 30, 22);
        auto* valuta = new TZrDBDateEdit(&panel);
        valuta->setDataField("DataValuta");
        valuta->setGeometry(208, 6, 100, 22);
        auto* contabile = new TZrDBDateEdit(&panel);
        contabile->setDataField("DataEC");
        contabile->setGeometry(314, 6, 100, 22);
        auto* importo = new TZrDBEdit(&panel);
        importo->setDataField("ContanteEuro");
        importo->setDisplayFormat("#,##0.00");
        importo->setAlignment(Qt::AlignRight);
        importo->setFocusedColor(QColor(colors::white));
        importo->setFocusedFontColor(QColor(colors::red));
        importo->setGeometry(420, 6, 110, 22);
        auto* euro = new QLabel(QStringLiteral("€"), &panel);
        euro->setGeometry(536, 6, 16, 22);
        paintYellow(*euro);
    });
    grid->setTable(&banche);
    return grid;
}

LookupGrid* reasonList(Table& causali, QWidget* parent)
{
    auto* list = new LookupGrid(parent);
    list->setColumns({ { "Causale", "Cod.", 60, Qt::AlignLeft, Qt::AlignCenter, QColor(229, 229, 229) },
        { "Descrizione", "Descrizione", 404 } });
    // Colours go in pairs: numbers 1 and 2 are grey, 3 and 4 light blue, 5 and 6 grey again.
    list->setRowColor(
        [](int number) { return number % 4 == 1 || number % 4 == 2 ? QColor(224, 224, 224) : QColor(210, 210, 255); });
    list->setHighlightColors(QColor(), QColor(colors::navy));
    list->setTable(&causali);
    return list;
}

} // namespace

// The window is returned hidden and belongs to the caller, who shows it.
std::unique_ptr<QWidget> buildFieldsDemo(Session& session)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle("Vellor");
    window->setAutoFillBackground(true);
    QPalette navy = window->palette();
    navy.setColor(QPalette::Window, QColor(colors::navy));
    window->setPalette(navy);

    auto* banche = new Table(session, aliasTelmarLocale, "FinanziarioTmp.DB", window.get());
    // The table must be open before the fill function asks whether it is empty and appends to it.
    banche->open();
    fillBankRows(*banche);
    auto* causali = new Table(session, aliasTelmar, "CausaliMastrino.DB", window.get());
    causali->open();
    fillReasons(*causali);

    auto* layout = new QGridLayout(window.get());
    layout->addWidget(caption("VELLOR", window.get()), 0, 0, 1, 2);
    auto* state = new TZrBlinkLabel(window.get());
    state->setText("MODIFICA");
    QPalette white = state->palette();
    white.setColor(QPalette::WindowText, QColor(colors::white));
    state->setPalette(white);
    state->setActive(true);
    layout->addWidget(state, 0, 2);

    layout->addWidget(caption("Polizza", window.get()), 1, 0);
    auto* polizza = new TZrEdit(window.get());
    // The demo program looks up its second argument with findChild(), so this name lets the focus
    // start here.
    polizza->setObjectName("polizza");
    polizza->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    polizza->setMaxLength(8);
    polizza->setText("12345678");
    layout->addWidget(polizza, 1, 1);
    layout->addWidget(caption("Descrizione", window.get()), 2, 0);
    auto* descrizione = new EntryEdit(window.get());
    descrizione->setCharCase(LineEdit::CharCase::UpperCase);
    descrizione->setText("SALDO ANTICIPI");
    layout->addWidget(descrizione, 2, 1);
    layout->addWidget(caption("Data", window.get()), 3, 0);
    auto* data = new TZrDateEdit(window.get());
    data->setDate(QDate(2026, 3, 15));
    layout->addWidget(data, 3, 1);

    auto* trasferito = new TZrDBRadioGroup(window.get());
    trasferito->setTitle("Trasferito");
    paintYellow(*trasferito);
    trasferito->setItems({ "&NO", "&SI'" });
    // Values match the items by position: the first button stands for 0, the second for 1. The
    // rows filled above hold 1 in Ragioneria, which selects the second.
    trasferito->setValues({ "0", "1" });
    trasferito->setColumns(2);
    trasferito->bind(*banche, "Ragioneria");
    // Spans layout rows 1 to 3, beside the three single edits.
    layout->addWidget(trasferito, 1, 2, 3, 1);

    layout->addWidget(caption("C/C BANCARI", window.get()), 4, 0);
    layout->addWidget(bankGrid(*banche, window.get()), 5, 0, 1, 3);
    layout->addWidget(caption("Ricerca Causali Mastrino", window.get()), 6, 0, 1, 2);
    auto* list = reasonList(*causali, window.get());
    list->setMinimumHeight(160);
    layout->addWidget(list, 7, 0, 1, 3);
    auto* uscita = new TZrColorBtn("&Uscita", window.get());
    uscita->setColor(QColor(colors::silver));
    layout->addWidget(uscita, 8, 2);

    auto* versione = new TZrVersionCaptionForm(window.get());
    versione->setInfoPrefix("Vers.");
    versione->setShowParentheses(true);
    // Comes last, so the prefix and the parentheses are already set when it runs.
    versione->apply();
    return window;
}

} // namespace orvane::test
