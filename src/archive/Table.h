#pragma once

#include "Field.h"
#include "NameMap.h"
#include "TableDefinition.h"
#include "TableLayout.h"

#include <QObject>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane {

class Database;
class Session;
class SqlStatement;

// A table of an alias seen one row at a time, in key order or in the order
// of a named index, optionally limited to a detail range and a filter. Rows
// are fetched a page at a time, so a table of millions of rows costs no more
// to open, search or append to than a small one.
class Table : public QObject {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Rule = std::function<void(Table&)>;
    using TextRule = std::function<void(Field&, const QString&)>;

    // The table name as the programs write it ("Titoli.DB"); letter case and
    // extension do not matter.
    Table(Session& session, QString alias, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    const QString& alias() const { return m_alias; }
    const QString& tableName() const { return m_name; }

    // Opening and closing. Closing drops a row that was being edited.
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Opened and not moved since: the table stands on its first row, if it
    // has one, and has read none yet. Asking for the current row reads them.
    bool firstRowsPending() const { return m_firstPagePending; }
    bool exists();
    void createTable();
    void deleteTable();
    void emptyTable();

    // Fields, by name (letter case ignored) or by position.
    int fieldCount() const;
    Field& field(int index);
    Field& fieldByName(const QString& name);
    Field* findField(const QString& name);

    // Order: the primary key ("") or a named index.
    void setIndexName(const QString& indexName);
    const QString& indexName() const { return m_indexName; }
    QStringList indexFields() const;

    // Moving. Every move settles a row being edited first.
    void first();
    void last();
    // Moves to the last row as last() does, reading the last count rows in
    // the same query, and gives them in order, each as its values by field
    // position: a list showing the end of the table needs no read of its
    // own. Nothing when a rule of the table kept it from moving.
    std::vector<QVector<QVariant>> lastWithRows(int count);
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const
    {
        settleOpening();
        return m_bof;
    }
    bool eof() const
    {
        settleOpening();
        return m_eof;
    }
    bool isEmpty() const;
    int recNo();
    void setRecNo(int recNo);
    int recordCount();
    // Up to count rows of the current order, range and filter, after skipping
    // offset rows from the first row (or, fromEnd, from the last one), each
    // as its values by field position. The current row does not move.
    std::vector<QVector<QVariant>> readRows(int offset, int count, bool fromEnd = false);
    // The rows next to the current one, read by key from it, so that the cost
    // does not grow with the current row's distance from either end: up to
    // before rows just before it, the row itself as stored, up to after rows
    // just after it, in the current order, range and filter. While a new row
    // is entered, the row it was started on stands in for the current one.
    // The current row does not move.
    struct RowsAround {
        std::vector<QVector<QVariant>> rows;
        int current = -1; // where the current row is in rows; -1 for an empty table
    };
    RowsAround readRowsAround(int before, int after);
    // Exact find on the leading fields of the current order.
    bool findKey(const QVariantList& values);
    // The first row, in the current order, whose field equals the value or,
    // with partial, begins with it; letter case ignored on request.
    bool locate(const QString& fieldName, const QVariant& value, bool caseInsensitive = false, bool partial = false);
    // Reads the current row again from the archive; with lock the row stays
    // locked against other writers until the transaction ends.
    void refresh(bool lock = false);
    // Moves to the first row, read locked as by refresh(true), in one read.
    void firstLocked();
    // Changes the row of the primary key's values in one statement, and only
    // while each expected field still holds its value (another desk may have
    // changed it meanwhile); false when no row matched. Rows already read
    // show the changes; the current row does not move. A table with rules on
    // stored rows stores it through them instead, as its current row.
    bool updateKey(const QVariantList& keyValues, const QVariantMap& changes, const QVariantMap& expected = {});

    // A detail range on the leading fields of the current order.
    void setRange(const QVariantList& leadingValues);
    void cancelRange();
    // A filter: an SQL condition on the fields whose values are all bound by
    // name (":name"), never written into the condition.
    void setFilter(const QString& condition, const QVariantMap& values = {});
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    // Rows other desks may change: an update or a delete of a row takes
    // place only while the archive still holds every value as it was read,
    // otherwise it raises a Conflict and the row stays as it was (still in
    // edit for an update). Off by default: a work table or a row written
    // under a lock keeps its shorter statements.
    void setGuardedChanges(bool guarded) { m_guardedChanges = guarded; }
    bool guardedChanges() const { return m_guardedChanges; }

    // Changes.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();
    // Stores a changed row, drops an untouched new one.
    void checkBrowseMode();
    // Appends held back, for a program that writes several rows at once:
    // from holdAppends() each new row posted is kept instead of stored, and
    // writeHeldRows() stores the rows kept, in the order they were posted,
    // in multi-row statements (a statement's worth is stored as soon as it
    // is kept), then stands on the first row as an opened table does. A row
    // kept has no identifier and cannot be edited or deleted; any other
    // statement of the table stores the rows kept first; closing or
    // emptying the table drops them.
    void holdAppends();
    void writeHeldRows();
    State state() const { return m_state; }
    // A row is being edited or entered.
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool modified() const { return m_modified; }

    // The program's rules.
    void setOnNewRecord(Rule rule) { m_onNewRecord = std::move(rule); }
    void setBeforePost(Rule rule) { m_beforePost = std::move(rule); }
    void setAfterPost(Rule rule) { m_afterPost = std::move(rule); }
    void setBeforeScroll(Rule rule) { m_beforeScroll = std::move(rule); }
    void setAfterScroll(Rule rule) { m_afterScroll = std::move(rule); }
    void setOnSetText(const QString& fieldName, TextRule rule);

    // Bound controls stop following the table until enableControls.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // Used by Field.
    QVariant fieldValue(int index) const;
    // The value moves into the row; the caller's variable takes the old one.
    void setFieldValue(int index, QVariant&& value);
    void applyTypedText(Field& field, const QString& text);

signals:
    void stateChanged();
    // The current row is another one, or its values were read again.
    void currentChanged();
    void fieldChanged(int index);
    // Rows were added, removed or reordered: views must fetch again.
    void rowsChanged();
    // A row in edit or insert is about to be stored, or settled before a
    // move: bound controls write what the operator typed. An error raised
    // by a receiver stops the store and leaves the row in edit.
    void aboutToPost();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    struct Row {
        QVariant rowId;
        QVector<QVariant> values;
    };
    enum class Direction { Forward, Backward };
    struct Statement;
    using Builder = std::function<void(Statement&)>;
    // A statement shape of this table, written once and kept prepared.
    struct PreparedShape {
        QString sql;
        SqlStatement* statement = nullptr;
        quint64 generation = 0;
    };

    Database& database() const;
    void requireOpen() const;
    void requireTable();
    bool holdsAnyRow();
    void buildFields();
    void settleOpening() const;
    void readFirstPage();
    SqlStatement& run(const Builder& build);
    SqlStatement& preparedShape(const std::string& marks, const Builder& build);
    SqlStatement& prepared(PreparedShape& shape, const Builder& build);
    const QStringList& orderColumns() const;
    const QList<int>& orderFields() const;
    const QString& orderClause(Direction direction) const;
    void forgetOrder();
    QVariantList anchorValues(const Row& row) const;
    QVariant storedValue(const Field& field, const QVariant& value) const;
    static void equals(Statement& statement, const QString& column, const QVariant& stored);
    void whereClause(Statement& statement, const Builder& extra) const;
    void keyset(Statement& statement, const Row& anchor, Direction direction) const;
    std::vector<Row> fetch(const Builder& extra, Direction direction, int limit, int offset = 0, bool lock = false);
    int count(const Builder& extra);
    Row readRow(SqlStatement& query) const;
    std::vector<Row> fetchFrom(const Row* anchor, Direction direction, int limit, int offset = 0);
    bool locateWhere(const Builder& condition);
    void showRows(std::vector<Row> rows, int position);
    void showFirstRows(std::vector<Row> rows);
    void showEmpty();
    void loadBuffer();
    void startNewRow();
    void insertRow();
    void showStoredRow(Row row);
    void holdRow();
    size_t heldRowsPerStatement() const;
    void insertHeldRows(const std::vector<QVector<QVariant>>& rows);
    void requireNoHeldRows() const;
    void updateRow();
    void guardOnValuesRead(Statement& statement, const Row& read) const;
    void runGuarded(const Builder& build);
    void showKeyedChanges(const QVariantList& keyValues, const QVariantMap& changes);
    bool scrolling(const std::function<void()>& move);
    void notifyCurrent();
    void notifyRows();
    void notifyPosting();
    // Some control follows the table's signals and none is held back.
    bool controlsFollow() const;
    void setState(State state);
    int indexOfField(const QString& name) const;

    Session& m_session;
    QString m_alias;
    QString m_name;
    const TableDefinition* m_definition = nullptr;
    State m_state = State::Inactive;
    std::deque<Field> m_fields;
    std::shared_ptr<const TableLayout> m_layout; // shared by the objects of the table
    // Positions by the address of a name the program writes as a literal,
    // whose characters never move or change: such a name is hashed once.
    mutable std::unordered_map<const QChar*, std::pair<qsizetype, int>> m_literalFieldIndex;
    mutable Database* m_database = nullptr;
    mutable QStringList m_orderColumns; // cached for the current order
    mutable QList<int> m_orderFields;
    mutable QString m_orderClauses[2]; // forward, backward
    std::unordered_map<std::string, PreparedShape> m_shapes; // by shape marks
    PreparedShape m_insertShape; // the one-row insert, met at every row appended
    QVariantList m_boundValues; // the values of the statement being run

    QString m_indexName;
    QVariantList m_range;
    QString m_filter;
    QString m_filterSql; // the filter with its named values as positional placeholders
    QStringList m_filterNames; // the names in the order of the placeholders
    QVariantMap m_filterValues;
    bool m_filtered = false;

    std::vector<Row> m_window; // consecutive rows in the current order
    int m_position = -1; // index of the current row in m_window
    bool m_firstPagePending = false; // opened, first rows not read yet
    bool m_bof = true;
    bool m_eof = true;
    int m_recNo = -1; // -1 while not known
    QVector<QVariant> m_buffer;
    QVector<bool> m_changed;
    bool m_modified = false;
    bool m_savedPending = false; // the first rows were still to read when a new row was started
    bool m_guardedChanges = false;
    bool m_holdingAppends = false;
    std::vector<QVector<QVariant>> m_heldRows; // each in the fields' types, as bound

    Rule m_onNewRecord, m_beforePost, m_afterPost, m_beforeScroll, m_afterScroll;
    NameMap<TextRule> m_textRules;
    int m_controlsDisabled = 0;
    // Connections to fieldChanged: a table filled by a program with no
    // control bound to it signals no field change at all.
    int m_fieldWatchers = 0;
    // Connections to its other signals: with none, nothing is signalled.
    int m_watchers = 0;
};

} // namespace orvane
