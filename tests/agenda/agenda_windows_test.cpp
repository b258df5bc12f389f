// The agenda's windows keep their contract in each situation they meet: the day page at its first
// showing, after one of its prompts closed and after another program held the keyboard ("&Arrêter"
// disabled until a search runs, the lunch line disabled); the preview window at each showing and
// after another program held the keyboard, its print, set-up and zoom buttons enabled.
#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "agenda/agenda.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "support/testsupport.h"
#include "support/windowcontract.h"

using namespace testing_kavio;

TEST(AgendaWindows, EveryWindowKeepsItsFocusAndCommandsInEverySituation)
{
    testing_kavio::Practice practice{testing_kavio::year2024()};
    QTemporaryDir programDir;
    testing_kavio::TestDesktop desktop;
    desktop.programFolder(programDir.path()).clock(QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
    platform::QtDialogs real;
    platform::Dialogs::install(&real);
    const auto restore = qScopeGuard([] { platform::Dialogs::install(nullptr); });
    {
        agenda::Tagenda window;
        window.show();
        window.activateWindow();
        settleOn(&window);
        ContractSweep sweep;
        const WindowRow page = {
            "day page", [&window] { return static_cast<QWidget *>(&window); }, false, false, focusInWindow(),
            {isDisabled(QStringLiteral("Button6")), isDisabled(QStringLiteral("Edith12")), isEnabled(QStringLiteral("BitBtn3")),
             isEnabled(QStringLiteral("BitBtn2")), isEnabled(QStringLiteral("Button5")), isEnabled(QStringLiteral("&Imprimer")),
             isEnabled(QStringLiteral("&Prévisualiser"))},
            QStringLiteral("Edith5"), QStringLiteral("Dr"),
            // "+ ? Jours", its prompt left with Escape.
            [&sweep](QWidget *w) { sweep.modal([&] { click(w, QStringLiteral("BitBtn4")); }, escape); }, nullptr};
        const WindowRow preview = {"preview window",
                                   [&window]() -> QWidget * {
                                       window.Prvisualiser1->trigger();
                                       return nullptr;
                                   },
                                   true, false, focusInWindow(),
                                   {isEnabled(QStringLiteral("Imprimer")), isEnabled(QStringLiteral("Dialogue imprimante")),
                                    isEnabled(QStringLiteral("Zoom -")), isEnabled(QStringLiteral("Zoom +"))},
                                   QString(), QString(), nullptr, escape};
        sweep.sweepWindow(page);
        sweep.sweepDialog(preview);
        EXPECT_EQ(sweep.situationsChecked(), ContractSweep::situationsOf(page) + ContractSweep::situationsOf(preview));
    }
}
