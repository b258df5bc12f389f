#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The acuity window's notation: the lists it offers, the parts each choice gives and the lines and
// fields of its twelve entry commands.
namespace kavio::acuity {

// The items of the lists, in order.
QStringList acuityItems();      // "0", "PL", "CLD", "1/20" ... "15/10"
QStringList parinaudItems();    // "P1" ... "P14"
QStringList axisItems();        // "0" ... "175"
QStringList cylinderItems();    // "-6" ... "+6"
QStringList minusSphereItems(); // "-15" ... "-0.25", "Plan"
QStringList plusSphereItems();  // "Plan", "+0.25" ... "+15"
QStringList additionItems();    // "+0.50" ... "+4"
QStringList scaleItems();       // "Lettres", "Chiffres", "E de Snellen", "Dessins"

// What the lists hold when an entry command runs: each item, empty when its list has no choice.
struct Selection {
    QString acuityRight, acuityLeft;
    QString parinaudRight, parinaudLeft;
    QString axis, cylinder, minusSphere, plusSphere, addition;
    QString scale = QStringLiteral("Lettres");
};

// The parts of an entry.
QString parinaudPart(const QString &item); // " P2"
QString scalePart(const QString &scale);   // nothing for "Lettres", otherwise " (Chiffres)"
// Axis, cylinder, spheres and addition with nothing between them: (90°-0.75)-2.50 add:+2.
QString correctionText(const Selection &s);

enum class Kind { NewCorrection, WithoutCorrection, ExistingCorrection, Lens };
enum class Eyes { Right, Left, Both };

// The six latest-acuity fields, in the order of the window's hidden edits.
enum Field { Av1odt, Av1ogche, Av2odt, Av2ogche, Av3odt, Av3ogche };
QString fieldName(Field field); // "Av1odt" ...

// What one entry command writes.
struct Entry {
    QStringList lines;                            // appended to the memo, right eye first
    std::array<std::optional<QString>, 6> fields; // the value of each field written, by Field
    std::optional<QString> correctionRight;       // stored in the glasses row
    std::optional<QString> correctionLeft;
    bool keepsAddition = false; // the addition list keeps its choice
};

// One of the twelve entry commands. `storedRight` / `storedLeft` are the glasses row's current
// corrections, read by the existing-correction entries.
Entry compose(Kind kind, Eyes eyes, const Selection &selection, const QString &storedRight = QString(),
              const QString &storedLeft = QString());

} // namespace kavio::acuity
