#pragma once
#include <QString>
#include <functional>

namespace store {
class Table;
}

namespace agenda {

// What a scan shows while it walks the days: the progress bar, and the event pump that lets
// pending window messages through (repaint, the stop button) on the days when they are due.
class ScanView {
public:
    virtual ~ScanView() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    // Asked once per day: whether pending messages go through on this day.
    virtual bool messagesDue() { return true; }
    virtual void letMessagesThrough() = 0;
};

struct ScanResult {
    enum Kind { Found, NotFound, Stopped };
    Kind kind = NotFound;
    int slot = -1;   // the matching or free slot, in SlotFields order
    QString message; // what the agenda tells the user
    bool found() const { return kind == Found; }
};

// The searches over the day rows of CALEND.DB. Each scan leaves the table on the day it found,
// or on the day where it ended; the window then shows the message and, when nothing was found,
// goes to today's page.
class AgendaSearches {
public:
    AgendaSearches(store::Table &calendar, ScanView &view) : m_table(calendar), m_view(view) {}

    // The text of the last search, lower-cased (A to Z only). Empty means no search.
    QString searchText;
    // Set by the stop button; tested once per day by the forward, backward and free-slot scans.
    int stopSearch = 0;

    // F5: from the shown day on, all 33 slots.
    ScanResult forward();
    // F4: from the day before the shown day back, all 33 slots.
    ScanResult backward();
    // F3 / F2: from the day after / before the shown day, the slots up to 18h45; cannot be stopped.
    ScanResult continueForward();
    ScanResult continueBackward();
    // F6: the first empty slot (11h45 excepted) from the shown day on, Fridays skipped.
    ScanResult nextFree();

    // The progress bar's position as the scan left it.
    int position() const { return m_position; }
    void resetPosition();

    static QString noAppointment();     // "Pas de RV"
    static QString noFreeAppointment(); // "Pas de RV libre"

private:
    class Walk;
    int matchingSlot(const Walk &walk, int slotCount) const;
    int freeSlot(const Walk &walk) const;
    bool isFriday(Walk &walk) const;
    bool hasDays() const;
    // Walks the days of the walk, one at a time: lets messages through when they are due (the
    // table then stands on the day, as whatever runs meanwhile expects), ends when the stop button
    // was pressed (a scan that can be stopped), sets the bar's maximum for the day (when the scan
    // gives one), moves the bar on and tests the day. Ends on the first day where the test gives
    // a slot, which it returns, or past the last day; the table then goes to the day it ended on.
    static constexpr int kNotFound = -1;
    static constexpr int kStopped = -2;
    int walkDays(Walk &walk, bool stoppable, const std::function<int(int)> &maximum, const std::function<int()> &test);
    // What a walk that ended with a slot or with kNotFound or kStopped tells the user.
    ScanResult outcome(int end, bool freeSlotScan) const;
    void step();

    store::Table &m_table;
    ScanView &m_view;
    int m_position = 0;
};

} // namespace agenda
