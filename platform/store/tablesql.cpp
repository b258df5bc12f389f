/*
 * Builds, caches and runs every SQL statement of one open table: reads into Row values, seeks
 * along the current order, counts, positions and writes. Each read selects the row id, every field
 * and one sort-key column per indexed field, and orders by the current order's key columns with
 * the row id last, so every row has a unique place. Prepared statements are kept by their SQL text
 * in m_reads and m_queries, and seek and find statements are also kept by shape. Those shape
 * caches depend on the order, so setOrder clears them. All statements are released before m_db.
 */
#include "tablesql.h"

#include <QScopeGuard>
#include <QSqlError>

#include "platform/store/errors.h"
#include "driver.h"
#include "engine.h"
#include "fieldvalue.h"
#include "messages.h"

namespace store {

namespace {
const QString kRowIdCol = QString::fromLatin1(Catalogue::kRowId);

QString q(const QString &identifier)
{
    return Driver::quote(identifier);
}
} // namespace

// Each field named by any index goes into m_keyed once, in first-seen order. Indexes {A;B} and
// {B;C} give A, B, C. Key column k of a select and of Row::keys belongs to m_keyed[k].
TableSql::TableSql(std::shared_ptr<Database> db, const TableDef &table) : m_db(std::move(db)), m_def(&table)
{
    for (const QStringList &index : table.indexes)
        for (const QString &f : index)
            if (!m_keyed.contains(f))
                m_keyed << f;
}

TableSql::~TableSql()
{
    // The statements go before the connection.
    m_seekReads.clear();
    m_findReads.clear();
    m_byIdRead = nullptr;
    m_reads.clear();
    m_queries.clear();
}

// The cached seek and find statements hold the old order's ORDER BY and key columns. Their text
// stays in m_reads, so going back to an order reuses the prepared statements.
void TableSql::setOrder(const QStringList &order)
{
    m_order = order;
    m_seekReads.clear();
    m_findReads.clear();
}

// ---------------------------------------------------------------- keys

QVariant TableSql::sortKey(int fieldIndex, const QVariant &stored) const
{
    return fieldvalue::sortKey(m_def->fields[fieldIndex], stored);
}

QVariantList TableSql::orderKeys(const Row &row) const
{
    QVariantList keys;
    for (const QString &f : m_order) {
        const int k = m_keyed.indexOf(f);
        keys << (k >= 0 && k < row.keys.size() ? row.keys[k]
                                               : sortKey(m_def->fieldIndex(f), row.values[m_def->fieldIndex(f)]));
    }
    keys << row.id;
    return keys;
}

// ---------------------------------------------------------------- SQL pieces

QString TableSql::selectList()
{
    // Built once: row id at column 0, fields at 1..n, key columns from n+1 in m_keyed order.
    // readRow reads by exactly these places.
    if (m_select.isEmpty()) {
        QStringList cols{q(kRowIdCol)};
        for (const FieldDef &f : m_def->fields)
            cols << q(f.name);
        for (const QString &f : m_keyed)
            cols << q(Catalogue::keyColumn(f));
        m_select = cols.join(QLatin1String(", "));
    }
    return m_select;
}

QString TableSql::filterSql(const RowFilter &filter) const
{
    // All adds no condition. Nothing adds a condition no row meets. Linked compares the link
    // column, spelled as the catalogue has it when the field is known, to one bound value.
    switch (filter.shape) {
    case RowFilter::Shape::All:
        return {};
    case RowFilter::Shape::Nothing:
        return QStringLiteral("1 = 0");
    case RowFilter::Shape::Linked:
        break;
    }
    const FieldDef *link = m_def->field(filter.linkField);
    return q(link ? link->name : filter.linkField) + QStringLiteral(" = ?");
}

void TableSql::bindFilter(const RowFilter &filter, QVariantList &binds)
{
    // Only Linked has a value. Callers bind it first because the filter condition comes first in
    // every WHERE.
    if (filter.shape == RowFilter::Shape::Linked)
        binds << filter.value;
}

QString TableSql::orderSql(bool descending) const
{
    QStringList cols;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    // Every column runs in the same direction. A descending order reverses the whole order, row id
    // included, for backward moves.
    for (const QString &f : m_order)
        cols << q(Catalogue::keyColumn(f)) + dir;
    cols << q(kRowIdCol) + dir;
    return QStringLiteral(" ORDER BY ") + cols.join(QLatin1String(", "));
}

QString TableSql::placeColumns(int keys) const
{
    QStringList cols;
    // The first `keys` columns of the place tuple are the order's key columns, and any place past
    // the order's fields takes the row id. For order A;B and 3 keys: (key of A, key of B, row id).
    for (int i = 0; i < keys; ++i)
        cols << (i < m_order.size() ? q(Catalogue::keyColumn(m_order[i])) : q(kRowIdCol));
    return u'(' + cols.join(QLatin1String(", ")) + u')';
}

namespace {
// One placeholder per key: 3 gives "(?, ?, ?)", to compare against placeColumns as a row value.
QString marks(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return u'(' + marks.join(QLatin1String(", ")) + u')';
}
} // namespace

// ---------------------------------------------------------------- statements kept

QSqlQuery &TableSql::prepared(const QString &sql)
{
    // A QSqlQuery per distinct SQL text, forward-only and prepared once. A prepare failure goes to
    // the driver's fail. The reference stays valid while m_queries holds it.
    auto it = m_queries.find(sql);
    if (it != m_queries.end())
        return *it.value();
    auto query = std::make_shared<QSqlQuery>(m_db->sql());
    query->setForwardOnly(true);
    if (!query->prepare(sql))
        m_db->driver().fail(*query);
    m_queries.insert(sql, query);
    return *query;
}

ReadStatement &TableSql::reading(const QString &sql)
{
    auto it = m_reads.find(sql);
    if (it != m_reads.end())
        return *it.value();
    // Same per-text cache for read statements, prepared by the driver.
    std::shared_ptr<ReadStatement> statement = m_db->driver().prepareRead(sql);
    m_reads.insert(sql, statement);
    return *statement;
}

// ---------------------------------------------------------------- reads

Row TableSql::readRow(const ReadStatement &query) const
{
    Row row;
    // Column places follow selectList. Only Blob values are converted from the engine's form,
    // while key columns are taken as read.
    row.id = query.value(0).toLongLong();
    row.values.resize(m_def->fields.size());
    for (int i = 0; i < m_def->fields.size(); ++i) {
        QVariant v = query.value(i + 1);
        if (m_def->fields[i].kind == FieldKind::Blob) // the only kind the engine holds in another form
            v = fieldvalue::fromEngine(m_def->fields[i], std::move(v));
        row.values[i] = std::move(v);
    }
    const int base = m_def->fields.size() + 1;
    row.keys.resize(m_keyed.size());
    for (int k = 0; k < m_keyed.size(); ++k)
        row.keys[k] = query.value(base + k);
    return row;
}

bool TableSql::fetchOne(ReadStatement &query, const QVariantList &binds, Row *row)
{
    // The statement lets go of the engine's read lock whatever happens.
    m_db->driver().beforeRead();
    const auto done = qScopeGuard([&query] { query.finish(); });
    query.exec(binds);
    if (!query.next())
        return false;
    *row = readRow(query);
    return true;
}

bool TableSql::readById(qint64 id, Row *row)
{
    // Prepared on first use and kept across order changes, since it has no ORDER BY.
    if (!m_byIdRead)
        m_byIdRead = &reading(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(selectList(), q(m_def->sqlName()), q(kRowIdCol)));
    return fetchOne(*m_byIdRead, {id}, row);
}

bool TableSql::seekOne(const QVariantList &keys, const char *op, bool descending, const RowFilter &filter, Row *row)
{
    QList<Row> rows;
    // A seek with limit 1 into an empty list, so true means a row was found.
    if (!seek(keys, op, descending, 1, filter, &rows))
        return false;
    *row = rows.first();
    return true;
}

bool TableSql::seek(const QVariantList &keys, const char *op, bool descending, int limit, const RowFilter &filter,
                    QList<Row> *rows)
{
    // The moves run the same few statements again and again: keep them by shape.
    const quint32 shape = (quint32(keys.size()) << 8) | (quint32(op[0]) << 1) | quint32(op[0] ? op[1] == '=' : 0) << 16
                          | (descending ? 1u << 17 : 0u) | quint32(filter.shape) << 18 | (limit > 1 ? 1u << 20 : 0u);
    // A reference to the map slot: null on first use of this shape, filled below.
    ReadStatement *&statement = m_seekReads[shape];
    if (!statement) {
        QStringList where;
        const QString filterText = filterSql(filter);
        if (!filterText.isEmpty())
            where << filterText;
        if (!keys.isEmpty())
            where << placeColumns(int(keys.size())) + u' ' + QLatin1String(op) + u' ' + marks(int(keys.size()));
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), q(m_def->sqlName()));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
        sql += orderSql(descending) + (limit > 1 ? QStringLiteral(" LIMIT ?") : QStringLiteral(" LIMIT 1"));
        statement = &reading(sql);
    }
    // Bind order follows the SQL: filter value, then keys, then the limit when it is a
    // placeholder.
    QVariantList binds;
    bindFilter(filter, binds);
    binds += keys;
    if (limit > 1)
        binds << limit;
    ReadStatement &query = *statement;
    m_db->driver().beforeRead();
    const auto done = qScopeGuard([&query] { query.finish(); });
    query.exec(binds);
    while (query.next())
        *rows << readRow(query);
    // Rows are appended, so rows already in the list also count towards the result.
    return !rows->isEmpty();
}

ReadStatement &TableSql::findStatement(int keyFields, const RowFilter &filter)
{
    // Keyed by the number of leading order fields and the filter shape, cleared with the order.
    ReadStatement *&statement = m_findReads[quint32(keyFields) << 2 | quint32(filter.shape)];
    if (!statement) {
        QStringList where;
        // Equality on the key columns of the first keyFields order fields. The values bound must
        // therefore be sort keys, not raw field values.
        for (int i = 0; i < keyFields; ++i)
            where << q(Catalogue::keyColumn(m_order[i])) + QStringLiteral(" = ?");
        statement = &firstWhereStatement(where, filter);
    }
    return *statement;
}

ReadStatement &TableSql::firstWhereStatement(QStringList conditions, const RowFilter &filter)
{
    const QString filterText = filterSql(filter);
    if (!filterText.isEmpty())
        conditions.prepend(filterText);
    // The filter comes first, matching bindFilter. Ascending order and LIMIT 1 make the result the
    // first matching row in the current order.
    return reading(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 LIMIT 1")
            .arg(selectList(), q(m_def->sqlName()), conditions.join(QLatin1String(" AND ")), orderSql(false)));
}

bool TableSql::fetchFirst(ReadStatement &statement, const QVariantList &values, const RowFilter &filter, Row *row)
{
    // Filter value first, then the condition values, in the order firstWhereStatement placed them.
    QVariantList binds;
    bindFilter(filter, binds);
    binds += values;
    return fetchOne(statement, binds, row);
}

int TableSql::count(const RowFilter &filter)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(m_def->sqlName()));
    const QString filterText = filterSql(filter);
    if (!filterText.isEmpty())
        sql += QStringLiteral(" WHERE ") + filterText;
    // Kept by text, so each filter shape prepares once. No result row counts as 0.
    QSqlQuery &query = prepared(sql);
    QVariantList binds;
    bindFilter(filter, binds);
    for (const QVariant &v : std::as_const(binds))
        query.addBindValue(v);
    if (!query.exec())
        m_db->driver().fail(query);
    const int n = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return n;
}

// Counts the rows whose place is at or before the keys in ascending order, which is the row's
// 1-based position. The keys of the third row give 3. Prepared anew on each call.
int TableSql::position(const QVariantList &keys, const RowFilter &filter)
{
    QStringList where;
    const QString filterText = filterSql(filter);
    if (!filterText.isEmpty())
        where << filterText;
    where << placeColumns(int(keys.size())) + QStringLiteral(" <= ") + marks(int(keys.size()));
    QSqlQuery query(m_db->sql());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                      .arg(q(m_def->sqlName()), where.join(QLatin1String(" AND "))));
    QVariantList binds;
    bindFilter(filter, binds);
    for (const QVariant &v : std::as_const(binds))
        query.addBindValue(v);
    for (const QVariant &k : keys)
        query.addBindValue(k);
    if (!query.exec())
        m_db->driver().fail(query);
    const int n = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return n;
}

// ---------------------------------------------------------------- writes

void TableSql::update(qint64 rowId, const QVector<QVariant> &values, const QVector<bool> &dirty)
{
    Driver &driver = m_db->driver();
    QStringList sets;
    QVariantList binds;
    // Only dirty fields are set. An indexed field also rewrites its key column, so the row's place
    // in every order follows the new value.
    for (int i = 0; i < m_def->fields.size(); ++i) {
        if (!dirty[i])
            continue;
        const FieldDef &f = m_def->fields[i];
        sets << q(f.name) + QStringLiteral(" = ?");
        binds << fieldvalue::toEngine(f, values[i]);
        if (m_keyed.contains(f.name)) {
            sets << q(Catalogue::keyColumn(f.name)) + QStringLiteral(" = ?");
            binds << sortKey(i, values[i]);
        }
    }
    driver.beforeWrite();
    QSqlQuery &query = prepared(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                    .arg(q(m_def->sqlName()), sets.join(QLatin1String(", ")), q(kRowIdCol)));
    for (const QVariant &b : std::as_const(binds))
        query.addBindValue(b);
    query.addBindValue(rowId);
    if (!query.exec()) {
        // A key violation becomes an EngineError naming the table, and any other failure goes to
        // the driver's fail.
        if (driver.isKeyViolation(query.lastError()))
            throw EngineError(msg::keyViolation(m_def->name));
        driver.fail(query);
    }
}

qint64 TableSql::insert(const QVector<QVariant> &values, Row *readBack, bool *found, bool *readBackDone)
{
    Driver &driver = m_db->driver();
    QStringList cols;
    QVariantList engineValues;
    for (int i = 0; i < m_def->fields.size(); ++i) {
        // Null values are left out of the column list. Every indexed field still gets its key
        // column, computed from its value.
        if (values[i].isNull())
            continue;
        cols << m_def->fields[i].name;
        engineValues << fieldvalue::toEngine(m_def->fields[i], values[i]);
    }
    for (const QString &f : m_keyed) {
        const int i = m_def->fieldIndex(f);
        cols << Catalogue::keyColumn(f);
        engineValues << sortKey(i, values[i]);
    }
    // Other tables insert directly, leaving readBack, found and readBackDone untouched.
    if (!m_def->singleRow)
        return driver.insertRow(m_def->sqlName(), cols, engineValues);
    // A counter table holds one row: two programs that found it empty cannot both add one.
    driver.beginTableWrite(m_def->sqlName());
    try {
        QSqlQuery count(m_db->sql());
        // The count runs inside the table write begun above. A row already there makes the insert
        // refused as locked.
        if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(m_def->sqlName()))))
            driver.fail(count);
        const bool empty = count.next() && count.value(0).toInt() == 0;
        count.finish();
        if (!empty)
            throw LockError(msg::locked(m_def->name));
        const qint64 id = driver.insertRow(m_def->sqlName(), cols, engineValues);
        // Read back before the commit: once it is committed, another program may take the next
        // number at once, and this one would read back that program's number.
        *found = readById(id, readBack);
        *readBackDone = true;
        driver.commit();
        return id;
    } catch (...) {
        // Any failure, the LockError included, rolls back the table write before rethrowing.
        driver.rollback();
        throw;
    }
}

// Unlike update, a failed delete does not throw. It returns false with the engine's error text in
// *error.
bool TableSql::remove(qint64 rowId, QString *error)
{
    m_db->driver().beforeWrite();
    QSqlQuery &query = prepared(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(m_def->sqlName()), q(kRowIdCol)));
    query.addBindValue(rowId);
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

} // namespace store
