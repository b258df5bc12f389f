/*
 * Holds a table's engine row lock and the program-wide record of open tables. RowLock::take asks
 * the database for the lock before recording where it lives, and release undoes that in reverse.
 * OpenTables keeps every open table in a static list and, for each editing table, the others whose
 * pending edits its edit posted: storePendingEdits fills that entry before the lock is taken,
 * showPosted consumes it after a post, and forgetStored and closed discard it.
 */
#include "rowlock.h"

#include <QHash>

#include "engine.h"
#include "table.h"

namespace store {

void RowLock::take(Database &db, const TableDef &table, qint64 rowId)
{
    // lockRow comes first: if it throws, the members keep their previous values, so a failed take
    // changes nothing.
    db.lockRow(table, rowId);
    m_db = &db;
    m_table = &table;
    m_rowId = rowId;
}

void RowLock::release()
{
    if (!m_db)
        return;
    m_db->unlockRow(*m_table, m_rowId);
    m_db = nullptr;
    m_table = nullptr;
    m_rowId = 0;
}

namespace {
QList<Table *> &openTables()
{
    static QList<Table *> tables;
    return tables;
}

// For a table in edit mode: the others on its row whose pending edit its edit stored; its post
// shows them the row as it then stands.
QHash<const Table *, QList<QPointer<Table>>> &storedForEdit()
{
    static QHash<const Table *, QList<QPointer<Table>>> stored;
    return stored;
}
} // namespace

void OpenTables::opened(Table *table)
{
    openTables() << table;
}

void OpenTables::closed(Table *table)
{
    openTables().removeAll(table);
    storedForEdit().remove(table);
}

QList<Table *> OpenTables::othersOnRow(const Table &table)
{
    QList<Table *> out;
    const qint64 rowId = table.m_cursor.rowId();
    // Only tables on the same connection share the lock, so the connection is compared as well as
    // the table definition; inserting tables are left out because their cursor row is not the row
    // they are writing.
    for (Table *t : std::as_const(openTables()))
        if (t != &table && t->m_sql && table.m_sql && t->m_sql->connection() == table.m_sql->connection()
            && t->m_def == table.m_def && t->m_cursor.hasRow() && t->m_cursor.rowId() == rowId
            && t->m_state != Table::State::Insert)
            out << t;
    return out;
}

void OpenTables::storePendingEdits(Table &table)
{
    QList<QPointer<Table>> stored;
    for (Table *t : othersOnRow(table)) {
        if (t->m_state != Table::State::Edit)
            continue;
        t->checkBrowseMode();
        stored << t;
    }
    if (stored.isEmpty())
        storedForEdit().remove(&table);
    else
        storedForEdit().insert(&table, stored);
}

void OpenTables::showPosted(Table &table)
{
    const qint64 rowId = table.m_cursor.rowId();
    // take() removes the entry, so a second post without a new edit shows nothing.
    const QList<QPointer<Table>> stored = storedForEdit().take(&table);
    for (const QPointer<Table> &t : stored) {
        // A stored table may have been destroyed (the QPointer is then null), moved off the row or
        // started editing again; only one still browsing that row is refreshed.
        if (!t || t->m_state != Table::State::Browse || !t->m_cursor.hasRow() || t->m_cursor.rowId() != rowId)
            continue;
        if (!t->m_cursor.toRow(rowId))
            continue;
        Q_EMIT t->afterScroll();
    }
}

void OpenTables::forgetStored(const Table &table)
{
    storedForEdit().remove(&table);
}

} // namespace store
