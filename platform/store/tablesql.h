#pragma once
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "catalogue.h"
#include "row.h"

namespace store {

class Database;
class ReadStatement;

// Which rows of a table a dataset shows: all of them, those whose link field holds the
// master's value (a detail whose master stands on a row), or none (a detail whose master has no
// row, or whose link value is empty).
struct RowFilter {
    enum class Shape : quint32 { All = 0, Linked = 1, Nothing = 2 };
    Shape shape = Shape::All;
    QString linkField; // Linked: the detail's link field, any spelling
    QVariant value;    // Linked: the value it must hold
};

// Every statement one open table runs, built from the catalogue's names only, every value a
// bound parameter, and kept prepared while the table is open: the SQL half of a dataset.
//
// Rows are read with all the table's fields and the sort keys of every indexed field (Row). The
// order is a list of indexed fields; a row's place in it is its sort keys in that order with its
// identity last (orderKeys), and the moves and seeks compare those tuples: "the first rows after
// (or before) these keys". The statements of the moves and of the exact seeks are kept by their
// shape (how many keys, which comparison, which direction, which filter), every other one by its
// text; a new order drops the former. Reads go through the engine's own reading
// (Driver::prepareRead), writes and counts through Qt's SQL layer.
class TableSql {
public:
    TableSql(std::shared_ptr<Database> db, const TableDef &table);
    ~TableSql();
    TableSql(const TableSql &) = delete;
    TableSql &operator=(const TableSql &) = delete;

    Database &database() const { return *m_db; }
    const std::shared_ptr<Database> &connection() const { return m_db; }
    const TableDef &table() const { return *m_def; }
    // Every field of the table's indexes, each once: the fields whose sort keys a Row holds.
    const QStringList &keyedFields() const { return m_keyed; }

    // The current order: canonical names of the fields of one of the table's indexes; empty is
    // record order.
    void setOrder(const QStringList &order);
    const QStringList &order() const { return m_order; }

    // The sort key of a stored value of the field at that index, and a row's place in the
    // current order: the keys of the order's fields, then its identity.
    QVariant sortKey(int fieldIndex, const QVariant &stored) const;
    QVariantList orderKeys(const Row &row) const;

    // ---- reads
    // The row of that identity; false when it is no longer there.
    bool readById(qint64 id, Row *row);
    // Up to `limit` rows in the order (descending: in reverse order) whose place compares with
    // `op` ("<", ">", ">=", or "" with no keys: from the start) to `keys`, a prefix of a place.
    // False when there is none.
    bool seek(const QVariantList &keys, const char *op, bool descending, int limit, const RowFilter &filter,
              QList<Row> *rows);
    bool seekOne(const QVariantList &keys, const char *op, bool descending, const RowFilter &filter, Row *row);
    // The statement of an exact seek on the first `keyFields` fields of the order: the first
    // row whose sort keys equal the marks' values.
    ReadStatement &findStatement(int keyFields, const RowFilter &filter);
    // The statement reading the first row, in the order, that meets every condition (SQL
    // built from catalogue names, its marks for values).
    ReadStatement &firstWhereStatement(QStringList conditions, const RowFilter &filter);
    // Runs one of those two with the filter's value and then `values` bound.
    bool fetchFirst(ReadStatement &statement, const QVariantList &values, const RowFilter &filter, Row *row);
    // How many rows the filter shows, and how many of them stand at `keys` (a place) or before.
    int count(const RowFilter &filter);
    int position(const QVariantList &keys, const RowFilter &filter);

    // ---- writes (the row lock is the caller's)
    // Writes the fields marked dirty (and their sort keys) to the row. Throws EngineError
    // (msg::keyViolation when a unique index refuses the row).
    void update(qint64 rowId, const QVector<QVariant> &values, const QVector<bool> &dirty);
    // Adds a row with the non-null values and the sort keys of every indexed field; returns its
    // identity. On a counter table (one row at most) the table must be empty, checked and
    // written in one transaction that no other program's insert can enter (LockError when a row
    // is there already); the new row is then read back into `readBack` before the commit, and
    // `*readBackDone` is set.
    qint64 insert(const QVector<QVariant> &values, Row *readBack, bool *found, bool *readBackDone);
    // Deletes the row; false, with the engine's text, when the engine refused.
    bool remove(qint64 rowId, QString *error);

private:
    QString selectList();
    QString filterSql(const RowFilter &filter) const;
    static void bindFilter(const RowFilter &filter, QVariantList &binds);
    QString orderSql(bool descending) const;
    QString placeColumns(int keys) const; // "(key columns of the first fields of the order..., _rowid)"
    Row readRow(const ReadStatement &statement) const;
    bool fetchOne(ReadStatement &statement, const QVariantList &binds, Row *row);
    QSqlQuery &prepared(const QString &sql);    // prepared once per open table, by text
    ReadStatement &reading(const QString &sql); // likewise, for the statements that read rows

    // The connection first: the statements below go before it does.
    std::shared_ptr<Database> m_db;
    const TableDef *m_def = nullptr;
    QStringList m_keyed;
    QStringList m_order;
    QString m_select;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
    QHash<QString, std::shared_ptr<ReadStatement>> m_reads;
    QHash<quint32, ReadStatement *> m_seekReads; // the moves' statements, by shape
    QHash<quint32, ReadStatement *> m_findReads; // exact seeks, by key fields and filter
    ReadStatement *m_byIdRead = nullptr;
};

} // namespace store
