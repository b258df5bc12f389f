// The front desk's windows, opened as the secretary opens them in the program as it starts (the
// start-up lock passed), keep their contract in each situation: where the keyboard is and which
// commands are enabled at the first and a later showing, after a dialog of the window closed, and
// after another program held the keyboard.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "secretary/kavio.h"
#include "secretary/startup.h"
#include "shared/password.h"
#include "shared/password_hash.h"
#include "support/testsupport.h"
#include "support/windowcontract.h"

using namespace testing_kavio;

namespace {

class FrontDeskWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.practiceDay(m_program.path(), m_keys.path())
            .recordLaunches();
        lockpassword::setIterationsForTests(1000);
        platform::SettingsKey(QStringLiteral("Kavio 20xx"))
            .write(lockpassword::kStoredValueName, lockpassword::hashPassword(QStringLiteral("Iris")));
        addPatient(QStringLiteral("DURAND"), QStringLiteral("Anne"), 2, 1980);
    }
    void TearDown() override
    {
        platform::Dialogs::install(&m_dialogs);
        lockpassword::setIterationsForTests(0);
    }

    QTemporaryDir m_program, m_keys;
    testing_kavio::Practice m_practice;
    platform::ScriptedDialogs m_dialogs;
    testing_kavio::TestDesktop m_desktop;
};

} // namespace

TEST_F(FrontDeskWindows, EveryWindowKeepsItsFocusAndCommandsInEverySituation)
{
    secretary::Secretariat desk;
    desk.setSplashMilliseconds(0);
    desk.create();
    QWidget *main = desk.mainWindow();
    Tmotdepasse *lock = desk.lock();
    runProgram(
        [&desk] { desk.run(); },
        [lock] {
            QTest::keyClicks(lock->Edit2, QStringLiteral("Iris"));
            QTest::mouseClick(lock->Button1, Qt::LeftButton);
        },
        [main](ContractSweep &sweep) {
            const WindowRow mainWindow = {
                "front desk", [main] { return main; }, false, false, focusInWindow(),
                {isEnabled(QStringLiteral("Dossier précédent")), isEnabled(QStringLiteral("Dossier suivant")),
                 isEnabled(QStringLiteral("Chercher par n°")), isEnabled(QStringLiteral("Chercher (F7)")),
                 isEnabled(QStringLiteral("Nouveau (F8)")), isEnabled(QStringLiteral("Supprimer (F9)")),
                 isEnabled(QStringLiteral("Valider (F10)")), isEnabled(QStringLiteral("Imprimer le dossier")),
                 isEnabled(QStringLiteral("Agenda")), isEnabled(QStringLiteral("&Valider")),
                 isEnabled(QStringLiteral("C&hercher par n°")), isEnabled(QStringLiteral("A Propos"))},
                QStringLiteral("EditProfession"), QString(),
                // The search dialog (F7), left with Escape.
                [&sweep](QWidget *) { sweep.modal([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7); }, escape); },
                nullptr};
            // The search dialog puts the keyboard in its emptied search edit at each showing.
            const WindowRow search = {"search dialog",
                                      [main]() -> QWidget * {
                                          main->activateWindow();
                                          settleOn(main);
                                          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main,
                                                          Qt::Key_F7);
                                          return nullptr;
                                      },
                                      true, false, focusOn(QStringLiteral("Recherche")),
                                      {isEnabled(QStringLiteral("BitBtn1")), isEnabled(QStringLiteral("BitBtn2"))},
                                      QStringLiteral("DBGrid1"), QString(), nullptr, escape};
            settleOn(main);
            sweep.sweepWindow(mainWindow);
            sweep.sweepDialog(search);
            EXPECT_EQ(sweep.situationsChecked(), ContractSweep::situationsOf(mainWindow) + ContractSweep::situationsOf(search));
        });
    main->hide();
}

TEST_F(FrontDeskWindows, SomethingElseThanAFileInPlaceOfAColoursFileIsToldAndNeverWaitedOn)
{
    // The About box's colour (kavio.ini beside the program) and the search dialog's colours
    // ("c:\windows\kavio.ini"): a FIFO (opening it to read would wait for a writer), a link to a
    // device that never ends, a folder.
    QTemporaryDir windows;
    m_desktop.windowsFolder(windows.path());
    const QString besideProgram = QDir(m_program.path()).filePath(QStringLiteral("kavio.ini"));
    const QString inWindows = QDir(windows.path()).filePath(QStringLiteral("kavio.ini"));
    for (const QString &path : {besideProgram, inWindows}) {
        for (const char *kind : {"FIFO", "/dev/zero", "folder"}) {
            SCOPED_TRACE(path.toStdString() + " " + kind);
            std::unique_ptr<Fifo> fifo;
            if (QByteArray(kind) == "FIFO") {
                fifo = std::make_unique<Fifo>(path);
                ASSERT_TRUE(fifo->made());
            } else if (QByteArray(kind) == "folder") {
                ASSERT_TRUE(QDir().mkdir(path));
            } else {
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
            }
            m_dialogs.clear();
            {
                secretary::Secretariat desk;
                desk.setSplashMilliseconds(0);
                desk.create();
            }
            EXPECT_EQ(
                m_dialogs.errors(),
                QStringList{QStringLiteral("Impossible d'ouvrir le fichier '%1'").arg(QDir::toNativeSeparators(path))});
            if (fifo) {
                EXPECT_FALSE(fifo->waitedOn()) << "the start waited on the FIFO";
            }
            fifo.reset();
            QFile::remove(path);
            QDir().rmdir(path);
        }
    }
}
