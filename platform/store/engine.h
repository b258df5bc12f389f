#pragma once
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

#include "catalogue.h"

namespace store {

class Driver;

// Where an alias points: an SQLite file, or a database on a PostgreSQL server.
struct AliasTarget {
    QString name;       // the alias as written in the aliases file
    QString driver;     // "sqlite" or "postgresql"
    QString path;       // sqlite: the database file
    QString host;       // postgresql: host name or socket folder
    int port = 5432;
    QString database;
    QString user;
    QString schema;     // postgresql: the schema holding the alias's tables (empty: the user's default)
};

// The administrator's aliases file: one section per alias.
//   [kavio]
//   driver=sqlite
//   path=kavio.sqlite          (relative to the aliases file)
// or, for a database on a PostgreSQL server (the password comes from the user's ~/.pgpass):
//   [kavio]
//   driver=postgresql
//   host=serveur.cabinet.lan
//   port=5432
//   database=cabinet
//   user=kavio
//   schema=kavio
// Programs read it and never write it.
class Aliases {
public:
    static Aliases parse(const QString &text, const QString &baseFolder);
    // A missing file gives no alias; one that cannot be read, or that is not a regular file (it is
    // never waited on), throws the engine's error.
    static Aliases load(const QString &path);
    const AliasTarget *find(const QString &alias) const;
    QList<AliasTarget> all() const { return m_targets; }
    QString toText() const;
    void add(const AliasTarget &t) { m_targets << t; }

private:
    QList<AliasTarget> m_targets;
};

// One connection to the database behind one alias, shared by every table of the program on it.
class Database {
public:
    Database(const AliasTarget &target, bool readOnly);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const AliasTarget &target() const { return m_target; }
    Driver &driver() { return *m_driver; }
    QSqlDatabase &sql();

    // Row locks that other programs see; recursive within this program.
    void lockRow(const TableDef &table, qint64 rowId);
    void unlockRow(const TableDef &table, qint64 rowId);

    // Checks that the table exists with every declared field.
    void checkTable(const TableDef &table);

private:
    AliasTarget m_target;
    std::unique_ptr<Driver> m_driver;
    QHash<QString, int> m_heldLocks;
    QSet<QString> m_checked;
};

// The engine: the aliases file and the open connections of this program.
class Engine {
public:
    static Engine &instance();

    // The aliases file; by default "aliases.ini" in the practice data folder.
    void setAliasesFile(const QString &path);
    QString aliasesFile() const;
    static QString defaultDataFolder();

    // Programs that only read open their databases read-only.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // How long a write on an SQLite file waits while another program writes, before the engine's
    // "database is locked" (15 s by default); for connections opened afterwards.
    void setBusyTimeout(int milliseconds) { m_busyTimeout = milliseconds; }
    int busyTimeout() const { return m_busyTimeout; }

    // The connection for an alias, opened on first use. Throws EngineError.
    std::shared_ptr<Database> database(const QString &alias);

    // Closes every connection (tables must be closed first); the aliases file is read again on next use.
    void reset();

private:
    Engine() = default;
    QString m_aliasesFile;
    bool m_readOnly = false;
    int m_busyTimeout = 15000;
    bool m_loaded = false;
    Aliases m_aliases;
    QMap<QString, std::shared_ptr<Database>> m_databases; // by lower-cased alias
};

// One write transaction on the database of an alias: the rows that tables of that alias write
// until commit() are stored together or not at all. Destroyed without commit(), it rolls back;
// the tables that wrote in it then hold rows that are not stored and must be closed or refreshed.
class Transaction {
public:
    explicit Transaction(const QString &alias); // throws EngineError
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    std::shared_ptr<Database> m_db;
    bool m_done = false;
};

} // namespace store
