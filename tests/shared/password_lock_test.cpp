/*
 * Drives the password step of a program start through Tmotdepasse and runPasswordStep against a
 * temporary settings folder. With no stored value the dialog asks to choose and confirm a password
 * and stores a hash; with one it asks for it, and an older scrambled value is accepted once and
 * replaced by a hash. Four misses or closing the dialog end the program with kExitLockNotPassed. A
 * stored value or settings file that cannot be trusted ends it with kExitDamagedValue and one
 * message, with no dialog and nothing written.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QScopeGuard>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "shared/cipher.h"
#include "shared/password.h"
#include "shared/password_hash.h"
#include "support/testsupport.h"

using namespace lockpassword;

namespace {

// Each test gets its own settings folder, a key on it, a recorder for messages, and a PBKDF2 count
// low enough to keep hashing fast.
class PasswordLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.settingsFolder(m_dir.path());
        // Ending the program throws ProgramEnded carrying the exit code instead of leaving the
        // process, so run() can catch it and the test goes on.
        platform::setTerminateHandler([](int code) { throw platform::ProgramEnded{code}; });
        setIterationsForTests(1000);
    }
    void TearDown() override
    {
        // Clearing the handler and restoring the default count keep this fixture's settings out of
        // other suites.
        platform::setTerminateHandler({});
        setIterationsForTests(0);
    }

    // Reads through the same key the step writes, so it shows what the step stored; empty when
    // nothing is stored.
    QString stored() const { return key.read(kStoredValueName); }

    // Runs the step; `drive` acts on the dialog once it is shown. Returns the program's exit code
    // when the step ended it, -1 otherwise.
    int run(Tmotdepasse &dialog, const std::function<void(Tmotdepasse &)> &drive, StepOutcome *outcome = nullptr)
    {
        shownModal = false;
        // A zero-delay timer runs only once an event loop turns, which is when the step shows the
        // dialog; shownModal records its state then. Tests whose drive only sets a flag check that
        // it stays false to show no dialog appeared.
        QTimer::singleShot(0, &dialog, [&] {
            shownModal = dialog.isVisible() && dialog.isModal();
            drive(dialog);
        });
        // A test that leaves the dialog open fails instead of hanging.
        bool stayedOpen = false;
        // Closing before a match ends the program, so a dialog left open surfaces as this flag and
        // an exit code rather than a hung test.
        QTimer::singleShot(5000, &dialog, [&] {
            stayedOpen = true;
            dialog.close();
        });
        // -1 stays when runPasswordStep returned; outcome is written only on that path, so callers
        // initialise their own.
        int code = -1;
        try {
            const StepOutcome o = runPasswordStep(dialog);
            if (outcome)
                *outcome = o;
        } catch (const platform::ProgramEnded &e) {
            code = e.code;
        }
        EXPECT_FALSE(stayedOpen) << "the dialog stayed open";
        return code;
    }

    // Typed key by key; QtTest has no keys for accented letters, which are inserted as typed text.
    static void type(QLineEdit *edit, const QString &text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                edit->insert(QString(c));
        }
    }
    static void ok(Tmotdepasse &d) { QTest::mouseClick(d.Button1, Qt::LeftButton); }
    // Types into Edit2 without clearing it first, so tests rely on a miss emptying that field
    // before the next attempt.
    static void attempt(Tmotdepasse &d, const QString &text)
    {
        type(d.Edit2, text);
        ok(d);
    }

    QTemporaryDir m_dir;
    testing_kavio::TestDesktop m_desktop;
    platform::SettingsKey key{kSettingsKeyName};
    // Lives for the whole test; loops call clear() so each case's message count starts at zero.
    platform::ScriptedDialogs dialogs;
    bool shownModal = false;
};

// A mismatch empties only the confirmation field, keeps the chosen one and counts one miss; the
// next matching attempt gives Chosen, stores a case-sensitive hash and empties both fields.
TEST_F(PasswordLockTest, FirstStartChoosesAndConfirmsAPasswordStoredAsAHash)
{
    Tmotdepasse dlg(Program::Workstation);
    StepOutcome outcome{};
    const int ended = run(
        dlg,
        [&](Tmotdepasse &d) {
            EXPECT_TRUE(d.Label1->isVisible());
            EXPECT_EQ(d.Label1->text(), QStringLiteral("Choisissez votre mot de passe:"));
            EXPECT_EQ(d.Label2->text(), QStringLiteral("Confirmez votre mot de passe:"));
            // In this first-start layout the confirmation field sits at y 56 under the choice
            // field at 16; the later-start layout moves it up to 40.
            EXPECT_EQ(d.Edit1->y(), 16);
            EXPECT_EQ(d.Edit2->y(), 56);
            EXPECT_EQ(d.Button1->y(), 80);
            EXPECT_EQ(d.Edit1->echoMode(), QLineEdit::Password);
            EXPECT_EQ(d.Edit2->echoMode(), QLineEdit::Password);
            type(d.Edit1, QStringLiteral("Secret1"));
            attempt(d, QStringLiteral("Secret2"));
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.Edit2->text().isEmpty());
            EXPECT_EQ(d.Edit1->text(), QStringLiteral("Secret1"));
            EXPECT_EQ(d.mismatchCount(), 1);
            attempt(d, QStringLiteral("Secret1"));
        },
        &outcome);
    ASSERT_EQ(ended, -1);
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(outcome, StepOutcome::Chosen);
    EXPECT_TRUE(showHandlerGoesOn(outcome));
    EXPECT_TRUE(isHashForm(stored()));
    EXPECT_TRUE(verifyHash(stored(), QStringLiteral("Secret1")));
    EXPECT_FALSE(verifyHash(stored(), QStringLiteral("secret1")));
    EXPECT_TRUE(dlg.Edit1->text().isEmpty());
    EXPECT_TRUE(dlg.Edit2->text().isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PasswordLockTest, TheSettingsAreNeverWrittenInPlaceSoNoCrashLeavesThemEmptyOrCutShort)
{
    // What the settings folder sees while the password chosen at the first start is stored, and
    // while a value is saved later: the key's file only ever appears whole, renamed from a
    // temporary file, so that a crash or a full disk at any moment leaves it as it was.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch is non-blocking, so reading it with no event pending fails and ends the loop in
    // seenOnTheKey instead of waiting.
    ASSERT_GE(watch, 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // Only creation, change and rename into the folder are watched; a save that writes a temporary
    // file and renames it shows on the key's name as a single rename.
    ASSERT_GE(
        ::inotify_add_watch(watch, QFile::encodeName(m_dir.path()).constData(), IN_CREATE | IN_MODIFY | IN_MOVED_TO),
        0);
    const QString name = QFileInfo(key.filePath()).fileName();
    // What happened under the key's own name since the last call (a file opened to write and
    // closed unchanged is no write).
    const auto seenOnTheKey = [&] {
        QStringList seen;
        // Aligned so the reinterpret_cast reads each event at a valid address; one read may return
        // many events.
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                // Events with len 0 concern the watched folder itself and carry no name.
                if (event->len && QFile::decodeName(event->name) == name)
                    seen << (event->mask & IN_MOVED_TO ? QStringLiteral("renamed to")
                             : event->mask & IN_CREATE ? QStringLiteral("created")
                                                       : QStringLiteral("written"));
                // Events vary in length: each takes the fixed header plus len bytes of name,
                // padding included.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    };

    Tmotdepasse dlg(Program::Workstation);
    StepOutcome outcome{};
    ASSERT_EQ(run(
                  dlg,
                  [](Tmotdepasse &d) {
                      type(d.Edit1, QStringLiteral("Secret1"));
                      attempt(d, QStringLiteral("Secret1"));
                  },
                  &outcome),
              -1);
    ASSERT_EQ(outcome, StepOutcome::Chosen);
    EXPECT_EQ(seenOnTheKey(), QStringList{QStringLiteral("renamed to")});
    EXPECT_TRUE(verifyHash(stored(), QStringLiteral("Secret1")));

    // A later save of an unrelated value also appears only as one rename and keeps the stored
    // password.
    ASSERT_TRUE(key.write(QStringLiteral("Ville"), QStringLiteral("Paris")));
    EXPECT_EQ(seenOnTheKey(), QStringList{QStringLiteral("renamed to")});
    EXPECT_TRUE(verifyHash(stored(), QStringLiteral("Secret1")));
    // No temporary file is left, and the key is its owner's only.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
    EXPECT_EQ(QFileInfo(key.filePath()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// OK with both fields empty gives NothingChosen: nothing is created, showHandlerGoesOn is false,
// and the next start asks to choose again, where a single character is enough.
TEST_F(PasswordLockTest, FirstStartWithNothingTypedStoresNothingAndAsksAgainNextTime)
{
    {
        Tmotdepasse dlg(Program::Workstation);
        StepOutcome outcome{};
        ASSERT_EQ(run(dlg, [](Tmotdepasse &d) { ok(d); }, &outcome), -1);
        EXPECT_EQ(outcome, StepOutcome::NothingChosen);
        EXPECT_FALSE(showHandlerGoesOn(outcome)); // no position restore at that start
        EXPECT_FALSE(key.exists());
    }
    Tmotdepasse next(Program::Workstation);
    StepOutcome outcome{};
    ASSERT_EQ(run(next,
                  [](Tmotdepasse &d) {
                      EXPECT_TRUE(d.Label1->isVisible()); // asked to choose again
                      type(d.Edit1, QStringLiteral("a"));
                      attempt(d, QStringLiteral("a"));
                  },
                  &outcome),
              -1);
    EXPECT_EQ(outcome, StepOutcome::Chosen);
    EXPECT_TRUE(verifyHash(stored(), QStringLiteral("a")));
}

// Three misses leave the dialog up; the fourth, differing from the choice only by case, ends the
// program at once, with no message and no file.
TEST_F(PasswordLockTest, FirstStartFourthMismatchEndsTheProgramWithoutStoring)
{
    Tmotdepasse dlg(Program::Workstation);
    const int ended = run(dlg, [](Tmotdepasse &d) {
        type(d.Edit1, QStringLiteral("choix"));
        for (int i = 1; i <= 3; ++i) {
            attempt(d, QStringLiteral("autre"));
            EXPECT_TRUE(d.isVisible());
        }
        attempt(d, QStringLiteral("Choix"));
    });
    EXPECT_EQ(ended, kExitLockNotPassed);
    EXPECT_EQ(dlg.mismatchCount(), 4);
    EXPECT_FALSE(key.exists());
    EXPECT_TRUE(dialogs.shown.isEmpty()); // no message
}

// The later start hides the choice field, puts no stored value in a widget and moves the password
// field up. Wrong case, all capitals and a trailing space each count as a miss and empty the
// field, and a hash already stored is left as it was after unlocking.
TEST_F(PasswordLockTest, LaterStartAsksForTheStoredPasswordCaseMatters)
{
    const QString hash = hashPassword(QStringLiteral("Secret"));
    key.write(kStoredValueName, hash);
    Tmotdepasse dlg(Program::Workstation);
    StepOutcome outcome{};
    const int ended = run(
        dlg,
        [&](Tmotdepasse &d) {
            EXPECT_FALSE(d.Label1->isVisible());
            EXPECT_FALSE(d.Edit1->isVisible());
            EXPECT_TRUE(d.Edit1->text().isEmpty()); // the stored password is not in a widget
            EXPECT_EQ(d.Label2->text(), QStringLiteral("Mot de Passe"));
            EXPECT_EQ(d.Label2->y(), 16);
            EXPECT_EQ(d.Edit2->y(), 40);
            EXPECT_EQ(d.Edit2->echoMode(), QLineEdit::Password);
            for (const QString &wrong : {QStringLiteral("secret"), QStringLiteral("SECRET"), QStringLiteral("Secret ")}) {
                attempt(d, wrong);
                EXPECT_TRUE(d.isVisible());
                EXPECT_TRUE(d.Edit2->text().isEmpty());
            }
            attempt(d, QStringLiteral("Secret"));
        },
        &outcome);
    ASSERT_EQ(ended, -1);
    EXPECT_EQ(outcome, StepOutcome::Unlocked);
    EXPECT_EQ(dlg.mismatchCount(), 3);
    EXPECT_EQ(stored(), hash);
    EXPECT_TRUE(dlg.Edit2->text().isEmpty());
}

// Four misses end the program even with a stored password, which stays unchanged.
TEST_F(PasswordLockTest, LaterStartFourthMismatchEndsTheProgram)
{
    const QString hash = hashPassword(QStringLiteral("Secret"));
    key.write(kStoredValueName, hash);
    Tmotdepasse dlg(Program::Workstation);
    const int ended = run(dlg, [](Tmotdepasse &d) {
        for (int i = 0; i < 4; ++i)
            attempt(d, QStringLiteral("faux"));
    });
    EXPECT_EQ(ended, kExitLockNotPassed);
    EXPECT_EQ(stored(), hash);
}

// In both starts Escape leaves the dialog open, while closing it before a match ends the program
// and writes nothing; stored() is empty for the first start.
TEST_F(PasswordLockTest, ClosingTheDialogBeforeAMatchEndsTheProgramEscapeDoesNothing)
{
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "later start" : "first start");
        const QString hash = later ? hashPassword(QStringLiteral("Secret")) : QString();
        if (later)
            key.write(kStoredValueName, hash);
        Tmotdepasse dlg(Program::Workstation);
        const int ended = run(dlg, [](Tmotdepasse &d) {
            type(d.Edit1, QStringLiteral("x"));
            QTest::keyClick(d.Edit2, Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible());
            d.close();
        });
        EXPECT_EQ(ended, kExitLockNotPassed);
        EXPECT_EQ(stored(), hash);
    }
}

TEST_F(PasswordLockTest, EnterMovesOnAndIsSwallowedUpAndDownMoveTheFocus)
{
    Tmotdepasse dlg(Program::Workstation);
    StepOutcome outcome{};
    const int ended = run(
        dlg,
        [](Tmotdepasse &d) {
            // Making the dialog the active window lets focusWidget report where keys go.
            QApplication::setActiveWindow(&d);
            EXPECT_EQ(d.focusWidget(), d.Edit1);
            type(d.Edit1, QStringLiteral("mdp"));
            // Return in a field moves the focus on and is swallowed there, so it never presses OK:
            // the count stays 0.
            QTest::keyClick(d.Edit1, Qt::Key_Return);
            EXPECT_EQ(d.focusWidget(), d.Edit2);
            EXPECT_EQ(d.Edit1->text(), QStringLiteral("mdp"));
            EXPECT_EQ(d.mismatchCount(), 0); // the key did not reach OK
            QTest::keyClick(d.Edit2, Qt::Key_Up);
            EXPECT_EQ(d.focusWidget(), d.Edit1);
            QTest::keyClick(d.Edit1, Qt::Key_Down);
            EXPECT_EQ(d.focusWidget(), d.Edit2);
            type(d.Edit2, QStringLiteral("mdp"));
            // Keypad Enter acts like Return: from the second field it moves to OK, and only a key
            // pressed on OK compares.
            QTest::keyClick(d.Edit2, Qt::Key_Enter);
            EXPECT_EQ(d.focusWidget(), d.Button1);
            EXPECT_TRUE(d.isVisible());
            QTest::keyClick(d.Button1, Qt::Key_Return); // Enter on OK compares
        },
        &outcome);
    ASSERT_EQ(ended, -1);
    EXPECT_EQ(outcome, StepOutcome::Chosen);
    EXPECT_TRUE(verifyHash(stored(), QStringLiteral("mdp")));
}

// Keys go where a person's keys go: to the widget that has the focus.
static void typeToFocus(const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// After a miss the focus returns to the emptied password field. First start: mdp, Return to the
// second field, mpd, Return to OK, Return for a miss; the later start begins in the password
// field, its only visible one. The retyped mdp must land in that field and pass.
TEST_F(PasswordLockTest, AfterAMissTheRetypedPasswordLandsInTheEmptiedField)
{
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "later start" : "first start");
        // The later case replaces the hash left by the first-start case with its own hash of the
        // same password.
        if (later)
            key.write(kStoredValueName, hashPassword(QStringLiteral("mdp")));
        else
            key.remove(kStoredValueName);
        Tmotdepasse dlg(Program::Workstation);
        StepOutcome outcome{};
        const int ended = run(
            dlg,
            [&](Tmotdepasse &d) {
                QApplication::setActiveWindow(&d);
                if (!later) {
                    typeToFocus(QStringLiteral("mdp"));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                }
                typeToFocus(QStringLiteral("mpd"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to OK
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // OK: a miss
                EXPECT_EQ(d.mismatchCount(), 1);
                EXPECT_TRUE(d.Edit2->text().isEmpty());
                EXPECT_EQ(QApplication::focusWidget(), d.Edit2);
                typeToFocus(QStringLiteral("mdp"));
                EXPECT_EQ(d.Edit2->text(), QStringLiteral("mdp"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            },
            &outcome);
        ASSERT_EQ(ended, -1);
        EXPECT_EQ(outcome, later ? StepOutcome::Unlocked : StepOutcome::Chosen);
        EXPECT_EQ(dlg.mismatchCount(), 1);
        EXPECT_TRUE(verifyHash(stored(), QStringLiteral("mdp")));
    }
}

// An older value is checked with the key string stored under kCipherKeyValueName, or the built-in
// one when none is stored; a miss leaves it, a match replaces it with a hash of the typed
// password.
TEST_F(PasswordLockTest, OlderScrambledValueIsAcceptedAndReplacedByAHash)
{
    struct Case {
        QString cipherKey; // empty: the built-in key string
        QString scrambled;
        QString password;
        QString wrong;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("hokmngcbhaaj"), QStringLiteral("secret"), QStringLiteral("Secret")},
        {QString(), QStringLiteral("ealcpaagpcckkl"), QStringLiteral("Médecin"), QStringLiteral("Medecin")},
        {QStringLiteral("ABC"), QStringLiteral("cljckh"), QStringLiteral("xyz"), QStringLiteral("XYZ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        key.write(kStoredValueName, c.scrambled);
        if (!c.cipherKey.isEmpty())
            key.write(kCipherKeyValueName, c.cipherKey);
        Tmotdepasse dlg(Program::Workstation);
        StepOutcome outcome{};
        ASSERT_EQ(run(dlg,
                      [&](Tmotdepasse &d) {
                          EXPECT_TRUE(d.Edit1->text().isEmpty());
                          attempt(d, c.wrong);
                          EXPECT_EQ(stored(), c.scrambled); // nothing changes before a match
                          attempt(d, c.password);
                      },
                      &outcome),
                  -1);
        EXPECT_EQ(outcome, StepOutcome::Unlocked);
        EXPECT_TRUE(isHashForm(stored()));
        EXPECT_TRUE(verifyHash(stored(), c.password));
        EXPECT_FALSE(verifyHash(stored(), c.wrong));
        // Removing the key string makes the next case fall back to the built-in one.
        key.remove(kCipherKeyValueName);
    }
    // The next start checks against the hash.
    Tmotdepasse dlg(Program::Workstation);
    StepOutcome outcome{};
    ASSERT_EQ(run(dlg, [](Tmotdepasse &d) { attempt(d, QStringLiteral("xyz")); }, &outcome), -1);
    EXPECT_EQ(outcome, StepOutcome::Unlocked);
}

// Odd length, letters outside the scrambled range, a zero byte, and a value with the hash prefix
// that is not a usable hash: each ends the program before any dialog, with one message, and leaves
// the value.
TEST_F(PasswordLockTest, DamagedStoredValueEndsTheProgramWithAMessageAndChangesNothing)
{
    for (const QString &value : {QStringLiteral("bonjour"), QStringLiteral("abc"), QStringLiteral("an"),
                                 QStringLiteral("$pbkdf2-sha256$v=1$i=10$AAAA$BBBB")}) {
        SCOPED_TRACE(value.toStdString());
        dialogs.clear();
        key.write(kStoredValueName, value);
        Tmotdepasse dlg(Program::Workstation);
        bool driven = false;
        EXPECT_EQ(run(dlg, [&](Tmotdepasse &) { driven = true; }), kExitDamagedValue);
        EXPECT_FALSE(driven);
        ASSERT_EQ(dialogs.errors().size(), 1);
        EXPECT_EQ(stored(), value);
    }
}

TEST_F(PasswordLockTest, KeyThatCannotBeReadIsNeverAFirstStart)
{
    // A key that exists but cannot be read would read every value as empty. The message names
    // the settings file, not only the password.
    ASSERT_TRUE(QDir().mkpath(key.filePath()));
    Tmotdepasse dlg(Program::Workstation);
    bool driven = false;
    EXPECT_EQ(run(dlg, [&](Tmotdepasse &) { driven = true; }), kExitDamagedValue);
    EXPECT_FALSE(driven);
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("Le fichier des réglages %1 est illisible ou endommagé : le mot de passe "
                                         "enregistré ne peut pas être lu.\nLe programme va s'arrêter.")
                              .arg(QDir::toNativeSeparators(key.filePath()))});
}

// The secretary variant has its own title and size and centres on the main window passed in; the
// workstation variant, after place(), centres on that window's screen. 40 pixels leave room for
// window frames.
TEST_F(PasswordLockTest, SecretaryVariantIsCaptionedKavio2006AndCentredOnItsMainWindow)
{
    QWidget mainWindow;
    mainWindow.move(0, 0);
    mainWindow.resize(720, 532);
    mainWindow.show();
    // Lets the shown main window settle its geometry before the dialog centres on it.
    QApplication::processEvents();
    key.write(kStoredValueName, hashPassword(QStringLiteral("Secret")));

    Tmotdepasse dlg(Program::Secretary, &mainWindow);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Kavio 2006"));
    StepOutcome outcome{};
    ASSERT_EQ(run(dlg,
                  [&](Tmotdepasse &d) {
                      EXPECT_EQ(d.size(), QSize(218, 110));
                      const QPoint offset = d.geometry().center() - mainWindow.frameGeometry().center();
                      EXPECT_LE(offset.manhattanLength(), 40);
                      attempt(d, QStringLiteral("Secret"));
                  },
                  &outcome),
              -1);
    EXPECT_EQ(outcome, StepOutcome::Unlocked);

    Tmotdepasse workstation(Program::Workstation, &mainWindow);
    EXPECT_EQ(workstation.windowTitle(), QStringLiteral("Kavio 2012"));
    workstation.place();
    const QPoint offset = workstation.geometry().center() - mainWindow.screen()->geometry().center();
    EXPECT_LE(offset.manhattanLength(), 40);
}

} // namespace

// Each case writes raw bytes over the key file and expects the damaged exit, one message, no
// dialog and the same bytes afterwards; the final sound file shows that the damage, not the
// layout, caused each failure.
TEST_F(PasswordLockTest, AKeyFileThatCannotBeTrustedIsNeverAFirstStart)
{
    // A sound file holding a password, then the same file damaged in the ways a disk, a copy or an
    // editor damages it: each ends the program with the message and leaves the file as it was.
    const QByteArray hash = hashPassword(QStringLiteral("secret")).toLatin1();
    const QByteArray sound = "[values]\nMot%20de%20Passe%20Kavio=" + hash + "\nVille=Paris\n";
    // A byte-order mark FF FE followed by the text's UTF-16 code units in host byte order.
    auto utf16 = [](const QByteArray &text) {
        QByteArray out("\xff\xfe", 2);
        const QString s = QString::fromUtf8(text);
        out.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
        return out;
    };
    const QByteArray scrambled = "hokmngcbhaaj"; // "secret" in the older form
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"binary bytes", sound + QByteArray("\x00\x01\xfe\xff\n", 5)},
        {"UTF-16", utf16(sound)},
        {"broken section header", "[values\nMot%20de%20Passe%20Kavio=" + hash + "\n"},
        {"key line cut short", "[values]\nVille=Paris\nMot%20de%20Pa"},
        {"value cut short", "[values]\nMot%20de%20Passe%20Kavio=" + hash.left(30)},
        {"value emptied", "[values]\nMot%20de%20Passe%20Kavio=\nVille=Paris\n"},
        {"file cut before the value", "[values]\nAdresse=1 rue"},
        {"older value cut short", "[values]\nMot%20de%20Passe%20Kavio=" + scrambled.left(2)},
        {"older value of a control character", "[values]\nMot%20de%20Passe%20Kavio=" +
                                                   lockcipher::EncryptLockPassword("5820417396", "se\x01") + "\n"},
    };
    // Even an emptied value or a file cut before the password's line ends the program, so no
    // damage reads as a first start.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(key.filePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        dialogs.clear();
        Tmotdepasse dlg(Program::Workstation);
        bool driven = false;
        EXPECT_EQ(run(dlg, [&](Tmotdepasse &) { driven = true; }), kExitDamagedValue);
        EXPECT_FALSE(driven) << "no dialog: neither a first start nor a check";
        EXPECT_EQ(dialogs.errors().size(), 1);
        // Reread raw rather than through key, so any rewrite, even one that tidies the file,
        // shows.
        QFile f(key.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes) << "nothing written";
    }

    // The sound file asks for the stored password.
    {
        QFile f(key.filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sound);
    }
    Tmotdepasse dlg(Program::Workstation);
    StepOutcome outcome{};
    EXPECT_EQ(run(dlg, [](Tmotdepasse &d) { attempt(d, QStringLiteral("secret")); }, &outcome), -1);
    EXPECT_EQ(outcome, StepOutcome::Unlocked);
}

TEST_F(PasswordLockTest, AKeyFolderThatCannotBeSearchedIsNeverAFirstStart)
{
    // The folder of the key is a file: nothing tells whether a password is stored.
    QTemporaryDir other;
    // A regular file stands where the settings folder should be, so the folder cannot be searched.
    const QString notAFolder = QDir(other.path()).filePath(QStringLiteral("kavio"));
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    platform::SettingsKey::setFolder(notAFolder);
    Tmotdepasse dlg(Program::Workstation);
    bool driven = false;
    EXPECT_EQ(run(dlg, [&](Tmotdepasse &) { driven = true; }), kExitDamagedValue);
    EXPECT_FALSE(driven);
    EXPECT_EQ(dialogs.errors().size(), 1);
}

TEST_F(PasswordLockTest, AKeyFolderItsUserCannotSearchIsNeverAFirstStart)
{
    // The folder's permissions do not stop the administrator: the check runs as an ordinary user.
    std::string skipReason;
    // Root bypasses the folder's mode, so the check needs an unprivileged process; with a reason
    // the test is skipped or failed, without one it returns.
    if (!testing_kavio::inUnprivilegedProcess(&skipReason)) {
        if (!skipReason.empty()) {
            KAVIO_SKIP_OR_FAIL(skipReason);
        }
        return;
    }
    // The folder holds a password but cannot be searched (chmod 000).
    bool driven = false;
    ASSERT_TRUE(key.write(kStoredValueName, hashPassword(QStringLiteral("secret"))));
    // Empty permissions remove all access, searching included.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions()));
    Tmotdepasse locked(Program::Workstation);
    EXPECT_EQ(run(locked, [&](Tmotdepasse &) { driven = true; }), kExitDamagedValue);
    // Restoring access before the checks lets stored() read the value and lets the temporary
    // directory be removed.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(driven);
    EXPECT_TRUE(verifyHash(stored(), QStringLiteral("secret")));
}

TEST_F(PasswordLockTest, AChosenPasswordThatCannotBeKeptEndsTheProgramAfterItsMessage)
{
    // The settings folder is a link to a share that is not there: nothing can be created in it, by
    // the administrator neither, and no password is stored yet.
    QTemporaryDir other;
    const QString folder = QDir(other.path()).filePath(QStringLiteral("kavio"));
    // A link to a path that does not exist: the folder looks absent, so this is a first start, yet
    // nothing can be created in it.
    ASSERT_TRUE(QFile::link(QDir(other.path()).filePath(QStringLiteral("partage/kavio")), folder));
    platform::SettingsKey::setFolder(folder);
    Tmotdepasse dlg(Program::Workstation);
    bool asked = false;
    const int ended = run(dlg, [&](Tmotdepasse &d) {
        asked = d.Label1->isVisible(); // a first start: choose a password
        type(d.Edit1, QStringLiteral("Secret1"));
        attempt(d, QStringLiteral("Secret1"));
    });
    EXPECT_TRUE(asked);
    // The chosen password could not be stored, so the program ends with kExitNotStored after that
    // one message, and the typed choice is wiped from the field.
    EXPECT_EQ(ended, kExitNotStored);
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Impossible de définir les données de 'Mot de Passe Kavio'")});
    EXPECT_FALSE(key.exists());
    EXPECT_TRUE(dlg.Edit1->text().isEmpty());
}

TEST_F(PasswordLockTest, ASpecialFileOrAValueLongerThanAnyRealOneIsNeverWaitedOnNorAFirstStart)
{
    {
        // A FIFO in place of the key: reading it would wait for a writer that never comes.
        testing_kavio::Fifo fifo(key.filePath());
        // With a FIFO at the key path, reads return nothing, no value is present and writes fail,
        // all without blocking on the FIFO.
        ASSERT_TRUE(fifo.made());
        EXPECT_TRUE(key.read(QStringLiteral("Ville")).isEmpty());
        EXPECT_FALSE(key.hasValue(kStoredValueName));
        EXPECT_FALSE(key.write(QStringLiteral("Ville"), QStringLiteral("Paris")));
        Tmotdepasse dlg(Program::Workstation);
        bool driven = false;
        EXPECT_EQ(run(dlg, [&](Tmotdepasse &) { driven = true; }), kExitDamagedValue);
        EXPECT_FALSE(driven);
        EXPECT_EQ(dialogs.errors().size(), 1);
        EXPECT_FALSE(fifo.waitedOn()) << "the settings waited on the FIFO";
    }

    // A letterhead line far longer than any real one, beside a sound password.
    const QByteArray hash = hashPassword(QStringLiteral("secret")).toLatin1();
    // Writes a sound password followed by a letterhead line of the given length.
    auto writeKey = [&](qsizetype letterheadBytes) {
        QFile f(key.filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[values]\nMot%20de%20Passe%20Kavio=" + hash + "\nIdentifiant=" + QByteArray(letterheadBytes, 'D') +
                "\n");
    };
    // A line longer than any real value in a file of a size a key can have, and a file larger
    // than a key can be.
    for (const qsizetype bytes : {qsizetype(200 * 1024), qsizetype(5 * 1024 * 1024)}) {
        SCOPED_TRACE(bytes);
        writeKey(bytes);
        EXPECT_EQ(key.condition(), platform::SettingsKey::Condition::Damaged);
        EXPECT_TRUE(key.read(QStringLiteral("Identifiant")).isEmpty());
        dialogs.clear();
        Tmotdepasse dlg(Program::Workstation);
        bool driven = false;
        EXPECT_EQ(run(dlg, [&](Tmotdepasse &) { driven = true; }), kExitDamagedValue);
        EXPECT_FALSE(driven);
        EXPECT_EQ(dialogs.errors().size(), 1);
    }

    // A long line of a size a key can hold is sound.
    writeKey(60 * 1024);
    EXPECT_EQ(key.read(QStringLiteral("Identifiant")).size(), 60 * 1024);
    Tmotdepasse sound(Program::Workstation);
    StepOutcome outcome{};
    EXPECT_EQ(run(sound, [](Tmotdepasse &d) { attempt(d, QStringLiteral("secret")); }, &outcome), -1);
    EXPECT_EQ(outcome, StepOutcome::Unlocked);
}
