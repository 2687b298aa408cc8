#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QScrollBar;

namespace orvane {

class FieldLink;
class Table;

// Grid of row panels over a table object: `RowCount` panels of
// `PanelWidth` by `PanelHeight` (`ColCount` side by side), each showing one
// row with the same fields. The focused panel always shows the table's
// current row and holds the live fields; the others show the rows around it,
// read a screenful at a time without moving the table.
//
// A key pressed in the grid or in one of its fields goes first to the
// screen's key handler, then to the grid: Up/Left and Down/Right move to the
// previous or next row, Page Up/Down by a screenful, Home/End to the first or
// last row; Insert starts a row before the current one and Ctrl+Insert one
// at the end (with `AllowInsert`); Ctrl+Delete deletes the current row (with
// `AllowDelete`); Esc drops the changes of the current row; F2 switches the
// grid's edit mode only with `TastiFunzione`. Tab and Enter go to the next
// field, from the last field of a panel to the first of the next row;
// Shift+Tab goes back the same way. Moving to another row stores the one
// being left. Every other key is left to the field.
class TSWDBCtrlGrid : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int RowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(int ColCount READ colCount WRITE setColCount)
    Q_PROPERTY(int PanelHeight READ panelHeight WRITE setPanelHeight)
    Q_PROPERTY(int PanelWidth READ panelWidth WRITE setPanelWidth)
    Q_PROPERTY(bool AllowInsert READ allowInsert WRITE setAllowInsert)
    Q_PROPERTY(bool AllowDelete READ allowDelete WRITE setAllowDelete)
    Q_PROPERTY(bool TastiFunzione READ tastiFunzione WRITE setTastiFunzione)
    Q_PROPERTY(bool EditMode READ editMode WRITE setEditMode)

public:
    // Builds the fields of one panel; called once for every panel. Data-aware
    // fields are given only their field name: the grid binds them. Fields
    // take the focus in the order they are created.
    using PanelBuilder = std::function<void(QWidget& panel)>;
    // The screen's key handler; true when it took the key.
    using KeyHandler = std::function<bool(QKeyEvent& event)>;

    explicit TSWDBCtrlGrid(QWidget* parent = nullptr);
    ~TSWDBCtrlGrid() override;

    void setTable(Table* table);
    Table* table() const;
    void setPanelBuilder(PanelBuilder builder);
    void setOnKeyDown(KeyHandler handler) { m_onKeyDown = std::move(handler); }

    int rowCount() const { return m_rowCount; }
    void setRowCount(int rows);
    int colCount() const { return m_colCount; }
    void setColCount(int columns);
    int panelHeight() const { return m_panelHeight; }
    void setPanelHeight(int height);
    int panelWidth() const { return m_panelWidth; }
    void setPanelWidth(int width);
    bool allowInsert() const { return m_allowInsert; }
    void setAllowInsert(bool allow) { m_allowInsert = allow; }
    bool allowDelete() const { return m_allowDelete; }
    void setAllowDelete(bool allow) { m_allowDelete = allow; }
    bool tastiFunzione() const { return m_tastiFunzione; }
    void setTastiFunzione(bool on) { m_tastiFunzione = on; }
    // In edit mode the focus is in a field of the current panel; otherwise
    // on the grid itself.
    bool editMode() const { return m_editMode; }
    void setEditMode(bool on);

    int panelCount() const { return m_rowCount * m_colCount; }
    QWidget* panel(int index) const;
    // The panel of the current row, and the control bound to a field in it.
    int currentPanelIndex() const { return m_current; }
    QWidget* currentPanel() const { return panel(m_current); }
    QWidget* fieldControl(const QString& fieldName) const;

signals:
    // The focus came into the grid from elsewhere in its window, or left it.
    void entered();
    void exited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Panel {
        QFrame* frame = nullptr;
        std::vector<QWidget*> widgets; // every widget of the panel, in creation order
        std::vector<Qt::FocusPolicy> policies;
        std::vector<FieldLink*> links;
    };
    enum class NewRowPlace { AtEnd, BeforeCurrent };
    struct Layout {
        int current = 0;
        std::vector<std::optional<QVector<QVariant>>> rows;
    };

    void buildPanels();
    void placePanels();
    void bindPanel(Panel& panel);
    int panelOf(const QWidget* widget) const;
    int widgetIndex(const Panel& panel, const QWidget* widget) const;
    QWidget* tabStop(const Panel& panel, int from, bool forward) const;
    QWidget* outsideNeighbour(bool forward) const;
    bool isInside(const QWidget* widget) const;

    bool handleKey(QKeyEvent& event);
    bool perform(const std::function<void()>& operation);
    bool settle();
    void moveRecords(int delta, bool* moved = nullptr);
    void movePage(int delta);
    void toFirst();
    void toLast();
    void startNewRow(bool atEnd);
    void deleteRecord();
    void cancelRecord();
    bool moveField(QWidget* from, bool forward);
    bool clickPanel(QWidget* widget);
    void scrollTo(int position);

    bool tableOpen() const;
    void tableChanged();
    void showRows();
    void showRowsReportingErrors();
    Layout layout();
    void showPanel(int index, const Layout& layout);
    void moveFocusQuietly(QWidget* target);
    void forgetRowNumbers();
    void updateScrollBar();
    void countRows();
    void focusChanged(QWidget* old, QWidget* now);

    QPointer<Table> m_table;
    PanelBuilder m_builder;
    KeyHandler m_onKeyDown;
    int m_rowCount = 3;
    int m_colCount = 1;
    int m_panelHeight = 72;
    int m_panelWidth = 200;
    bool m_allowInsert = true;
    bool m_allowDelete = true;
    bool m_tastiFunzione = true;
    bool m_editMode = true;

    QWidget* m_area;
    QScrollBar* m_scrollBar;
    std::vector<Panel> m_panels;
    int m_current = 0;
    std::optional<NewRowPlace> m_newRowPlace;
    bool m_busy = false;
    bool m_rowsChanged = false;
    int m_count = -1; // rows of the table, -1 until counted again
    int m_rowNumber = -1; // of the current row, 1 for the first; -1 until counted again
    bool m_countPending = false;
    bool m_inside = false;
    bool m_holdFocusSignals = false;
};

} // namespace orvane
