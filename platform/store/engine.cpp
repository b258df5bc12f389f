/*
 * Reads the administrator's aliases file into alias targets and opens one shared connection per
 * alias. Around the driver that each connection owns, it adds row locks, table checks and write
 * transactions. Engine::database is the entry point: it returns a cached connection found by
 * lower-cased alias, or else loads the aliases file once, finds the target and builds a Database,
 * which creates and opens its driver. Database counts row locks per table and row, so nested locks
 * reach the driver only once. Transaction holds its Database for its whole life, begins a write
 * when built and rolls back when destroyed unless commit() returned.
 */
#include "engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/store/errors.h"
#include "platform/store/textfile.h"
#include "driver.h"
#include "messages.h"
#include "sortkey.h"

namespace store {

// ---------------------------------------------------------------- Aliases

Aliases Aliases::parse(const QString &text, const QString &baseFolder)
{
    Aliases out;
    // Null until the first section header, so key=value lines above any header are dropped.
    AliasTarget *current = nullptr;
    for (QString line : platform::splitLines(text)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        // A header such as "[ kavio ]" starts a target named "kavio", which uses the sqlite driver
        // until a driver line says otherwise.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            AliasTarget t;
            t.name = line.mid(1, line.size() - 2).trimmed();
            t.driver = QStringLiteral("sqlite");
            out.m_targets << t;
            current = &out.m_targets.last();
            continue;
        }
        // Splits at the first '=', so a value may itself hold '=': "path=a=b" gives key "path" and
        // value "a=b".
        const int eq = line.indexOf(u'=');
        if (!current || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys match without case, and unknown keys are ignored. A repeated key overwrites the
        // earlier one. A port that is no number becomes 0 through toInt.
        if (key == QLatin1String("driver"))
            current->driver = value.toLower();
        else if (key == QLatin1String("path"))
            current->path = QDir::isRelativePath(value) ? QDir(baseFolder).absoluteFilePath(value) : value;
        else if (key == QLatin1String("host"))
            current->host = value;
        else if (key == QLatin1String("port"))
            current->port = value.toInt();
        else if (key == QLatin1String("database"))
            current->database = value;
        else if (key == QLatin1String("user"))
            current->user = value;
        else if (key == QLatin1String("schema"))
            current->schema = value;
    }
    return out;
}

Aliases Aliases::load(const QString &path)
{
    QByteArray bytes;
    // Only a successful read is parsed. An absent file gives no aliases, and any other outcome
    // throws with the path in native form.
    switch (platform::readRegularFile(path, &bytes)) {
    case platform::FileRead::Read:
        return parse(platform::decodeTextFile(bytes), QFileInfo(path).absolutePath());
    case platform::FileRead::Absent:
        return {};
    default:
        throw EngineError(msg::aliasesUnreadable(QDir::toNativeSeparators(path)));
    }
}

const AliasTarget *Aliases::find(const QString &alias) const
{
    // Sections are searched in file order, so when two sections match, the first wins.
    for (const AliasTarget &t : m_targets)
        if (sameName(t.name, alias.trimmed()))
            return &t;
    return nullptr;
}

QString Aliases::toText() const
{
    QString out = QStringLiteral("# Alias de la base de données: un alias par section.\n");
    for (const AliasTarget &t : m_targets) {
        out += QStringLiteral("\n[%1]\ndriver=%2\n").arg(t.name, t.driver);
        if (t.driver == QLatin1String("sqlite")) {
            out += QStringLiteral("path=%1\n").arg(t.path);
        } else {
            // Each chained arg fills the lowest remaining placeholder: host fills %1, port fills
            // %2, and the two-argument call fills %3 and %4.
            out += QStringLiteral("host=%1\nport=%2\ndatabase=%3\nuser=%4\n")
                       .arg(t.host)
                       .arg(t.port)
                       .arg(t.database, t.user);
            if (!t.schema.isEmpty())
                out += QStringLiteral("schema=%1\n").arg(t.schema);
        }
    }
    return out;
}

// ---------------------------------------------------------------- Database

Database::Database(const AliasTarget &target, bool readOnly) : m_target(target)
{
    m_driver = Driver::create(target);
    m_driver->open(target, readOnly);
}

Database::~Database() = default;

QSqlDatabase &Database::sql()
{
    return m_driver->sql();
}

void Database::lockRow(const TableDef &table, qint64 rowId)
{
    // The separator keeps table "T1" row 2 apart from table "T" row 12, which would both read
    // "T12" without it.
    const QString key = table.sqlName() + u'\x1f' + QString::number(rowId);
    auto it = m_heldLocks.find(key);
    // When the lock is already held here, only the count grows. Locking twice and unlocking once
    // leaves the lock held; the second unlock releases it.
    if (it != m_heldLocks.end()) {
        ++it.value();
        return;
    }
    // A refused lock records nothing, so the caller holds no count to release.
    if (!m_driver->tryLockRow(table.sqlName(), rowId))
        throw LockError(msg::locked(table.name));
    m_heldLocks.insert(key, 1);
}

void Database::unlockRow(const TableDef &table, qint64 rowId)
{
    const QString key = table.sqlName() + u'\x1f' + QString::number(rowId);
    auto it = m_heldLocks.find(key);
    if (it == m_heldLocks.end())
        return;
    if (it.value() > 1) {
        --it.value();
        return;
    }
    // Forgotten only once released: when the engine refuses now (another program writing past
    // the busy timeout), the lock is still ours and a retry releases it.
    m_driver->unlockRow(table.sqlName(), rowId);
    m_heldLocks.remove(key);
}

void Database::checkTable(const TableDef &table)
{
    // Only tables that passed every check are remembered, so a table that failed is checked again
    // on the next call.
    if (m_checked.contains(table.sqlName()))
        return;
    const QStringList columns = m_driver->existingColumns(table.sqlName());
    if (columns.isEmpty())
        throw EngineError(msg::tableMissing(table.name, m_target.name));
    auto has = [&](const QString &name) {
        for (const QString &c : columns)
            if (c == name)
                return true;
        return false;
    };
    for (const FieldDef &f : table.fields)
        if (!has(f.name))
            throw EngineError(msg::fieldMissing(f.name, table.name));
    // Each field of a declared index needs the column that Catalogue::keyColumn gives for it.
    for (const QStringList &index : table.indexes)
        for (const QString &f : index)
            if (!has(Catalogue::keyColumn(f)))
                throw EngineError(msg::noIndex(index.join(u';'), table.name));
    m_checked.insert(table.sqlName());
}

// ---------------------------------------------------------------- Engine

Engine &Engine::instance()
{
    static Engine engine;
    return engine;
}

QString Engine::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kavio");
}

void Engine::setAliasesFile(const QString &path)
{
    // The next database() call reads the new file, while connections already open stay cached.
    m_aliasesFile = path;
    m_loaded = false;
}

QString Engine::aliasesFile() const
{
    return m_aliasesFile.isEmpty() ? defaultDataFolder() + QStringLiteral("/aliases.ini") : m_aliasesFile;
}

std::shared_ptr<Database> Engine::database(const QString &alias)
{
    // The cache is consulted before the aliases file, so an alias opened once keeps its connection
    // until reset(), even if the file changes.
    const QString key = asciiLower(alias.trimmed());
    auto it = m_databases.find(key);
    if (it != m_databases.end())
        return it.value();
    if (!m_loaded) {
        m_aliases = Aliases::load(aliasesFile());
        m_loaded = true;
    }
    const AliasTarget *target = m_aliases.find(alias);
    if (!target)
        throw EngineError(msg::unknownAlias(alias));
    // Registered at most once, and only when a QCoreApplication exists; calls made earlier try
    // again later.
    static bool cleanupRegistered = false;
    if (!cleanupRegistered && QCoreApplication::instance()) {
        // Connections must close while the SQL drivers are still loaded.
        qAddPostRoutine([] { Engine::instance().reset(); });
        cleanupRegistered = true;
    }
    // Uses the read-only setting in force now; a later setReadOnly leaves cached connections as
    // they are.
    auto db = std::make_shared<Database>(*target, m_readOnly);
    m_databases.insert(key, db);
    return db;
}

void Engine::reset()
{
    // A Database still held elsewhere, by a Transaction for instance, closes only when its last
    // holder releases it.
    m_databases.clear();
    m_loaded = false;
}

Transaction::Transaction(const QString &alias) : m_db(Engine::instance().database(alias))
{
    m_db->driver().beginWrite();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db->driver().rollback();
}

void Transaction::commit()
{
    m_db->driver().commit();
    // Set only after the driver's commit returns, so a commit that throws still leaves the
    // destructor to roll back.
    m_done = true;
}

} // namespace store
