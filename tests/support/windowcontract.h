#pragma once
// The contract a window keeps in every situation it meets (first showing, a later showing, back
// from one of its own dialogs, back from another program to it or to another of the program's
// windows, after one of its commands wrote into the text the person types): which control holds
// the keyboard, that no picture button ever does, and which of its commands are enabled. The tests
// of each program hold one table row per window and check these expectations in each situation.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QAction;
class QObject;
class QWidget;

namespace testing_kavio {

class ModalAnswerer;

// Where the keyboard must be.
struct ExpectedFocus {
    enum Kind {
        Control,  // the window places it on a named control
        Kept,     // the window does not move it: where the person left it (at the first showing:
                  // on the named control, or somewhere in the window when none is named)
        InWindow, // no placement of its own: on a usable control of the window
    };
    Kind kind = InWindow;
    QString control;
};
inline ExpectedFocus focusOn(const QString &control) { return {ExpectedFocus::Control, control}; }
inline ExpectedFocus focusKept(const QString &first = QString()) { return {ExpectedFocus::Kept, first}; }
inline ExpectedFocus focusInWindow() { return {ExpectedFocus::InWindow, QString()}; }

// A command of a window (a button, a menu item, any control), named by its object name, its
// caption or its hint, with the rule that says whether it is enabled, read when it is checked.
struct ExpectedCommand {
    QString name;
    std::function<bool()> enabled;
};
inline ExpectedCommand isEnabled(const QString &name) { return {name, [] { return true; }}; }
inline ExpectedCommand isDisabled(const QString &name) { return {name, [] { return false; }}; }
inline ExpectedCommand enabledWhile(const QString &name, std::function<bool()> rule)
{
    return {name, std::move(rule)};
}

// The command of a window with that object name, caption (accelerator marks included) or hint:
// a menu item, else a control. Null when there is none.
QObject *findCommand(QWidget *window, const QString &name);
// The item of a window's menu bar at that path of captions ("&Listes", "&Laf"); null when none.
QAction *menuItem(QWidget *window, const QStringList &path);
// The control of a window with that object name, else that accessible name; null when none.
QWidget *findControl(QWidget *window, const QString &name);

// The picture buttons of a window: the mouse uses them, the keyboard never stops on them. Every
// tool button of the window is one (tool bars and the buttons drawn as pictures; not the arrows
// of an up-down nor the buttons of a data-aware navigator), and so are the push buttons named in
// `named` (as findCommand names them).
QList<QWidget *> pictureButtons(QWidget *window, const QStringList &named);

// Checks that the window is the active one, that the keyboard is where `focus` says (`lastFocus`:
// the control the person left it on, for a focus that is not moved; null when the window never
// had it), that no picture button takes the keyboard (neither by Tab nor by a click) nor holds it,
// and that each command is enabled as its rule says. `situation` names the case in the failures.
void expectContract(QWidget *window, const ExpectedFocus &focus, QWidget *lastFocus,
                    const QList<ExpectedCommand> &commands, const QStringList &pictureButtonNames,
                    const std::string &situation);

// Lets the window's queued steps (activation steps, focus given back) run: waits until it is the
// active window with no modal dialog up, then until the events settle.
void settleOn(QWidget *window);

// Another program takes the keyboard (no window of this program is active any more), then the
// person comes back to `window` with the window manager (Alt+Tab, or a click on it); returns once
// it is active. `window` may be another window of the program than the one left.
void anotherProgramHoldsTheFocus(QWidget *window);

// A window of a program and its contract: one row of a program's table.
struct WindowRow {
    const char *name;
    // Opens it through its real path (the menu or the button of its opener) and returns it; a
    // dialog shown modally is met by the sweep while it is up, and this returns null once it closed.
    std::function<QWidget *()> open;
    bool modal = false;
    bool asksTheDate = false; // the date question comes at its first showing of the day
    ExpectedFocus focus;      // at each showing
    QList<ExpectedCommand> commands;
    // Where the person puts the keyboard (a control's name; empty: where it is) before one of the
    // window's dialogs or another program takes it, and what they type there.
    QString typeInto;
    QString typed;
    // Opens one of the window's own dialogs or list editors and closes it again; null: none.
    std::function<void(QWidget *)> child;
    // Closes it as a person does.
    std::function<void(QWidget *)> close;
    // A command that writes lines into the text the person types in (the record's memo), run as a
    // person runs it; null: none. Afterwards the keyboard is where `afterCommand` says (`lastFocus`:
    // where it was before the command), and when it is in a text, the caret stands at its end,
    // after what was written, where the typing goes on.
    std::function<void(QWidget *)> command = nullptr;
    ExpectedFocus afterCommand = {};
    // The window's picture buttons that are push buttons (tool buttons all are), named as
    // findCommand names them.
    QStringList pictureButtons = {};
    // Another window of the program that the person goes to when they come back from another
    // program (shown if need be); null: the program has no other window it can be.
    std::function<QWidget *()> otherWindow = nullptr;
};

// Applies the situations to the rows of a program's windows. It answers the real dialogs that come
// up meanwhile: the date question as told, another dialog with the handler its opener gave.
class ContractSweep {
public:
    ContractSweep();
    ~ContractSweep();
    ContractSweep(const ContractSweep &) = delete;
    ContractSweep &operator=(const ContractSweep &) = delete;

    // A window shown non-modally: its first showing (the date question answered Non), after one of
    // its own dialogs closed, after one of its commands wrote into the memo, after another program
    // held the keyboard (back to it; back to another window of the program, then to it), a later
    // showing (the date question answered Oui).
    void sweepWindow(const WindowRow &row);
    // A dialog shown modally: its first showing, another program holding the keyboard while it is
    // up, a later showing.
    void sweepDialog(const WindowRow &row);

    // Runs an opener of a modal dialog; `whileShown` gets the dialog once it has the keyboard and
    // closes it. Returns once the dialog closed.
    void modal(const std::function<void()> &opening, const std::function<void(QWidget *)> &whileShown);
    // Runs an opener of a window shown non-modally; returns the window once its activation settled.
    QWidget *shown(QWidget *window, const std::function<void()> &opening);

    int dateQuestions() const { return m_dateQuestions; }
    // The situations checked so far, and how many a row has: a table whose rows all ran checks
    // their sum.
    int situationsChecked() const { return m_situations; }
    static int situationsOf(const WindowRow &row);

private:
    void answer(QWidget *dialog);
    void closed(const WindowRow &row, QWidget *window);
    std::function<void(QWidget *)> m_onModal;
    bool m_dateAnswer = false;
    int m_dateQuestions = 0;
    int m_situations = 0;
    QPointer<QWidget> m_window;        // the window whose own dialog is awaited
    QPointer<QWidget> m_focusAtDialog; // where its keyboard was when the dialog came
    ModalAnswerer *m_answerer = nullptr;
};

// Runs a program: `run` starts it and runs its loop; inside the loop, `start` passes its start-up
// (types the password of its lock), then `steps` run with the real dialogs up, answered by the
// sweep they get; the loop ends once they are done.
void runProgram(const std::function<void()> &run, const std::function<void()> &start,
                const std::function<void(ContractSweep &)> &steps);
// Presses Escape where the keyboard is (closes a dialog as a person does).
void escape(QWidget *);

// Triggers a menu item of a window as a click on it does (fails the test when there is none).
void choose(QWidget *window, const QStringList &path);
// Clicks a button of a window named as findCommand names it.
void click(QWidget *window, const QString &button);

// True for the clinical windows' date question ("Date du jour ?").
bool isDateQuestion(QWidget *dialog);
// Answers the date question: Return on its default button "Oui", or a click on "Non".
void answerDateQuestion(QWidget *dialog, bool yes);

} // namespace testing_kavio
