#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lockpassword {

// The program the lock is built into: the caption and placement of its dialog differ.
enum class Program {
    Workstation, // "Kavio 2012", centred on the screen
    Secretary,   // "Kavio 2006", centred on the main window
};

// The value of the settings key that holds the password, and the key string of its older
// scrambled form (a value of the same key; empty means the built-in default).
inline const QString kSettingsKeyName = QStringLiteral("Kavio 20xx");
inline const QString kStoredValueName = QStringLiteral("Mot de Passe Kavio");
inline const QString kCipherKeyValueName = QStringLiteral("Clé Mot de Passe Kavio");
inline const QString kDefaultCipherKey = QStringLiteral("5820417396");

// Exit codes of a program the lock ends.
inline constexpr int kExitLockNotPassed = 0;
inline constexpr int kExitDamagedValue = 1;
inline constexpr int kExitNotStored = 1;

} // namespace lockpassword

// The start-up password dialog. Its choice layout asks to choose a password and to confirm it;
// the check layout asks for the stored one. OK with texts that differ empties the second field
// and counts a mismatch; the fourth mismatch, or closing the dialog before a match, asks the
// program to end (endRequested()); the caller ends it once the dialog is closed.
class Tmotdepasse : public QDialog {
    Q_OBJECT
public:
    explicit Tmotdepasse(lockpassword::Program program, QWidget *mainWindow = nullptr);

    // Later starts: `check` tells whether a typed password is the stored one.
    void setCheckLayout(std::function<bool(const QString &)> check);
    bool isCheckLayout() const { return static_cast<bool>(m_check); }

    bool confirmed() const { return m_confirmed; }
    bool endRequested() const { return m_endRequested; }
    int mismatchCount() const { return m_mismatches; }
    // The chosen password after a confirmed match of the choice layout.
    QString chosenPassword() const;
    // Empties both fields so no typed text stays in a widget.
    void clearTexts();
    // Places the dialog: centred on the screen, or on the main window for the secretary's program.
    void place();

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QLineEdit *Edit2;
    QPushButton *Button1;

    void Button1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override; // Edit1KeyPress, Edit1KeyDown
    void closeEvent(QCloseEvent *event) override;              // FormCloseQuery
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void endProgram();

    lockpassword::Program m_program;
    QWidget *m_mainWindow;
    std::function<bool(const QString &)> m_check;
    bool m_confirmed = false;
    bool m_endRequested = false;
    int m_mismatches = 0;
};

namespace lockpassword {

enum class StepOutcome {
    Unlocked,       // the stored password was typed
    Chosen,         // first start: a password was chosen and stored
    NothingChosen,  // first start: both fields empty; nothing stored
    NotStored,      // the step ended the program (where ending returns, as in tests)
};

// True when the show handler goes on after the step (the window-position restore).
inline bool showHandlerGoesOn(StepOutcome outcome)
{
    return outcome == StepOutcome::Unlocked || outcome == StepOutcome::Chosen;
}

// The password step, first part of the main window's show handler in both programs. While its
// dialog is up every other window of the program and every command they hold are disabled. Reads the
// stored value from the settings key itself, shows the dialog modally, stores a chosen password
// as a hash, and replaces an older scrambled value by a hash once it has been typed. When the lock
// is not passed, the settings file or the stored value is damaged or unreadable (an empty settings
// file counts as damaged when the register of the practice holds a patient file), or a chosen
// password cannot be stored, it ends the program through platform::terminateProgram (which does
// not return in the programs), after a message that names the settings file where it is at fault.
StepOutcome runPasswordStep(Tmotdepasse &dialog, const QString &keyName = kSettingsKeyName);

// The key string of the older scrambled form, as the settings key gives it.
QString cipherKey(const QString &keyName = kSettingsKeyName);

} // namespace lockpassword
