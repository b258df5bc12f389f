#pragma once
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "catalogue.h"
#include "cursor.h"
#include "rowlock.h"
#include "tablesql.h"

namespace store {

class Database;
class ReadStatement;
class Table;

// While it lives, the reads on the table's database run in one read transaction where the engine
// has them (see Driver::beginReadSpan): for a step that reads several rows, such as a move of the
// register and what follows it. Nothing while the table is closed.
class ReadSpan {
public:
    explicit ReadSpan(const Table &table);
    ~ReadSpan();
    ReadSpan(const ReadSpan &) = delete;
    ReadSpan &operator=(const ReadSpan &) = delete;

private:
    std::shared_ptr<Database> m_db;
};

// A cursor on a live table, positioned by key: the dataset that windows and data-aware
// controls work on. Moves read one row; rows that other programs change show after Refresh.
//
// The table itself holds the configuration (alias, table, order, master), the states (browse,
// edit, insert) with the edit buffer and the row's fields by name; it tells its followers of
// every change (afterScroll, stateChanged...). Its parts, each in a file of its own:
// - Cursor (cursor.h): the position, the moves and seeks, Eof and Bof, the rows read ahead
//   (ReadAhead, readahead.h) on a long walk;
// - TableSql (tablesql.h): every statement the table runs, built from the catalogue and kept
//   prepared while the table is open;
// - RowLock and OpenTables (rowlock.h): the row lock of an edit, and the tables of this program
//   that stand on the same row;
// - fieldvalue (fieldvalue.h): a field's value as given, as stored and as shown, and its sort key.
class Table : public QObject {
    Q_OBJECT
    friend class ReadSpan;
    friend class OpenTables;

public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Table(QObject *parent = nullptr);
    Table(const QString &aliasName, const QString &tableName, QObject *parent = nullptr);
    ~Table() override;

    // Alias and table change only while the table is closed.
    void setAliasName(const QString &alias);
    QString aliasName() const { return m_alias; }
    void setTableName(const QString &table);
    QString tableName() const { return m_tableName; }
    const TableDef &definition() const; // the catalogue entry; throws when the name is unknown

    // The current order: a field list "A;B;C" naming one of the table's indexes; empty is record order.
    void setIndexFieldNames(const QString &fields);
    QString indexFieldNames() const { return m_order.join(u';'); }

    // Master-detail: this table shows only the rows whose link field equals the master's.
    void setMasterSource(Table *master, const QString &linkField = QStringLiteral("N°Dossier"));
    Table *masterSource() const { return m_master; }

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    void setActive(bool active) { active ? open() : close(); }

    // Moves.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_cursor.eof(); }
    bool bof() const { return m_cursor.bof(); }
    bool isEmpty() const { return !m_cursor.hasRow() && m_state != State::Insert; }
    int recordCount() const;
    // The current row's position in the current order, from 1 (0 when there is none or while inserting).
    int recNo() const;
    void refresh();
    // Refresh and one row on (or back) as one move: what follows the table (details, controls)
    // hears of it once, also when the end was hit and the row stayed.
    void refreshAndStep(bool forward);
    // A long walk: Next and Prior read up to `rows` rows at once in their direction and hand
    // them out in turn, in the same order and with the same Eof and Bof as one row at a time.
    // Any other move, seek, refresh, edit or write, any write through the store in this
    // program, and a tenth of a second going by drop the rows read ahead, so a walk never
    // shows a row older than that. 0 or 1 (the default): every move reads its row.
    void setReadAhead(int rows);
    int readAhead() const { return m_cursor.readAhead().size(); }
    // Exact seek on the current order's key values; not found leaves the position unchanged.
    bool findKey(const QVariantList &values);
    // The first row whose key is not less than the values (a prefix of the key); past the end: the last row.
    void findNearest(const QVariantList &values);
    // The first row (in the current order) whose field equals the value; the order does not change.
    bool locate(const QString &field, const QVariant &value);

    // Editing.
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    void edit();   // locks the row and re-reads it; on an empty table, inserts
    void insert(); // a new row; a detail fills its link field from the master
    void append() { insert(); }
    void post();   // required fields must have a value; the row stays in edit mode when refused
    void cancel();
    void deleteRecord();
    void checkBrowseMode(); // posts a pending edit
    // The update-record step of the data-aware controls, run before a pending row is posted or
    // checked: each step writes what its control holds, or refuses it by throwing, which stops the
    // post (the row stays in edit mode). A step lives as long as its owner.
    void addUpdateRecordStep(QObject *owner, std::function<void()> step);
    bool isModified() const { return m_modified; }

    // Fields by name, any spelling.
    QVariant value(const QString &field) const;
    void setValue(const QString &field, const QVariant &value);
    bool isNull(const QString &field) const;
    void clearField(const QString &field) { setValue(field, QVariant()); }
    QString asString(const QString &field) const; // a whole number reads without decimals
    // A field's place in the declared order (any spelling; throws when unknown), and its text
    // read by that place: for loops over many rows, without a name lookup per value.
    int fieldIndex(const QString &field) const;
    QString asStringAt(int fieldIndex) const;
    void setAsString(const QString &field, const QString &text);
    double asFloat(const QString &field) const;
    void setAsFloat(const QString &field, double v) { setValue(field, v); }
    int asInteger(const QString &field) const;
    QDate asDate(const QString &field) const;
    void setAsDate(const QString &field, const QDate &date);
    QStringList lines(const QString &field) const;
    void setLines(const QString &field, const QStringList &lines);
    void saveToFile(const QString &field, const QString &path) const;
    void loadFromFile(const QString &field, const QString &path);

    // Rows beside the current one in the current order, read without moving: up to `before`
    // rows before it and `after` rows after it (for grids). Values in declared field order.
    struct Neighbourhood {
        QList<QVector<QVariant>> rows;
        QList<qint64> ids;
        int current = -1; // index of the current row in `rows`
    };
    Neighbourhood rowsAround(int before, int after) const;
    // Field values of a row as they are stored, by field index: a grid's display text.
    QString displayText(int fieldIndex, const QVariant &stored) const;
    // The text of a stored value of a field of this kind, as asString gives it.
    static QString fieldText(FieldKind kind, const QVariant &stored);

    // The row identity of the current row (0 when none), for tests and tools.
    qint64 rowId() const { return m_cursor.hasRow() ? m_cursor.rowId() : 0; }
    // The current row's sort keys in the current order, its row identity last (empty without a
    // row): where a walk over the rows in this order starts.
    QVariantList orderKeys() const;
    // Goes to the row of that identity (one a walk handed out); false, without moving, when it
    // is no longer there.
    bool gotoRow(qint64 rowId);

    // Number text as the engine shows it: whole values without decimals, a point otherwise.
    static QString numberText(double v);

Q_SIGNALS:
    void afterScroll();        // the current row changed: open, move, refresh, post, cancel, delete
    void stateChanged();       // browse / edit / insert / inactive
    void fieldChanged(const QString &field);
    void afterPost();
    void beforeClose();

private:
    int fieldIndexOrThrow(const QString &field) const;
    void requireActive() const;
    void requireEditing() const;
    QVariant linkValue() const;
    RowFilter rowFilter() const; // no master: every row; a master's row to follow, or none
    // Sort keys of values given for the first fields of the current order.
    QVariantList keysOfValues(const QVariantList &values) const;
    void setState(State s);
    void takeLock();
    void releaseLock();
    void onMasterScroll();
    void goToEnd(bool last);
    void moveOne(bool forward);
    void reread(); // refresh without the notice
    bool seekFirstWhere(ReadStatement &statement, const QVariantList &values);
    void updateRecord();

    QString m_alias;
    QString m_tableName;
    const TableDef *m_def = nullptr;
    QStringList m_order;          // canonical field names of the current order
    QPointer<Table> m_master;
    QString m_linkField;
    bool m_readOnly = false;

    State m_state = State::Inactive;
    std::unique_ptr<TableSql> m_sql; // while open: the connection and the statements
    Cursor m_cursor;
    RowLock m_lock;
    // Editing: the cursor's values are the edit buffer.
    QVector<QVariant> m_saved;    // the row as read, while editing
    QVector<bool> m_dirty;
    bool m_modified = false;
    bool m_prevHadRow = false;    // insert: was there a current row before
    qint64 m_prevRowId = 0;
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_updateSteps;
};

} // namespace store
