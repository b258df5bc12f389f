#pragma once
#include <QList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "readahead.h"
#include "row.h"
#include "tablesql.h"

namespace store {

class ReadStatement;

// A position on the live rows of a table in its current order: the current row (identity,
// values, sort keys), whether the last move hit the end (Eof) or the start (Bof), and the moves
// and seeks that change them. It keeps no copy of the table: every move reads the row it needs
// through the table's statements (TableSql), by key, so a move costs one short query whatever
// the size of the table, and rows that other programs changed show at the next read. Only a long
// walk keeps rows, those it read ahead (ReadAhead), for a tenth of a second at most.
//
// The cursor tells nobody of its moves (the Table does, with afterScroll) and knows nothing of
// editing: the current row's values are also the edit buffer of the Table, which changes them in
// place. The rows it sees are those of the filter it is given (a detail's master link).
class Cursor {
public:
    explicit Cursor(std::function<RowFilter()> filter);

    // At open, the statements of the table (its connection); at close, nullptr, and no row.
    void attach(TableSql *sql, int fieldCount);
    void detach();

    bool hasRow() const { return m_hasRow; }
    qint64 rowId() const { return m_rowId; }
    QVector<QVariant> &values() { return m_values; }
    const QVector<QVariant> &values() const { return m_values; }
    // The current row as a Row; its place in the order (sort keys, identity last).
    Row row() const { return Row{m_rowId, m_values, m_keys}; }
    QVariantList orderKeys() const;

    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void setEnds(bool bof, bool eof)
    {
        m_bof = bof;
        m_eof = eof;
    }

    ReadAhead &readAhead() { return m_ahead; }
    const ReadAhead &readAhead() const { return m_ahead; }

    // The row becomes the current one (the rows read ahead are dropped); or there is none.
    void setRow(const Row &row);
    void setNoRow();
    // A row just inserted with that identity is the current one; its values are those the
    // table holds (the edit buffer).
    void setInserted(qint64 rowId);

    // ---- moves; those with an end to hit set Eof and Bof
    // First and Last: the row at one end of the order; on a table without rows both ends are hit.
    void toEnd(bool last);
    // Next and Prior: one row on; past the end (or the start) the row stays and the end is hit.
    // True when it moved.
    bool step(bool forward);
    // The first row at (or from) one end of the order; false, without moving, when there is none.
    bool toEdge(bool last);
    // The row of that identity; false, without moving, when it is no longer there.
    bool toRow(qint64 rowId);
    // The first row (in the order) that a statement of TableSql::findStatement or
    // firstWhereStatement reads with these values; false, without moving, when there is none.
    bool toFirstWhere(ReadStatement &statement, const QVariantList &values);
    // The first row whose place is not less than the keys (a prefix of a place); past the end,
    // the last row.
    void toNearest(const QVariantList &keys);
    // Reads the current row again. When it went away: the row that now follows its place, or
    // the last one. Without a row: the first row, if one came.
    void reread();
    // After the current row was deleted: the row that followed it, or the one before.
    void toRowAfterRemoved(const Row &gone);
    // Up to `before` rows before the current one and `after` rows after it, read without
    // moving; the rows before it come nearest first.
    void around(int before, int after, QList<Row> *prior, QList<Row> *next) const;

private:
    bool nextRow(bool forward, Row *row);
    RowFilter filter() const { return m_filter(); }

    std::function<RowFilter()> m_filter;
    TableSql *m_sql = nullptr;
    int m_fieldCount = 0;
    bool m_hasRow = false;
    qint64 m_rowId = 0;
    QVector<QVariant> m_values; // the current row (and the table's edit buffer)
    QVector<QVariant> m_keys;   // its stored sort keys, in the order of TableSql::keyedFields()
    bool m_eof = true;
    bool m_bof = true;
    ReadAhead m_ahead;
};

} // namespace store
