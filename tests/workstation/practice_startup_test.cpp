// The workstation's start-up with its settings and its lock: the settings reach the caption and
// the receivers' copies, and the lock is passed before the main window shows any patient.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/guard.h"
#include "shared/password.h"
#include "shared/password_hash.h"
#include "support/testsupport.h"
#include "workstation/forms.h"
#include "workstation/kavio.h"
#include "workstation/practice.h"

namespace {

// Points the settings, program and system folders at two temporary folders, installs a memory
// secret store and writes three values to the "Kavio 20xx" key. Those values are a caption text, a
// left margin of 210 and the lock's hashed password for "Iris". TearDown undoes each of these with
// a null or empty value, so no later test sees these folders or this store.
class PracticeStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsKey::setFolder(m_keys.path());
        platform::setProgramFolder(m_program.path());
        platform::setWindowsFolder(m_program.path());
        kavio::setSecretStore(&m_secrets);
        // A low iteration count keeps hashing in SetUp, and the lock's check of the typed word,
        // quick; TearDown sets it back with 0.
        lockpassword::setIterationsForTests(1000);
        platform::SettingsKey key(QStringLiteral("Kavio 20xx"));
        key.write(QStringLiteral("Cabinet 1"), QStringLiteral("Cabinet du Dr Roux"));
        key.write(QStringLiteral("Marge Gauche"), QStringLiteral("210"));
        // The lock compares the word typed into it against this stored hash, so only "Iris" opens
        // it.
        key.write(lockpassword::kStoredValueName, lockpassword::hashPassword(QStringLiteral("Iris")));
    }
    void TearDown() override
    {
        kavio::setSecretStore(nullptr);
        lockpassword::setIterationsForTests(0);
        platform::SettingsKey::setFolder(QString());
        platform::setProgramFolder(QString());
        platform::setWindowsFolder(QString());
    }

    // These folders are deleted with the fixture, after TearDown has already cleared the folder
    // settings that point into them.
    QTemporaryDir m_keys, m_program;
    testing_kavio::Practice m_practice;
    workstation::MemorySecretStore m_secrets;
    platform::ScriptedDialogs m_dialogs;
};

} // namespace

TEST_F(PracticeStartup, SettingsReachCaptionAndCopiesAndTheLockComesBeforeTheWindow)
{
    kavio::Workstation workstation(kavio::workstationHooks());
    workstation.create();
    TKavio *main = workstation.mainWindow();
    // The caption is fixed text followed by the "Cabinet 1" value written in SetUp.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kavio 2012 - Cabinet Médical: Cabinet du Dr Roux"));
    // The single "Marge Gauche" value of 210 must reach both the glasses copy and the prescription
    // copy.
    EXPECT_EQ(kavio::practice().copies.glasses.layout.leftMargin, 210);
    EXPECT_EQ(kavio::practice().copies.prescription.layout.leftMargin, 210);

    auto *lock = static_cast<Tmotdepasse *>(kavio::forms().motdepasse);
    bool mainVisibleDuringLock = true, lockShown = false, mainShownAfter = false;
    // A zero timer fires only once run() has entered the event loop, so the lock has had its
    // chance to show. The nested zero timer reads the main window's state only after the click on
    // Button1 has been handled.
    QTimer::singleShot(0, lock, [&] {
        lockShown = lock->isVisible();
        mainVisibleDuringLock = main->isVisible();
        QTest::keyClicks(lock->Edit2, QStringLiteral("Iris"));
        QTest::mouseClick(lock->Button1, Qt::LeftButton);
        QTimer::singleShot(0, qApp, [&] {
            mainShownAfter = main->isVisible();
            QCoreApplication::quit();
        });
    });
    // Ends the loop after ten seconds if the lock never opens, so a failure does not stop the test
    // run.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::quit(); }); // never hang
    workstation.run();
    EXPECT_TRUE(lockShown);
    EXPECT_FALSE(mainVisibleDuringLock);
    EXPECT_TRUE(mainShownAfter);
    // Hiding the main window keeps it from staying on screen after the test.
    main->hide();
}

TEST_F(PracticeStartup, TheDocumentFoldersOfTheDefaultsComeWithTheProgramAndNoOtherIsMade)
{
    // The examinations somewhere the practice chose, not there (a share not mounted).
    const QString share = QDir(m_keys.path()).filePath(QStringLiteral("partage/Examens"));
    // The share lies under the keys folder and is never made, so the asserts at the end prove the
    // start creates neither it nor its parent "partage".
    platform::SettingsKey(QStringLiteral("Kavio 20xx")).write(QStringLiteral("Répertoire Examens"), share);
    const QDir program(m_program.path());
    // A folder that is there keeps its mode; the ones made hold patients' files and are the owner's only.
    ASSERT_TRUE(program.mkdir(QStringLiteral("Angios"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                            QFileDevice::ExeGroup));
    // The mode is read before the start, so the comparison below shows the start left an existing
    // folder's mode alone.
    const QFileDevice::Permissions angios = QFileInfo(program.filePath(QStringLiteral("Angios"))).permissions();
    kavio::Workstation workstation(kavio::workstationHooks());
    workstation.create();
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("Courrier"))).isDir()) << "letters: the default";
    // Qt reports the User bits as well as the Owner bits when the current user owns the folder, so
    // both sets are expected.
    EXPECT_EQ(QFileInfo(program.filePath(QStringLiteral("Courrier"))).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(QFileInfo(program.filePath(QStringLiteral("Angios"))).permissions(), angios);
    EXPECT_FALSE(QFileInfo::exists(share));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(share).path()));
}
