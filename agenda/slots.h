#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The day page of the agenda: one CALEND.DB row per day, 33 quarter-hour slots.
namespace agenda {

// The 33 slot fields in time order: "9 h" to "11h45", then "14h" to "19h".
const QStringList &SlotFields();
constexpr int kSlotCount = 33;
constexpr int kLunchSlot = 11;  // "11h45": the lunch break line, never typed into
constexpr int kLastSlot = 32;   // "19h"

// ": RV à 14h 30", the text that follows the searched text when a slot matches.
QString foundSuffix(int slot);
// "RV libre à 14h 30", the message of the next free slot ("11h45" has none).
QString freeMessage(int slot);

// The day as the page shows it, "dddd dd mmmm yyyy" in capitals: "MERCREDI 06 MARS 2024".
QString dayTitle(const QDate &day);

// Lower-cases the letters A to Z only; accented capitals stay as typed.
QString lowerAZ(const QString &text);
// lowerAZ(text).contains(lowered), without making the lower-cased copy.
bool containsLowerAZ(QStringView text, QStringView lowered);

} // namespace agenda
