/*
 * Supplies the choice lists of a visual-acuity form and composes an entry from a selection.
 * Dioptre lists are built in quarter dioptres and written as whole or two-decimal values with a
 * sign. compose joins, per eye, the acuity, the Parinaud item, a kind-dependent part and the scale
 * into a line. It also places each eye's acuity in the stored field of the row its kind selects
 * and empties that eye's other rows.
 */
#include "workstation/notation/acuite_notation.h"

namespace kavio::acuity {

namespace {
// A dioptre value as the lists write it: whole values without decimals, others with two, a sign
// on all but zero.
QString dioptre(int quarters)
{
    // Zero alone is written without a sign.
    if (quarters == 0)
        return QStringLiteral("0");
    const QChar sign = quarters < 0 ? u'-' : u'+';
    const int q = quarters < 0 ? -quarters : quarters;
    if (q % 4 == 0)
        return sign + QString::number(q / 4);
    // For example, -9 quarters gives q = 9, whole part 9/4 = 2 and decimals (9%4)×25 = 25, so
    // "-2.25". 2 quarters gives "+0.50".
    return sign + QStringLiteral("%1.%2").arg(q / 4).arg((q % 4) * 25, 2, 10, QLatin1Char('0'));
}

QStringList dioptres(std::initializer_list<int> quarters)
{
    QStringList out;
    for (int q : quarters)
        out << dioptre(q);
    return out;
}

QStringList range(int fromQuarters, int toQuarters, int step)
{
    QStringList out;
    // The sign of step picks the stop test, so a range may run downwards as well as upwards.
    for (int q = fromQuarters; step > 0 ? q <= toQuarters : q >= toQuarters; q += step)
        out << dioptre(q);
    return out;
}
} // namespace

QStringList acuityItems()
{
    return {QStringLiteral("0"),    QStringLiteral("PL"),     QStringLiteral("CLD"),   QStringLiteral("1/20"),
            QStringLiteral("1/10"), QStringLiteral("1.5/10"), QStringLiteral("2/10"),  QStringLiteral("3/10"),
            QStringLiteral("4/10"), QStringLiteral("5/10"),   QStringLiteral("6/10"),  QStringLiteral("7/10"),
            QStringLiteral("8/10"), QStringLiteral("9/10"),   QStringLiteral("10/10"), QStringLiteral("15/10")};
}

QStringList parinaudItems()
{
    return {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
            QStringLiteral("P5"), QStringLiteral("P6"), QStringLiteral("P8"), QStringLiteral("P14")};
}

QStringList axisItems()
{
    QStringList out;
    // Axes from 0 to 175 in steps of 5: 36 items.
    for (int a = 0; a <= 175; a += 5)
        out << QString::number(a);
    return out;
}

QStringList cylinderItems()
{
    return dioptres({-24, -20, -18, -16, -14, -12, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1,
                     2,   3,   4,   5,   6,   7,   8,   9,  10, 11, 12, 14, 16, 18, 20, 22, 24});
}

QStringList minusSphereItems()
{
    QStringList out = dioptres({-60, -56, -52, -48, -44, -40, -38, -36, -34, -32, -30, -28, -26, -24});
    // Quarters -23 to -1 give "-5.75" up to "-0.25", followed by "Plan" for no sphere.
    out << range(-23, -1, 1) << QStringLiteral("Plan");
    return out;
}

QStringList plusSphereItems()
{
    QStringList out{QStringLiteral("Plan")};
    // Quarters 1 to 24 give "+0.25" to "+6", then half steps to "+8" and wider steps to "+15".
    out << range(1, 24, 1) << dioptres({26, 28, 30, 32, 34, 36, 38, 40, 44, 48, 52, 56, 60});
    return out;
}

QStringList additionItems()
{
    // Additions from "+0.50" to "+4" in quarter steps.
    return range(2, 16, 1);
}

QStringList scaleItems()
{
    return {QStringLiteral("Lettres"), QStringLiteral("Chiffres"), QStringLiteral("E de Snellen"),
            QStringLiteral("Dessins")};
}

QString parinaudPart(const QString &item)
{
    return item.isEmpty() ? QString() : QStringLiteral(" ") + item;
}

QString scalePart(const QString &scale)
{
    // "Lettres" is the default scale and is written as nothing.
    if (scale.isEmpty() || scale == QStringLiteral("Lettres"))
        return QString();
    return QStringLiteral(" (") + scale + QStringLiteral(")");
}

QString correctionText(const Selection &s)
{
    QString text;
    if (!s.axis.isEmpty())
        text += QStringLiteral("(") + s.axis + QStringLiteral("°");
    if (!s.cylinder.isEmpty())
        text += s.cylinder + QStringLiteral(")");
    text += s.minusSphere + s.plusSphere;
    if (!s.addition.isEmpty())
        text += QStringLiteral(" add:") + s.addition;
    return text;
}

QString fieldName(Field field)
{
    static const char *const names[] = {"Av1odt", "Av1ogche", "Av2odt", "Av2ogche", "Av3odt", "Av3ogche"};
    // Indexed by the Field value, the names alternate right and left eye for each of the three
    // rows.
    return QString::fromLatin1(names[field]);
}

Entry compose(Kind kind, Eyes eyes, const Selection &s, const QString &storedRight, const QString &storedLeft)
{
    Entry entry;
    const QString correction = correctionText(s);
    const QString scale = scalePart(s.scale);
    // The field row of the kind: 1 with a correction (new or existing), 2 without, 3 with lenses.
    const int row = kind == Kind::WithoutCorrection ? 1 : kind == Kind::Lens ? 2 : 0;

    auto kindPart = [&](bool right) -> QString {
        switch (kind) {
        case Kind::NewCorrection:
            return correction;
        case Kind::WithoutCorrection:
            return QStringLiteral(" sc");
        case Kind::Lens:
            return QStringLiteral(" l*");
        case Kind::ExistingCorrection:
            // An existing correction repeats the stored text of that eye.
            return right ? storedRight : storedLeft;
        }
        return QString();
    };
    auto eye = [&](bool right) {
        const QString acuity
            = (right ? s.acuityRight : s.acuityLeft) + parinaudPart(right ? s.parinaudRight : s.parinaudLeft);
        QString label = right ? QStringLiteral("Odt:") : QStringLiteral("OGche:");
        // The existing-correction entry of the left eye alone writes its label in lower case.
        if (!right && kind == Kind::ExistingCorrection && eyes == Eyes::Left)
            label = QStringLiteral("Ogche:");
        entry.lines << label + acuity + kindPart(right) + scale;
        const int side = right ? 0 : 1;
        for (int r = 0; r < 3; ++r)
            entry.fields[r * 2 + side] = r == row ? acuity : QString();
        if (kind == Kind::NewCorrection)
            (right ? entry.correctionRight : entry.correctionLeft) = correction;
    };
    // For both eyes the right eye's line comes first.
    if (eyes != Eyes::Left)
        eye(true);
    if (eyes != Eyes::Right)
        eye(false);
    // The addition is kept only for a new correction of the right eye alone.
    entry.keepsAddition = kind == Kind::NewCorrection && eyes == Eyes::Right;
    return entry;
}

} // namespace kavio::acuity
