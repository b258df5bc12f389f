/*
 * Checks the glasses helpers. CorrectionDePres turns a far correction with an addition into the
 * near one, farCorrection strips the addition and shortestNumber prints numbers. compose builds
 * the prescription lines for each Command from the stored right and left corrections and the
 * Choices. A Composition carries the written lines, the per-eye bases, flags naming the Ryser and
 * prism choices to clear, and a message that, when set, comes with no lines. Stored commands write
 * the corrections as given, Far commands pass them through farCorrection, and Near commands pass
 * them through CorrectionDePres, whose failures come back as refusal messages.
 */
#include <gtest/gtest.h>

#include "workstation/notation/verres_composition.h"

using namespace kavio::glasses;

TEST(GlassesComposition, CorrectionDePresAddsTheAdditionToTheSphere)
{
    struct Case {
        const char *correction, *near;
    };
    // Traced: -1.25 plus +2.50 gives 1.25, written with a plus sign. -2 plus 0.50 gives -1.5 with
    // no trailing zero, unlike the list items. A cylinder group in parentheses is copied as is,
    // and only the sphere after it changes.
    const Case cases[] = {
        {"(90°-1.50)-2.50 add:+2.50", "(90°-1.50)0"}, // a sum of 0 has no sign
        {"-1.25 add:+2.50", "+1.25"},
        {"Plan add:+2", "+2"}, // "Plan" counts as 0
        {"(180°-0.75)+1.50 add:+2.50", "(180°-0.75)+4"},
        {"-0.50 add:+2.25", "+1.75"},
        {"-2 add:+0.50", "-1.5"}, // the shortest form
        {"+0.25 add:+2.25", "+2.5"},
        {"-10 add:+2.50", "-7.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CorrectionDePres(QString::fromUtf8(c.correction)), QString::fromUtf8(c.near)) << c.correction;
}

TEST(GlassesComposition, CorrectionDePresRefusesWhatDoesNotReadAsANumber)
{
    // Each string fails in a different way: an axis group left open, a cylinder closed without an
    // opening, no sphere before add:, and letters where numbers belong. Each must return nullopt
    // and fill the reason.
    for (const char *unreadable : {"(90°-2.50 add:+2", "-0.75)-2.50 add:+2", "(90°-1)add:+2", "abc add:+x"}) {
        QString why;
        EXPECT_EQ(CorrectionDePres(QString::fromUtf8(unreadable), &why), std::nullopt) << unreadable;
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST(GlassesComposition, FarCorrectionDropsTheAddition)
{
    // Everything from add: on is cut and the blank before it stays. Text after the addition, such
    // as Verre, is kept, which is why that result has two blanks.
    EXPECT_EQ(farCorrection("(90°-0.75)-2.50 add:+2"), "(90°-0.75)-2.50 ");
    EXPECT_EQ(farCorrection("-1.25 add:+2.50"), "-1.25 ");
    EXPECT_EQ(farCorrection("-1.25 add:+2.50 Verre"), "-1.25  Verre");
    EXPECT_EQ(farCorrection("(90°-2.50"), "(90°-2.50"); // without "add:" the text stays
    EXPECT_EQ(shortestNumber(2.25), "2.25");
    EXPECT_EQ(shortestNumber(3), "3");
    // Negative zero prints as 0 with no sign, matching the unsigned 0 in the near corrections
    // above.
    EXPECT_EQ(shortestNumber(-0.0), "0");
}

namespace {
// The right correction has a cylinder group and the left is sphere only; both carry an addition so
// far and near commands can be run on them.
const QString kRight = QStringLiteral("(90°-1.50)-2.50 add:+2.50");
const QString kLeft = QStringLiteral("-1.25 add:+2");

// One choice in each of the four groups; their texts appear after the correction, each preceded by
// a blank.
Choices full()
{
    Choices c;
    c.tint = "Teinté I";
    c.type = "Progressif";
    c.quality = "Aminci";
    c.special = "Anti-reflets";
    return c;
}
} // namespace

TEST(GlassesComposition, EachCommandComposesItsEyesFromItsBase)
{
    const Choices none;
    const Choices ch = full();
    // Each group adds a blank and its text, so with no choices a line ends in four blanks instead
    // of this tail.
    const QString tail = QStringLiteral(" Teinté I Progressif Aminci Anti-reflets");
    struct Case {
        Command command;
        Choices choices;
        QStringList lines;
        bool right, left;
    };
    // Near lines traced: right -2.50 plus +2.50 gives 0 inside the cylinder form, and left -1.25
    // plus +2 gives +0.75. Both labels have the same width: "Odt  =" and "Ogche=".
    const Case cases[] = {
        {Command::StoredBoth, none, {"Odt  =" + kRight + "    ", "Ogche=" + kLeft + "    "}, true, true},
        {Command::StoredRight, ch, {"Odt  =" + kRight + tail}, true, false},
        {Command::StoredLeft, ch, {"Ogche=" + kLeft + tail}, false, true},
        {Command::FarBoth, ch, {"Odt  =(90°-1.50)-2.50 " + tail, "Ogche=-1.25 " + tail}, true, true},
        {Command::FarRight, none, {"Odt  =(90°-1.50)-2.50     "}, true, false},
        {Command::FarLeft, none, {"Ogche=-1.25     "}, false, true},
        {Command::NearBoth, ch, {"Odt  =(90°-1.50)0" + tail, "Ogche=+0.75" + tail}, true, true},
        {Command::NearRight, none, {"Odt  =(90°-1.50)0    "}, true, false},
        {Command::NearLeft, none, {"Ogche=+0.75    "}, false, true},
    };
    for (const Case &c : cases) {
        // The right correction is passed before the left.
        const Composition out = compose(c.command, c.choices, kRight, kLeft);
        SCOPED_TRACE(int(c.command));
        ASSERT_TRUE(out.ok()) << out.message.toStdString();
        EXPECT_EQ(out.lines, c.lines);
        EXPECT_EQ(out.right.has_value(), c.right);
        EXPECT_EQ(out.left.has_value(), c.left);
        if (out.right) {
            // out.right holds the right line without its label prefix.
            EXPECT_EQ("Odt  =" + *out.right, out.lines.first());
        }
    }
    // A far command on a correction without "add:" gives the stored command's base.
    EXPECT_EQ(compose(Command::FarRight, none, "-3", kLeft).right,
              compose(Command::StoredRight, none, "-3", kLeft).right);
}

TEST(GlassesComposition, RyserAndPrismFollowTheStoredCorrectionOnly)
{
    Choices ch;
    ch.right.ryser = "2/10";
    ch.right.prismPower = "3 d";
    ch.right.prismAxis = "90°";
    // The right line gets " + Filtre Ryser: " and then " + Prisme: " with " Axe:" after the power,
    // written after the four blanks of the empty groups.
    Composition both = compose(Command::StoredBoth, ch, "-1", "-2");
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(both.lines, QStringList({"Odt  =-1     + Filtre Ryser: 2/10 + Prisme: 3 d Axe:90°", "Ogche=-2    "}));
    // All four clear flags are set by the two-eye command, although only the right eye had a
    // filter and a prism.
    EXPECT_TRUE(both.clearsRyserRight && both.clearsRyserLeft && both.clearsPrismRight && both.clearsPrismLeft);

    // The left filter of the two-eye command has no blank after its plus; the one-eye command has.
    Choices left;
    left.left.ryser = "8/10";
    EXPECT_EQ(compose(Command::StoredBoth, left, "-1", "-2").lines.last(), "Ogche=-2     +Filtre Ryser: 8/10");
    const Composition one = compose(Command::StoredLeft, left, "-1", "-2");
    EXPECT_EQ(one.lines, QStringList({"Ogche=-2     + Filtre Ryser: 8/10"}));
    EXPECT_TRUE(one.clearsRyserLeft && !one.clearsRyserRight);

    // Far and near commands ignore both.
    EXPECT_EQ(compose(Command::FarRight, ch, "-1 add:+2", "").lines, QStringList({"Odt  =-1     "}));
    // A far command leaves the right filter flag unset, so that choice is not reported for
    // clearing.
    EXPECT_FALSE(compose(Command::FarRight, ch, "-1 add:+2", "").clearsRyserRight);
    // An axis chosen without a power is ignored.
    Choices axisOnly;
    axisOnly.right.prismAxis = "10°";
    // With no power the prism part is dropped, and the line ends in the four blanks of the empty
    // choices.
    EXPECT_EQ(compose(Command::StoredRight, axisOnly, "-1", "").lines, QStringList({"Odt  =-1    "}));
}

TEST(GlassesComposition, RefusalsWriteNothing)
{
    Choices ryser;
    ryser.right.ryser = "1/10";
    ryser.left.ryser = "2/10";
    // Two filters with the two-eye command are refused: the message is set, clearRyser is set and
    // no line is written.
    const Composition twoFilters = compose(Command::StoredBoth, ryser, "-1", "-2");
    EXPECT_EQ(twoFilters.message, "Vous avez prescrit un Filtre Ryser des 2 côtés!");
    EXPECT_TRUE(twoFilters.clearRyser);
    EXPECT_TRUE(twoFilters.lines.isEmpty());
    // The one-eye commands do not test the other eye's filter.
    EXPECT_TRUE(compose(Command::StoredRight, ryser, "-1", "-2").ok());

    Choices prism;
    prism.left.prismPower = "2 d";
    // A prism power without an axis on the left refuses the whole two-eye command: no right base
    // is returned, and the filter flag stays off.
    const Composition noAxis = compose(Command::StoredBoth, prism, "-1", "-2");
    EXPECT_EQ(noAxis.message, "Choisissez l'axe du prisme");
    EXPECT_TRUE(noAxis.lines.isEmpty());
    EXPECT_FALSE(noAxis.right.has_value());
    EXPECT_FALSE(noAxis.clearRyser);

    struct Near {
        Command command;
        const char *right, *left, *message;
    };
    // Each row lacks a usable addition for one eye: none at all, a negative one as add:-2, or Plan
    // with no addition.
    const Near near[] = {
        {Command::NearBoth, "-1", "-2", "Pas de correction de près à droite!"}, // the right eye first
        {Command::NearBoth, "-1 add:+2", "-2", "Pas de correction de près à gauche!"},
        {Command::NearRight, "-1 add:-2", "-2 add:+2", "Pas de correction de près à droite!"},
        {Command::NearLeft, "-1", "Plan", "Pas de correction de près à gauche!"},
    };
    for (const Near &n : near) {
        const Composition out = compose(n.command, Choices{}, n.right, n.left);
        EXPECT_EQ(out.message, QString::fromUtf8(n.message));
        EXPECT_TRUE(out.lines.isEmpty());
    }
    // A near correction that does not read: a message, and not even the right eye is written.
    const Composition unreadable = compose(Command::NearBoth, Choices{}, "-1 add:+2", "(90°-2.50 add:+2");
    EXPECT_TRUE(unreadable.message.startsWith("Correction de près impossible à gauche"));
    EXPECT_TRUE(unreadable.lines.isEmpty());
    EXPECT_FALSE(unreadable.right.has_value());
}
