/*
 * Moves a position over a table's rows by asking TableSql for the row next to a place in the
 * order, where the place is the current row's orderKeys. The filter function is called again for
 * each move, so a changed master link shows at the next read. Moves that land end in setRow, which
 * drops read-ahead, except when nextRow hands out a row already read ahead. Each move sets Bof and
 * Eof itself. attach must come before any move, since every move reads through m_sql.
 */
#include "cursor.h"

namespace store {

Cursor::Cursor(std::function<RowFilter()> filter) : m_filter(std::move(filter)) {}

void Cursor::attach(TableSql *sql, int fieldCount)
{
    m_sql = sql;
    m_fieldCount = fieldCount;
    // The buffer always holds one null slot per field, even before the first row.
    m_values = QVector<QVariant>(fieldCount);
}

void Cursor::detach()
{
    setNoRow();
    m_sql = nullptr;
    m_eof = m_bof = true;
}

QVariantList Cursor::orderKeys() const
{
    return m_sql->orderKeys(row());
}

void Cursor::setRow(const Row &row)
{
    m_ahead.drop();
    m_hasRow = true;
    m_rowId = row.id;
    m_values = row.values;
    m_keys = row.keys;
}

void Cursor::setNoRow()
{
    m_ahead.drop();
    m_hasRow = false;
    m_rowId = 0;
    m_keys.clear();
    // Before attach the field count is unknown, so the buffer is left as it is; detach resets it
    // before dropping m_sql.
    if (m_sql)
        m_values = QVector<QVariant>(m_fieldCount);
}

void Cursor::setInserted(qint64 rowId)
{
    m_rowId = rowId;
    m_hasRow = true;
}

// ---------------------------------------------------------------- moves

bool Cursor::toEdge(bool last)
{
    Row row;
    // With no place and no comparison, this reads the first row in order, or in reverse order when
    // last is set.
    if (!m_sql->seekOne({}, "", last, filter(), &row))
        return false;
    setRow(row);
    return true;
}

void Cursor::toEnd(bool last)
{
    if (!toEdge(last))
        setNoRow();
    // First hits Bof, Last hits Eof, and on an empty table both are hit.
    m_bof = !last || !m_hasRow;
    m_eof = last || !m_hasRow;
}

bool Cursor::step(bool forward)
{
    bool &end = forward ? m_eof : m_bof;
    // Without a current row there is no place to step from, so only the end in the direction of
    // travel is hit.
    if (!m_hasRow) {
        end = true;
        return false;
    }
    Row row;
    if (!nextRow(forward, &row)) {
        end = true;
        return false;
    }
    // A move in either direction clears both ends.
    m_bof = m_eof = false;
    return true;
}

// One row on from the current one, which becomes current; false past the end (or the start).
// On a walk with read-ahead the rows come from one query and are handed out while they are
// fresh.
bool Cursor::nextRow(bool forward, Row *row)
{
    if (m_ahead.take(forward, row)) {
        // Not setRow: the other rows read ahead stay.
        m_hasRow = true;
        m_rowId = row->id;
        m_values = row->values;
        m_keys = row->keys;
        return true;
    }
    const QVariantList from = orderKeys();
    const char *op = forward ? ">" : "<";
    if (!m_ahead.enabled()) {
        if (!m_sql->seekOne(from, op, !forward, filter(), row))
            return false;
        setRow(*row);
        return true;
    }
    // The store's write count is read before the query and kept with the rows it returns.
    const quint64 writes = ReadAhead::storeWrites();
    QList<Row> rows;
    // A batch of up to size() rows past the current place: the first becomes current and the rest
    // are kept for the next steps.
    if (!m_sql->seek(from, op, !forward, m_ahead.size(), filter(), &rows)) {
        m_ahead.drop();
        return false;
    }
    *row = rows.first();
    setRow(*row);
    m_ahead.keep(std::move(rows), forward, writes);
    return true;
}

bool Cursor::toRow(qint64 rowId)
{
    Row row;
    if (!m_sql->readById(rowId, &row))
        return false;
    setRow(row);
    return true;
}

bool Cursor::toFirstWhere(ReadStatement &statement, const QVariantList &values)
{
    Row row;
    if (!m_sql->fetchFirst(statement, values, filter(), &row))
        return false;
    setRow(row);
    m_bof = m_eof = false;
    return true;
}

void Cursor::toNearest(const QVariantList &keys)
{
    const RowFilter rows = filter();
    Row row;
    // keys is a prefix of a place, so >= finds the first row at or after it; when no row is that
    // far, the last row is taken.
    if (m_sql->seekOne(keys, ">=", false, rows, &row) || m_sql->seekOne({}, "", true, rows, &row))
        setRow(row);
    else
        setNoRow();
    m_bof = m_eof = !m_hasRow;
}

void Cursor::reread()
{
    m_ahead.drop();
    Row row;
    // The row is looked up by identity, so a changed sort key does not lose it.
    if (m_hasRow && m_sql->readById(m_rowId, &row)) {
        setRow(row);
    } else if (m_hasRow) {
        // The row went away: stand on the row that now follows its place, or the last one.
        const RowFilter rows = filter();
        if (m_sql->seekOne(orderKeys(), ">", false, rows, &row) || m_sql->seekOne({}, "", true, rows, &row))
            setRow(row);
        else
            setNoRow();
    } else if (m_sql->seekOne({}, "", false, filter(), &row)) {
        setRow(row);
    }
    m_eof = m_bof = !m_hasRow;
}

void Cursor::toRowAfterRemoved(const Row &gone)
{
    const RowFilter rows = filter();
    // The place comes from the deleted row itself, so the seek needs nothing still present in the
    // table.
    const QVariantList place = m_sql->orderKeys(gone);
    Row row;
    // The next row after the deleted one, else the nearest before it, read in reverse order.
    if (m_sql->seekOne(place, ">", false, rows, &row) || m_sql->seekOne(place, "<", true, rows, &row))
        setRow(row);
    else
        setNoRow();
    m_eof = m_bof = !m_hasRow;
}

void Cursor::around(int before, int after, QList<Row> *prior, QList<Row> *next) const
{
    // Without a current row nothing is read, and the lists are left as the caller passed them.
    if (!m_hasRow)
        return;
    const QVariantList place = orderKeys();
    if (before > 0)
        m_sql->seek(place, "<", true, before, filter(), prior);
    if (after > 0)
        m_sql->seek(place, ">", false, after, filter(), next);
}

} // namespace store
