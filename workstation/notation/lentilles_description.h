#pragma once
#include <QString>
#include <QStringList>

// The contact-lens window's lists and the description line of a lens.
namespace kavio::lenses {

QStringList diameterItems();   // "8.60" ... "15" (with "13.4." as written)
QStringList radiusItems();     // "7.40" ... "9"
QStringList minusPowerItems(); // "-12" ... "-0.25", "Plan"
QStringList plusPowerItems();  // "Plan", "+0.25" ... "+12"
QStringList delayItems();      // "Prescription pour 1 mois" ... "Prescription pour 1 an"

// The chosen entries, empty when a box has no choice.
struct LensChoice {
    QString brand, diameter, radius, minusPower, plusPower;
};

// brand + " D:" diameter + " Ro:" radius + " P:" minus power + " P:" plus power, each part empty
// when its box has no choice: Brand D:14 Ro:8.60 P:-2.50.
QString description(const LensChoice &choice);

// The three lens-choice buttons: right, both, left.
enum class Eyes { Right, Both, Left };

} // namespace kavio::lenses
