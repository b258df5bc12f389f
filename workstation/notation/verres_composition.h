#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The glasses window's compositions: the glass descriptions built from the stored corrections and
// the chosen tint, type, quality, special treatment, Ryser filter and prism.
namespace kavio::glasses {

QStringList tintItems();       // "Teinté I" ...
QStringList typeItems();       // "VL" ...
QStringList qualityItems();    // "Incassable" ...
QStringList specialItems();    // "Anti-reflets"
QStringList ryserItems();      // "1/10" ... "8/10"
QStringList prismPowerItems(); // "1 d" ... "20 d"
QStringList prismAxisItems();  // "0°" ... "360°"

// The chosen items of one eye's Ryser and prism lists, empty when none is chosen.
struct EyeChoices {
    QString ryser;
    QString prismPower;
    QString prismAxis;
};

// The chosen items of the radio groups and lists, empty when none is chosen.
struct Choices {
    QString tint, type, quality, special;
    EyeChoices right, left;
};

// The far-vision correction: the 9 characters from the first "add:" removed.
QString farCorrection(const QString &correction);

// The near-vision correction: the cylinder group, then sphere + addition as a signed number.
// `error` (when given) receives why the text cannot be read; the result is then empty.
std::optional<QString> CorrectionDePres(const QString &correction, QString *error = nullptr);
// The shortest decimal form of a number: 2.5, 3, -0.5, 0.
QString shortestNumber(double value);

// The nine composition commands.
enum class Command {
    StoredBoth,  // "Verres Droit-Gauche"
    StoredRight, // "Verre Droit"
    StoredLeft,  // "Verre Gauche"
    FarBoth,
    FarRight,
    FarLeft,
    NearBoth,
    NearRight,
    NearLeft,
};

// What a composition writes: the description of each eye composed, the memo lines, and which
// lists it clears afterwards. When `message` is set nothing is written: the message is shown
// and, when `clearRyser`, both Ryser lists are cleared.
struct Composition {
    QString message;
    bool clearRyser = false;
    std::optional<QString> right;                           // the new Verreodt
    std::optional<QString> left;                            // the new Verreogche
    QStringList lines;                                      // appended to "Antécédents verres"
    bool clearsRyserRight = false, clearsRyserLeft = false; // besides the four radio groups
    bool clearsPrismRight = false, clearsPrismLeft = false;
    bool ok() const { return message.isEmpty(); }
};

Composition compose(Command command, const Choices &choices, const QString &correctionRight,
                    const QString &correctionLeft);

// A glass description: base + " " + tint + " " + type + " " + quality + " " + special + Ryser + prism.
QString description(const QString &base, const Choices &choices, const QString &ryserText = QString(),
                    const QString &prismText = QString());

} // namespace kavio::glasses
