/*
 * Checks the workstation's start-up. While the splash and a wait cursor are showing, it must
 * create its windows hidden and in a fixed order, with the lock dialog last, and it must remove
 * both the splash and the cursor when done. The other tests check that the about command shows its
 * box modally and that the printing notice has its size and text and does not block. Each test
 * gets a fixture whose desktop points at fresh temporary program and settings folders.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "shared/apropos.h"
#include "shared/logo.h"
#include "support/testsupport.h"
#include "workstation/common/forms.h"
#include "workstation/common/imprime.h"
#include "workstation/main/startup.h"

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test, so every test starts with empty program and settings folders that
        // are deleted with the fixture.
        m_desktop.programFolder(m_program.path())
            .settingsFolder(m_keys.path());
    }
    testing_kavio::Practice m_practice;
    QTemporaryDir m_program;
    QTemporaryDir m_keys;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs m_dialogs;
};

// Returns true as soon as any top-level widget is a visible TLogo.
bool splashVisible()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TLogo *>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

TEST_F(Startup, CreatesTheTwentyTwoWindowsHiddenInOrderBehindTheSplash)
{
    kavio::StartupHooks hooks;
    bool splashDuringCreation = false;
    bool waitCursorDuringCreation = false;
    // This hook runs while the windows are being created, so it records the splash and cursor
    // state at that moment. The checks after create() then show that both were removed.
    hooks.main.storeFolders = [&](TKavio &) {
        splashDuringCreation = splashVisible();
        waitCursorDuringCreation = QApplication::overrideCursor() &&
                                   QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    QDialog *lock = nullptr;
    // Creation calls this hook last. The dialog it returns is parented to the main window and
    // kept, so the test can check that it stands last and is registered as motdepasse.
    hooks.createLock = [&](TKavio &main) {
        EXPECT_NE(kavio::forms().ajout, nullptr); // every other window exists by then
        lock = new QDialog(&main);
        return lock;
    };
    {
        kavio::Workstation ws(hooks);
        ws.create();
        EXPECT_TRUE(splashDuringCreation);
        EXPECT_TRUE(waitCursorDuringCreation);
        EXPECT_FALSE(splashVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // These are the first twenty-one windows in creation order, and the lock stands after
        // them. Index 17 is Tapropos, which matches the apropos check below.
        const QStringList expected = {"TKavio",      "Tconsultation", "Tacuite",     "TVerres",
                                      "Tpresc",      "Tlentilles",    "Tatcds",      "TTraitement",
                                      "TCourrier",   "TCornee",       "Tttttexte",   "Tacuitearch",
                                      "Tbetablocants", "Tordonnance", "TRechercher", "TMarges",
                                      "TImprime",    "Tapropos",      "TfrmMessageEditor", "Tparamessage",
                                      "Tajout"};
        ASSERT_EQ(ws.windows().size(), kavio::Workstation::kWindowCount);
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(QString::fromLatin1(ws.windows()[i]->metaObject()->className()), expected[i]) << i;
        EXPECT_EQ(ws.windows().last(), lock); // the start-up lock comes last
        for (QWidget *w : ws.windows())
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();

        const kavio::Forms &f = kavio::forms();
        EXPECT_EQ(ws.mainWindow(), ws.windows().first());
        EXPECT_EQ(static_cast<QWidget *>(f.Kavio), ws.windows()[0]);
        EXPECT_EQ(static_cast<QWidget *>(f.apropos), ws.windows()[17]);
        EXPECT_EQ(f.motdepasse, lock);

        // The application title is the title of the program's messages, not Qt's display name
        // (window managers would add it to every caption).
        EXPECT_EQ(platform::Dialogs::applicationTitle(), QStringLiteral("Kavio 2007"));
        EXPECT_NE(QGuiApplication::applicationDisplayName(), QStringLiteral("Kavio 2007"));
    }
    // Once the workstation goes out of scope, its registry entry for the main window is null
    // again.
    EXPECT_EQ(kavio::forms().Kavio, nullptr);
}

TEST_F(Startup, WithoutALockDialogABlankOneStandsLast)
{
    kavio::Workstation ws;
    ws.create();
    // With no createLock hook, a blank window named motdepasse takes the last place.
    EXPECT_EQ(ws.windows().last()->objectName(), QStringLiteral("motdepasse"));
}

TEST_F(Startup, AboutCommandShowsTheAboutBoxModally)
{
    kavio::Workstation ws;
    ws.create();
    TKavio *main = ws.mainWindow();
    main->show();
    Tapropos *about = kavio::forms().apropos;
    bool wasModal = false;
    // The zero-delay timer fires inside the modal loop that trigger() enters. There it can see
    // whether the about box is the active modal widget, and its click on the image must close the
    // box so that trigger() returns.
    QTimer::singleShot(0, about, [&] {
        wasModal = about->isVisible() && QApplication::activeModalWidget() == about;
        QTest::mouseClick(about->Image1, Qt::LeftButton);
    });
    main->APropos1->trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(about->isVisible());
}

TEST_F(Startup, PrintingNotice)
{
    kavio::Workstation ws;
    ws.create();
    TImprime *notice = kavio::forms().Imprime;
    EXPECT_EQ(notice->size(), QSize(199, 82));
    EXPECT_EQ(notice->Label1->text(), QStringLiteral("Impression en cours"));
    EXPECT_TRUE(notice->Label1->font().bold());
    EXPECT_EQ(notice->Image1->size(), QSize(32, 32));
    // The null active modal widget that follows shows the notice is displayed without blocking the
    // other windows.
    notice->showNow();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // not modal
    notice->close();
}
