#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

#include "catalogue.h"

namespace store {

class Database;
class ReadStatement;
class Table;

// A forward-only walk over every row of a table in record order that reads only the fields it
// names: for counts over whole tables. The rows come a chunk at a time, each chunk read whole by
// its own short query that starts after the last row handed out, so memory stays flat whatever
// the size of the table, the connection is free for other statements between two chunks (a
// server streams a forward-only result and drops it when another statement runs), and rows that
// other programs add or change show from the next chunk on.
class RecordScan {
public:
    static constexpr int kChunkRows = 512;

    // Opens the table like a dataset does (the alias, the table and every declared field must
    // exist). Throws EngineError.
    RecordScan(const QString &alias, const QString &table, const QStringList &fields);
    // A walk in the current order of a dataset (a table without master), from its current row
    // included towards the end, or towards the start: the long searches over a table's rows. The
    // first chunks are short, so that a walk that ends after a few rows reads little. Without a
    // current row the walk is empty.
    // After the named fields, the walk can read of other fields only whether they are empty (no
    // value, or a value of no characters or bytes): value() of such a field is 1 when it is, 0
    // otherwise.
    enum class Direction { Forward, Backward };
    RecordScan(const Table &from, const QStringList &fields, Direction direction,
               const QStringList &emptinessOf = {});
    ~RecordScan();
    RecordScan(const RecordScan &) = delete;
    RecordScan &operator=(const RecordScan &) = delete;

    // Moves to the next row (the first one on the first call); false after the last.
    bool next();
    // The named fields of the current row, by their place in the list: as stored (null when
    // empty), or as text the way a dataset shows it.
    QVariant value(int field) const;
    QString text(int field) const;
    // The row identity of the current row, for a dataset to go to it (0 when none, also once the
    // walk has passed its last row).
    qint64 rowId() const;

private:
    void prepareColumns(const QStringList &fields, QStringList *columns);
    void prepare(const QString &sql);
    bool readChunk();

    std::shared_ptr<Database> m_db;
    const TableDef *m_def = nullptr;
    QVector<FieldKind> m_kinds;
    // Through the engine's own reading where it has one: the walk costs little more than the
    // engine's work of reading the rows.
    std::unique_ptr<ReadStatement> m_read;
    QList<QVector<QVariant>> m_chunk; // the rows of the current chunk, row identity first
    int m_rows = 0;                   // how many of them hold rows of this chunk
    int m_current = -1;               // the current one
    qint64 m_lastId = 0;
    bool m_atEnd = false;
    // An ordered walk: the sort keys of the order and the row identity of the last row handed
    // out, after the named fields of each row; the next chunk starts beyond them.
    int m_orderKeys = -1; // -1: record order
    QVariantList m_lastKeys;
    bool m_includeLast = true;
    int m_limit = kChunkRows;
    bool m_chunkFull = false;
    QString m_firstSql, m_nextSql;
};

} // namespace store
