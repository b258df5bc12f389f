/*
 * Implements the engine-neutral part of Driver: picking the concrete driver from an alias target's
 * driver name, a fallback read statement over QSqlQuery, nested write transactions built from
 * savepoints, read spans that hold one engine read transaction across a step's reads, and the
 * CREATE statements both engines share. beginWrite, commit and rollback move m_depth together, so
 * they must be called in matched pairs. beforeRead opens a read transaction only inside a span and
 * outside any write. beforeWrite, which beginWrite also calls, closes it first.
 */
#include "driver.h"

#include <QSqlError>
#include <QThread>
#include <utility>

#include "platform/store/errors.h"
#include "messages.h"

namespace store {

std::unique_ptr<Driver> createSqliteDriver();
std::unique_ptr<Driver> createPostgresDriver();

namespace {
// Through Qt's SQL layer: what every engine without a reading of its own uses.
class QueryReadStatement : public ReadStatement {
public:
    QueryReadStatement(Driver &driver, const QString &sql) : m_driver(driver), m_query(driver.sql())
    {
        m_query.setForwardOnly(true);
        // A statement that fails to prepare throws EngineError from the constructor, so no
        // half-built statement is returned.
        if (!m_query.prepare(sql))
            m_driver.fail(m_query);
    }
    void exec(const QVariantList &binds) override
    {
        for (const QVariant &b : binds)
            m_query.addBindValue(b);
        if (!m_query.exec())
            m_driver.fail(m_query);
    }
    bool next() override { return m_query.next(); }
    QVariant value(int column) const override { return m_query.value(column); }
    void finish() override { m_query.finish(); }

private:
    Driver &m_driver;
    QSqlQuery m_query;
};
} // namespace

std::unique_ptr<ReadStatement> Driver::prepareRead(const QString &sql)
{
    return std::make_unique<QueryReadStatement>(*this, sql);
}

std::unique_ptr<Driver> Driver::create(const AliasTarget &target)
{
    if (target.driver == QLatin1String("sqlite"))
        return createSqliteDriver();
    // Both spellings select the PostgreSQL driver; any other name falls through to the throw
    // below.
    if (target.driver == QLatin1String("postgresql") || target.driver == QLatin1String("postgres"))
        return createPostgresDriver();
    throw EngineError(msg::connectionFailed(target.name, QStringLiteral("pilote inconnu : ") + target.driver));
}

QString Driver::quote(const QString &identifier)
{
    QString q = identifier;
    // Inner quotes are doubled, so a"b becomes "a""b".
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

void Driver::exec(const QString &statement)
{
    QSqlQuery q(m_db);
    if (!q.exec(statement))
        fail(q);
}

void Driver::beginReadSpan()
{
    // Only the outermost span records the event-loop level; nested spans just count.
    if (m_readSpans++ == 0)
        m_readSpanLoopLevel = QThread::currentThread()->loopLevel();
}

void Driver::endReadSpan()
{
    // The guard keeps an unmatched end from taking the count below zero; the read transaction
    // closes only when the outermost span ends.
    if (m_readSpans > 0 && --m_readSpans == 0)
        endReadTransaction();
}

void Driver::beforeRead()
{
    if (m_readSpans == 0)
        return;
    // Reads from a nested loop keep closing the transaction and run without one; a read back at
    // the span's own level reopens it.
    if (QThread::currentThread()->loopLevel() != m_readSpanLoopLevel) {
        endReadTransaction(); // a handler of a nested event loop reads the database as it now is
        return;
    }
    // Inside a write (m_depth > 0) the write transaction already covers the reads, so no read
    // transaction is opened.
    if (!m_readOpen && m_depth == 0)
        m_readOpen = openReadTransaction();
}

void Driver::beforeWrite()
{
    endReadTransaction();
}

void Driver::endReadTransaction()
{
    // Closes only a transaction this driver opened, and clears the flag in the same step.
    if (std::exchange(m_readOpen, false))
        closeReadTransaction();
}

void Driver::beginWrite()
{
    beforeWrite();
    // Worked depths: the first call begins the transaction and sets depth 1; a nested call issues
    // SAVEPOINT kavio_1 and sets depth 2, which commit or rollback at depth 2 then addresses.
    if (m_depth == 0)
        beginTransaction();
    else
        exec(QStringLiteral("SAVEPOINT kavio_%1").arg(m_depth));
    ++m_depth;
}

void Driver::commit()
{
    if (m_depth > 1)
        exec(QStringLiteral("RELEASE SAVEPOINT kavio_%1").arg(m_depth - 1));
    else if (!m_db.commit())
        fail(msg::engine(m_db.lastError().text()));
    // The clamp keeps the depth at zero when commit runs with no transaction open.
    m_depth = qMax(0, m_depth - 1);
}

void Driver::rollback()
{
    if (m_depth > 1) {
        QSqlQuery q(m_db);
        // Results of these two statements are not checked, and rollback throws nothing itself.
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT kavio_%1").arg(m_depth - 1));
        q.exec(QStringLiteral("RELEASE SAVEPOINT kavio_%1").arg(m_depth - 1));
    } else {
        m_db.rollback();
    }
    m_depth = qMax(0, m_depth - 1);
}

void Driver::fail(const QSqlQuery &query) const
{
    fail(msg::engine(query.lastError().text()));
}

void Driver::fail(const QString &text) const
{
    throw EngineError(text);
}

QString Driver::keyColumnType(const FieldDef &field, bool postgres)
{
    switch (field.kind) {
    case FieldKind::Number:
        return postgres ? QStringLiteral("DOUBLE PRECISION NOT NULL") : QStringLiteral("REAL NOT NULL");
    default:
        // Every non-number key is text; on PostgreSQL the "C" collation orders it by bytes.
        return postgres ? QStringLiteral("TEXT COLLATE \"C\" NOT NULL") : QStringLiteral("TEXT NOT NULL");
    }
}

QStringList Driver::createStatements(const TableDef &table, bool postgres)
{
    QStringList columns;
    // The row identity is always the first column.
    columns << quote(QLatin1String(Catalogue::kRowId))
                   + (postgres ? QStringLiteral(" BIGSERIAL PRIMARY KEY")
                               : QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT"));
    for (const FieldDef &f : table.fields) {
        QString type;
        switch (f.kind) {
        case FieldKind::Alpha:
        case FieldKind::Memo:
        case FieldKind::Date:
            type = QStringLiteral("TEXT");
            break;
        case FieldKind::Number:
            type = postgres ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
            break;
        case FieldKind::Blob:
        case FieldKind::Graphic:
            type = postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
            break;
        }
        columns << quote(f.name) + u' ' + type;
    }
    QStringList keyed;
    // Each field named in any index gets one key column, added once even when several indexes
    // share it; table.field(name) is dereferenced, so every indexed name must be a field of the
    // table.
    for (const QStringList &index : table.indexes)
        for (const QString &name : index)
            if (!keyed.contains(name)) {
                keyed << name;
                columns << quote(Catalogue::keyColumn(name)) + u' ' + keyColumnType(*table.field(name), postgres);
            }
    QStringList out;
    const QString t = quote(table.sqlName());
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(t, columns.join(QLatin1String(", ")));
    int n = 0;
    for (const QStringList &index : table.indexes) {
        QStringList cols;
        for (const QString &name : index)
            cols << quote(Catalogue::keyColumn(name));
        // The row identity ends every index, so entries with equal keys are ordered by row.
        cols << quote(QLatin1String(Catalogue::kRowId));
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(quote(table.sqlName() + QStringLiteral("_ix") + QString::number(n++)), t,
                        cols.join(QLatin1String(", ")));
    }
    // A table flagged this way also gets a unique index on its "N°Dossier" column.
    if (table.uniqueFileNumber)
        out << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                   .arg(quote(table.sqlName() + QStringLiteral("_dossier")), t, quote(QStringLiteral("N°Dossier")));
    return out;
}

} // namespace store
