/*
 * Shows a table as a block of like panels, one row each: the current panel's fields follow the
 * table live, the others display values read for them. Movements from keys, wheel, clicks and
 * scroll bar run through perform, which holds back redraws with m_busy until the operation is
 * over; changes made elsewhere redraw through the table's signals. An operation leaves the table
 * on its row and m_current on the wanted panel, then layout assigns rows to panels and showPanel
 * applies them. m_count and m_rowNumber serve the scroll bar, with -1 for unknown.
 */
#include "fields/TSWDBCtrlGrid.h"

#include "fields/FieldLink.h"

#include "archive/Field.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/Messaggi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace orvane {

TSWDBCtrlGrid::TSWDBCtrlGrid(QWidget* parent)
    : QFrame(parent)
    , m_area(new QWidget(this))
    , m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::TabFocus);
    // Dragging the bar must not take the focus out of the field being typed in.
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // At this signal the slider position is already the new one while the bar's value is still the
    // old, hence sliderPosition.
    connect(m_scrollBar, &QScrollBar::actionTriggered, this,
        [this] { perform([this] { scrollTo(m_scrollBar->sliderPosition()); }); });
    connect(qApp, &QApplication::focusChanged, this, &TSWDBCtrlGrid::focusChanged);
    placePanels();
}

TSWDBCtrlGrid::~TSWDBCtrlGrid()
{
    // The base destructors remove the child widgets and can move the focus; by then the members
    // focusChanged reads are gone.
    disconnect(qApp, &QApplication::focusChanged, this, &TSWDBCtrlGrid::focusChanged);
}

Table* TSWDBCtrlGrid::table() const
{
    return m_table;
}

void TSWDBCtrlGrid::setTable(Table* table)
{
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    forgetRowNumbers();
    if (m_table) {
        // The grid's own operations keep m_rowNumber up to date themselves. A move made by
        // anything else leaves it unknown, to be asked of the table again.
        connect(m_table, &Table::currentChanged, this, [this] {
            if (!m_busy)
                m_rowNumber = -1;
            tableChanged();
        });
        connect(m_table, &Table::stateChanged, this, &TSWDBCtrlGrid::tableChanged);
        connect(m_table, &Table::rowsChanged, this, [this] {
            // Lets moveRecords tell a new row that was stored from one that was dropped without
            // changing the table.
            m_rowsChanged = true;
            forgetRowNumbers();
            tableChanged();
        });
    }
    for (Panel& panel : m_panels)
        bindPanel(panel);
    showRowsReportingErrors();
}

void TSWDBCtrlGrid::setPanelBuilder(PanelBuilder builder)
{
    m_builder = std::move(builder);
    buildPanels();
}

void TSWDBCtrlGrid::setRowCount(int rows)
{
    // At least one row and one column, so the panel count used by layout and the page keys is
    // never zero.
    m_rowCount = std::max(1, rows);
    buildPanels();
}

void TSWDBCtrlGrid::setColCount(int columns)
{
    m_colCount = std::max(1, columns);
    buildPanels();
}

void TSWDBCtrlGrid::setPanelHeight(int height)
{
    m_panelHeight = std::max(1, height);
    placePanels();
}

void TSWDBCtrlGrid::setPanelWidth(int width)
{
    m_panelWidth = std::max(1, width);
    placePanels();
}

void TSWDBCtrlGrid::setEditMode(bool on)
{
    // Set before the focus moves: focusInEvent reads it, and with the old value it would hand the
    // focus straight back to a field when edit mode is switched off.
    m_editMode = on;
    const bool fieldFocused = panelOf(QApplication::focusWidget()) >= 0;
    if (!on && fieldFocused) {
        setFocus(Qt::OtherFocusReason);
    } else if (on && hasFocus()) {
        if (QWidget* first = m_panels.empty() ? nullptr : tabStop(m_panels[size_t(m_current)], -1, true))
            first->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* TSWDBCtrlGrid::panel(int index) const
{
    return index >= 0 && index < int(m_panels.size()) ? m_panels[size_t(index)].frame : nullptr;
}

QWidget* TSWDBCtrlGrid::fieldControl(const QString& fieldName) const
{
    if (m_panels.empty())
        return nullptr;
    // Looks in the current panel, so the answer changes as the current row moves to another panel.
    // The control is the link's parent, because buildPanels takes links that are direct children
    // of their widget.
    for (FieldLink* link : m_panels[size_t(m_current)].links) {
        if (link->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return qobject_cast<QWidget*>(link->parent());
    }
    return nullptr;
}

// ---- panels

void TSWDBCtrlGrid::buildPanels()
{
    // Deleting a frame takes its fields and links with it, so pointers obtained from panel or
    // fieldControl end here.
    for (Panel& panel : m_panels)
        delete panel.frame;
    m_panels.clear();
    m_current = 0;
    if (!m_builder)
        return;
    for (int i = 0; i < panelCount(); ++i) {
        Panel panel;
        panel.frame = new QFrame(m_area);
        panel.frame->setAutoFillBackground(true);
        m_builder(*panel.frame);
        panel.frame->installEventFilter(this);
        // The focus policies are noted as the builder set them, because showPanel later switches
        // them off in panels that are not current. The filter on each widget brings its keys,
        // clicks and wheel turns to the grid.
        for (QWidget* widget : panel.frame->findChildren<QWidget*>()) {
            panel.widgets.push_back(widget);
            panel.policies.push_back(widget->focusPolicy());
            widget->installEventFilter(this);
            if (auto* link = widget->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
                panel.links.push_back(link);
        }
        bindPanel(panel);
        m_panels.push_back(std::move(panel));
    }
    placePanels();
    showRowsReportingErrors();
}

void TSWDBCtrlGrid::placePanels()
{
    for (int i = 0; i < int(m_panels.size()); ++i)
        m_panels[size_t(i)].frame->setGeometry(
            (i % m_colCount) * m_panelWidth, (i / m_colCount) * m_panelHeight, m_panelWidth, m_panelHeight);
    const int width = m_colCount * m_panelWidth;
    const int height = m_rowCount * m_panelHeight;
    const int frame = frameWidth();
    m_area->setGeometry(frame, frame, width, height);
    const int barWidth = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(frame + width, frame, barWidth, height);
    setFixedSize(width + barWidth + 2 * frame, height + 2 * frame);
}

void TSWDBCtrlGrid::bindPanel(Panel& panel)
{
    for (FieldLink* link : panel.links)
        link->setTable(m_table);
}

int TSWDBCtrlGrid::panelOf(const QWidget* widget) const
{
    // The frame itself counts as part of its panel; a null widget gives -1.
    for (int i = 0; widget && i < int(m_panels.size()); ++i) {
        const QFrame* frame = m_panels[size_t(i)].frame;
        if (frame == widget || frame->isAncestorOf(widget))
            return i;
    }
    return -1;
}

int TSWDBCtrlGrid::widgetIndex(const Panel& panel, const QWidget* widget) const
{
    const auto found = std::find(panel.widgets.begin(), panel.widgets.end(), widget);
    return found == panel.widgets.end() ? -1 : int(found - panel.widgets.begin());
}

// The next field Tab reaches after (or before) the widget at position from;
// from -1 gives the first or last field of the panel.
QWidget* TSWDBCtrlGrid::tabStop(const Panel& panel, int from, bool forward) const
{
    const int count = int(panel.widgets.size());
    int i = from < 0 ? (forward ? 0 : count - 1) : from + (forward ? 1 : -1);
    for (; i >= 0 && i < count; i += forward ? 1 : -1) {
        QWidget* widget = panel.widgets[size_t(i)];
        // Uses the noted policies, since the widget's own may be switched off. Visibility is
        // judged relative to the frame, so a field still counts while its panel is hidden.
        if ((panel.policies[size_t(i)] & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(panel.frame))
            return widget;
    }
    return nullptr;
}

bool TSWDBCtrlGrid::isInside(const QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

QWidget* TSWDBCtrlGrid::outsideNeighbour(bool forward) const
{
    // The focus chain is a ring that includes the grid's own fields. The walk skips those and ends
    // back at the grid, with null when nothing else in the window can take the focus.
    QWidget* candidate = forward ? nextInFocusChain() : previousInFocusChain();
    while (candidate && candidate != this) {
        if (!isInside(candidate) && candidate->window() == window() && candidate->isEnabled() && candidate->isVisible()
            && (candidate->focusPolicy() & Qt::TabFocus))
            return candidate;
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    }
    return nullptr;
}

// ---- keys and mouse

bool TSWDBCtrlGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key a field did not take goes on to its parents: it was handled already.
        return watched == QApplication::focusWidget() && handleKey(*static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return clickPanel(widget);
    // Taken here so that the wheel moves through the rows instead of acting on the field under the
    // pointer.
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    default:
        return false;
    }
}

void TSWDBCtrlGrid::keyPressEvent(QKeyEvent* event)
{
    // A key the filter has seen and left to a field may come up here as well; without the focus
    // test it would be handled twice.
    if (!hasFocus() || !handleKey(*event))
        QFrame::keyPressEvent(event);
}

void TSWDBCtrlGrid::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    if (!m_editMode || m_panels.empty())
        return;
    // Coming in by Shift+Tab starts at the last field of the current panel, otherwise at the
    // first.
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    if (QWidget* field = tabStop(m_panels[size_t(m_current)], -1, !backwards))
        field->setFocus(event->reason());
}

void TSWDBCtrlGrid::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units, and turning up is positive: 240 gives 2 steps, moving two rows
    // back.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        perform([this, steps] { moveRecords(-steps); });
    event->accept();
}

bool TSWDBCtrlGrid::handleKey(QKeyEvent& event)
{
    // The screen's handler comes first and also runs when the table is closed; true from it ends
    // the key.
    if (m_onKeyDown && m_onKeyDown(event))
        return true;
    if (!tableOpen())
        return false;
    // Keypad keys carry a modifier of their own, which would otherwise make their arrows and Enter
    // count as modified.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    // Moving keys act only without modifiers: with them they belong to the field.
    const auto move = [this, plain](const std::function<void()>& operation) {
        if (plain)
            perform(operation);
        // A plain moving key is used up even if the move was refused, so the field does not act on
        // it too.
        return plain;
    };
    const int page = panelCount();
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return move([this] { moveRecords(-1); });
    case Qt::Key_Down:
    case Qt::Key_Right:
        return move([this] { moveRecords(1); });
    case Qt::Key_PageUp:
        return move([this, page] { movePage(-page); });
    case Qt::Key_PageDown:
        return move([this, page] { movePage(page); });
    case Qt::Key_Home:
        return move([this] { toFirst(); });
    case Qt::Key_End:
        return move([this] { toLast(); });
    case Qt::Key_Insert:
        // Insert alone starts the row before the current one, Ctrl+Insert at the end of the table.
        if (!m_allowInsert || (!plain && modifiers != Qt::ControlModifier))
            return false;
        perform([this, plain] { startNewRow(!plain); });
        setEditMode(true);
        return true;
    case Qt::Key_Delete:
        // Deleting a row needs Ctrl; plain Delete stays with the field for its text.
        if (!m_allowDelete || modifiers != Qt::ControlModifier)
            return false;
        perform([this] { deleteRecord(); });
        return true;
    case Qt::Key_Escape:
        perform([this] { cancelRecord(); });
        return true;
    case Qt::Key_F2:
        if (!m_tastiFunzione)
            return false;
        setEditMode(!m_editMode);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain)
            return moveField(QApplication::focusWidget(), true);
        if (event.key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier)
            return moveField(QApplication::focusWidget(), false);
        return false;
    // Shift+Tab commonly arrives as this key of its own, not as Tab with a modifier.
    case Qt::Key_Backtab:
        return moveField(QApplication::focusWidget(), false);
    default:
        return false;
    }
}

// A click on a panel other than the current one moves to its row, and into
// the field clicked.
bool TSWDBCtrlGrid::clickPanel(QWidget* widget)
{
    const int index = panelOf(widget);
    if (index < 0 || index == m_current || !tableOpen())
        return false;
    const int position = widgetIndex(m_panels[size_t(index)], widget);
    // Panels show consecutive rows, so their distance is the distance in rows: from panel 1 to
    // panel 4 is three rows down.
    perform([this, index] { moveRecords(index - m_current); });
    // The clicked field gets the focus if its panel really became current; a refused move or a
    // shift of the rows can leave another one there. The press itself is used up.
    if (index == m_current && position >= 0 && (m_panels[size_t(index)].policies[size_t(position)] & Qt::ClickFocus))
        widget->setFocus(Qt::MouseFocusReason);
    return true;
}

// ---- moving through the table

// Runs a grid operation on the table and shows the rows once it is done. A
// refused operation (a value a field cannot hold, a key already stored) is
// reported with the storage layer's message; the row stays as it was.
bool TSWDBCtrlGrid::perform(const std::function<void()>& operation)
{
    // An operation started from within another, say by a rule of the table, is turned away: the
    // outer one still has to settle m_current.
    if (!tableOpen() || m_busy)
        return false;
    m_busy = true;
    m_rowsChanged = false;
    QString failure;
    try {
        operation();
    } catch (const StorageError& error) {
        failure = error.message();
    }
    // Cleared on the failure path too, or the grid would stay deaf to keys and table changes. The
    // rows are redrawn after a refusal as well, since the operation may have got part of the way.
    m_busy = false;
    showRowsReportingErrors();
    if (failure.isEmpty())
        return true;
    MostraErrore(failure);
    return false;
}

// Stores or drops the row being left. True when a rule of the table started
// a new row once the old one was stored: that row is where any move ends.
bool TSWDBCtrlGrid::settle()
{
    // Each move calls settle first. After true the caller must return at once, or it would move
    // away from the row just started.
    m_table->checkBrowseMode();
    if (m_table->state() == Table::State::Insert) {
        m_newRowPlace = NewRowPlace::AtEnd;
        return true;
    }
    m_newRowPlace.reset();
    return false;
}

void TSWDBCtrlGrid::moveRecords(int delta, bool* moved)
{
    // Both are read before settle, which changes the table's state and clears m_newRowPlace.
    const bool wasNew = m_table->state() == Table::State::Insert;
    const std::optional<NewRowPlace> place = m_newRowPlace;
    int panelAfter = m_current;
    if (settle()) {
        if (moved)
            *moved = true;
        return;
    }
    // A new row dropped unchanged leaves the panels as they were before it.
    if (wasNew && !m_rowsChanged) {
        // Dropping a new row at the end already puts the table on the row above it. With the new
        // row in panel 2, Up gives panel 1 and a delta of 0. A row inserted before another gives
        // way to that one, so there Down is the step already made.
        if (place.value_or(NewRowPlace::AtEnd) == NewRowPlace::AtEnd) {
            --panelAfter;
            if (delta < 0)
                ++delta;
        } else if (delta > 0) {
            --delta;
        }
    }
    // The result is the number of rows really moved, without sign, and falls short at either end
    // of the table.
    const int rows = delta == 0 ? 0 : m_table->moveBy(delta);
    // May point past the panels for a moment: Down from panel 3 of 4 gives 4, which layout brings
    // back to 3, and the rows appear to scroll up.
    m_current = panelAfter + (delta < 0 ? -rows : rows);
    if (m_rowNumber > 0)
        m_rowNumber += delta < 0 ? -rows : rows;
    // Dropping a new row counts as a move even when no further row was reached, so moveField stays
    // in the grid.
    if (moved)
        *moved = wasNew || rows != 0;
}

// A page moves the rows under the panels: the current row stays on the
// same panel.
void TSWDBCtrlGrid::movePage(int delta)
{
    const int panel = m_current;
    moveRecords(delta);
    // If storing the old row started a new one, m_current is left for layout to place.
    if (m_table->state() != Table::State::Insert)
        m_current = panel;
}

void TSWDBCtrlGrid::toFirst()
{
    if (settle())
        return;
    m_table->first();
    m_current = 0;
    m_rowNumber = 1;
}

void TSWDBCtrlGrid::toLast()
{
    if (settle())
        return;
    m_table->last();
    m_current = panelCount() - 1;
    // If the count is still unknown this passes on the -1, and countRows fills in both later.
    m_rowNumber = m_count;
}

void TSWDBCtrlGrid::scrollTo(int position)
{
    if (settle())
        return;
    // The bar counts from 0, record numbers from 1. m_current is kept, so the row reached appears
    // in the same panel where the rows around it allow.
    m_table->setRecNo(position + 1);
    m_rowNumber = -1;
}

void TSWDBCtrlGrid::startNewRow(bool atEnd)
{
    if (settle())
        return;
    // In an empty table there is no row to insert before. The place is noted because layout and
    // moveRecords treat the two kinds of new row differently.
    if (atEnd || m_table->isEmpty()) {
        m_table->append();
        m_newRowPlace = NewRowPlace::AtEnd;
    } else {
        m_table->insert();
        m_newRowPlace = NewRowPlace::BeforeCurrent;
    }
}

void TSWDBCtrlGrid::deleteRecord()
{
    m_table->remove();
}

void TSWDBCtrlGrid::cancelRecord()
{
    if (m_table->state() != Table::State::Browse)
        m_table->cancel();
}

// Tab, Enter and Shift+Tab. From the last field of a panel the field is
// left first, so its leaving steps see the row it belongs to; then the row
// is stored and the next one shown. With no row to go to, the focus leaves
// the grid.
bool TSWDBCtrlGrid::moveField(QWidget* from, bool forward)
{
    const int panelIndex = panelOf(from);
    // With the focus on the grid itself there is no panel, so the key is left to the default
    // handling.
    if (panelIndex < 0 || panelIndex != m_current)
        return false;
    const Panel& live = m_panels[size_t(panelIndex)];
    if (QWidget* next = tabStop(live, widgetIndex(live, from), forward)) {
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // The focus is briefly nowhere or on its way; entered and exited wait until it has settled,
    // and are judged once at the end.
    m_holdFocusSignals = true;
    // Runs the field's leaving steps. If one of them puts the focus somewhere, back in the field
    // for instance, the row is not left.
    from->clearFocus();
    if (!QApplication::focusWidget()) {
        bool moved = false;
        const bool done = perform([this, forward, &moved] { moveRecords(forward ? 1 : -1, &moved); });
        // A rule run by the move may have chosen a focus of its own, which is respected. Otherwise
        // a refusal returns to the field left, a move goes to the first or last field of the new
        // row, and no move goes outside the grid. With no such target the old field gets it back.
        if (!QApplication::focusWidget()) {
            QWidget* target = !done ? from
                : moved             ? tabStop(m_panels[size_t(m_current)], -1, forward)
                                    : outsideNeighbour(forward);
            (target ? target : from)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
    }
    m_holdFocusSignals = false;
    focusChanged(nullptr, QApplication::focusWidget());
    return true;
}

// ---- showing the rows

bool TSWDBCtrlGrid::tableOpen() const
{
    return m_table && m_table->isOpen();
}

void TSWDBCtrlGrid::tableChanged()
{
    // During an operation the table may signal several times; perform redraws once at its end.
    if (!m_busy)
        showRowsReportingErrors();
}

void TSWDBCtrlGrid::showRowsReportingErrors()
{
    try {
        showRows();
    } catch (const StorageError& error) {
        MostraErrore(error.message());
    }
}

// The rows the panels show, read by key around the table's current row: no
// read grows with the table or with the row's place in it.
TSWDBCtrlGrid::Layout TSWDBCtrlGrid::layout()
{
    const int count = panelCount();
    Layout shown;
    shown.rows.resize(size_t(count));
    if (!tableOpen())
        return shown;
    const bool inserting = m_table->state() == Table::State::Insert;
    // A new row the grid did not start itself has no noted place and is shown at the end.
    if (inserting && m_newRowPlace != NewRowPlace::BeforeCurrent) {
        // With 4 panels and 10 rows, rows 8 to 10 take panels 0 to 2 and the new row panel 3. With
        // a single row stored, the new one is in panel 1.
        std::vector<QVector<QVariant>> above = m_table->readRows(0, count - 1, true);
        shown.current = int(above.size());
        for (size_t i = 0; i < above.size(); ++i)
            shown.rows[i] = std::move(above[i]);
        return shown;
    }
    if (!inserting)
        m_newRowPlace.reset();
    // One panel fewer than the grid has, on both sides, is enough wherever the current row ends
    // up.
    Table::RowsAround around = m_table->readRowsAround(count - 1, count - 1);
    if (around.current < 0)
        return shown;
    const int before = around.current;
    const int after = int(around.rows.size()) - 1 - before;
    // The current panel cannot be lower than the rows above it can fill: with one row before it,
    // panel 3 becomes 1. At the other end, with 4 panels, three rows before and none after, panel
    // 1 becomes 3.
    int current = std::min(std::clamp(m_current, 0, count - 1), before);
    // Near the end the rows move down so that the panels stay full; a new
    // row goes above the row it was started on, which moves down a panel.
    if (!inserting && current + 1 + after < count)
        current = std::min(before, count - 1 - after);
    const int firstRow = before - current;
    for (int i = 0; i < count; ++i) {
        // While inserting before a row, panels below the new one take the row one place earlier.
        // With two rows before and the new row in panel 2, panel 3 shows row 2 of those read, the
        // one it was started on.
        const int row = firstRow + i - (inserting && i > current ? 1 : 0);
        if (i != current && row < int(around.rows.size()))
            shown.rows[size_t(i)] = std::move(around.rows[size_t(row)]);
    }
    shown.current = current;
    return shown;
}

void TSWDBCtrlGrid::showRows()
{
    if (m_panels.empty())
        return;
    // The focused field is noted by its position in the panel, so the same field of the new
    // current panel can take over.
    QWidget* focused = QApplication::focusWidget();
    const int focusedPanel = panelOf(focused);
    const int focusedWidget = focusedPanel >= 0 ? widgetIndex(m_panels[size_t(focusedPanel)], focused) : -1;

    const Layout shown = layout();
    m_current = shown.current;
    // The current panel is shown first so that its fields can take the focus, and the focus moves
    // before the other panels are updated: hiding the panel that holds it would throw it out of
    // the grid.
    showPanel(m_current, shown);
    if (focusedPanel >= 0 && focusedPanel != m_current && focusedWidget >= 0)
        moveFocusQuietly(m_panels[size_t(m_current)].widgets[size_t(focusedWidget)]);
    for (int i = 0; i < int(m_panels.size()); ++i) {
        if (i != m_current)
            showPanel(i, shown);
    }
    updateScrollBar();
}

void TSWDBCtrlGrid::showPanel(int index, const Layout& shown)
{
    Panel& panel = m_panels[size_t(index)];
    const bool live = index == shown.current;
    const std::optional<QVector<QVariant>>& row = shown.rows[size_t(index)];
    // The current panel stays visible without a row, so an empty table still shows one.
    panel.frame->setVisible(live || row.has_value());
    // The current row's panel stands out, raised.
    panel.frame->setFrameStyle(live ? QFrame::Panel | QFrame::Raised : QFrame::Box | QFrame::Plain);
    panel.frame->setLineWidth(live ? 2 : 1);
    for (size_t i = 0; i < panel.widgets.size(); ++i)
        panel.widgets[i]->setFocusPolicy(live ? panel.policies[i] : Qt::NoFocus);
    for (FieldLink* link : panel.links) {
        if (live) {
            if (!link->followsTable())
                link->followTable();
            continue;
        }
        // A field name the table does not have shows as an empty value.
        const Field* field = row && m_table ? m_table->findField(link->fieldName()) : nullptr;
        link->showRowValue(field ? row->value(field->index()) : QVariant());
    }
}

void TSWDBCtrlGrid::moveFocusQuietly(QWidget* target)
{
    // Links of all panels are marked, because the field losing the focus and the one gaining it
    // sit in different panels.
    for (Panel& panel : m_panels) {
        for (FieldLink* link : panel.links)
            link->setQuiet(true);
    }
    target->setFocus(Qt::OtherFocusReason);
    // A line edit does not select its text for this focus reason, as it does for Tab.
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
    for (Panel& panel : m_panels) {
        for (FieldLink* link : panel.links)
            link->setQuiet(false);
    }
}

void TSWDBCtrlGrid::forgetRowNumbers()
{
    m_count = -1;
    m_rowNumber = -1;
}

// The scroll bar shows the current row among the table's rows. Both numbers
// are kept as the grid moves; when a change elsewhere made them unknown they
// are counted once the change is shown, not while a key waits for it.
void TSWDBCtrlGrid::updateScrollBar()
{
    if (!tableOpen()) {
        m_scrollBar->setRange(0, 0);
        return;
    }
    const bool inserting = m_table->state() == Table::State::Insert;
    // The pending flag lets many redraws in a row share one count. A new row has no number yet, so
    // while inserting just a missing total asks for a count.
    if ((m_count < 0 || (m_rowNumber < 0 && !inserting)) && !m_countPending) {
        m_countPending = true;
        QTimer::singleShot(0, this, &TSWDBCtrlGrid::countRows);
    }
    const QSignalBlocker blocker(m_scrollBar);
    if (m_count >= 0)
        m_scrollBar->setRange(0, std::max(0, m_count - 1));
    m_scrollBar->setPageStep(panelCount());
    // Row 1 is position 0; during an insert the slider stays where it was.
    if (m_rowNumber > 0 && !inserting)
        m_scrollBar->setValue(m_rowNumber - 1);
}

void TSWDBCtrlGrid::countRows()
{
    m_countPending = false;
    if (!tableOpen() || m_busy)
        return;
    try {
        if (m_count < 0)
            m_count = m_table->recordCount();
        // At the end of a table with rows the number is the total, so the table need not work it
        // out.
        if (m_rowNumber < 0 && m_table->state() != Table::State::Insert)
            m_rowNumber = m_table->eof() && !m_table->isEmpty() ? m_count : m_table->recNo();
    } catch (const StorageError& error) {
        MostraErrore(error.message());
        // Leaves without updating the bar: with the numbers still unknown that would queue another
        // count, and the same error would come back over and over.
        return;
    }
    updateScrollBar();
}

void TSWDBCtrlGrid::focusChanged(QWidget* old, QWidget* now)
{
    Q_UNUSED(old);
    // No focus at all, or focus in another window such as a dialog, does not count as leaving.
    // m_inside then makes entered and exited alternate, however often the focus moves between
    // fields.
    if (m_holdFocusSignals || !now || now->window() != window())
        return;
    const bool inside = isInside(now);
    if (inside == m_inside)
        return;
    m_inside = inside;
    if (inside)
        emit entered();
    else
        emit exited();
}

} // namespace orvane
