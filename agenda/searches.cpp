#include "searches.h"

#include <array>
#include <functional>

#include "platform/store/scan.h"
#include "platform/store/table.h"
#include "slots.h"

namespace agenda {

// What one scan keeps while it walks the days: the day rows, read in the table's order from its
// current row by a forward-only walk that reads the slots and the date only, and the Friday test
// of each weekday and month already made. The table itself stays where it is until the walk ends.
class AgendaSearches::Walk {
public:
    // The texts of the slots and the date; or, for the free-slot scan, the date and whether each
    // slot is empty.
    enum Reads { SlotTexts, EmptySlots };
    Walk(store::Table &table, bool forward, Reads reads = SlotTexts)
        : days(table, reads == SlotTexts ? SlotFields() + QStringList{QStringLiteral("Jour")} : QStringList{QStringLiteral("Jour")},
               forward ? store::RecordScan::Direction::Forward : store::RecordScan::Direction::Backward,
               reads == EmptySlots ? SlotFields() : QStringList()),
          dayField(reads == SlotTexts ? kSlotCount : 0), firstSlot(reads == SlotTexts ? 0 : 1)
    {
        fridays.fill(-1);
    }

    store::RecordScan days;
    std::array<signed char, 7 * 12> fridays; // by weekday and month: -1 not yet known
    const int dayField;
    const int firstSlot; // where the slots start among the fields read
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
        const QString text = walk.days.value(i).toString();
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
        // The flag as the engine gives it: no conversion where it is the 64-bit whole number
        // the walk's reading makes of it.
        if (walk.days.value(walk.firstSlot + i).value<qint64>() == 1)
            return i;
    }
    return -1;
}

bool AgendaSearches::isFriday(Walk &walk) const
{
    // The day's title as the page shows it, as the practice has always tested it. Two titles
    // of one weekday and month differ only by their figures, so each pair is looked at once.
    const QVariant stored = walk.days.value(walk.dayField);
    const QDate day = stored.isNull() ? QDate() : QDate::fromString(stored.toString(), Qt::ISODate);
    if (!day.isValid())
        return false;
    signed char &known = walk.fridays[(day.dayOfWeek() - 1) * 12 + day.month() - 1];
    if (known < 0)
        known = dayTitle(day).toLower().contains(QLatin1String("vendredi")) ? 1 : 0;
    return known == 1;
}

int AgendaSearches::walkDays(Walk &walk, bool stoppable, const std::function<int(int)> &maximum,
                             const std::function<int()> &test)
{
    int end = kNotFound;
    qint64 last = 0;
    for (int day = 0; walk.days.next(); ++day) {
        last = walk.days.rowId();
        if (m_view.messagesDue()) {
            m_table.gotoRow(last);
            m_view.letMessagesThrough();
        }
        if (stoppable && stopSearch == 1) {
            end = kStopped;
            break;
        }
        if (maximum)
            m_view.setMaximum(maximum(day));
        step();
        const int slot = test();
        if (slot >= 0) {
            end = slot;
            break;
        }
    }
    // The page goes to the day where the walk ended: the one found, the one where it was stopped,
    // or the last one.
    if (last)
        m_table.gotoRow(last);
    return end;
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

bool AgendaSearches::hasDays() const
{
    return m_table.isActive() && !m_table.isEmpty();
}

ScanResult AgendaSearches::forward()
{
    m_table.checkBrowseMode();
    const int rowNo = m_table.recNo();
    const int count = m_table.recordCount();
    m_view.setMaximum(count - rowNo + 1);
    if (!hasDays())
        return outcome(kNotFound, false);
    Walk walk(m_table, true);
    const int end = walkDays(walk, true, nullptr, [&] { return matchingSlot(walk, kSlotCount); });
    return outcome(end, false);
}

ScanResult AgendaSearches::backward()
{
    m_table.prior();
    if (m_table.bof())
        return outcome(kNotFound, false);
    m_view.setMaximum(m_table.recordCount());
    Walk walk(m_table, false);
    const int end = walkDays(walk, true, nullptr, [&] { return matchingSlot(walk, kSlotCount); });
    return outcome(end, false);
}

ScanResult AgendaSearches::continueForward()
{
    m_table.next();
    const bool pastEnd = m_table.eof();
    resetPosition();
    if (searchText.isEmpty() || pastEnd)
        return outcome(kNotFound, false);
    const int count = m_table.recordCount();
    const int rowNo = m_table.recNo();
    Walk walk(m_table, true);
    const int end = walkDays(walk, false, [&](int day) { return count - (rowNo + day) + 1; },
                             [&] { return matchingSlot(walk, kLastSlot); }); // 9 h to 18h45
    return outcome(end, false);
}

ScanResult AgendaSearches::continueBackward()
{
    m_table.prior();
    const bool pastStart = m_table.bof();
    resetPosition();
    if (searchText.isEmpty() || pastStart)
        return outcome(kNotFound, false);
    const int rowNo = m_table.recNo();
    Walk walk(m_table, false);
    const int end = walkDays(walk, false, [&](int day) { return rowNo - day + 1; },
                             [&] { return matchingSlot(walk, kLastSlot); });
    return outcome(end, false);
}

ScanResult AgendaSearches::nextFree()
{
    m_table.checkBrowseMode();
    const int count = m_table.recordCount();
    const int rowNo = m_table.recNo();
    m_view.setMaximum(count - rowNo + 1);
    if (!hasDays())
        return outcome(kNotFound, true);
    Walk walk(m_table, true, Walk::EmptySlots);
    const int end = walkDays(walk, true, [&](int day) { return count - (rowNo + day) + 1; },
                             [&] { return isFriday(walk) ? kNotFound : freeSlot(walk); });
    return outcome(end, true);
}

} // namespace agenda
