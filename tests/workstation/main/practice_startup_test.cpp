// The workstation's start-up with its settings and its lock: the settings reach the caption and
// the receivers' copies, and the lock is passed before the main window shows any patient.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/guard.h"
#include "platform/store/table.h"
#include "platform/store/textfile.h"
#include "shared/password.h"
#include "shared/password_hash.h"
#include "shared/tedbedit.h"
#include "support/testsupport.h"
#include "workstation/clinical/consultation.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/main/practice_startup.h"
#include "workstation/messaging/messageeditor.h"
#include "workstation/prescription/presc.h"
#include <QPlainTextEdit>

namespace {

class PracticeStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.settingsFolder(m_keys.path())
            .programFolder(m_program.path())
            .windowsFolder(m_program.path());
        kavio::setSecretStore(&m_secrets);
        lockpassword::setIterationsForTests(1000);
        platform::SettingsKey key(QStringLiteral("Kavio 20xx"));
        key.write(QStringLiteral("Cabinet 1"), QStringLiteral("Cabinet du Dr Roux"));
        key.write(QStringLiteral("Marge Gauche"), QStringLiteral("210"));
        key.write(lockpassword::kStoredValueName, lockpassword::hashPassword(QStringLiteral("Iris")));
    }
    void TearDown() override
    {
        kavio::setSecretStore(nullptr);
        lockpassword::setIterationsForTests(0);
    }

    QTemporaryDir m_keys, m_program;
    testing_kavio::TestDesktop m_desktop;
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
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kavio 2012 - Cabinet Médical: Cabinet du Dr Roux"));
    EXPECT_EQ(kavio::practice().copies.glasses.layout.leftMargin, 210);
    EXPECT_EQ(kavio::practice().copies.prescription.layout.leftMargin, 210);

    auto *lock = static_cast<Tmotdepasse *>(kavio::forms().motdepasse);
    bool mainVisibleDuringLock = true, lockShown = false, mainShownAfter = false;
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
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::quit(); }); // never hang
    workstation.run();
    EXPECT_TRUE(lockShown);
    EXPECT_FALSE(mainVisibleDuringLock);
    EXPECT_TRUE(mainShownAfter);
    main->hide();
}

// A workstation that ended during an exchange with the encipher library left the plain report in
// its exchange folder in the temporary folder: the next start removes that folder, and keeps the
// one of a workstation that still runs.
TEST_F(PracticeStartup, TheStartRemovesTheExchangeFolderAnEndedWorkstationLeft)
{
    QTemporaryDir temp;
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restore = qScopeGuard([&] {
        if (hadTemp)
            qputenv("TMPDIR", oldTemp);
        else
            qunsetenv("TMPDIR");
    });
    ASSERT_EQ(QDir::tempPath(), temp.path());
    // No process has the id pid_max (ids stay below it); this one runs.
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    ASSERT_TRUE(pidMax.open(QIODevice::ReadOnly));
    const QString ended
        = QStringLiteral("kavio-apicrypt-%1-Xy7Zq2").arg(QString::fromLatin1(pidMax.readAll().trimmed()));
    const QString running = QStringLiteral("kavio-apicrypt-%1-Lv1Ng0").arg(QCoreApplication::applicationPid());
    const QDir dir(temp.path());
    for (const QString &name : {ended, running}) {
        ASSERT_TRUE(dir.mkdir(name));
        ASSERT_TRUE(platform::writeTextFile(dir.filePath(name + QStringLiteral("/cryptage.txt")),
                                            QStringLiteral("DURAND Anne")));
    }

    kavio::Workstation workstation(kavio::workstationHooks());
    workstation.create();
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{running});
}

TEST_F(PracticeStartup, TheDocumentFoldersOfTheDefaultsComeWithTheProgramAndNoOtherIsMade)
{
    // The examinations somewhere the practice chose, not there (a share not mounted).
    const QString share = QDir(m_keys.path()).filePath(QStringLiteral("partage/Examens"));
    platform::SettingsKey(QStringLiteral("Kavio 20xx")).write(QStringLiteral("Répertoire Examens"), share);
    const QDir program(m_program.path());
    // A folder that is there keeps its mode; the ones made hold patients' files and are the owner's only.
    ASSERT_TRUE(program.mkdir(QStringLiteral("Angios"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                            QFileDevice::ExeGroup));
    const QFileDevice::Permissions angios = QFileInfo(program.filePath(QStringLiteral("Angios"))).permissions();
    kavio::Workstation workstation(kavio::workstationHooks());
    workstation.create();
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("Courrier"))).isDir()) << "letters: the default";
    EXPECT_EQ(QFileInfo(program.filePath(QStringLiteral("Courrier"))).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(QFileInfo(program.filePath(QStringLiteral("Angios"))).permissions(), angios);
    EXPECT_FALSE(QFileInfo::exists(share));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(share).path()));
}

TEST_F(PracticeStartup, BehindTheLockEveryOtherWindowIsDisabledAndNoPatientShows)
{
    auto addRow = [](const char *table, const QList<std::pair<QString, QVariant>> &values) {
        store::Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        t.insert();
        for (const auto &[field, value] : values)
            t.setValue(field, value);
        t.post();
    };
    const QString number = QStringLiteral("N°Dossier");
    testing_kavio::addPatient(1);
    testing_kavio::addPatient(QStringLiteral("DURAND"), QStringLiteral("Anne"), 2, 1980);
    addRow("CONSULT.DB", {{number, 2.0}, {QStringLiteral("Consultation"), QStringLiteral("Glaucome suivi")}});
    m_desktop.clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));

    kavio::Workstation workstation(kavio::workstationHooks());
    workstation.create();
    TKavio *main = workstation.mainWindow();
    auto *lock = static_cast<Tmotdepasse *>(kavio::forms().motdepasse);
    QWidget *consultation = kavio::forms().consultation;
    auto enabledWindows = [&] {
        QStringList names;
        for (QWidget *w : workstation.windows())
            if (w != lock && w->isEnabled())
                names << w->objectName();
        return names;
    };
    auto enabledItems = [&] {
        QStringList texts;
        for (QAction *a : main->findChildren<QAction *>())
            if (a->isEnabled() && !a->text().isEmpty())
                texts << a->text();
        return texts;
    };
    auto shown = [&] {
        return QStringList{main->EditNom->text(), main->EditPrnom->text(), main->EditNDossier->text(),
                           main->Edit3->text(), main->DBMemoConsultation->toPlainText()};
    };
    auto toolButton = [&](const QString &hint) -> QToolButton * {
        for (QToolButton *b : main->upperButtons + main->lowerButtons)
            if (b->toolTip() == hint)
                return b;
        ADD_FAILURE() << hint.toStdString();
        return nullptr;
    };
    QAction *consultationItem = nullptr;
    for (QAction *a : main->findChildren<QAction *>())
        if (a->text() == QStringLiteral("C&onsultation"))
            consultationItem = a;
    ASSERT_NE(consultationItem, nullptr);

    using testing_kavio::Press;
    QStringList enabledDuringLock, itemsDuringLock, shownDuringLock, shownAfterPresses, enabledAfter, itemsAfter, shownAfter;
    QList<Press> presses;
    QStringList saidAfterPresses;
    bool registerOpenAfterPresses = true;
    bool consultationOpened = true, lockUsable = false;
    QTimer::singleShot(0, lock, [&] {
        enabledDuringLock = enabledWindows();
        itemsDuringLock = enabledItems();
        shownDuringLock = shown();
        lockUsable = lock->isEnabled() && lock->Edit2->isEnabled() && lock->Button1->isEnabled();
        // Another program of the user presses the register's buttons and a menu item through the
        // desktop's accessibility interface: the register (closed behind the lock) would move or
        // say why it cannot, the consultation window would open.
        presses << testing_kavio::pressAccessibly(toolButton(QStringLiteral("Dossier suivant")))
                << testing_kavio::pressAccessibly(toolButton(QStringLiteral("Consultation")))
                << testing_kavio::pressAccessibly(consultationItem);
        QCoreApplication::processEvents();
        consultationOpened = consultation->isVisible();
        registerOpenAfterPresses = main->Table1->isActive();
        saidAfterPresses = m_dialogs.texts();
        shownAfterPresses = shown();
        QTest::keyClicks(lock->Edit2, QStringLiteral("Iris"));
        QTest::mouseClick(lock->Button1, Qt::LeftButton);
        QTimer::singleShot(0, qApp, [&] {
            enabledAfter = enabledWindows();
            itemsAfter = enabledItems();
            shownAfter = shown();
            QCoreApplication::quit();
        });
    });
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::quit(); }); // never hang
    workstation.run();

    const QStringList nothing(5, QString());
    EXPECT_TRUE(lockUsable);
    EXPECT_EQ(enabledDuringLock, QStringList());
    EXPECT_EQ(itemsDuringLock, QStringList());
    EXPECT_EQ(shownDuringLock, nothing);
    EXPECT_EQ(presses, QList<Press>(3, Press::Disabled));
    EXPECT_FALSE(consultationOpened);
    EXPECT_FALSE(registerOpenAfterPresses);
    EXPECT_EQ(saidAfterPresses, QStringList());
    EXPECT_EQ(shownAfterPresses, nothing);
    EXPECT_EQ(enabledAfter.size(), workstation.windows().size() - 1);
    EXPECT_TRUE(itemsAfter.contains(QStringLiteral("C&onsultation")));
    EXPECT_EQ(shownAfter, QStringList({QStringLiteral("DURAND"), QStringLiteral("Anne"), QStringLiteral("2"),
                                       QStringLiteral("46"),
                                       QStringLiteral("Glaucome suivi")}));
    main->hide();
}

// Passing the lock gives every window's commands back the very state they had, and the commands
// that wait for their rule keep waiting: the prescription's "Envoyer un message HPRIM" stays
// disabled while its memo is empty, and pressing it then opens nothing.
TEST_F(PracticeStartup, PassingTheLockGivesEachCommandBackTheStateItHad)
{
    testing_kavio::addPatient(1);
    kavio::Workstation workstation(kavio::workstationHooks());
    workstation.create();
    TKavio *main = workstation.mainWindow();
    auto *lock = static_cast<Tmotdepasse *>(kavio::forms().motdepasse);
    // Each window's own disabled controls and disabled commands, by name.
    auto disabledCommands = [&] {
        QStringList names;
        for (QWidget *window : workstation.windows()) {
            if (window == lock)
                continue;
            for (QWidget *w : window->findChildren<QWidget *>())
                if (w->testAttribute(Qt::WA_ForceDisabled))
                    names << window->objectName() + u'/' + w->objectName() + u'/' + w->accessibleName();
            for (QAction *a : window->findChildren<QAction *>())
                if (!a->isEnabled())
                    names << window->objectName() + QStringLiteral("/action/") + a->text();
        }
        names.sort();
        return names;
    };
    const QStringList before = disabledCommands();
    ASSERT_TRUE(before.contains(QStringLiteral("presc/hprim/Envoyer un message HPRIM")));
    QStringList after;
    QTimer::singleShot(0, lock, [&] {
        QTest::keyClicks(lock->Edit2, QStringLiteral("Iris"));
        QTest::mouseClick(lock->Button1, Qt::LeftButton);
        QTimer::singleShot(0, qApp, [&] {
            after = disabledCommands();
            QCoreApplication::quit();
        });
    });
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::quit(); }); // never hang
    workstation.run();
    QStringList changed;
    for (const QString &name : before)
        if (!after.contains(name))
            changed << QStringLiteral("enabled: ") + name;
    for (const QString &name : after)
        if (!before.contains(name))
            changed << QStringLiteral("disabled: ") + name;
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u'\n').toStdString();
    EXPECT_FALSE(after.isEmpty());

    // The prescription opened from the main window's menu, as a person does.
    QAction *prescription = nullptr;
    for (QAction *a : main->findChildren<QAction *>())
        if (a->text() == QStringLiteral("&Prescription"))
            prescription = a;
    ASSERT_NE(prescription, nullptr);
    prescription->trigger();
    Tpresc *presc = kavio::forms().presc;
    ASSERT_TRUE(QTest::qWaitForWindowActive(presc));
    EXPECT_TRUE(presc->ordonnance->toPlainText().isEmpty());
    EXPECT_FALSE(presc->hprim->isEnabled());
    EXPECT_EQ(testing_kavio::pressAccessibly(presc->hprim), testing_kavio::Press::Disabled);
    QCoreApplication::processEvents();
    EXPECT_FALSE(kavio::forms().frmMessageEditor->isVisible());
    // Text typed into the memo enables it, as its rule says.
    QTest::mouseClick(presc->ordonnance->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Xalatan"));
    EXPECT_TRUE(presc->hprim->isEnabled());
    presc->close();
    main->hide();
}

namespace {
// The ways something else than a file stands where a program reads one: a FIFO (opening it to read
// would wait for a writer), a link to a device that never ends (/dev/zero), a folder.
enum class NoFile { Fifo, DevZero, Folder };
const char *noFileName(NoFile kind)
{
    switch (kind) {
    case NoFile::Fifo:
        return "Fifo";
    case NoFile::DevZero:
        return "DevZero";
    case NoFile::Folder:
        return "Folder";
    }
    return "";
}
// Puts one in place of the path; the FIFO lives as long as the returned object.
std::unique_ptr<testing_kavio::Fifo> putInPlace(NoFile kind, const QString &path)
{
    switch (kind) {
    case NoFile::Fifo: {
        auto fifo = std::make_unique<testing_kavio::Fifo>(path);
        EXPECT_TRUE(fifo->made());
        return fifo;
    }
    case NoFile::DevZero:
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case NoFile::Folder:
        EXPECT_TRUE(QDir().mkdir(path));
        break;
    }
    return nullptr;
}

class PracticeStartupKavioIni : public PracticeStartup, public ::testing::WithParamInterface<NoFile> {};
} // namespace

TEST_P(PracticeStartupKavioIni, SomethingElseThanAFileInPlaceOfKavioIniIsToldOnceAndNeverWaitedOn)
{
    const QString path = QDir(m_program.path()).filePath(QStringLiteral("kavio.ini"));
    const auto fifo = putInPlace(GetParam(), path);
    kavio::Workstation workstation(kavio::workstationHooks());
    workstation.create();
    // The import tells it; the About box, which reads the same file's colour, says nothing more.
    EXPECT_EQ(m_dialogs.errors(),
              QStringList{QStringLiteral("Impossible d'ouvrir le fichier '%1'").arg(QDir::toNativeSeparators(path))});
    EXPECT_EQ(workstation.mainWindow()->windowTitle(),
              QStringLiteral("Kavio 2012 - Cabinet Médical: Cabinet du Dr Roux"));
    EXPECT_TRUE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << "kept";
    if (fifo)
        EXPECT_FALSE(fifo->waitedOn()) << "the start waited on the FIFO";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PracticeStartupKavioIni,
                         ::testing::Values(NoFile::Fifo, NoFile::DevZero, NoFile::Folder),
                         [](const ::testing::TestParamInfo<NoFile> &info) {
                             return std::string(noFileName(info.param));
                         });

TEST_F(PracticeStartup, AnEmptySettingsFileBesideAPracticeWithPatientFilesEndsTheStartWithItsMessage)
{
    // A crash or a full disk during a save left the settings file empty.
    platform::SettingsKey key(QStringLiteral("Kavio 20xx"));
    {
        QFile f(key.filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    platform::setTerminateHandler([](int code) { throw platform::ProgramEnded{code}; });
    const auto restore = qScopeGuard([] { platform::setTerminateHandler({}); });
    // Runs the start; returns how the program ended and whether the lock's choice was offered.
    const auto start = [&](bool *choiceOffered) {
        kavio::Workstation workstation(kavio::workstationHooks());
        workstation.create();
        auto *lock = static_cast<Tmotdepasse *>(kavio::forms().motdepasse);
        *choiceOffered = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, lock, [&] {
            if (lock->isVisible()) {
                *choiceOffered = !lock->isCheckLayout() && lock->Label1->isVisible();
                lock->close(); // ends the program
            }
        });
        watch.start(20);
        int code = -1;
        try {
            workstation.run();
        } catch (const platform::ProgramEnded &e) {
            code = e.code;
        }
        workstation.mainWindow()->hide();
        return code;
    };

    // A practice without patient files: a first start, whose choice is offered.
    bool offered = false;
    EXPECT_EQ(start(&offered), lockpassword::kExitLockNotPassed);
    EXPECT_TRUE(offered);
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'|').toStdString();

    // A practice with one: the start ends with the message that names the file, and no choice.
    testing_kavio::addPatient(QStringLiteral("DURAND"), QStringLiteral("Anne"), 1, 1980);
    EXPECT_EQ(start(&offered), lockpassword::kExitDamagedValue);
    EXPECT_FALSE(offered);
    EXPECT_EQ(m_dialogs.errors(),
              QStringList{QStringLiteral("Le fichier des réglages %1 est vide alors que le cabinet a des dossiers de "
                                         "patients : il est endommagé et le mot de passe enregistré est perdu.\n"
                                         "Le programme va s'arrêter.")
                              .arg(QDir::toNativeSeparators(key.filePath()))});
    EXPECT_EQ(QFileInfo(key.filePath()).size(), 0) << "nothing written";
}
