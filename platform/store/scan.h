#pragma once
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

#include "catalogue.h"

namespace store {

class Database;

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
    ~RecordScan();
    RecordScan(const RecordScan &) = delete;
    RecordScan &operator=(const RecordScan &) = delete;

    // Moves to the next row (the first one on the first call); false after the last.
    bool next();
    // The named fields of the current row, by their place in the list: as stored (null when
    // empty), or as text the way a dataset shows it.
    QVariant value(int field) const;
    QString text(int field) const;

private:
    bool readChunk();

    std::shared_ptr<Database> m_db;
    const TableDef *m_def = nullptr;
    QVector<FieldKind> m_kinds;
    QSqlQuery m_query;
    QList<QVector<QVariant>> m_chunk; // the rows of the current chunk, row identity first
    int m_rows = 0;                   // how many of them hold rows of this chunk
    int m_current = -1;               // the current one
    qint64 m_lastId = 0;
    bool m_atEnd = false;
};

} // namespace store
