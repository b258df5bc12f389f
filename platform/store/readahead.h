#pragma once
#include <QList>
#include <functional>

#include "row.h"

namespace store {

// The rows a long walk reads ahead (Table::setReadAhead). On a Next (or a Prior) that finds none
// kept, one query reads up to size() rows on in the walk's direction: the first becomes current,
// the others are kept and handed out in turn, one per move of the same direction, while they are
// fresh. They are no longer fresh once the walk turns back, once anything was written through
// the store in this program (every post and delete counts in storeWrites()), or a tenth of a
// second after they were read; the next move then reads again. The cursor drops them on any
// other move, seek, refresh or edit. So a walk never shows a row older than a tenth of a second,
// nor one older than this program's last write.
class ReadAhead {
public:
    static constexpr qint64 kLifeMs = 100;

    // The clock gives milliseconds on a steady scale (tests pass their own); by default the
    // system's monotonic clock.
    explicit ReadAhead(std::function<qint64()> clock = {});

    // 0 or 1: every move reads its row. Drops the rows kept.
    void setSize(int rows);
    int size() const { return m_size; }
    bool enabled() const { return m_size > 1; }

    // The next kept row in that direction, when there is one and it is fresh.
    bool take(bool forward, Row *row);
    // The rows one query read in the walk's direction, the first of them now current. `writes`
    // is storeWrites() as it was before the query ran.
    void keep(QList<Row> rows, bool forward, quint64 writes);
    void drop();
    // How many kept rows are still to be handed out.
    int kept() const { return int(m_rows.size()) - m_next; }

    // Every post and delete through the store in this program is counted here.
    static void noteStoreWrite();
    static quint64 storeWrites();

private:
    std::function<qint64()> m_clock;
    int m_size = 0;
    QList<Row> m_rows; // in the walk's direction, the first one handed out at once
    int m_next = 0;    // the next of them to hand out
    bool m_forward = true;
    quint64 m_writes = 0; // storeWrites() when they were read
    qint64 m_readAt = 0;  // the clock when they were read
};

} // namespace store
