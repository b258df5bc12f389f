/*
 * Tests the plain helper functions behind the main window: the status bar texts, the step of the
 * four-picture animation, reading a stored window position, and whole-number parsing. Each test
 * runs a table of inputs and compares against exact French texts or values, so the tables record
 * the formats and edge cases the window depends on.
 */
#include <gtest/gtest.h>

#include "platform/store/errors.h"
#include "platform/store/strtoint.h"
#include "workstation/main/framelogic.h"

using namespace kavio::frame;

// The expected values follow from whole-number division by 1,024,000. 1,023,999 gives 0,
// 1,048,576,000 gives 1024, and 5,000,000,000,000 gives 4,882,812.5, truncated to 4,882,812, which
// needs a 64-bit input.
TEST(StatusPanels, FreeSpaceIsDividedByOneMillionTwentyFourThousand)
{
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "Espace Libre du Disque en Cours: 0 Mo"},
        {1023999, "Espace Libre du Disque en Cours: 0 Mo"},
        {1024000, "Espace Libre du Disque en Cours: 1 Mo"},
        {1048576000, "Espace Libre du Disque en Cours: 1024 Mo"},           // not 1000: the divisor is not 2^20
        {Q_INT64_C(5000000000000), "Espace Libre du Disque en Cours: 4882812 Mo"}, // beyond 32 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(freeSpacePanel(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(StatusPanels, CountDateAndClockTexts)
{
    EXPECT_EQ(recordCountPanel(0), QStringLiteral("Nombre de Dossiers : 0"));
    EXPECT_EQ(recordCountPanel(15234), QStringLiteral("Nombre de Dossiers : 15234"));
    // The date is day/month/year with two-digit day and month. The clock pads every field to two
    // digits and, unlike the other panels, has no space before its colon.
    EXPECT_EQ(datePanel(QDate(2026, 3, 6)), QStringLiteral("Date : 06/03/2026"));
    EXPECT_EQ(clockPanel(QTime(9, 5, 7)), QStringLiteral("Heure: 09:05:07"));
}

// The first visible index is hidden and the next index is shown, wrapping from 3 back to 0.
TEST(Animation, ShowsTheNextPictureAfterTheFirstVisibleOne)
{
    using V = std::array<bool, 4>;
    const struct {
        V visible;
        int hide, show;
    } cases[] = {
        {{true, false, false, false}, 0, 1},
        {{false, true, false, false}, 1, 2},
        {{false, false, true, false}, 2, 3},
        {{false, false, false, true}, 3, 0},
        {{false, true, false, true}, 1, 2}, // the first visible one moves on; the other stays
    };
    for (const auto &c : cases) {
        const auto step = nextAnimationStep(c.visible);
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->hide, c.hide);
        EXPECT_EQ(step->show, c.show);
    }
    // With no picture visible there is no step at all, rather than a step that shows picture 0.
    EXPECT_FALSE(nextAnimationStep({false, false, false, false}).has_value());
}

// An empty text leaves its value unset without an error. The top is read first, so a bad top
// leaves both values unset, while a bad left still keeps the top already read.
TEST(PositionRestore, EachValueIsAppliedByItselfAndABadOneStopsTheRest)
{
    PositionRestore r = readPosition(QString(), QString());
    EXPECT_FALSE(r.top || r.left);
    EXPECT_TRUE(r.error.isEmpty());

    r = readPosition(QString(), QStringLiteral("300"));
    EXPECT_FALSE(r.top.has_value());
    EXPECT_EQ(r.left, 300);

    r = readPosition(QStringLiteral("-20"), QStringLiteral("40"));
    EXPECT_EQ(r.top, -20);
    EXPECT_EQ(r.left, 40);

    r = readPosition(QStringLiteral("abc"), QStringLiteral("40"));
    EXPECT_FALSE(r.top || r.left);
    EXPECT_EQ(r.error, QStringLiteral("'abc' n'est pas une valeur entière correcte"));

    r = readPosition(QStringLiteral("12"), QStringLiteral("4.5"));
    EXPECT_EQ(r.top, 12);
    EXPECT_FALSE(r.left.has_value());
    EXPECT_EQ(r.error, QStringLiteral("'4.5' n'est pas une valeur entière correcte"));
}

// v starts at 12345, so every successful case must overwrite it. Hex with $ or 0x is accepted,
// $FFFFFFFF wraps to -1, leading spaces pass and trailing ones fail, and 2147483648 is one past
// the int range.
TEST(StrToInt, ReadsWholeNumbersAsTheClassLibraryDoes)
{
    const struct {
        const char *text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},       {"  42", true, 42},   {"+7", true, 7},          {"-16777201", true, -16777201},
        {"$FF", true, 255},   {"0x10", true, 16},   {"$FFFFFFFF", true, -1},  {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},     {"2147483648", false, 0}, {"", false, 0},
        {"   ", false, 0},    {"12 ", false, 0},    {"1e3", false, 0},        {"$", false, 0},
        {"-", false, 0},      {"4,5", false, 0},
    };
    for (const auto &c : cases) {
        int v = 12345;
        EXPECT_EQ(platform::tryStrToInt(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // strToInt throws ConversionError for the same kind of text on which tryStrToInt returns
    // false.
    EXPECT_THROW(platform::strToInt(QStringLiteral("x")), platform::ConversionError);
}
