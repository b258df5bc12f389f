#include "table.h"

#include <QLocale>
#include <QScopeGuard>
#include <cmath>
#include <QSqlError>
#include <atomic>
#include <limits>

#include "platform/store/errors.h"
#include "platform/store/strtoint.h"
#include "platform/store/textfile.h"
#include "driver.h"
#include "engine.h"
#include "messages.h"
#include "sortkey.h"

namespace store {

namespace {
constexpr double kNullNumberKey = -1.0e300; // sorts before every real number
const QString kRowIdCol = QString::fromLatin1(Catalogue::kRowId);
constexpr qint64 kAheadLifeMs = 100; // rows read ahead older than this are read again
// Every post and delete through the store in this program: rows read ahead before one are read again.
std::atomic<quint64> g_storeWrites{0};

QString q(const QString &identifier)
{
    return Driver::quote(identifier);
}

// The open tables of this program. Two of them on one row share the connection and its lock, so
// the lock does not keep one from writing over what the other wrote: edit() looks here for the
// others on the same row. Every table lives on the user-interface thread.
QList<Table *> &openTables()
{
    static QList<Table *> tables;
    return tables;
}

// For a table in edit mode: the others on its row whose pending edit its edit() stored; its post
// shows them the row as it then stands.
QHash<const Table *, QList<QPointer<Table>>> &storedForEdit()
{
    static QHash<const Table *, QList<QPointer<Table>>> stored;
    return stored;
}
} // namespace

ReadSpan::ReadSpan(const Table &table) : m_db(table.m_db) // kept should the table close meanwhile
{
    if (m_db)
        m_db->driver().beginReadSpan();
}

ReadSpan::~ReadSpan()
{
    if (m_db)
        m_db->driver().endReadSpan();
}

Table::Table(QObject *parent) : QObject(parent) {}

Table::Table(const QString &aliasName, const QString &tableName, QObject *parent)
    : QObject(parent), m_alias(aliasName), m_tableName(tableName)
{
}

Table::~Table()
{
    if (m_state != State::Inactive) {
        releaseLock();
        m_state = State::Inactive;
    }
    openTables().removeAll(this);
    storedForEdit().remove(this);
    dropStatements();
}

// ---------------------------------------------------------------- configuration

void Table::setAliasName(const QString &alias)
{
    if (isActive())
        throw EngineError(msg::openDataset());
    m_alias = alias;
}

void Table::setTableName(const QString &table)
{
    if (isActive())
        throw EngineError(msg::openDataset());
    m_tableName = table;
    m_def = nullptr;
}

const TableDef &Table::definition() const
{
    if (!m_def) {
        const TableDef *def = Catalogue::instance().table(m_tableName);
        if (!def)
            throw EngineError(msg::unknownTable(m_tableName));
        const_cast<Table *>(this)->m_def = def;
    }
    return *m_def;
}

void Table::setIndexFieldNames(const QString &fields)
{
    QStringList order;
    if (!fields.trimmed().isEmpty()) {
        const TableDef &def = definition();
        for (const QString &name : fields.split(u';')) {
            const FieldDef *f = def.field(name.trimmed());
            if (!f)
                throw EngineError(msg::fieldNotFound(name.trimmed()));
            order << f->name;
        }
        // An order may name the leading fields of an index: the rows then follow that index.
        const QStringList *match = nullptr;
        for (const QStringList &index : def.indexes)
            if (index.mid(0, order.size()) == order && (!match || index.size() < match->size()))
                match = &index;
        if (!match)
            throw EngineError(msg::noIndex(fields, def.name));
        order = *match;
    }
    if (order == m_order)
        return;
    m_order = order;
    m_seekReads.clear();
    m_findReads.clear();
    dropAhead();
    if (isActive()) {
        checkBrowseMode();
        if (m_hasRow) {
            Row row;
            if (readById(m_rowId, &row))
                setCurrent(row);
        }
        Q_EMIT afterScroll();
    }
}

void Table::setMasterSource(Table *master, const QString &linkField)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_linkField = linkField;
    if (m_master)
        connect(m_master, &Table::afterScroll, this, &Table::onMasterScroll);
}

// ---------------------------------------------------------------- open and close

void Table::open()
{
    if (isActive())
        return;
    const TableDef &def = definition();
    std::shared_ptr<Database> db = Engine::instance().database(m_alias);
    db->checkTable(def);
    m_db = db;
    m_keyed.clear();
    for (const QStringList &index : def.indexes)
        for (const QString &f : index)
            if (!m_keyed.contains(f))
                m_keyed << f;
    m_select.clear();
    m_dirty = QVector<bool>(def.fields.size(), false);
    m_values = QVector<QVariant>(def.fields.size());
    openTables() << this;
    setState(State::Browse);
    first();
}

QSqlQuery &Table::prepared(const QString &sql) const
{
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

ReadStatement &Table::reading(const QString &sql) const
{
    auto it = m_reads.find(sql);
    if (it != m_reads.end())
        return *it.value();
    std::shared_ptr<ReadStatement> statement = m_db->driver().prepareRead(sql);
    m_reads.insert(sql, statement);
    return *statement;
}

void Table::dropStatements()
{
    m_seekReads.clear();
    m_findReads.clear();
    m_byIdRead = nullptr;
    m_reads.clear();
}

void Table::close()
{
    if (!isActive())
        return;
    Q_EMIT beforeClose();
    releaseLock();
    openTables().removeAll(this);
    storedForEdit().remove(this);
    m_queries.clear();
    dropStatements();
    setNoRow();
    m_db.reset();
    setState(State::Inactive);
    m_eof = m_bof = true;
}

void Table::requireActive() const
{
    if (!isActive())
        throw EngineError(msg::closedDataset());
}

void Table::requireEditing() const
{
    requireActive();
    if (!isEditing())
        throw EngineError(msg::notEditing());
}

// ---------------------------------------------------------------- SQL pieces

QString Table::selectList() const
{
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

QVariant Table::linkValue() const
{
    if (!m_master || !m_master->isActive() || m_master->isEmpty())
        return {};
    return m_master->value(m_linkField);
}

quint32 Table::filterShape() const
{
    return !m_master ? 0u : (linkValue().isNull() ? 2u : 1u);
}

QString Table::filterSql() const
{
    if (!m_master)
        return {};
    if (linkValue().isNull())
        return QStringLiteral("1 = 0");
    return q(m_def->field(m_linkField) ? m_def->field(m_linkField)->name : m_linkField) + QStringLiteral(" = ?");
}

void Table::bindFilter(QSqlQuery &query) const
{
    QVariantList binds;
    bindFilter(binds);
    for (const QVariant &v : std::as_const(binds))
        query.addBindValue(v);
}

void Table::bindFilter(QVariantList &binds) const
{
    if (m_master) {
        const QVariant v = linkValue();
        if (!v.isNull())
            binds << v;
    }
}

QString Table::keyTuple() const
{
    QStringList cols;
    for (const QString &f : m_order)
        cols << q(Catalogue::keyColumn(f));
    cols << q(kRowIdCol);
    return u'(' + cols.join(QLatin1String(", ")) + u')';
}

QString Table::orderSql(bool descending) const
{
    QStringList cols;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    for (const QString &f : m_order)
        cols << q(Catalogue::keyColumn(f)) + dir;
    cols << q(kRowIdCol) + dir;
    return QStringLiteral(" ORDER BY ") + cols.join(QLatin1String(", "));
}

QVariant Table::keyFor(int fieldIndex, const QVariant &value) const
{
    const FieldDef &f = m_def->fields[fieldIndex];
    switch (f.kind) {
    case FieldKind::Number:
        return value.isNull() ? QVariant(kNullNumberKey) : QVariant(value.toDouble());
    case FieldKind::Date:
        return value.isNull() ? QVariant(QString()) : QVariant(value.toString());
    default:
        return frenchSortKey(value.toString());
    }
}

QVariantList Table::keysOf(const Row &row) const
{
    QVariantList keys;
    for (const QString &f : m_order) {
        const int k = m_keyed.indexOf(f);
        keys << (k >= 0 && k < row.keys.size() ? row.keys[k] : keyFor(m_def->fieldIndex(f), row.values[m_def->fieldIndex(f)]));
    }
    keys << row.id;
    return keys;
}

Table::Row Table::readRow(const ReadStatement &query) const
{
    Row row;
    row.id = query.value(0).toLongLong();
    row.values.resize(m_def->fields.size());
    for (int i = 0; i < m_def->fields.size(); ++i) {
        QVariant v = query.value(i + 1);
        if (m_def->fields[i].kind == FieldKind::Blob && !v.isNull())
            v = QString::fromUtf8(v.toByteArray());
        row.values[i] = std::move(v);
    }
    const int base = m_def->fields.size() + 1;
    row.keys.resize(m_keyed.size());
    for (int k = 0; k < m_keyed.size(); ++k)
        row.keys[k] = query.value(base + k);
    return row;
}

bool Table::fetchOne(ReadStatement &query, const QVariantList &binds, Row *row) const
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

bool Table::readById(qint64 id, Row *row) const
{
    if (!m_byIdRead)
        m_byIdRead = &reading(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(selectList(), q(m_def->sqlName()), q(kRowIdCol)));
    return fetchOne(*m_byIdRead, {id}, row);
}

bool Table::seekFrom(const QVariantList &keys, const char *op, bool descending, Row *row) const
{
    QList<Row> rows;
    if (!seekRows(keys, op, descending, 1, &rows))
        return false;
    *row = rows.first();
    return true;
}

bool Table::seekRows(const QVariantList &keys, const char *op, bool descending, int limit, QList<Row> *rows) const
{
    // The moves run the same few statements again and again: keep their text by shape.
    const quint32 shape = (quint32(keys.size()) << 8) | (quint32(op[0]) << 1) | quint32(op[0] ? op[1] == '=' : 0) << 16
                          | (descending ? 1u << 17 : 0u) | filterShape() << 18 | (limit > 1 ? 1u << 20 : 0u);
    ReadStatement *&statement = m_seekReads[shape];
    if (!statement) {
        const QString filter = filterSql();
        QString sql;
        QStringList where;
        if (!filter.isEmpty())
            where << filter;
        if (!keys.isEmpty()) {
            QStringList cols, marks;
            for (int i = 0; i < keys.size(); ++i) {
                cols << (i < m_order.size() ? q(Catalogue::keyColumn(m_order[i])) : q(kRowIdCol));
                marks << QStringLiteral("?");
            }
            where << QStringLiteral("(%1) %2 (%3)")
                         .arg(cols.join(QLatin1String(", ")), QLatin1String(op), marks.join(QLatin1String(", ")));
        }
        sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), q(m_def->sqlName()));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
        sql += orderSql(descending) + (limit > 1 ? QStringLiteral(" LIMIT ?") : QStringLiteral(" LIMIT 1"));
        statement = &reading(sql);
    }
    QVariantList binds;
    bindFilter(binds);
    binds += keys;
    if (limit > 1)
        binds << limit;
    ReadStatement &query = *statement;
    m_db->driver().beforeRead();
    const auto done = qScopeGuard([&query] { query.finish(); });
    query.exec(binds);
    while (query.next())
        *rows << readRow(query);
    return !rows->isEmpty();
}

// ---------------------------------------------------------------- current row

void Table::setCurrent(const Row &row)
{
    dropAhead();
    m_hasRow = true;
    m_rowId = row.id;
    m_values = row.values;
    m_keys = row.keys;
}

void Table::setNoRow()
{
    dropAhead();
    m_hasRow = false;
    m_rowId = 0;
    m_keys.clear();
    if (m_def)
        m_values = QVector<QVariant>(m_def->fields.size());
}

void Table::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged();
}

QList<Table *> Table::othersOnRow(qint64 rowId) const
{
    QList<Table *> out;
    for (Table *t : std::as_const(openTables()))
        if (t != this && t->m_db == m_db && t->m_def == m_def && t->m_hasRow && t->m_rowId == rowId
            && t->m_state != State::Insert)
            out << t;
    return out;
}

void Table::storeOthersPendingEdits()
{
    QList<QPointer<Table>> stored;
    for (Table *t : othersOnRow(m_rowId)) {
        if (t->m_state != State::Edit)
            continue;
        t->checkBrowseMode();
        stored << t;
    }
    if (stored.isEmpty())
        storedForEdit().remove(this);
    else
        storedForEdit().insert(this, stored);
}

void Table::showPostedRowInOthers()
{
    const QList<QPointer<Table>> stored = storedForEdit().take(this);
    for (const QPointer<Table> &t : stored) {
        if (!t || t->m_state != State::Browse || !t->m_hasRow || t->m_rowId != m_rowId)
            continue;
        Row row;
        if (!t->readById(m_rowId, &row))
            continue;
        t->setCurrent(row);
        Q_EMIT t->afterScroll();
    }
}

void Table::releaseLock()
{
    if (m_locked && m_db)
        m_db->unlockRow(*m_def, m_lockedId);
    m_locked = false;
    m_lockedId = 0;
}

// ---------------------------------------------------------------- moves

void Table::setReadAhead(int rows)
{
    m_readAhead = qMax(0, rows);
    dropAhead();
}

void Table::dropAhead()
{
    m_ahead.clear();
    m_aheadNext = 0;
}

// One row on from the current one, which becomes current; false past the end (or the start).
// On a walk with read-ahead the rows come from one query and are handed out while they are
// fresh: nothing else done on this table, nothing written through the store, and young.
bool Table::step(bool forward, Row *row)
{
    if (m_aheadNext < m_ahead.size() && m_aheadForward == forward
        && m_aheadWrites == g_storeWrites.load(std::memory_order_relaxed) && !m_aheadAge.hasExpired(kAheadLifeMs)) {
        QList<Row> ahead = std::move(m_ahead);
        const int taken = m_aheadNext;
        *row = ahead[taken];
        setCurrent(*row);
        m_ahead = std::move(ahead);
        m_aheadNext = taken + 1;
        return true;
    }
    const Row current{m_rowId, m_values, m_keys};
    if (m_readAhead <= 1) {
        if (!seekFrom(keysOf(current), forward ? ">" : "<", !forward, row))
            return false;
        setCurrent(*row);
        return true;
    }
    const quint64 writes = g_storeWrites.load(std::memory_order_relaxed);
    QList<Row> rows;
    if (!seekRows(keysOf(current), forward ? ">" : "<", !forward, m_readAhead, &rows)) {
        dropAhead();
        return false;
    }
    *row = rows.first();
    setCurrent(*row);
    m_ahead = std::move(rows);
    m_aheadNext = 1;
    m_aheadForward = forward;
    m_aheadWrites = writes;
    m_aheadAge.start();
    return true;
}

// First and Last: the row at one end of the order; on a table without rows both ends are hit.
void Table::goToEnd(bool last)
{
    requireActive();
    checkBrowseMode();
    Row row;
    if (seekFrom({}, "", last, &row))
        setCurrent(row);
    else
        setNoRow();
    m_bof = !last || !m_hasRow;
    m_eof = last || !m_hasRow;
    Q_EMIT afterScroll();
}

void Table::first()
{
    goToEnd(false);
}

void Table::last()
{
    goToEnd(true);
}

// Next and Prior: one row on; past the end (or the start) the row stays and the end is hit.
void Table::moveOne(bool forward)
{
    requireActive();
    checkBrowseMode();
    bool &end = forward ? m_eof : m_bof;
    if (!m_hasRow) {
        end = true;
        return;
    }
    Row row;
    if (step(forward, &row)) {
        m_bof = m_eof = false;
        Q_EMIT afterScroll();
    } else {
        end = true;
    }
}

void Table::next()
{
    moveOne(true);
}

void Table::prior()
{
    moveOne(false);
}

QVariantList Table::orderKeys() const
{
    if (!m_hasRow || m_state == State::Insert)
        return {};
    return keysOf(Row{m_rowId, m_values, m_keys});
}

bool Table::gotoRow(qint64 rowId)
{
    requireActive();
    checkBrowseMode();
    Row row;
    if (!readById(rowId, &row))
        return false;
    setCurrent(row);
    m_bof = m_eof = false;
    Q_EMIT afterScroll();
    return true;
}

int Table::recordCount() const
{
    requireActive();
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(m_def->sqlName()));
    const QString filter = filterSql();
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter;
    QSqlQuery &query = prepared(sql);
    bindFilter(query);
    if (!query.exec())
        m_db->driver().fail(query);
    const int n = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return n;
}

int Table::recNo() const
{
    requireActive();
    if (!m_hasRow || m_state == State::Insert)
        return 0;
    QStringList where;
    const QString filter = filterSql();
    if (!filter.isEmpty())
        where << filter;
    const QVariantList keys = keysOf(Row{m_rowId, m_state == State::Edit && !m_saved.isEmpty() ? m_saved : m_values, m_keys});
    QStringList cols, marks;
    for (int i = 0; i < keys.size(); ++i) {
        cols << (i < m_order.size() ? q(Catalogue::keyColumn(m_order[i])) : q(kRowIdCol));
        marks << QStringLiteral("?");
    }
    where << QStringLiteral("(%1) <= (%2)").arg(cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    QSqlQuery query(m_db->sql());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                      .arg(q(m_def->sqlName()), where.join(QLatin1String(" AND "))));
    bindFilter(query);
    for (const QVariant &k : keys)
        query.addBindValue(k);
    if (!query.exec())
        m_db->driver().fail(query);
    const int n = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return n;
}

void Table::refresh()
{
    reread();
    Q_EMIT afterScroll();
}

void Table::refreshAndStep(bool forward)
{
    requireActive();
    // The move's reads, and those of the tables and controls that follow it, in one read
    // transaction of the engine.
    const ReadSpan span(*this);
    reread();
    moveOne(forward);
    if (forward ? m_eof : m_bof)
        Q_EMIT afterScroll(); // the row stayed: the refresh still counts
}

void Table::reread()
{
    requireActive();
    checkBrowseMode();
    dropAhead();
    Row row;
    if (m_hasRow && readById(m_rowId, &row)) {
        setCurrent(row);
    } else if (m_hasRow) {
        // The row went away: stand on the row that now follows its place, or the last one.
        Row gone{m_rowId, m_values, m_keys};
        if (seekFrom(keysOf(gone), ">", false, &row) || seekFrom({}, "", true, &row))
            setCurrent(row);
        else
            setNoRow();
    } else if (seekFrom({}, "", false, &row)) {
        setCurrent(row);
    }
    m_eof = m_bof = !m_hasRow;
}

bool Table::findKey(const QVariantList &values)
{
    requireActive();
    checkBrowseMode();
    if (values.isEmpty() || values.size() > m_order.size())
        return false;
    QVariantList keys;
    for (int i = 0; i < values.size(); ++i) {
        const int fi = m_def->fieldIndex(m_order[i]);
        keys << keyFor(fi, normalise(fi, values[i]));
    }
    // The statement of a seek on so many key fields, with or without the master's filter.
    ReadStatement *&statement = m_findReads[quint32(values.size()) << 2 | filterShape()];
    if (!statement) {
        QStringList where;
        for (int i = 0; i < values.size(); ++i)
            where << q(Catalogue::keyColumn(m_order[i])) + QStringLiteral(" = ?");
        statement = &firstWhereStatement(where);
    }
    return seekFirstWhere(*statement, keys);
}

ReadStatement &Table::firstWhereStatement(QStringList conditions) const
{
    const QString filter = filterSql();
    if (!filter.isEmpty())
        conditions.prepend(filter);
    return reading(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 LIMIT 1")
                       .arg(selectList(), q(m_def->sqlName()), conditions.join(QLatin1String(" AND ")), orderSql(false)));
}

// Moves to the first row in the table's order (among the master's rows) that meets every
// condition of the statement, whose marks take the values in their order; false, without moving,
// when none does.
bool Table::seekFirstWhere(ReadStatement &query, const QVariantList &values)
{
    QVariantList binds;
    bindFilter(binds);
    binds += values;
    Row row;
    if (!fetchOne(query, binds, &row))
        return false;
    setCurrent(row);
    m_bof = m_eof = false;
    Q_EMIT afterScroll();
    return true;
}

void Table::findNearest(const QVariantList &values)
{
    requireActive();
    checkBrowseMode();
    QVariantList keys;
    for (int i = 0; i < values.size() && i < m_order.size(); ++i) {
        const int fi = m_def->fieldIndex(m_order[i]);
        keys << keyFor(fi, normalise(fi, values[i]));
    }
    Row row;
    if (seekFrom(keys, ">=", false, &row) || seekFrom({}, "", true, &row))
        setCurrent(row);
    else
        setNoRow();
    m_bof = m_eof = false;
    if (!m_hasRow)
        m_bof = m_eof = true;
    Q_EMIT afterScroll();
}

bool Table::locate(const QString &field, const QVariant &value)
{
    requireActive();
    checkBrowseMode();
    const int fi = fieldIndexOrThrow(field);
    const QVariant wanted = normalise(fi, value);
    if (wanted.isNull())
        return seekFirstWhere(firstWhereStatement({q(m_def->fields[fi].name) + QStringLiteral(" IS NULL")}), {});
    return seekFirstWhere(firstWhereStatement({q(m_def->fields[fi].name) + QStringLiteral(" = ?")}),
                          {m_def->fields[fi].kind == FieldKind::Blob ? QVariant(wanted.toString().toUtf8()) : wanted});
}

Table::Neighbourhood Table::rowsAround(int before, int after) const
{
    requireActive();
    Neighbourhood out;
    if (!m_hasRow)
        return out;
    const Row current{m_rowId, m_values, m_keys};
    QList<Row> prior, next;
    if (before > 0)
        seekRows(keysOf(current), "<", true, before, &prior);
    if (after > 0)
        seekRows(keysOf(current), ">", false, after, &next);
    for (auto it = prior.crbegin(); it != prior.crend(); ++it) {
        out.rows << it->values;
        out.ids << it->id;
    }
    out.current = out.rows.size();
    out.rows << m_values;
    out.ids << m_rowId;
    for (const Row &r : next) {
        out.rows << r.values;
        out.ids << r.id;
    }
    return out;
}

void Table::onMasterScroll()
{
    if (!isActive())
        return;
    checkBrowseMode();
    first();
}

// ---------------------------------------------------------------- editing

void Table::edit()
{
    requireActive();
    if (isEditing())
        return;
    if (m_readOnly)
        throw EngineError(msg::readOnly(m_def->name));
    if (!m_hasRow) {
        // Another program may have added the row since we last looked.
        Row row;
        if (seekFrom({}, "", false, &row)) {
            setCurrent(row);
            m_bof = true;
            m_eof = false;
        } else {
            insert();
            return;
        }
    }
    // Another table of this program editing this row holds the same lock: its pending change
    // (text typed into a window) is stored first, so that this edit reads it and its later post
    // cannot write over what this one writes.
    storeOthersPendingEdits();
    m_db->lockRow(*m_def, m_rowId);
    m_locked = true;
    m_lockedId = m_rowId;
    Row row;
    if (!readById(m_rowId, &row)) {
        releaseLock();
        throw EngineError(msg::rowDeleted(m_def->name));
    }
    setCurrent(row);
    m_saved = m_values;
    m_dirty.fill(false);
    m_modified = false;
    setState(State::Edit);
    Q_EMIT afterScroll();
}

void Table::insert()
{
    requireActive();
    if (m_readOnly)
        throw EngineError(msg::readOnly(m_def->name));
    checkBrowseMode();
    m_prevHadRow = m_hasRow;
    m_prevRowId = m_rowId;
    m_saved = m_values;
    m_values = QVector<QVariant>(m_def->fields.size());
    m_dirty.fill(false);
    m_modified = false;
    if (m_master) {
        const int li = m_def->fieldIndex(m_linkField);
        const QVariant link = linkValue();
        if (li >= 0 && !link.isNull()) {
            m_values[li] = link;
            m_dirty[li] = true;
        }
    }
    setState(State::Insert);
    Q_EMIT afterScroll();
}

void Table::post()
{
    requireEditing();
    updateRecord();
    for (int i = 0; i < m_def->fields.size(); ++i) {
        const FieldDef &f = m_def->fields[i];
        if (f.required && (m_values[i].isNull() || m_values[i].toString().isEmpty()))
            throw EngineError(msg::required(f.name));
    }
    Driver &driver = m_db->driver();
    QStringList keyed;
    for (const QStringList &index : m_def->indexes)
        for (const QString &f : index)
            if (!keyed.contains(f))
                keyed << f;
    auto storedValue = [&](int i) -> QVariant {
        const QVariant &v = m_values[i];
        if (m_def->fields[i].kind == FieldKind::Blob && !v.isNull())
            return v.toString().toUtf8();
        return v;
    };

    Row row; // the posted row as stored, read back while no other program can change it
    bool found = false, readBack = false;
    if (m_state == State::Edit) {
        if (m_modified) {
            QStringList sets;
            QVariantList binds;
            for (int i = 0; i < m_def->fields.size(); ++i) {
                if (!m_dirty[i])
                    continue;
                sets << q(m_def->fields[i].name) + QStringLiteral(" = ?");
                binds << storedValue(i);
                if (keyed.contains(m_def->fields[i].name)) {
                    sets << q(Catalogue::keyColumn(m_def->fields[i].name)) + QStringLiteral(" = ?");
                    binds << keyFor(i, m_values[i]);
                }
            }
            driver.beforeWrite();
            QSqlQuery &query = prepared(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                              .arg(q(m_def->sqlName()), sets.join(QLatin1String(", ")), q(kRowIdCol)));
            for (const QVariant &b : binds)
                query.addBindValue(b);
            query.addBindValue(m_rowId);
            if (!query.exec()) {
                if (driver.isKeyViolation(query.lastError()))
                    throw EngineError(msg::keyViolation(m_def->name));
                driver.fail(query);
            }
        }
        // The lock is kept until the posted row is read back: another program may change it at once.
    } else {
        QStringList cols;
        QVariantList values;
        for (int i = 0; i < m_def->fields.size(); ++i) {
            if (m_values[i].isNull())
                continue;
            cols << m_def->fields[i].name;
            values << storedValue(i);
        }
        for (const QString &f : keyed) {
            const int i = m_def->fieldIndex(f);
            cols << Catalogue::keyColumn(f);
            values << keyFor(i, m_values[i]);
        }
        qint64 id = 0;
        if (m_def->singleRow) {
            // A counter table holds one row: two programs that found it empty cannot both add one.
            driver.beginTableWrite(m_def->sqlName());
            try {
                QSqlQuery count(m_db->sql());
                if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(m_def->sqlName()))))
                    driver.fail(count);
                const bool empty = count.next() && count.value(0).toInt() == 0;
                count.finish();
                if (!empty)
                    throw LockError(msg::locked(m_def->name));
                id = driver.insertRow(m_def->sqlName(), cols, values);
                // Read back before the commit: once it is committed, another program may take
                // the next number at once, and this one would read back that program's number.
                found = readById(id, &row);
                readBack = true;
                driver.commit();
            } catch (...) {
                driver.rollback();
                throw;
            }
        } else {
            id = driver.insertRow(m_def->sqlName(), cols, values);
        }
        m_rowId = id;
        m_hasRow = true;
    }
    g_storeWrites.fetch_add(1, std::memory_order_relaxed);
    try {
        if (!readBack)
            found = readById(m_rowId, &row);
    } catch (...) {
        releaseLock();
        throw;
    }
    releaseLock();
    if (found)
        setCurrent(row);
    m_saved.clear();
    m_dirty.fill(false);
    m_modified = false;
    m_bof = m_eof = false;
    setState(State::Browse);
    Q_EMIT afterPost();
    Q_EMIT afterScroll();
    // The others whose pending edit the edit stored show the row with what this one wrote.
    showPostedRowInOthers();
}

void Table::cancel()
{
    if (!isEditing())
        return;
    const State was = m_state;
    storedForEdit().remove(this);
    releaseLock();
    setState(State::Browse);
    if (was == State::Insert) {
        Row row;
        if (m_prevHadRow && readById(m_prevRowId, &row))
            setCurrent(row);
        else if (seekFrom({}, "", false, &row))
            setCurrent(row);
        else
            setNoRow();
    } else {
        m_values = m_saved;
    }
    m_saved.clear();
    m_dirty.fill(false);
    m_modified = false;
    m_eof = m_bof = !m_hasRow;
    Q_EMIT afterScroll();
}

void Table::addUpdateRecordStep(QObject *owner, std::function<void()> step)
{
    m_updateSteps.append({QPointer<QObject>(owner), std::move(step)});
}

void Table::updateRecord()
{
    m_updateSteps.removeIf([](const auto &s) { return s.first.isNull(); });
    const auto steps = m_updateSteps;
    for (const auto &s : steps)
        if (s.first)
            s.second();
}

void Table::checkBrowseMode()
{
    if (!isEditing())
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void Table::deleteRecord()
{
    requireActive();
    if (m_readOnly)
        throw EngineError(msg::readOnly(m_def->name));
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (!m_hasRow)
        throw EngineError(msg::emptyDataset());
    const Row gone{m_rowId, m_state == State::Edit && !m_saved.isEmpty() ? m_saved : m_values, m_keys};
    const bool ownLock = m_locked;
    if (!ownLock) {
        m_db->lockRow(*m_def, m_rowId);
        m_locked = true;
        m_lockedId = m_rowId;
    }
    m_db->driver().beforeWrite();
    QSqlQuery &query = prepared(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(m_def->sqlName()), q(kRowIdCol)));
    query.addBindValue(m_rowId);
    const bool ok = query.exec();
    g_storeWrites.fetch_add(1, std::memory_order_relaxed);
    releaseLock();
    if (!ok)
        m_db->driver().fail(query);
    setState(State::Browse);
    m_modified = false;
    m_dirty.fill(false);
    m_saved.clear();
    Row row;
    if (seekFrom(keysOf(gone), ">", false, &row) || seekFrom(keysOf(gone), "<", true, &row))
        setCurrent(row);
    else
        setNoRow();
    m_eof = m_bof = !m_hasRow;
    Q_EMIT afterScroll();
}

// ---------------------------------------------------------------- fields

int Table::fieldIndexOrThrow(const QString &field) const
{
    const int i = definition().fieldIndex(field);
    if (i < 0)
        throw EngineError(msg::fieldNotFound(field));
    return i;
}

QVariant Table::normalise(int fieldIndex, const QVariant &value) const
{
    const FieldDef &f = m_def->fields[fieldIndex];
    if (value.isNull())
        return {};
    switch (f.kind) {
    case FieldKind::Alpha: {
        QString s = value.toString();
        if (f.size > 0 && s.size() > f.size)
            s.truncate(f.size);
        if (s.isEmpty())
            return {};
        return s;
    }
    case FieldKind::Number: {
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return {};
            double d = 0;
            if (!platform::tryTextToFloat(s, &d)) // "nan" and "inf" are no numbers of a field either
                throw platform::ConversionError(msg::notFloat(value.toString(), f.name));
            return d;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw platform::ConversionError(msg::notFloat(value.toString(), f.name));
        return d;
    }
    case FieldKind::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(value.toDate().toString(Qt::ISODate)) : QVariant();
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return {};
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw platform::ConversionError(msg::notDate(s));
        return d.toString(Qt::ISODate);
    }
    case FieldKind::Graphic:
        return value.toByteArray();
    case FieldKind::Memo:
    case FieldKind::Blob:
        return value.toString().isEmpty() ? QVariant() : QVariant(value.toString());
    }
    return value;
}

QVariant Table::value(const QString &field) const
{
    requireActive();
    const int i = fieldIndexOrThrow(field);
    const QVariant &v = m_values[i];
    if (v.isNull())
        return {};
    switch (m_def->fields[i].kind) {
    case FieldKind::Number:
        return v.toDouble();
    case FieldKind::Date:
        return QDate::fromString(v.toString(), Qt::ISODate);
    case FieldKind::Graphic:
        return v.toByteArray();
    default:
        return v.toString();
    }
}

void Table::setValue(const QString &field, const QVariant &value)
{
    requireEditing();
    const int i = fieldIndexOrThrow(field);
    const QVariant v = normalise(i, value);
    if (v == m_values[i] && v.isNull() == m_values[i].isNull())
        return;
    m_values[i] = v;
    m_dirty[i] = true;
    m_modified = true;
    Q_EMIT fieldChanged(m_def->fields[i].name);
}

bool Table::isNull(const QString &field) const
{
    requireActive();
    return m_values[fieldIndexOrThrow(field)].isNull();
}

QString Table::numberText(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QLocale::c().toString(v, 'g', 15);
}

QString Table::displayText(int fieldIndex, const QVariant &v) const
{
    return fieldText(definition().fields[fieldIndex].kind, v);
}

QString Table::fieldText(FieldKind kind, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (kind) {
    case FieldKind::Number:
        return numberText(v.toDouble());
    case FieldKind::Date:
        return QDate::fromString(v.toString(), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
    case FieldKind::Graphic:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

QString Table::asString(const QString &field) const
{
    requireActive();
    const int i = fieldIndexOrThrow(field);
    return displayText(i, m_values[i]);
}

int Table::fieldIndex(const QString &field) const
{
    return fieldIndexOrThrow(field);
}

QString Table::asStringAt(int fieldIndex) const
{
    requireActive();
    if (fieldIndex < 0 || fieldIndex >= m_values.size())
        throw EngineError(msg::fieldNotFound(QString::number(fieldIndex)));
    return displayText(fieldIndex, m_values[fieldIndex]);
}

void Table::setAsString(const QString &field, const QString &text)
{
    setValue(field, text);
}

double Table::asFloat(const QString &field) const
{
    requireActive();
    const int i = fieldIndexOrThrow(field);
    const QVariant &v = m_values[i];
    if (v.isNull())
        return 0.0;
    if (m_def->fields[i].kind == FieldKind::Number)
        return v.toDouble();
    bool ok = false;
    const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        throw platform::ConversionError(msg::notFloat(v.toString(), m_def->fields[i].name));
    return d;
}

int Table::asInteger(const QString &field) const
{
    requireActive();
    const int i = fieldIndexOrThrow(field);
    const QVariant &v = m_values[i];
    if (v.isNull())
        return 0;
    if (m_def->fields[i].kind == FieldKind::Number)
        return static_cast<int>(std::llround(v.toDouble()));
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok)
        throw platform::ConversionError(msg::notInteger(v.toString()));
    return n;
}

QDate Table::asDate(const QString &field) const
{
    requireActive();
    const int i = fieldIndexOrThrow(field);
    const QVariant &v = m_values[i];
    if (v.isNull())
        return {};
    return QDate::fromString(v.toString(), Qt::ISODate);
}

void Table::setAsDate(const QString &field, const QDate &date)
{
    setValue(field, date.isValid() ? QVariant(date) : QVariant());
}

QStringList Table::lines(const QString &field) const
{
    return platform::splitLines(asString(field));
}

void Table::setLines(const QString &field, const QStringList &lines)
{
    setValue(field, lines.join(QLatin1String("\r\n")));
}

void Table::saveToFile(const QString &field, const QString &path) const
{
    QString error;
    if (!platform::writeTextFile(path, asString(field), &error))
        throw EngineError(msg::engine(error));
}

void Table::loadFromFile(const QString &field, const QString &path)
{
    QString text;
    if (!platform::readTextFile(path, &text))
        throw EngineError(msg::engine(QStringLiteral("Impossible de lire le fichier %1").arg(path)));
    setValue(field, text);
}

} // namespace store
