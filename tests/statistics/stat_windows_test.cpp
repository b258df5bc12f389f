// The statistics window keeps its contract at its first showing and after another program held
// the keyboard: the keyboard in the window, and every command enabled (nothing disables them).
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "statistics/stat.h"
#include "support/testsupport.h"
#include "support/windowcontract.h"

using namespace testing_kavio;

TEST(StatisticsWindowContract, TheKeyboardStaysInTheWindowAndEveryCommandEnabled)
{
    testing_kavio::Practice practice;
    statistics::TForm1 window;
    window.show();
    window.activateWindow();
    settleOn(&window);
    ContractSweep sweep;
    const WindowRow row = {
        "statistics", [&window] { return static_cast<QWidget *>(&window); }, false, false, focusInWindow(),
        {isEnabled(QStringLiteral("&Age")), isEnabled(QStringLiteral("Patho. &Opht.")),
         isEnabled(QStringLiteral("Patho. &Génér.")), isEnabled(QStringLiteral("&Traitements")),
         isEnabled(QStringLiteral("&Ages")), isEnabled(QStringLiteral("&Pathologies Ophtalmo.")),
         isEnabled(QStringLiteral("&Imprimer"))},
        QStringLiteral("Button3"), QString(), nullptr, nullptr};
    sweep.sweepWindow(row);
    EXPECT_EQ(sweep.situationsChecked(), ContractSweep::situationsOf(row));
}
