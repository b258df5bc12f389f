#pragma once
#include <functional>

namespace store {
class RecordScan;
}

namespace statistics {

// Walks every row of a table, letting pending window messages through before each row, and
// counts each row. The rows stream from the scan; none is kept. A walk asked to stop ends
// between two rows.
class TableWalk {
public:
    using Pump = std::function<void()>;
    explicit TableWalk(Pump pump) : m_pump(std::move(pump)) {}

    // False when the walk was stopped before its last row.
    bool run(store::RecordScan &rows, const std::function<void()> &countRow);
    void stop() { m_stop = true; }
    bool running() const { return m_running; }
    int rows() const { return m_rows; } // rows counted by the last walk

private:
    Pump m_pump;
    bool m_running = false;
    bool m_stop = false;
    int m_rows = 0;
};

} // namespace statistics
