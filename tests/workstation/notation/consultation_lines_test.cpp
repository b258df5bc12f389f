// What the consultation window writes and finds, without the window.
#include <gtest/gtest.h>

#include "workstation/notation/consultation_lines.h"

TEST(ConsultationLines, APatientsDrawingsStartWithItsNumberNotFollowedByAnotherDigit)
{
    const struct {
        const char *name;
        bool his;
    } cases[] = {{"1.bmp", true},   {"1-2.bmp", true},  {"1a.BMP", true},  {"10.bmp", false},
                 {"11.bmp", false}, {"100.bmp", false}, {"21.bmp", false}, {"1.txt", false}};
    // With number "1", a name must start with 1 followed by a non-digit and end in .bmp in any
    // letter case; 10.bmp and 21.bmp belong to other numbers.
    for (const auto &c : cases)
        EXPECT_EQ(kavio::consult::isPatientPicture(QString::fromUtf8(c.name), QStringLiteral("1")), c.his) << c.name;
}
