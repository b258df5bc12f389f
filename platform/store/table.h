#pragma once
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "catalogue.h"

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
class Table : public QObject {
    Q_OBJECT
    friend class ReadSpan;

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
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return !m_hasRow && m_state != State::Insert; }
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
    int readAhead() const { return m_readAhead; }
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
    qint64 rowId() const { return m_hasRow ? m_rowId : 0; }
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
    struct Row {
        qint64 id = 0;
        QVector<QVariant> values;
        QVector<QVariant> keys; // sort keys of every indexed field, as stored
    };
    int fieldIndexOrThrow(const QString &field) const;
    void requireActive() const;
    void requireEditing() const;
    QVariant keyFor(int fieldIndex, const QVariant &value) const;
    QVariantList keysOf(const Row &row) const;
    QString selectList() const;
    QString filterSql() const;
    void bindFilter(QSqlQuery &q) const;
    void bindFilter(QVariantList &binds) const;
    QString orderSql(bool descending) const;
    QString keyTuple() const;
    bool fetchOne(ReadStatement &statement, const QVariantList &binds, Row *row) const;
    Row readRow(const ReadStatement &statement) const;
    bool seekRows(const QVariantList &keys, const char *op, bool descending, int limit, QList<Row> *rows) const;
    bool readById(qint64 id, Row *row) const;
    bool seekFrom(const QVariantList &keys, const char *op, bool descending, Row *row) const;
    void setCurrent(const Row &row);
    void setNoRow();
    void reread(); // refresh without the notice
    void setState(State s);
    void releaseLock();
    // The other open tables of this program standing on the row (not inserting).
    QList<Table *> othersOnRow(qint64 rowId) const;
    // Before this table edits its row: the pending edits of the others on it are posted.
    void storeOthersPendingEdits();
    // After this table posted its row: those others read it again (the others that were not
    // editing show it after a refresh, as a change of another program).
    void showPostedRowInOthers();
    void onMasterScroll();
    QVariant normalise(int fieldIndex, const QVariant &value) const;
    QVariant linkValue() const;
    QSqlQuery &prepared(const QString &sql) const; // prepared once per open table
    ReadStatement &reading(const QString &sql) const; // likewise, for the statements that read rows
    void dropStatements();
    bool step(bool forward, Row *row);
    void dropAhead();
    void goToEnd(bool last);
    void moveOne(bool forward);
    ReadStatement &firstWhereStatement(QStringList conditions) const;
    bool seekFirstWhere(ReadStatement &statement, const QVariantList &values);
    quint32 filterShape() const; // no master, a master's row to follow, or none (no rows)

    mutable QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
    mutable QHash<quint32, ReadStatement *> m_seekReads; // the moves' statements, by shape
    mutable QHash<quint32, ReadStatement *> m_findReads; // exact seeks, by key fields and filter
    mutable ReadStatement *m_byIdRead = nullptr;

    QString m_alias;
    QString m_tableName;
    const TableDef *m_def = nullptr;
    std::shared_ptr<Database> m_db;
    // After the connection: they go before it does.
    mutable QHash<QString, std::shared_ptr<ReadStatement>> m_reads;
    QStringList m_order;          // canonical field names of the current order
    QPointer<Table> m_master;
    QString m_linkField;
    bool m_readOnly = false;

    State m_state = State::Inactive;
    bool m_hasRow = false;
    qint64 m_rowId = 0;
    QVector<QVariant> m_values;   // current row (or edit buffer)
    QVector<QVariant> m_keys;     // stored sort keys of the current row
    QStringList m_keyed;          // every indexed field, in the order of Row::keys
    mutable QString m_select;
    QVector<QVariant> m_saved;    // the row as read, while editing
    QVector<bool> m_dirty;
    bool m_modified = false;
    bool m_locked = false;
    qint64 m_lockedId = 0;
    bool m_eof = true;
    bool m_bof = true;
    bool m_prevHadRow = false;    // insert: was there a current row before
    qint64 m_prevRowId = 0;
    void updateRecord();
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_updateSteps;
    int m_readAhead = 0;
    QList<Row> m_ahead;           // rows read ahead of the current one, in the walk's direction
    int m_aheadNext = 0;          // the next of them to hand out
    bool m_aheadForward = true;
    quint64 m_aheadWrites = 0;    // the store's write count when they were read
    QElapsedTimer m_aheadAge;
};

} // namespace store
