#include "walk.h"

#include "platform/store/table.h"

namespace statistics {

namespace {
constexpr int kRowsAhead = 64;

// Puts the table back to reading one row per move however the walk ends.
class ReadAhead {
public:
    explicit ReadAhead(store::Table &table) : m_table(table), m_before(table.readAhead())
    {
        m_table.setReadAhead(kRowsAhead);
    }
    ~ReadAhead() { m_table.setReadAhead(m_before); }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

private:
    store::Table &m_table;
    int m_before;
};
} // namespace

bool TableWalk::run(store::Table &table, const std::function<void()> &countRow)
{
    m_rows = 0;
    m_stop = false;
    m_running = true;
    struct Running {
        bool &flag;
        ~Running() { flag = false; }
    } running{m_running};
    ReadAhead ahead(table);
    table.first();
    while (!table.eof()) {
        if (m_pump)
            m_pump();
        if (m_stop)
            return false;
        countRow();
        ++m_rows;
        table.next();
    }
    return true;
}

} // namespace statistics
