// The store on a PostgreSQL server, through Qt's QPSQL driver.
//
// Each alias is a schema of a database on the server. Nothing is created when a program
// connects; the installation tool creates the tables in an existing database. Row locks are
// session-level advisory locks: every connection to the database sees them, and the server
// drops them by itself when the connection that holds them ends, however it ends.
#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <memory>

#include "platform/store/errors.h"
#include "driver.h"
#include "messages.h"

namespace store {

namespace {

// A 32-bit FNV-1a hash of the UTF-8 text: the same for every program on every machine.
qint32 stableHash(const QString &text)
{
    quint32 h = 2166136261u;
    for (const char c : text.toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<qint32>(h);
}

const char *const kUniqueViolation = "23505";

class PostgresDriver : public Driver {
public:
    ~PostgresDriver() override
    {
        // After the application object is gone the SQL plugins are unloaded: leave the
        // connection to the process end (the server then drops its locks).
        if (m_db.isValid() && QCoreApplication::instance()) {
            m_queries.clear();
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
        }
    }

    QString engineName() const override { return QStringLiteral("PostgreSQL"); }

    void open(const AliasTarget &target, bool readOnly) override
    {
        connect(target);
        if (readOnly)
            exec(QStringLiteral("SET default_transaction_read_only = on"));
    }

    QStringList existingColumns(const QString &sqlTable) override
    {
        QSqlQuery &q = cached(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                             "WHERE table_schema = current_schema() AND table_name = ? "
                                             "ORDER BY ordinal_position"));
        q.addBindValue(sqlTable);
        if (!q.exec())
            fail(q);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        q.finish();
        return out;
    }

    bool tryLockRow(const QString &sqlTable, qint64 rowId) override
    {
        QSqlQuery &q = cached(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
        q.addBindValue(lockClass(sqlTable));
        q.addBindValue(static_cast<qint32>(rowId));
        if (!q.exec() || !q.next())
            fail(q);
        const bool taken = q.value(0).toBool();
        q.finish();
        return taken;
    }

    void unlockRow(const QString &sqlTable, qint64 rowId) override
    {
        QSqlQuery &q = cached(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"));
        q.addBindValue(lockClass(sqlTable));
        q.addBindValue(static_cast<qint32>(rowId));
        if (!q.exec())
            fail(q);
        q.finish();
    }

    qint64 insertRow(const QString &sqlTable, const QStringList &columns, const QVariantList &values) override
    {
        QStringList quoted, marks;
        for (const QString &c : columns) {
            quoted << quote(c);
            marks << QStringLiteral("?");
        }
        QSqlQuery &q = cached(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                  .arg(quote(sqlTable), quoted.join(QLatin1String(", ")),
                                       marks.join(QLatin1String(", ")), quote(QLatin1String(Catalogue::kRowId))));
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            if (isKeyViolation(q.lastError()))
                throw EngineError(msg::keyViolation(sqlTable));
            fail(q);
        }
        if (!q.next())
            fail(q);
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        return id;
    }

    bool isKeyViolation(const QSqlError &error) const override
    {
        return error.nativeErrorCode() == QLatin1String(kUniqueViolation);
    }

    void beginTransaction() override
    {
        if (!m_db.transaction())
            fail(msg::engine(m_db.lastError().text()));
    }

    void beginTableWrite(const QString &sqlTable) override
    {
        beginWrite();
        // Other writers of the table wait until this transaction ends; readers go on.
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(quote(sqlTable)))) {
            const QString text = q.lastError().text();
            rollback();
            fail(msg::engine(text));
        }
    }

    bool databaseExists(const AliasTarget &target) override
    {
        connect(target);
        QList<const TableDef *> tables = Catalogue::instance().tablesOfAlias(target.name);
        if (tables.isEmpty())
            for (const TableDef &t : Catalogue::instance().tables())
                tables << &t;
        return !existingTables(tables).isEmpty();
    }

    void createDatabase(const AliasTarget &target, const QList<const TableDef *> &tables) override
    {
        connect(target);
        if (!target.schema.isEmpty()) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"));
            q.addBindValue(target.schema);
            if (!q.exec())
                fail(q);
            const bool present = q.next();
            q.finish();
            if (!present)
                exec(QStringLiteral("CREATE SCHEMA %1").arg(quote(target.schema)));
        }
        beginWrite();
        try {
            if (!existingTables(tables).isEmpty())
                throw EngineError(msg::databaseExists(where(target)));
            for (const TableDef *t : tables)
                for (const QString &statement : createStatements(*t, true))
                    exec(statement);
            commit();
        } catch (...) {
            rollback();
            throw;
        }
    }

    // The database and schema an alias names, for the installation's texts.
    static QString where(const AliasTarget &target)
    {
        QString out = target.database;
        if (!target.schema.isEmpty())
            out += QStringLiteral(", schéma ") + target.schema;
        return out;
    }

private:
    void connect(const AliasTarget &target)
    {
        if (m_db.isValid() && m_db.isOpen())
            return;
        if (target.database.isEmpty())
            throw EngineError(msg::databaseMissing(target.name, QStringLiteral("(base non précisée)")));
        static int serial = 0;
        m_connectionName = QStringLiteral("kavio-postgres-%1").arg(++serial);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        if (!m_db.isValid())
            throw EngineError(msg::connectionFailed(target.name, QStringLiteral("pilote PostgreSQL absent")));
        m_db.setHostName(target.host);
        if (target.port > 0)
            m_db.setPort(target.port);
        m_db.setDatabaseName(target.database);
        m_db.setUserName(target.user);
        // No password here: libpq takes it from the user's ~/.pgpass.
        m_db.setConnectOptions(
            QStringLiteral("connect_timeout=10;application_name=kavio;keepalives=1;keepalives_idle=60"));
        if (!m_db.open())
            throw EngineError(msg::connectionFailed(target.name, m_db.lastError().text().trimmed()));
        exec(QStringLiteral("SET client_min_messages = warning"));
        // A writer waits for another's short transaction, as long as SQLite's busy timeout.
        exec(QStringLiteral("SET lock_timeout = '15s'"));
        // A workstation that vanishes from the network (power cut, cable) loses its connection,
        // and with it its row locks, within about two minutes rather than the system's two hours.
        exec(QStringLiteral("SET tcp_keepalives_idle = 60"));
        exec(QStringLiteral("SET tcp_keepalives_interval = 10"));
        exec(QStringLiteral("SET tcp_keepalives_count = 6"));
        if (!target.schema.isEmpty())
            exec(QStringLiteral("SET search_path TO %1").arg(quote(target.schema)));
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT current_database(), current_schema()")) || !q.next())
            fail(q);
        // Advisory locks are shared by the whole database: a lock names the schema as well.
        m_lockSpace = q.value(0).toString() + u'.' + (target.schema.isEmpty() ? q.value(1).toString() : target.schema);
    }

    qint32 lockClass(const QString &sqlTable) const { return stableHash(m_lockSpace + u'.' + sqlTable); }

    QStringList existingTables(const QList<const TableDef *> &tables)
    {
        if (tables.isEmpty())
            return {};
        QStringList marks;
        for (int i = 0; i < tables.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                 "WHERE table_schema = current_schema() AND table_name IN (%1)")
                      .arg(marks.join(QLatin1String(", "))));
        for (const TableDef *t : tables)
            q.addBindValue(t->sqlName());
        if (!q.exec())
            fail(q);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Statements run again and again are prepared once per connection.
    QSqlQuery &cached(const QString &sql)
    {
        auto it = m_queries.find(sql);
        if (it != m_queries.end())
            return *it.value();
        auto query = std::make_shared<QSqlQuery>(m_db);
        query->setForwardOnly(true);
        if (!query->prepare(sql))
            fail(*query);
        m_queries.insert(sql, query);
        return *query;
    }

    QString m_lockSpace;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
};

} // namespace

std::unique_ptr<Driver> createPostgresDriver()
{
    return std::make_unique<PostgresDriver>();
}

} // namespace store
