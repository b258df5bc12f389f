#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>

#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/store/errors.h"
#include "driver.h"
#include "engine.h"
#include "messages.h"

namespace store {

namespace {

// The start time of a process (clock ticks since boot), or 0 when it does not run.
qulonglong processStartTime(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    // Fields after "(comm)" start at field 3 (state); start time is field 22.
    return rest.size() > 19 ? rest[19].toULongLong() : 0;
}

QString bootId()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (f.open(QIODevice::ReadOnly))
        return QString::fromLatin1(f.readAll().trimmed());
    return QSysInfo::machineHostName();
}

// Who holds a lock: the machine's boot, the process and its start time. A lock whose
// process no longer runs on this boot is stale and taken over.
QString ownerId()
{
    static const QString id = QStringLiteral("%1:%2:%3")
                                  .arg(bootId())
                                  .arg(::getpid())
                                  .arg(processStartTime(::getpid()));
    return id;
}

bool ownerAlive(const QString &owner)
{
    const QStringList parts = owner.split(u':');
    if (parts.size() != 3)
        return false;
    if (parts[0] != bootId())
        return false; // the machine restarted since: no process of that boot runs
    const qint64 pid = parts[1].toLongLong();
    return processStartTime(pid) != 0 && QString::number(processStartTime(pid)) == parts[2];
}

// A read statement straight on the connection's SQLite handle: the rows and locks Qt's layer
// would give, without its per-statement conversions and bookkeeping. Values come out as Qt's
// SQLite driver makes them (NULL a null text, INTEGER a 64-bit whole number, REAL a double,
// TEXT a text, BLOB bytes), except that well-formed text is read exactly as stored.
class SqliteReadStatement : public ReadStatement {
public:
    SqliteReadStatement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_statement,
                               nullptr)
            != SQLITE_OK) {
            const QString error = errorText("Unable to execute statement");
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
            throw EngineError(msg::engine(error));
        }
    }
    ~SqliteReadStatement() override { sqlite3_finalize(m_statement); }

    void exec(const QVariantList &binds) override
    {
        sqlite3_reset(m_statement);
        m_binds = binds; // bound without a copy: kept until the next run
        const int marks = sqlite3_bind_parameter_count(m_statement);
        if (marks != m_binds.size()) {
            sqlite3_clear_bindings(m_statement);
            throw EngineError(msg::engine(QStringLiteral("Parameter count mismatch")));
        }
        for (int i = 0; i < marks; ++i) {
            if (bind(i + 1, m_binds.at(i)) != SQLITE_OK) { // at(): the list stays shared, not copied
                const QString error = errorText("Unable to bind parameters");
                sqlite3_reset(m_statement);
                throw EngineError(msg::engine(error));
            }
        }
    }

    bool next() override
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE) {
            sqlite3_reset(m_statement); // the read lock goes at once
            return false;
        }
        const QString error = errorText("Unable to fetch row");
        sqlite3_reset(m_statement);
        throw EngineError(msg::engine(error));
    }

    QVariant value(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column));
        default: {
            // Well-formed text is taken from the stored bytes exactly, without the engine's
            // conversion to UTF-16, which turns U+FFFE and U+FFFF into U+FFFD: ASCII (most of
            // it: names, numbers, dates) as it stands, other UTF-8 decoded with every character
            // kept, a byte-order mark included. Only malformed bytes go through the engine.
            const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            const int size = sqlite3_column_bytes(m_statement, column);
            if (isAscii(bytes, size))
                return QString::fromLatin1(bytes, size);
            if (bytes && QByteArrayView(bytes, size).isValidUtf8()) {
                // Only a text holding the lead byte 0xEF may start with the mark, which Qt's
                // plain decoding would drop.
                if (!std::memchr(bytes, 0xEF, size_t(size)))
                    return QString::fromUtf8(bytes, size);
                QStringDecoder exact(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
                return QString(exact.decode(QByteArrayView(bytes, size)));
            }
            const void *text = sqlite3_column_text16(m_statement, column);
            return QString(static_cast<const QChar *>(text),
                           sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
        }
        }
    }

    void finish() override
    {
        sqlite3_reset(m_statement);
    }

private:
    static bool isAscii(const char *bytes, int size)
    {
        if (!bytes)
            return false;
        for (int i = 0; i < size; ++i)
            if (static_cast<unsigned char>(bytes[i]) >= 0x80)
                return false;
        return true;
    }
    // As Qt's SQLite driver binds each kind of value.
    int bind(int mark, const QVariant &v)
    {
        if (v.isNull())
            return sqlite3_bind_null(m_statement, mark);
        switch (v.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray *bytes = static_cast<const QByteArray *>(v.constData());
            return sqlite3_bind_blob(m_statement, mark, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
        }
        case QMetaType::Bool:
        case QMetaType::Int:
            return sqlite3_bind_int(m_statement, mark, v.toInt());
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(m_statement, mark, v.toDouble());
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            return sqlite3_bind_int64(m_statement, mark, v.toLongLong());
        case QMetaType::QString: {
            const QString *text = static_cast<const QString *>(v.constData());
            return sqlite3_bind_text16(m_statement, mark, text->utf16(), int(text->size() * sizeof(QChar)),
                                       SQLITE_STATIC);
        }
        default: {
            const QString text = v.toString();
            return sqlite3_bind_text16(m_statement, mark, text.utf16(), int(text.size() * sizeof(QChar)),
                                       SQLITE_TRANSIENT);
        }
        }
    }
    QString errorText(const char *what) const
    {
        return QString::fromUtf8(sqlite3_errmsg(m_db)) + u' ' + QCoreApplication::translate("QSQLiteResult", what);
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    QVariantList m_binds;
};

class SqliteDriver : public Driver {
public:
    ~SqliteDriver() override
    {
        // After the application object is gone the SQL plugins are unloaded: leave the
        // connection to the process end.
        if (m_db.isValid() && QCoreApplication::instance()) {
            sqlite3_finalize(m_beginRead);
            sqlite3_finalize(m_commitRead);
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
        }
    }

    QString engineName() const override { return QStringLiteral("SQLite"); }

    void open(const AliasTarget &target, bool readOnly) override
    {
        if (target.path.isEmpty() || !QFileInfo(target.path).isFile())
            throw EngineError(msg::databaseMissing(target.name, target.path));
        // Opening writes nothing, ever: the engine would write its header into an empty file.
        QFile file(target.path);
        if (!file.open(QIODevice::ReadOnly))
            throw EngineError(msg::databaseMissing(target.name, target.path));
        if (file.read(16) != QByteArray("SQLite format 3\0", 16))
            throw EngineError(msg::notADatabase(target.name, target.path));
        file.close();
        connect(target, readOnly ? "ro" : "rw");
        if (!readOnly)
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }

    QStringList existingColumns(const QString &sqlTable) override
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quote(sqlTable))))
            fail(q);
        QStringList out;
        while (q.next())
            out << q.value(1).toString();
        return out;
    }

    bool tryLockRow(const QString &sqlTable, qint64 rowId) override
    {
        beginWrite();
        try {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("SELECT owner FROM \"_locks\" WHERE tbl = ? AND row = ?"));
            q.addBindValue(sqlTable);
            q.addBindValue(rowId);
            if (!q.exec())
                fail(q);
            if (q.next()) {
                const QString owner = q.value(0).toString();
                q.finish();
                if (owner == ownerId() || ownerAlive(owner)) {
                    rollback();
                    return false;
                }
                QSqlQuery del(m_db);
                del.prepare(QStringLiteral("DELETE FROM \"_locks\" WHERE tbl = ? AND row = ?"));
                del.addBindValue(sqlTable);
                del.addBindValue(rowId);
                if (!del.exec())
                    fail(del);
            }
            q.finish();
            QSqlQuery ins(m_db);
            ins.prepare(QStringLiteral("INSERT INTO \"_locks\" (tbl, row, owner) VALUES (?, ?, ?)"));
            ins.addBindValue(sqlTable);
            ins.addBindValue(rowId);
            ins.addBindValue(ownerId());
            if (!ins.exec())
                fail(ins);
            commit();
            return true;
        } catch (...) {
            rollback();
            throw;
        }
    }

    void unlockRow(const QString &sqlTable, qint64 rowId) override
    {
        beforeWrite();
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("DELETE FROM \"_locks\" WHERE tbl = ? AND row = ? AND owner = ?"));
        q.addBindValue(sqlTable);
        q.addBindValue(rowId);
        q.addBindValue(ownerId());
        if (!q.exec())
            fail(q);
    }

    qint64 insertRow(const QString &sqlTable, const QStringList &columns, const QVariantList &values) override
    {
        beforeWrite();
        QStringList quoted, marks;
        for (const QString &c : columns) {
            quoted << quote(c);
            marks << QStringLiteral("?");
        }
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quote(sqlTable), quoted.join(QLatin1String(", ")), marks.join(QLatin1String(", "))));
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            if (q.lastError().nativeErrorCode() == QLatin1String("2067")
                || q.lastError().nativeErrorCode() == QLatin1String("1555")
                || q.lastError().text().contains(QLatin1String("UNIQUE")))
                throw EngineError(msg::keyViolation(sqlTable));
            fail(q);
        }
        return q.lastInsertId().toLongLong();
    }

    bool isKeyViolation(const QSqlError &error) const override
    {
        return error.text().contains(QLatin1String("unique"), Qt::CaseInsensitive);
    }

    std::unique_ptr<ReadStatement> prepareRead(const QString &sql) override
    {
        sqlite3 *db = handle();
        if (!db)
            return Driver::prepareRead(sql);
        return std::make_unique<SqliteReadStatement>(db, sql);
    }

protected:
    bool openReadTransaction() override
    {
        sqlite3 *db = handle();
        // Only where no transaction is open (a write's, or one begun by other means).
        return db && sqlite3_get_autocommit(db) && runKept(db, m_beginRead, "BEGIN DEFERRED");
    }
    void closeReadTransaction() override
    {
        sqlite3 *db = handle();
        if (db && !sqlite3_get_autocommit(db) && !runKept(db, m_commitRead, "COMMIT"))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    // Runs a statement without bound values, prepared at its first run and kept.
    static bool runKept(sqlite3 *db, sqlite3_stmt *&statement, const char *sql)
    {
        if (!statement && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            statement = nullptr;
            return false;
        }
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return done;
    }
    sqlite3_stmt *m_beginRead = nullptr;
    sqlite3_stmt *m_commitRead = nullptr;

    // The connection's own SQLite handle, as Qt's SQLite driver opened it.
    sqlite3 *handle() const
    {
        const QVariant h = m_db.driver() ? m_db.driver()->handle() : QVariant();
        return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.constData())
                                                                     : nullptr;
    }

public:

    void beginTransaction() override { exec(QStringLiteral("BEGIN IMMEDIATE")); }

    bool databaseExists(const AliasTarget &target) override { return QFileInfo::exists(target.path); }

    void createDatabase(const AliasTarget &target, const QList<const TableDef *> &tables) override
    {
        if (QFileInfo::exists(target.path))
            throw EngineError(msg::databaseExists(target.path));
        {
            // Create the file readable by its owner only before SQLite opens it.
            QFile f(target.path);
            if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly))
                throw EngineError(msg::databaseMissing(target.name, target.path));
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        connect(target, "rw");
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        beginWrite();
        try {
            exec(QStringLiteral("CREATE TABLE \"_locks\" (tbl TEXT NOT NULL, row INTEGER NOT NULL, owner TEXT NOT NULL, "
                                "PRIMARY KEY (tbl, row))"));
            for (const TableDef *t : tables)
                for (const QString &statement : createStatements(*t, false))
                    exec(statement);
            commit();
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    void connect(const AliasTarget &target, const char *mode)
    {
        static int serial = 0;
        m_connectionName = QStringLiteral("kavio-sqlite-%1").arg(++serial);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        QUrl url = QUrl::fromLocalFile(QFileInfo(target.path).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=") + QLatin1String(mode));
        m_db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        m_db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(Engine::instance().busyTimeout()));
        if (!m_db.open())
            throw EngineError(msg::connectionFailed(target.name, m_db.lastError().text()));
    }
};

} // namespace

std::unique_ptr<Driver> createSqliteDriver()
{
    return std::make_unique<SqliteDriver>();
}

} // namespace store
