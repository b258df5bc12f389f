/*
 * Keeps a batch of rows read in one direction and hands them out one at a time while the batch is
 * still valid. A batch stays valid while the direction is unchanged, no store write has happened
 * since the read, and it is younger than kLifeMs. Writes are counted in one process-wide atomic
 * counter that every ReadAhead compares with the count it saved.
 */
#include "readahead.h"

#include <QElapsedTimer>
#include <atomic>

namespace store {

namespace {
std::atomic<quint64> g_storeWrites{0};

qint64 monotonicMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}
} // namespace

ReadAhead::ReadAhead(std::function<qint64()> clock) : m_clock(clock ? std::move(clock) : monotonicMs) {}

void ReadAhead::setSize(int rows)
{
    m_size = qMax(0, rows);
    drop();
}

bool ReadAhead::take(bool forward, Row *row)
{
    if (m_next >= m_rows.size() || m_forward != forward || m_writes != storeWrites() || m_clock() - m_readAt > kLifeMs)
        return false;
    *row = m_rows[m_next++];
    return true;
}

void ReadAhead::keep(QList<Row> rows, bool forward, quint64 writes)
{
    m_rows = std::move(rows);
    // Starts at 1 because the first row of the batch is taken to have gone straight to the caller.
    m_next = 1;
    m_forward = forward;
    m_writes = writes;
    m_readAt = m_clock();
}

void ReadAhead::drop()
{
    m_rows.clear();
    m_next = 0;
}

void ReadAhead::noteStoreWrite()
{
    g_storeWrites.fetch_add(1, std::memory_order_relaxed);
}

quint64 ReadAhead::storeWrites()
{
    return g_storeWrites.load(std::memory_order_relaxed);
}

} // namespace store
