#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "catalogue.h"
#include "engine.h"

namespace store {

// A read statement prepared once and run again and again: the marks take the bound values in
// their order, the rows come one at a time, each column as the engine gives it (null, whole
// number, real number, text or bytes) in the same QVariant a QSqlQuery would hold. Between
// exec() and finish() the statement may keep the engine's read lock: finish() it as soon as its
// rows are read.
class ReadStatement {
public:
    virtual ~ReadStatement() = default;
    virtual void exec(const QVariantList &binds) = 0; // throws EngineError
    virtual bool next() = 0;                          // throws EngineError
    virtual QVariant value(int column) const = 0;
    virtual void finish() = 0;
};

// Everything that differs between the engines: connection, column types, row locks,
// inserting with the new row's identity, and the creation of a practice database.
class Driver {
public:
    virtual ~Driver() = default;
    static std::unique_ptr<Driver> create(const AliasTarget &target); // throws EngineError

    virtual QString engineName() const = 0;
    // Opens the connection without creating anything. Throws EngineError.
    virtual void open(const AliasTarget &target, bool readOnly) = 0;
    QSqlDatabase &sql() { return m_db; }

    virtual QStringList existingColumns(const QString &sqlTable) = 0; // empty when the table is absent

    // Takes or releases an inter-process row lock. tryLock returns false when another program holds it.
    virtual bool tryLockRow(const QString &sqlTable, qint64 rowId) = 0;
    virtual void unlockRow(const QString &sqlTable, qint64 rowId) = 0;

    // A read statement on this connection (the engine's own reading where it has one, so that
    // what a read returns costs no more than the engine's work). Throws EngineError.
    virtual std::unique_ptr<ReadStatement> prepareRead(const QString &sql);

    // Runs an INSERT and returns the new row identity.
    virtual qint64 insertRow(const QString &sqlTable, const QStringList &columns, const QVariantList &values) = 0;

    // A transaction that serialises writers (SQLite: BEGIN IMMEDIATE). Inside a transaction
    // already begun it is a savepoint: its commit keeps its work for the outer transaction to
    // commit, its rollback undoes only its own work.
    void beginWrite();
    // A write transaction in which no other program writes the table until it ends, for a
    // check-then-insert (SQLite: BEGIN IMMEDIATE serialises every writer already).
    virtual void beginTableWrite(const QString &sqlTable) { beginWrite(); }
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // The reads of one step (a move and what its followers read) in one read transaction where
    // the engine has them (SQLite then takes its read lock once, not once per statement). Spans
    // nest; the transaction begins at the first read of the outermost one and ends with it. Any
    // write ends it first, and so does a read from an event loop entered during the span (a
    // dialog): no write and no other handler works on an older state than it would without it.
    void beginReadSpan();
    void endReadSpan();
    void beforeRead();
    void beforeWrite();

    // True when a statement failed because a unique index refused the row.
    virtual bool isKeyViolation(const QSqlError &error) const = 0;

    // Installation: opens the target, creating the database where the engine allows it
    // (a new SQLite file readable by its owner only), then creates every table of the list,
    // its indexes and the lock table. Refuses when any table of the list exists already.
    virtual void createDatabase(const AliasTarget &target, const QList<const TableDef *> &tables) = 0;
    // True when the database holds any of the tables already (SQLite: when the file exists).
    virtual bool databaseExists(const AliasTarget &target) = 0;

    // Column declarations shared by the engines.
    static QString keyColumnType(const FieldDef &field, bool postgres);
    static QStringList createStatements(const TableDef &table, bool postgres);

    static QString quote(const QString &identifier);
    void exec(const QString &statement); // throws EngineError
    [[noreturn]] void fail(const QSqlQuery &query) const;
    [[noreturn]] void fail(const QString &text) const;

protected:
    // Begins the outermost transaction.
    virtual void beginTransaction() = 0;
    // A read transaction, when the engine has them and none is open; true when it began.
    virtual bool openReadTransaction() { return false; }
    virtual void closeReadTransaction() {}

    QSqlDatabase m_db;
    int m_depth = 0;
    QString m_connectionName;

private:
    void endReadTransaction();
    int m_readSpans = 0;
    int m_readSpanLoopLevel = 0; // the event-loop level the outermost span began at
    bool m_readOpen = false;
};

} // namespace store
