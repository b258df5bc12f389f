/*
 * Checks that description joins the chosen lens brand, diameter, radius and powers with the labels
 * D:, Ro: and P:, and that the choice lists hold their entries. Each labelled part starts with a
 * blank, so an empty brand leaves a leading blank, and an empty choice gives an empty text.
 */
#include <gtest/gtest.h>

#include "workstation/notation/lentilles_description.h"

using namespace kavio::lenses;

TEST(LensDescription, JoinsTheChosenPartsWithTheirLabels)
{
    struct Case {
        LensChoice choice;
        const char *expected;
    };
    const Case cases[] = {
        {{"Brand", "14", "8.60", "-2.50", ""}, "Brand D:14 Ro:8.60 P:-2.50"},
        {{"Brand", "", "", "-2.50", "+0.25"}, "Brand P:-2.50 P:+0.25"}, // both powers, the minus one first
        {{"", "13.4.", "", "", "Plan"}, " D:13.4. P:Plan"},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(description(c.choice), QString::fromUtf8(c.expected));
}

TEST(LensDescription, ListsHoldTheirEntries)
{
    EXPECT_EQ(diameterItems().size(), 10);
    EXPECT_EQ(diameterItems()[4], "13.4.");
    EXPECT_EQ(radiusItems().size(), 26);
    EXPECT_EQ(minusPowerItems().size(), 35);
    EXPECT_EQ(minusPowerItems().last(), "Plan");
    EXPECT_EQ(plusPowerItems().size(), 35);
    EXPECT_EQ(plusPowerItems().first(), "Plan");
    EXPECT_EQ(delayItems().last(), "Prescription pour 1 an");
}
