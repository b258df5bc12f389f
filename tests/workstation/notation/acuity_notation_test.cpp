/*
 * Checks the acuity notation helpers: the fixed item lists offered for acuity, Parinaud, axis,
 * cylinder, sphere and addition choices, the correction text built from a Selection, and the Entry
 * that compose returns for each Kind and Eyes pair. A Selection carries the chosen strings.
 * correctionText joins its axis, cylinder, spheres and addition. compose builds the written lines,
 * the six optional acuity fields indexed by Field, the per-eye stored corrections and the
 * keepsAddition flag. Each expected string is compared whole, so spacing and punctuation are fixed
 * exactly.
 */
#include <gtest/gtest.h>

#include "workstation/notation/acuite_notation.h"

using namespace kavio::acuity;

TEST(AcuityNotation, ListsHoldTheirItemsInOrder)
{
    EXPECT_EQ(acuityItems().size(), 16);
    // mid(4, 3) takes three items starting at index 4, so these three consecutive steps must sit
    // at positions 4 to 6 of the acuity list.
    EXPECT_EQ(acuityItems().mid(4, 3), QStringList({"1/10", "1.5/10", "2/10"}));
    EXPECT_EQ(parinaudItems(), QStringList({"P1", "P2", "P3", "P4", "P5", "P6", "P8", "P14"}));
    // Only the count and the last item of the axis list are checked here, not the step between
    // axes.
    EXPECT_EQ(axisItems().size(), 36);
    EXPECT_EQ(axisItems().last(), "175");

    const QStringList cyl = cylinderItems();
    EXPECT_EQ(cyl.size(), 35);
    EXPECT_EQ(cyl.mid(0, 4), QStringList({"-6", "-5", "-4.50", "-4"}));
    // Indices 14 to 18 straddle zero: the cylinder list runs from minus to plus with "0" at index
    // 16, and values below 1 keep two decimals.
    EXPECT_EQ(cyl.mid(14, 5), QStringList({"-0.50", "-0.25", "0", "+0.25", "+0.50"}));
    // The plus side holds steps the minus side lacks: +2.75 and +5.50 exist while their negatives
    // do not, so the list is not symmetric about zero.
    EXPECT_TRUE(cyl.contains("+2.75") && cyl.contains("+5.50"));
    EXPECT_FALSE(cyl.contains("-2.75") || cyl.contains("-5.50"));

    const QStringList minus = minusSphereItems();
    EXPECT_EQ(minus.size(), 38);
    EXPECT_EQ(minus.mid(12, 4), QStringList({"-6.50", "-6", "-5.75", "-5.50"}));
    // mid(35) returns everything from index 35, the last three of 38 items, so "Plan" closes the
    // minus list while it opens the plus list.
    EXPECT_EQ(minus.mid(35), QStringList({"-0.50", "-0.25", "Plan"}));
    const QStringList plus = plusSphereItems();
    EXPECT_EQ(plus.size(), 38);
    EXPECT_EQ(plus.mid(0, 3), QStringList({"Plan", "+0.25", "+0.50"}));
    // Around six the plus list changes step: +5.75, +6, then half steps +6.50, +7 and +7.50.
    EXPECT_EQ(plus.mid(23, 5), QStringList({"+5.75", "+6", "+6.50", "+7", "+7.50"}));
    EXPECT_EQ(plus.last(), "+15");
    EXPECT_EQ(additionItems().size(), 15);
    EXPECT_EQ(additionItems().first(), "+0.50");
    EXPECT_EQ(additionItems().last(), "+4");
}

TEST(AcuityNotation, CorrectionTextJoinsItsPartsWithNothingBetween)
{
    // Each row gives the five correction parts and the exact text expected; an empty string means
    // that part was not chosen.
    struct Case {
        const char *axis, *cylinder, *minus, *plus, *addition, *expected;
    };
    // The first row traces the full form: the axis with a degree sign opens a group, the cylinder
    // closes it with ")", the minus sphere follows directly and the addition comes after a blank
    // as add:+2.
    const Case cases[] = {
        {"90", "-0.75", "-2.50", "", "+2", "(90°-0.75)-2.50 add:+2"},
        {"90", "", "-2.50", "", "", "(90°-2.50"},      // an axis without a cylinder leaves the group open
        {"", "-0.75", "-2.50", "", "", "-0.75)-2.50"}, // a cylinder without an axis
        {"", "", "-1", "+0.25", "", "-1+0.25"},        // both spheres: the minus item first
        {"", "", "Plan", "", "+2.50", "Plan add:+2.50"},
        {"", "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        // A fresh Selection per case, so parts set by an earlier row cannot carry into the next.
        Selection s;
        s.axis = c.axis;
        s.cylinder = c.cylinder;
        s.minusSphere = c.minus;
        s.plusSphere = c.plus;
        s.addition = c.addition;
        // fromUtf8 is needed because the expected text holds the degree sign, a non-ASCII
        // character in the source.
        EXPECT_EQ(correctionText(s), QString::fromUtf8(c.expected));
    }
}

namespace {
// Both eyes measured plus a full correction with no plus sphere, so correctionText of this
// Selection is the corr string used in the next test.
Selection measured()
{
    Selection s;
    s.acuityRight = "10/10";
    s.parinaudRight = "P2";
    s.acuityLeft = "8/10";
    s.parinaudLeft = "P3";
    s.axis = "90";
    s.cylinder = "-0.75";
    s.minusSphere = "-2.50";
    s.addition = "+2";
    return s;
}
// Builds an expected Entry::fields array: the slots named in the list get the given text and every
// other slot stays std::nullopt, so the comparison tells an emptied field ("") from one compose
// left untouched.
std::array<std::optional<QString>, 6> fields(std::initializer_list<std::pair<Field, const char *>> set)
{
    std::array<std::optional<QString>, 6> out;
    for (auto [f, v] : set)
        out[f] = QString::fromUtf8(v);
    return out;
}
} // namespace

TEST(AcuityNotation, EachEntryWritesItsLinesFieldsAndCorrections)
{
    const Selection s = measured();
    const QString corr = QStringLiteral("(90°-0.75)-2.50 add:+2");
    struct Case {
        Kind kind;
        Eyes eyes;
        QStringList lines;
        std::array<std::optional<QString>, 6> fields;
        // storesRight and storesLeft say whether compose returned a correction to store for that
        // eye; keepsAddition is the Entry flag expected for the case.
        bool storesRight, storesLeft, keepsAddition;
    };
    // Reading the rows: NewCorrection fills the Av1 field and appends the new correction,
    // WithoutCorrection fills Av2 and writes " sc", Lens fills Av3 and writes " l*". In each case
    // the other two fields of that eye are emptied. Only NewCorrection stores corrections, and
    // keepsAddition is true only for NewCorrection on the right eye alone.
    const Case cases[] = {
        {Kind::NewCorrection,
         Eyes::Both,
         {"Odt:10/10 P2" + corr, "OGche:8/10 P3" + corr},
         fields(
             {{Av1odt, "10/10 P2"}, {Av2odt, ""}, {Av3odt, ""}, {Av1ogche, "8/10 P3"}, {Av2ogche, ""}, {Av3ogche, ""}}),
         true,
         true,
         false},
        {Kind::NewCorrection,
         Eyes::Right,
         {"Odt:10/10 P2" + corr},
         fields({{Av1odt, "10/10 P2"}, {Av2odt, ""}, {Av3odt, ""}}),
         true,
         false,
         true},
        {Kind::NewCorrection,
         Eyes::Left,
         {"OGche:8/10 P3" + corr},
         fields({{Av1ogche, "8/10 P3"}, {Av2ogche, ""}, {Av3ogche, ""}}),
         false,
         true,
         false},
        {Kind::WithoutCorrection,
         Eyes::Right,
         {"Odt:10/10 P2 sc"},
         fields({{Av2odt, "10/10 P2"}, {Av1odt, ""}, {Av3odt, ""}}),
         false,
         false,
         false},
        {Kind::WithoutCorrection,
         Eyes::Both,
         {"Odt:10/10 P2 sc", "OGche:8/10 P3 sc"},
         fields(
             {{Av2odt, "10/10 P2"}, {Av1odt, ""}, {Av3odt, ""}, {Av2ogche, "8/10 P3"}, {Av1ogche, ""}, {Av3ogche, ""}}),
         false,
         false,
         false},
        {Kind::Lens,
         Eyes::Left,
         {"OGche:8/10 P3 l*"},
         fields({{Av3ogche, "8/10 P3"}, {Av1ogche, ""}, {Av2ogche, ""}}),
         false,
         false,
         false},
        {Kind::Lens,
         Eyes::Both,
         {"Odt:10/10 P2 l*", "OGche:8/10 P3 l*"},
         fields(
             {{Av3odt, "10/10 P2"}, {Av1odt, ""}, {Av2odt, ""}, {Av3ogche, "8/10 P3"}, {Av1ogche, ""}, {Av2ogche, ""}}),
         false,
         false,
         false},
        // The existing correction is the stored one; the left eye alone is labelled "Ogche:".
        {Kind::ExistingCorrection,
         Eyes::Both,
         {"Odt:10/10 P2(10°-1)-3", "OGche:8/10 P3-1.25"},
         fields(
             {{Av1odt, "10/10 P2"}, {Av2odt, ""}, {Av3odt, ""}, {Av1ogche, "8/10 P3"}, {Av2ogche, ""}, {Av3ogche, ""}}),
         false,
         false,
         false},
        {Kind::ExistingCorrection,
         Eyes::Left,
         {"Ogche:8/10 P3-1.25"},
         fields({{Av1ogche, "8/10 P3"}, {Av2ogche, ""}, {Av3ogche, ""}}),
         false,
         false,
         false},
        {Kind::ExistingCorrection,
         Eyes::Right,
         {"Odt:10/10 P2(10°-1)-3"},
         fields({{Av1odt, "10/10 P2"}, {Av2odt, ""}, {Av3odt, ""}}),
         false,
         false,
         false},
    };
    for (const Case &c : cases) {
        // The last two arguments are the existing right and left corrections. Only the
        // ExistingCorrection rows write them: (10°-1)-3 on the right line and -1.25 on the left.
        const Entry e = compose(c.kind, c.eyes, s, QStringLiteral("(10°-1)-3"), QStringLiteral("-1.25"));
        // The trace names a failing row by its expected lines.
        SCOPED_TRACE(c.lines.join(" | ").toStdString());
        EXPECT_EQ(e.lines, c.lines);
        EXPECT_EQ(e.fields, c.fields);
        EXPECT_EQ(e.correctionRight.has_value(), c.storesRight);
        EXPECT_EQ(e.correctionLeft.has_value(), c.storesLeft);
        // Only the right eye's stored text is checked; where it exists it equals the correction
        // built from the Selection.
        if (e.correctionRight) {
            EXPECT_EQ(*e.correctionRight, corr);
        }
        EXPECT_EQ(e.keepsAddition, c.keepsAddition);
    }
}

TEST(AcuityNotation, ScaleAndEmptyPartsAreWrittenAsTheyStand)
{
    Selection s;
    s.acuityLeft = "8/10";
    s.scale = "Chiffres";
    // A scale other than Lettres is appended in parentheses after the " sc" marker.
    EXPECT_EQ(compose(Kind::WithoutCorrection, Eyes::Left, s).lines, QStringList({"OGche:8/10 sc (Chiffres)"}));

    // Nothing chosen: bare labels, every field emptied, an empty correction stored for both eyes.
    const Entry bare = compose(Kind::NewCorrection, Eyes::Both, Selection{});
    // With an empty Selection compose still writes both labels. NewCorrection on both eyes still
    // stores a correction for each, and here it is empty.
    EXPECT_EQ(bare.lines, QStringList({"Odt:", "OGche:"}));
    for (const auto &f : bare.fields)
        EXPECT_EQ(f, QString());
    EXPECT_EQ(bare.correctionRight, QString());
    EXPECT_EQ(bare.correctionLeft, QString());

    // Only a Parinaud item: the field keeps its leading blank; an empty stored correction.
    Selection p;
    p.parinaudRight = "P2";
    p.scale = "E de Snellen";
    // The existing right correction passed here is an empty QString, so nothing follows P2 but the
    // scale.
    const Entry e = compose(Kind::ExistingCorrection, Eyes::Right, p, QString(), QString());
    EXPECT_EQ(e.lines, QStringList({"Odt: P2 (E de Snellen)"}));
    EXPECT_EQ(e.fields[Av1odt], QStringLiteral(" P2"));
    // Lettres yields an empty scale part, so choosing it adds no parenthesised text to a line.
    EXPECT_EQ(scalePart("Lettres"), QString());
}
