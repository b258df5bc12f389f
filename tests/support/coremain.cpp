// The main of the test programs that need no window: GoogleTest under a QCoreApplication. These
// programs link neither Qt Gui nor Qt Widgets.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
