#include "scan.h"

#include "../errors.h"
#include "driver.h"
#include "engine.h"
#include "messages.h"
#include "table.h"

namespace store {

RecordScan::RecordScan(const QString &alias, const QString &table, const QStringList &fields)
{
    m_def = Catalogue::instance().table(table);
    if (!m_def)
        throw EngineError(msg::unknownTable(table));
    m_db = Engine::instance().database(alias);
    m_db->checkTable(*m_def);
    QStringList columns{Driver::quote(QString::fromLatin1(Catalogue::kRowId))};
    for (const QString &name : fields) {
        const FieldDef *f = m_def->field(name);
        if (!f)
            throw EngineError(msg::fieldNotFound(name));
        columns << Driver::quote(f->name);
        m_kinds << f->kind;
    }
    m_query = QSqlQuery(m_db->sql());
    m_query.setForwardOnly(true);
    const QString rowId = Driver::quote(QString::fromLatin1(Catalogue::kRowId));
    if (!m_query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4")
                             .arg(columns.join(QLatin1String(", ")), Driver::quote(m_def->sqlName()), rowId)
                             .arg(kChunkRows)))
        m_db->driver().fail(m_query);
}

RecordScan::~RecordScan() = default;

// Reads the rows after the last one handed out, up to a chunk, and lets the statement go.
bool RecordScan::readChunk()
{
    m_query.addBindValue(m_lastId);
    if (!m_query.exec())
        m_db->driver().fail(m_query);
    const int columns = m_kinds.size() + 1;
    m_rows = 0;
    while (m_query.next()) {
        if (m_rows == m_chunk.size())
            m_chunk << QVector<QVariant>(columns);
        QVector<QVariant> &row = m_chunk[m_rows++];
        for (int i = 0; i < columns; ++i) {
            QVariant v = m_query.value(i);
            if (i > 0 && m_kinds[i - 1] == FieldKind::Blob && !v.isNull())
                v = QString::fromUtf8(v.toByteArray());
            row[i] = std::move(v);
        }
    }
    m_query.finish();
    m_current = -1;
    return m_rows > 0;
}

bool RecordScan::next()
{
    if (m_atEnd)
        return false;
    if (m_current + 1 >= m_rows && ((m_rows < kChunkRows && m_current >= 0) || !readChunk())) {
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

QString RecordScan::text(int field) const
{
    return Table::fieldText(m_kinds.value(field, FieldKind::Alpha), value(field));
}

} // namespace store
