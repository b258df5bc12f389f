/*
 * Reads a table's rows in chunks, either by row identity or in a dataset's index order. Each
 * constructor builds the column list (row identity, named fields, then emptiness flags and, for
 * ordered walks, sort keys) and prepares the first query. next() hands out buffered rows and calls
 * readChunk() when they run out; readChunk binds the position reached, runs the statement, copies
 * its rows and finishes it. m_orderKeys tells the two modes apart: -1 resumes after m_lastId,
 * otherwise after the keys in m_lastKeys.
 */
#include "scan.h"

#include <QScopeGuard>

#include "platform/store/errors.h"
#include "driver.h"
#include "engine.h"
#include "messages.h"
#include "table.h"

namespace store {

namespace {
// An ordered walk's first limit; readChunk doubles it each time up to kChunkRows: 16, 32, 64, 128,
// 256, then 512 from there on.
constexpr int kFirstOrderedChunk = 16;
}

void RecordScan::prepareColumns(const QStringList &fields, QStringList *columns)
{
    *columns << Driver::quote(QString::fromLatin1(Catalogue::kRowId));
    for (const QString &name : fields) {
        const FieldDef *f = m_def->field(name);
        if (!f)
            throw EngineError(msg::fieldNotFound(name));
        *columns << Driver::quote(f->name);
        m_kinds << f->kind;
    }
}

RecordScan::RecordScan(const QString &alias, const QString &table, const QStringList &fields)
{
    m_def = Catalogue::instance().table(table);
    if (!m_def)
        throw EngineError(msg::unknownTable(table));
    m_db = Engine::instance().database(alias);
    m_db->checkTable(*m_def);
    QStringList columns;
    prepareColumns(fields, &columns);
    const QString rowId = Driver::quote(QString::fromLatin1(Catalogue::kRowId));
    prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4")
                .arg(columns.join(QLatin1String(", ")), Driver::quote(m_def->sqlName()), rowId)
                .arg(kChunkRows));
}

RecordScan::RecordScan(const Table &from, const QStringList &fields, Direction direction,
                       const QStringList &emptinessOf)
{
    Q_ASSERT(!from.masterSource()); // the walk knows no master's filter
    m_def = &from.definition();
    m_db = Engine::instance().database(from.aliasName());
    QStringList columns;
    prepareColumns(fields, &columns);
    for (const QString &name : emptinessOf) {
        const FieldDef *f = m_def->field(name);
        if (!f)
            throw EngineError(msg::fieldNotFound(name));
        const QString column = Driver::quote(f->name);
        // Empty as a dataset shows it: no value, or a value of no characters, whether stored as
        // text or as bytes (a value of zero bytes is no empty text to the engine's "= ''").
        columns << QStringLiteral("CASE WHEN %1 IS NULL OR length(%1) = 0 THEN 1 ELSE 0 END").arg(column);
        // The Number kind keeps readChunk from turning the 0/1 flag into text, which it does only
        // for Blob columns.
        m_kinds << FieldKind::Number;
    }
    const QStringList order = from.indexFieldNames().isEmpty() ? QStringList()
                                                               : from.indexFieldNames().split(u';');
    QStringList keys;
    for (const QString &name : order)
        keys << Driver::quote(Catalogue::keyColumn(m_def->field(name)->name));
    // The row identity is the last key, so two rows with equal field keys still get distinct
    // positions.
    keys << Driver::quote(QString::fromLatin1(Catalogue::kRowId));
    columns << keys;
    m_orderKeys = int(keys.size());
    // The dataset's current keys are bound as the bound of the first chunk; a dataset without a
    // row gives an empty list, and the walk is empty from the start.
    m_lastKeys = from.isActive() ? from.orderKeys() : QVariantList();
    m_atEnd = m_lastKeys.isEmpty();
    m_limit = kFirstOrderedChunk;
    const bool forward = direction == Direction::Forward;
    const QString descending = forward ? QString() : QStringLiteral(" DESC");
    QStringList marks, orderBy;
    for (const QString &k : keys) {
        marks << QStringLiteral("?");
        orderBy << k + descending;
    }
    // Two statements: the first chunk includes the row the walk starts from, the others start
    // after the last row handed out.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE (%3) %4 (%5) ORDER BY %6 LIMIT ?")
                            .arg(columns.join(QLatin1String(", ")), Driver::quote(m_def->sqlName()),
                                 keys.join(QLatin1String(", ")), QStringLiteral("%1"), marks.join(QLatin1String(", ")),
                                 orderBy.join(QLatin1String(", ")));
    // %4 was filled with a literal %1, so the comparison is filled in here twice. With keys K and
    // the row identity, a forward walk reads WHERE (K, id) >= (?, ?) ORDER BY K, id LIMIT ? first,
    // then the same with >.
    m_firstSql = sql.arg(forward ? QStringLiteral(">=") : QStringLiteral("<="));
    m_nextSql = sql.arg(forward ? QStringLiteral(">") : QStringLiteral("<"));
    prepare(m_firstSql);
}

RecordScan::~RecordScan() = default;

void RecordScan::prepare(const QString &sql)
{
    m_read = m_db->driver().prepareRead(sql);
}

// Reads the rows after the last one handed out, up to a chunk, and lets the statement go.
bool RecordScan::readChunk()
{
    QVariantList binds;
    // Record order binds only the last identity; an ordered walk binds every last key, then the
    // limit, matching the statement's marks.
    if (m_orderKeys < 0) {
        binds << m_lastId;
    } else {
        // Once the first chunk is read, m_includeLast is false and the strict statement replaces
        // the inclusive one; clearing m_nextSql keeps it from being prepared again.
        if (!m_includeLast && !m_nextSql.isEmpty()) {
            // From the second chunk on: after the last row, in chunks that grow to their full size.
            prepare(m_nextSql);
            m_nextSql.clear();
        }
        binds = m_lastKeys;
        binds << m_limit;
    }
    m_db->driver().beforeRead();
    ReadStatement &read = *m_read;
    // The guard finishes the statement even when exec or a read throws, freeing the connection
    // between chunks.
    const auto done = qScopeGuard([&read] { read.finish(); });
    read.exec(binds);
    const int columns = m_kinds.size() + 1;
    const int keys = qMax(m_orderKeys, 0);
    m_rows = 0;
    while (read.next()) {
        // Vectors from earlier chunks are reused; the list only grows, and m_rows says how many
        // hold this chunk.
        if (m_rows == m_chunk.size())
            m_chunk << QVector<QVariant>(columns + keys);
        QVector<QVariant> &row = m_chunk[m_rows++];
        for (int i = 0; i < columns + keys; ++i) {
            QVariant v = read.value(i);
            if (i > 0 && i < columns && m_kinds[i - 1] == FieldKind::Blob && !v.isNull())
                v = QString::fromUtf8(v.toByteArray());
            row[i] = std::move(v);
        }
    }
    m_current = -1;
    if (m_orderKeys >= 0) {
        if (m_rows > 0)
            m_lastKeys = QVariantList(m_chunk[m_rows - 1].cbegin() + columns, m_chunk[m_rows - 1].cend());
        // A chunk shorter than its limit means no rows remain in that direction, so next() stops
        // without another query.
        m_chunkFull = m_rows == m_limit;
        m_includeLast = false;
        m_limit = qMin(m_limit * 2, int(kChunkRows));
    }
    return m_rows > 0;
}

bool RecordScan::next()
{
    if (m_atEnd)
        return false;
    // On the first call m_current is -1, so a chunk is read even though lastChunk already holds;
    // after that, a short chunk ends the walk.
    const bool lastChunk = m_orderKeys < 0 ? m_rows < kChunkRows : !m_chunkFull;
    if (m_current + 1 >= m_rows && ((lastChunk && m_current >= 0) || !readChunk())) {
        m_atEnd = true;
        m_chunk.clear();
        m_rows = 0;
        m_current = -1;
        return false;
    }
    ++m_current;
    m_lastId = m_chunk[m_current][0].toLongLong();
    return true;
}

QVariant RecordScan::value(int field) const
{
    if (m_current < 0 || field < 0 || field >= m_kinds.size())
        return {};
    return m_chunk[m_current][field + 1];
}

qint64 RecordScan::rowId() const
{
    return m_current < 0 ? 0 : m_chunk[m_current][0].toLongLong();
}

QString RecordScan::text(int field) const
{
    return Table::fieldText(m_kinds.value(field, FieldKind::Alpha), value(field));
}

} // namespace store
