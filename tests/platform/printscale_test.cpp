#include <gtest/gtest.h>

#include "platform/printing/printscale.h"

using platform::PrintScale;

// The cut exact product against what a rounded double product would give: the settings whose
// factor a double holds just below its value land one unit lower.
TEST(PrintScale, CutsTheExactProductTowardZero)
{
    struct Case {
        int percent, coordinate, expected, roundedDouble;
    };
    const Case cases[] = {
        {115, 60, 68, 69},     {115, 100, 114, 114},   {115, 1000, 1149, 1150}, {115, 2100, 2414, 2415},
        {115, 3700, 4254, 4255}, {120, 5, 5, 6},       {120, 1000, 1199, 1200}, {120, 1800, 2159, 2160},
        {120, 3700, 4439, 4440}, {87, 1800, 1565, 1566}, {150, 1001, 1501, 1501}, {150, 3700, 5550, 5550},
        {100, 3700, 3700, 3700}, {110, 3700, 4070, 4070}, {115, -60, -68, -69},  {0, 1000, 0, 0},
        {100, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const double factor = c.percent / 100.0;
        EXPECT_EQ(PrintScale::scaled(factor, c.coordinate), c.expected) << c.percent << " × " << c.coordinate;
        EXPECT_EQ(int(factor * c.coordinate), c.roundedDouble) << "the double product of " << c.percent;
    }
}

TEST(PrintScale, PlacesEachAxisWithItsOwnFactorAndUnscaledMargins)
{
    const PrintScale s(150, 115, 150, 100, 100); // Espacement 150, Intervalle 115
    EXPECT_EQ(s.x(1250), 1875);
    EXPECT_EQ(s.y(60), 68);
    EXPECT_EQ(s.left(130), 195 + 150);
    EXPECT_EQ(s.right(1900), 2850 - 100);
    EXPECT_EQ(s.bottom(3700), 4254 - 400);
}
