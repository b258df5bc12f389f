/*
 * Turns slot indexes into the time texts of the agenda's messages, and gives the slot field names,
 * the day title and an A-to-Z-folded substring test. kTimes and SlotFields list the slots in one
 * order, so an index names the same slot in both. The message builders go through spokenTime,
 * which reads kTimes.
 */
#include "slots.h"

#include <QDateTime>

#include "platform/system/environment.h"
#include "platform/store/sortkey.h"

namespace agenda {

namespace {
// Hour and minutes of each slot, as the messages spell them.
struct SlotTime {
    int hour;
    int minute;
};
// The index jumps from 11h45 at 11 to 14h at 12, so there are no slots for 12h to 14h.
const SlotTime kTimes[kSlotCount] = {{9, 0},   {9, 15},  {9, 30},  {9, 45},  {10, 0},  {10, 15}, {10, 30},
                                     {10, 45}, {11, 0},  {11, 15}, {11, 30}, {11, 45}, {14, 0},  {14, 15},
                                     {14, 30}, {14, 45}, {15, 0},  {15, 15}, {15, 30}, {15, 45}, {16, 0},
                                     {16, 15}, {16, 30}, {16, 45}, {17, 0},  {17, 15}, {17, 30}, {17, 45},
                                     {18, 0},  {18, 15}, {18, 30}, {18, 45}, {19, 0}};

// The slot must be 0 to 32; it is not checked. Slot 13 is {14, 15}, giving "14h 15", and slot 4 is
// {10, 0}, giving "10h". Slot 32 would give "19h" by the minute rule, so it is caught first.
QString spokenTime(int slot)
{
    const SlotTime t = kTimes[slot];
    if (slot == kLastSlot)
        return QStringLiteral("19h 00");
    if (t.minute == 0)
        return QStringLiteral("%1h").arg(t.hour);
    return QStringLiteral("%1h %2").arg(t.hour).arg(t.minute);
}
} // namespace

const QStringList &SlotFields()
{
    // A function-local static, built once on the first call; its order must match kTimes.
    static const QStringList fields{
        QStringLiteral("9 h"),   QStringLiteral("9h15"),  QStringLiteral("9h30"),  QStringLiteral("9h45"),
        QStringLiteral("10h"),   QStringLiteral("10h15"), QStringLiteral("10h30"), QStringLiteral("10h45"),
        QStringLiteral("11h"),   QStringLiteral("11h15"), QStringLiteral("11h30"), QStringLiteral("11h45"),
        QStringLiteral("14h"),   QStringLiteral("14h15"), QStringLiteral("14h30"), QStringLiteral("14h45"),
        QStringLiteral("15h"),   QStringLiteral("15h15"), QStringLiteral("15h30"), QStringLiteral("15h45"),
        QStringLiteral("16h"),   QStringLiteral("16h15"), QStringLiteral("16h30"), QStringLiteral("16h45"),
        QStringLiteral("17h"),   QStringLiteral("17h15"), QStringLiteral("17h30"), QStringLiteral("17h45"),
        QStringLiteral("18h"),   QStringLiteral("18h15"), QStringLiteral("18h30"), QStringLiteral("18h45"),
        QStringLiteral("19h")};
    return fields;
}

QString foundSuffix(int slot)
{
    return QStringLiteral(": RV à ") + spokenTime(slot);
}

QString freeMessage(int slot)
{
    if (slot == kLunchSlot)
        return QString();
    // The 15h line has always read this way in the practice's agenda.
    if (slot == 16)
        return QStringLiteral("RV libre à à 15h");
    return QStringLiteral("RV libre à ") + spokenTime(slot);
}

QString dayTitle(const QDate &day)
{
    if (!day.isValid())
        return QString();
    // The day is taken at midnight. toUpper capitalises whatever formatDateTime makes of the
    // pattern.
    return platform::formatDateTime(QStringLiteral("dddd dd mmmm yyyy"), QDateTime(day, QTime(0, 0))).toUpper();
}

QString lowerAZ(const QString &text)
{
    return store::asciiLower(text);
}

bool containsLowerAZ(QStringView text, QStringView lowered)
{
    const auto fold = [](QChar c) {
        const char16_t u = c.unicode();
        // Only ASCII capitals are folded, by adding 32 ('V' becomes 'v'); accented capitals are
        // left as they are.
        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    };
    const qsizetype n = lowered.size();
    // An empty search text is found in any text, as with QString::contains.
    if (n == 0)
        return true;
    const char16_t first = lowered[0].unicode();
    // The test i + n <= text.size() keeps text[i + j] in range. The search text is compared
    // unfolded, so a capital in it never matches. For "VASSEUR Marc" and "vasseur", i = 0 folds
    // 'V' to 'v', j reaches 7, and the result is true.
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        if (fold(text[i]) != first)
            continue;
        qsizetype j = 1;
        while (j < n && fold(text[i + j]) == lowered[j].unicode())
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

} // namespace agenda
