/*
 * Composes the glasses prescription lines: the fixed lists, the far part of a stored correction,
 * the near correction derived from sphere and addition, and a lens description with tint, type,
 * quality, special, Ryser filter and prism. compose decodes a command index into a base (stored,
 * far or near correction) and the eyes. It checks the near and Ryser rules, builds each eye's text
 * through description, and returns the lines together with what the window must clear.
 */
#include "workstation/notation/verres_composition.h"

#include <QLocale>
#include <cmath>

namespace kavio::glasses {

QStringList tintItems()
{
    return {QStringLiteral("Teinté I"), QStringLiteral("Teinté II"), QStringLiteral("Teinté III"),
            QStringLiteral("Photochromique"), QStringLiteral("Solaire")};
}

QStringList typeItems()
{
    return {QStringLiteral("VL"),         QStringLiteral("VP"),       QStringLiteral("VL+VP"),
            QStringLiteral("Progressif"), QStringLiteral("1/2 lune"), QStringLiteral("Double foyer")};
}

QStringList qualityItems()
{
    return {QStringLiteral("Incassable"), QStringLiteral("Inrayable"), QStringLiteral("Aminci")};
}

QStringList specialItems()
{
    return {QStringLiteral("Anti-reflets")};
}

QStringList ryserItems()
{
    return {QStringLiteral("1/10"), QStringLiteral("2/10"), QStringLiteral("3/10"), QStringLiteral("4/10"),
            QStringLiteral("5/10"), QStringLiteral("6/10"), QStringLiteral("8/10")};
}

QStringList prismPowerItems()
{
    QStringList out;
    for (int d = 1; d <= 10; ++d)
        out << QStringLiteral("%1 d").arg(d);
    out << QStringLiteral("15 d") << QStringLiteral("20 d");
    return out;
}

QStringList prismAxisItems()
{
    QStringList out;
    for (int a = 0; a <= 360; a += 10)
        out << QStringLiteral("%1°").arg(a);
    return out;
}

QString farCorrection(const QString &correction)
{
    const int at = correction.indexOf(QStringLiteral("add:"));
    if (at < 0)
        return correction;
    QString out = correction;
    // Nine characters span "add:+2.50"; a shorter addition such as "add:+2" is cut to the end of
    // the string. "(90°-0.75)-2.50 add:+2.50" keeps "(90°-0.75)-2.50 ", blank included.
    out.remove(at, 9);
    return out;
}

QString shortestNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // Fifteen significant digits in the 'g' form drop trailing zeros: 1.5 gives "1.5" and 2 gives
    // "2".
    return QLocale::c().toString(value, 'g', 15);
}

namespace {
bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(*value); // "nan" and "inf" are no numbers
}
} // namespace

std::optional<QString> CorrectionDePres(const QString &c, QString *error)
{
    const int open = c.indexOf(u'(');
    const int close = c.indexOf(u')');
    if (open >= 0 && close < 0) {
        // An axis without its cylinder: there is no cylinder group to keep and no sphere to read.
        if (error)
            *error = QStringLiteral("la correction « %1 » a un axe sans cylindre").arg(c);
        return std::nullopt;
    }
    QString cylinder;
    if (open >= 0) {
        cylinder = c;
        // The fifteen characters after ")" are cut, which leaves only the cylinder group
        // "(90°-0.75)" for "(90°-0.75)-2.50 add:+2".
        cylinder.remove(close + 1, 15);
    }
    QString sphere;
    // A "P" marks a plan sphere, which is read as 0.
    if (c.contains(u'P')) {
        sphere = QStringLiteral("0");
    } else {
        sphere = open >= 0 ? c.mid(close + 1) : c;
        const int blank = sphere.indexOf(u' ');
        // The blank and the addition after it are removed from the sphere: "-2.50 add:+2" becomes
        // "-2.50".
        if (blank >= 0)
            sphere.remove(blank, 10);
    }
    // The text after the first ":" is the addition, which is "+2" in the example.
    const QString addition = c.mid(c.indexOf(u':') + 1);
    double s = 0, a = 0;
    if (!readNumber(sphere, &s) || !readNumber(addition, &a)) {
        if (error)
            *error = QStringLiteral("la sphère ou l'addition de la correction « %1 » n'est pas un nombre").arg(c);
        return std::nullopt;
    }
    const double n = s + a;
    // Traced: -2.50 + 2 gives -0.5, so the result is "(90°-0.75)-0.5". A positive sum gets its "+"
    // written, while a negative one carries its own "-".
    return cylinder + (n > 0 ? QStringLiteral("+") : QString()) + shortestNumber(n);
}

QString description(const QString &base, const Choices &ch, const QString &ryserText, const QString &prismText)
{
    const QString blank = QStringLiteral(" ");
    // Blanks stand between all four choices even when some are empty, so empty choices leave runs
    // of blanks.
    return base + blank + ch.tint + blank + ch.type + blank + ch.quality + blank + ch.special + ryserText + prismText;
}

namespace {
QString ryserText(const QString &item, bool noBlankAfterPlus)
{
    if (item.isEmpty())
        return QString();
    return (noBlankAfterPlus ? QStringLiteral(" +Filtre Ryser: ") : QStringLiteral(" + Filtre Ryser: ")) + item;
}

// Empty when no power is chosen; nothing when a power is chosen without its axis.
std::optional<QString> prismText(const EyeChoices &eye)
{
    // Returns an empty string rather than nullopt, so the caller can append it unchanged.
    if (eye.prismPower.isEmpty())
        return QString();
    if (eye.prismAxis.isEmpty())
        return std::nullopt;
    return QStringLiteral(" + Prisme: ") + eye.prismPower + QStringLiteral(" Axe:") + eye.prismAxis;
}

enum class Base { Stored, Far, Near };
} // namespace

Composition compose(Command command, const Choices &ch, const QString &correctionRight, const QString &correctionLeft)
{
    Composition out;
    const int index = static_cast<int>(command);
    // Commands come in threes per base: index 0-2 is stored, 3-5 far and 6-8 near. Within each
    // three, remainder 0 is both eyes, 1 the right eye and 2 the left.
    const Base base = Base(index / 3);
    const bool right = index % 3 != 2;
    const bool left = index % 3 != 1;
    const bool both = right && left;

    if (base == Base::Near) {
        // Each eye composed must have a near correction, the right eye tested first.
        if (right && !correctionRight.contains(QStringLiteral("add:+"))) {
            out.message = QStringLiteral("Pas de correction de près à droite!");
            return out;
        }
        if (left && !correctionLeft.contains(QStringLiteral("add:+"))) {
            out.message = QStringLiteral("Pas de correction de près à gauche!");
            return out;
        }
    }
    // Only the two-eye stored command refuses a filter on each side, and it asks the window to
    // clear them.
    if (base == Base::Stored && both && !ch.right.ryser.isEmpty() && !ch.left.ryser.isEmpty()) {
        out.message = QStringLiteral("Vous avez prescrit un Filtre Ryser des 2 côtés!");
        out.clearRyser = true;
        return out;
    }

    auto eyeText = [&](bool isRight) -> std::optional<QString> {
        const QString &correction = isRight ? correctionRight : correctionLeft;
        const EyeChoices &eye = isRight ? ch.right : ch.left;
        switch (base) {
        case Base::Stored: {
            const auto prism = prismText(eye);
            if (!prism) {
                out.message = QStringLiteral("Choisissez l'axe du prisme");
                return std::nullopt;
            }
            // In the two-eye command the left filter is written without a blank after the plus.
            return description(correction, ch, ryserText(eye.ryser, both && !isRight), *prism);
        }
        case Base::Far:
            return description(farCorrection(correction), ch);
        case Base::Near: {
            QString why;
            const auto near = CorrectionDePres(correction, &why);
            if (!near) {
                out.message = QStringLiteral("Correction de près impossible %1 : %2.")
                                  .arg(isRight ? QStringLiteral("à droite") : QStringLiteral("à gauche"), why);
                return std::nullopt;
            }
            return description(*near, ch);
        }
        }
        return std::nullopt;
    };

    std::optional<QString> r, l;
    // The right eye is composed first. A failure there returns before the left eye is tried, with
    // the message set by eyeText and no lines.
    if (right && !(r = eyeText(true)))
        return out;
    if (left && !(l = eyeText(false)))
        return out;
    out.right = r;
    out.left = l;
    if (r)
        out.lines << QStringLiteral("Odt  =") + *r;
    if (l)
        out.lines << QStringLiteral("Ogche=") + *l;
    if (base == Base::Stored) {
        // Only stored-base commands ask to clear the Ryser and prism choices, and only for the
        // eyes composed.
        out.clearsRyserRight = out.clearsPrismRight = right;
        out.clearsRyserLeft = out.clearsPrismLeft = left;
    }
    return out;
}

} // namespace kavio::glasses
