#include "searches.h"

#include <array>
#include <functional>

#include "platform/store/table.h"
#include "slots.h"

namespace agenda {

// What one scan keeps while it walks the days: the places of the slot fields in the row, and
// the Friday test of each weekday and month already made. The rows are read ahead in the
// walk's direction, many at a time; the table reads one row per move again afterwards.
class AgendaSearches::Walk {
public:
    explicit Walk(store::Table &table) : m_table(table), m_readAhead(table.readAhead())
    {
        const QStringList &fields = SlotFields();
        for (int i = 0; i < kSlotCount; ++i)
            slotField[i] = table.fieldIndex(fields[i]);
        fridays.fill(-1);
        m_table.setReadAhead(kRowsAhead);
    }
    ~Walk() { m_table.setReadAhead(m_readAhead); }
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

    std::array<int, kSlotCount> slotField;
    std::array<signed char, 7 * 12> fridays; // by weekday and month: -1 not yet known

private:
    static constexpr int kRowsAhead = 64;
    store::Table &m_table;
    int m_readAhead;
};

QString AgendaSearches::noAppointment()
{
    return QStringLiteral("Pas de RV");
}

QString AgendaSearches::noFreeAppointment()
{
    return QStringLiteral("Pas de RV libre");
}

void AgendaSearches::resetPosition()
{
    m_position = 0;
    m_view.setPosition(0);
}

void AgendaSearches::step()
{
    ++m_position;
    m_view.setPosition(m_position);
}

int AgendaSearches::matchingSlot(const Walk &walk, int slotCount) const
{
    if (searchText.isEmpty())
        return -1;
    for (int i = 0; i < slotCount; ++i) {
        const QString text = m_table.asStringAt(walk.slotField[i]);
        if (!text.isEmpty() && containsLowerAZ(text, searchText))
            return i;
    }
    return -1;
}

int AgendaSearches::freeSlot(const Walk &walk) const
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (i == kLunchSlot)
            continue;
        if (m_table.asStringAt(walk.slotField[i]).isEmpty())
            return i;
    }
    return -1;
}

bool AgendaSearches::isFriday(Walk &walk) const
{
    // The day's title as the page shows it, as the practice has always tested it. Two titles
    // of one weekday and month differ only by their figures, so each pair is looked at once.
    const QDate day = m_table.asDate(QStringLiteral("Jour"));
    if (!day.isValid())
        return false;
    signed char &known = walk.fridays[(day.dayOfWeek() - 1) * 12 + day.month() - 1];
    if (known < 0)
        known = dayTitle(day).toLower().contains(QLatin1String("vendredi")) ? 1 : 0;
    return known == 1;
}

int AgendaSearches::walkDays(bool forward, bool stoppable, const std::function<int(int)> &maximum,
                             const std::function<int()> &test)
{
    if (!m_table.isActive() || m_table.isEmpty())
        return kNotFound; // no day to look at
    for (int day = 0;; ++day) {
        m_view.letMessagesThrough();
        if (stoppable && stopSearch == 1)
            return kStopped;
        if (maximum)
            m_view.setMaximum(maximum(day));
        step();
        const int slot = test();
        if (slot >= 0)
            return slot;
        if (forward) {
            m_table.next();
            if (m_table.eof())
                return kNotFound;
        } else {
            m_table.prior();
            if (m_table.bof())
                return kNotFound;
        }
    }
}

ScanResult AgendaSearches::outcome(int end, bool freeSlotScan) const
{
    ScanResult r;
    if (end >= 0) {
        r.kind = ScanResult::Found;
        r.slot = end;
        r.message = freeSlotScan ? freeMessage(end) : searchText + foundSuffix(end);
    } else {
        r.kind = end == kStopped ? ScanResult::Stopped : ScanResult::NotFound;
        r.message = freeSlotScan ? noFreeAppointment() : noAppointment();
    }
    return r;
}

ScanResult AgendaSearches::forward()
{
    m_table.checkBrowseMode();
    const int rowNo = m_table.recNo();
    const int count = m_table.recordCount();
    Walk walk(m_table);
    m_view.setMaximum(count - rowNo + 1);
    const int end = walkDays(true, true, nullptr, [&] { return matchingSlot(walk, kSlotCount); });
    return outcome(end, false);
}

ScanResult AgendaSearches::backward()
{
    Walk walk(m_table);
    m_table.prior();
    if (m_table.bof())
        return outcome(kNotFound, false);
    m_view.setMaximum(m_table.recordCount());
    const int end = walkDays(false, true, nullptr, [&] { return matchingSlot(walk, kSlotCount); });
    return outcome(end, false);
}

ScanResult AgendaSearches::continueForward()
{
    Walk walk(m_table);
    m_table.next();
    const bool pastEnd = m_table.eof();
    resetPosition();
    if (searchText.isEmpty() || pastEnd)
        return outcome(kNotFound, false);
    const int count = m_table.recordCount();
    const int rowNo = m_table.recNo();
    const int end = walkDays(true, false, [&](int day) { return count - (rowNo + day) + 1; },
                             [&] { return matchingSlot(walk, kLastSlot); }); // 9 h to 18h45
    return outcome(end, false);
}

ScanResult AgendaSearches::continueBackward()
{
    Walk walk(m_table);
    m_table.prior();
    const bool pastStart = m_table.bof();
    resetPosition();
    if (searchText.isEmpty() || pastStart)
        return outcome(kNotFound, false);
    const int rowNo = m_table.recNo();
    const int end = walkDays(false, false, [&](int day) { return rowNo - day + 1; },
                             [&] { return matchingSlot(walk, kLastSlot); });
    return outcome(end, false);
}

ScanResult AgendaSearches::nextFree()
{
    m_table.checkBrowseMode();
    const int count = m_table.recordCount();
    const int rowNo = m_table.recNo();
    Walk walk(m_table);
    m_view.setMaximum(count - rowNo + 1);
    const int end = walkDays(true, true, [&](int day) { return count - (rowNo + day) + 1; },
                             [&] { return isFriday(walk) ? kNotFound : freeSlot(walk); });
    return outcome(end, true);
}

} // namespace agenda
