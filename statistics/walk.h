#pragma once
#include <functional>

namespace store {
class Table;
}

namespace statistics {

// Walks a table from its first row to its last in the table's order, letting pending window
// messages through before each row, and counts each row. The rows stream: a few are read ahead
// at a time and none is kept. A walk asked to stop ends between two rows.
class TableWalk {
public:
    using Pump = std::function<void()>;
    explicit TableWalk(Pump pump) : m_pump(std::move(pump)) {}

    // False when the walk was stopped before its last row.
    bool run(store::Table &table, const std::function<void()> &countRow);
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
