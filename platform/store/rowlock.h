#pragma once
#include <QList>
#include <QPointer>

#include "catalogue.h"

namespace store {

class Database;
class Table;

// The row lock of a table: taken when the table edits its row (and for the moment of a
// delete), seen by every other program on the database, released by post, cancel, delete and
// close. Another program that tries to take it meanwhile gets the engine's LockError; the lock
// of a program that died is recovered by the engine (see the drivers). Within one program the
// engine's locks are counted (Database::lockRow): two tables of the program on one row both hold
// it, and it goes when the last one lets go.
class RowLock {
public:
    RowLock() = default;
    ~RowLock() = default; // the table releases it while its connection is there
    RowLock(const RowLock &) = delete;
    RowLock &operator=(const RowLock &) = delete;

    // Throws LockError when another program holds the row.
    void take(Database &db, const TableDef &table, qint64 rowId);
    // Nothing when not held. When the engine refuses to let go, throws and stays held, so that
    // a later release tries again.
    void release();
    bool held() const { return m_db != nullptr; }
    qint64 rowId() const { return m_rowId; }

private:
    Database *m_db = nullptr;
    const TableDef *m_table = nullptr;
    qint64 m_rowId = 0;
};

// The open tables of this program, by the row they stand on. Two of them on one row share the
// connection and its lock, so the lock does not keep one from writing over what the other
// wrote: before a table edits its row, the pending edits of the others on that row are posted
// (so that its edit reads them), and once it posted, those others read the row again. Every
// table lives on the user-interface thread.
class OpenTables {
public:
    static void opened(Table *table);
    static void closed(Table *table); // also when it is destroyed
    // The other open tables of this program on the same row of the same table and database,
    // not inserting.
    static QList<Table *> othersOnRow(const Table &table);
    // Before `table` edits its row: the others editing that row post their pending edits; they
    // are remembered for showPosted().
    static void storePendingEdits(Table &table);
    // After `table` posted its row: the others whose edit storePendingEdits() posted, still
    // browsing that row, read it again and tell their followers.
    static void showPosted(Table &table);
    // `table` left edit mode without posting: nothing to show.
    static void forgetStored(const Table &table);
};

} // namespace store
