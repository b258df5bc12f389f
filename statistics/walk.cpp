/*
 * Runs one walk. Before each row it pumps events and then checks the stop flag, so a stop asked
 * during the pump ends the walk before that row is counted.
 */
#include "walk.h"

#include "platform/store/scan.h"

namespace statistics {

bool TableWalk::run(store::RecordScan &rows, const std::function<void()> &countRow)
{
    m_rows = 0;
    m_stop = false;
    m_running = true;
    struct Running {
        bool &flag;
        ~Running() { flag = false; }
    } running{m_running};
    while (rows.next()) {
        if (m_pump)
            m_pump();
        if (m_stop)
            return false;
        countRow();
        ++m_rows;
    }
    return true;
}

} // namespace statistics
