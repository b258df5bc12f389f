#include "searches.h"

#include "platform/store/table.h"
#include "slots.h"

namespace agenda {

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

int AgendaSearches::matchingSlot(int slotCount) const
{
    if (searchText.isEmpty())
        return -1;
    const QStringList &fields = SlotFields();
    for (int i = 0; i < slotCount; ++i) {
        const QString text = m_table.asString(fields[i]);
        if (!text.isEmpty() && lowerAZ(text).contains(searchText))
            return i;
    }
    return -1;
}

int AgendaSearches::freeSlot() const
{
    const QStringList &fields = SlotFields();
    for (int i = 0; i < kSlotCount; ++i) {
        if (i == kLunchSlot)
            continue;
        if (m_table.asString(fields[i]).isEmpty())
            return i;
    }
    return -1;
}

bool AgendaSearches::isFriday() const
{
    // The day's title as the page shows it, as the practice has always tested it.
    return dayTitle(m_table.asDate(QStringLiteral("Jour"))).toLower().contains(QLatin1String("vendredi"));
}

ScanResult AgendaSearches::found(int slot) const
{
    ScanResult r;
    r.kind = ScanResult::Found;
    r.slot = slot;
    r.message = searchText + foundSuffix(slot);
    return r;
}

ScanResult AgendaSearches::forward()
{
    ScanResult none;
    none.message = noAppointment();
    m_table.checkBrowseMode();
    int rowNo = m_table.recNo();
    const int count = m_table.recordCount();
    m_view.setMaximum(count - rowNo + 1);
    for (;;) {
        m_view.letMessagesThrough();
        if (stopSearch == 1) {
            none.kind = ScanResult::Stopped;
            return none;
        }
        step();
        const int slot = matchingSlot(kSlotCount);
        if (slot >= 0)
            return found(slot);
        m_table.next();
        if (m_table.eof())
            return none;
        ++rowNo;
    }
}

ScanResult AgendaSearches::backward()
{
    ScanResult none;
    none.message = noAppointment();
    m_table.prior();
    if (m_table.bof())
        return none;
    m_view.setMaximum(m_table.recordCount());
    for (;;) {
        m_view.letMessagesThrough();
        if (stopSearch == 1) {
            none.kind = ScanResult::Stopped;
            return none;
        }
        step();
        const int slot = matchingSlot(kSlotCount);
        if (slot >= 0)
            return found(slot);
        m_table.prior();
        if (m_table.bof())
            return none;
    }
}

ScanResult AgendaSearches::continueForward()
{
    ScanResult none;
    none.message = noAppointment();
    m_table.next();
    const bool pastEnd = m_table.eof();
    resetPosition();
    if (searchText.isEmpty() || pastEnd)
        return none;
    const int count = m_table.recordCount();
    int rowNo = m_table.recNo();
    for (;;) {
        m_view.letMessagesThrough();
        m_view.setMaximum(count - rowNo + 1);
        step();
        const int slot = matchingSlot(kLastSlot); // 9 h to 18h45
        if (slot >= 0)
            return found(slot);
        m_table.next();
        if (m_table.eof())
            return none;
        ++rowNo;
    }
}

ScanResult AgendaSearches::continueBackward()
{
    ScanResult none;
    none.message = noAppointment();
    m_table.prior();
    const bool pastStart = m_table.bof();
    resetPosition();
    if (searchText.isEmpty() || pastStart)
        return none;
    int rowNo = m_table.recNo();
    for (;;) {
        m_view.letMessagesThrough();
        m_view.setMaximum(rowNo + 1);
        step();
        const int slot = matchingSlot(kLastSlot);
        if (slot >= 0)
            return found(slot);
        m_table.prior();
        if (m_table.bof())
            return none;
        --rowNo;
    }
}

ScanResult AgendaSearches::nextFree()
{
    ScanResult none;
    none.message = noFreeAppointment();
    m_table.checkBrowseMode();
    const int count = m_table.recordCount();
    int rowNo = m_table.recNo();
    m_view.setMaximum(count - rowNo + 1);
    for (;;) {
        m_view.letMessagesThrough();
        if (stopSearch == 1) {
            none.kind = ScanResult::Stopped;
            return none;
        }
        m_view.setMaximum(count - rowNo + 1);
        step();
        if (!isFriday()) {
            const int slot = freeSlot();
            if (slot >= 0) {
                ScanResult r;
                r.kind = ScanResult::Found;
                r.slot = slot;
                r.message = freeMessage(slot);
                return r;
            }
        }
        m_table.next();
        if (m_table.eof())
            return none;
        ++rowNo;
    }
}

} // namespace agenda
