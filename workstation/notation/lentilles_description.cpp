/*
 * Supplies the contact-lens window's fixed lists (diameter, radius, minus and plus power,
 * prescription delay) and joins the chosen boxes of a LensChoice into one description line. The
 * lists are built afresh on each call, and description reads only its argument.
 */
#include "workstation/notation/lentilles_description.h"

namespace kavio::lenses {

namespace {
// Turns Latin-1 literals into QStrings, so the longer lists can be written as plain C strings.
QStringList items(std::initializer_list<const char *> entries)
{
    QStringList out;
    for (const char *e : entries)
        out << QString::fromLatin1(e);
    return out;
}
} // namespace

QStringList diameterItems()
{
    return {QStringLiteral("8.60"),  QStringLiteral("9.60"),  QStringLiteral("10"), QStringLiteral("11"),
            QStringLiteral("13.4."), QStringLiteral("13.70"), QStringLiteral("14"), QStringLiteral("14.40"),
            QStringLiteral("14.60"), QStringLiteral("15")};
}

QStringList radiusItems()
{
    return items({"7.40", "7.45", "7.50", "7.55", "7.80", "7.85", "7.90", "7.95", "8",
                  "8.05", "8.10", "8.15", "8.20", "8.25", "8.30", "8.40", "8.45", "8.50",
                  "8.55", "8.60", "8.65", "8.70", "8.75", "8.80", "8.85", "9"});
}

QStringList minusPowerItems()
{
    return items({"-12",   "-11",   "-10", "-9.50", "-9",    "-8.50", "-8", "-7.50", "-7",    "-6.50", "-6",  "-5.75",
                  "-5.50", "-5.25", "-5",  "-4.75", "-4.50", "-4.25", "-4", "-3.75", "-3.50", "-3.25", "-3",  "-2.75",
                  "-2.50", "-2.25", "-2",  "-1.75", "-1.50", "-1.25", "-1", "-0.75", "-0.50", "-0.25", "Plan"});
}

QStringList plusPowerItems()
{
    return items({"Plan", "+0.25", "+0.50", "+0.75", "+1", "+1.25", "+1.50", "+1.75", "+2",  "+2.25", "+2.50", "+2.75",
                  "+3",   "+3.25", "+3.50", "+3.75", "+4", "+4.25", "+4.50", "+4.75", "+5",  "+5.25", "+5.50", "+5.75",
                  "+6",   "+6.50", "+7",    "+7.50", "+8", "+8.50", "+9",    "+9.50", "+10", "+11",   "+12"});
}

QStringList delayItems()
{
    return {QStringLiteral("Prescription pour 1 mois"), QStringLiteral("Prescription pour 3 mois"),
            QStringLiteral("Prescription pour 6 mois"), QStringLiteral("Prescription pour 1 an")};
}

QString description(const LensChoice &c)
{
    auto part = [](const char *label, const QString &entry) {
        // A box without a choice adds nothing, not even its label.
        return entry.isEmpty() ? QString() : QString::fromLatin1(label) + entry;
    };
    // The brand opens the line with no label or blank. When both a minus and a plus power are
    // chosen, two " P:" parts follow, minus first. With an empty brand and diameter "14" alone,
    // the line is " D:14".
    return c.brand + part(" D:", c.diameter) + part(" Ro:", c.radius) + part(" P:", c.minusPower)
           + part(" P:", c.plusPower);
}

} // namespace kavio::lenses
