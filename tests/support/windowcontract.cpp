/*
 * Test support that checks, under Qt and GoogleTest, where the keyboard goes in a program's
 * windows and which commands are enabled. Lookup helpers find actions, controls and menu items by
 * name, text, tooltip, accessible name or menu path. expectContract checks one situation: the
 * window is active, the focus is where expected, picture buttons never take the keyboard, and each
 * listed command has the expected enabled state. ContractSweep drives a window or dialog through
 * its situations (first showing, after its own dialog, after a command, after another program held
 * the keyboard, back from another window, a later showing). Its answerer routes every modal dialog
 * to answer(). runProgram runs those steps inside the program's event loop with the real dialogs
 * installed.
 */
#include "windowcontract.h"

#include "testsupport.h"

#include "platform/widgets/dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

// The window system's entry for "this window is now the active one, or none of ours is". Qt 6.4
// keeps its declaration among the platform plugins' headers, which Debian ships apart; the entry
// itself is exported by QtGui, and this declaration names exactly that symbol. Through it a test
// does what the X11 plugin does when another program takes the keyboard.
class Q_GUI_EXPORT QWindowSystemInterface {
public:
    // An empty tag used only as the template argument, so the call further down names the
    // synchronous instantiation of the activation entry.
    struct SynchronousDelivery {};
    template <typename Delivery>
    static void handleWindowActivated(QWindow *window, Qt::FocusReason reason);
};

namespace testing_kavio {

namespace {

// Drops every mnemonic mark, so a button text "&Non" compares equal to "Non".
QString withoutMarks(QString text)
{
    return text.remove(u'&');
}

// Builds "name in window" for failure messages, using the class name when a widget has no object
// name; null gives "nothing".
std::string describe(const QWidget *w)
{
    if (!w)
        return "nothing";
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    const QWidget *window = w->window();
    const QString windowName =
        window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
    return (name + QStringLiteral(" in ") + windowName).toStdString();
}

} // namespace

// Search order: non-separator actions by object name or text, then findControl, then each widget's
// tooltip or button text (with or without '&'). The first match wins, so an action whose text
// equals a button's shadows that button; nullptr when nothing matches.
QObject *findCommand(QWidget *window, const QString &name)
{
    for (QAction *a : window->findChildren<QAction *>())
        if (!a->isSeparator() && (a->objectName() == name || a->text() == name))
            return a;
    if (QWidget *w = findControl(window, name))
        return w;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->toolTip() == name)
            return w;
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && (b->text() == name || withoutMarks(b->text()) == name))
            return b;
    }
    return nullptr;
}

// Walks the first menu bar found, one level per path element, comparing texts exactly, '&'
// included. An empty path or no menu bar gives nullptr.
QAction *menuItem(QWidget *window, const QStringList &path)
{
    QMenuBar *bar = window->findChild<QMenuBar *>();
    if (!bar || path.isEmpty())
        return nullptr;
    QList<QAction *> level = bar->actions();
    for (int i = 0; i < path.size(); ++i) {
        QAction *found = nullptr;
        // No break: when several items at one level share a text, the last one is taken.
        for (QAction *a : level)
            if (a->text() == path[i])
                found = a;
        // A miss at any level, or the last path element, ends the walk here.
        if (!found || i + 1 == path.size())
            return found;
        // A middle element that opens no submenu cannot lead further.
        if (!found->menu())
            return nullptr;
        level = found->menu()->actions();
    }
    return nullptr;
}

// Tried in order: the window's own name, then any descendant's object name (recursive), then any
// descendant's accessible name.
QWidget *findControl(QWidget *window, const QString &name)
{
    if (window->objectName() == name)
        return window;
    if (QWidget *w = window->findChild<QWidget *>(name))
        return w;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->accessibleName() == name)
            return w;
    return nullptr;
}

// Collects the buttons that must never take the keyboard, without duplicates. The check on
// window() keeps out buttons of separate top-level windows. A named button that is missing is a
// test failure, but the others are still returned.
QList<QWidget *> pictureButtons(QWidget *window, const QStringList &named)
{
    QList<QWidget *> out;
    // An arrow belongs to a control of its own (an up-down), not to a picture; so do the buttons
    // of a data-aware navigator, which the keyboard reaches with Tab.
    const auto inNavigator = [](QWidget *b) {
        return b->parentWidget() && b->parentWidget()->objectName().startsWith(QLatin1String("DBNavigator"));
    };
    for (QToolButton *b : window->findChildren<QToolButton *>())
        if (b->window() == window && b->isVisibleTo(window) && b->arrowType() == Qt::NoArrow && !inNavigator(b))
            out << b;
    // The design's picture buttons keep their names, whatever button draws them.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        const QString name = b->objectName();
        if (b->window() == window && b->isVisibleTo(window) && !out.contains(b)
            && (name.startsWith(QLatin1String("SpeedButton")) || name.startsWith(QLatin1String("IEButton"))))
            out << b;
    }
    for (const QString &name : named) {
        auto *b = qobject_cast<QAbstractButton *>(findCommand(window, name));
        if (!b)
            ADD_FAILURE() << "no picture button " << name.toStdString();
        else if (!out.contains(b))
            out << b;
    }
    return out;
}

namespace {

// Where typing goes on in a text control: the caret's place, -1 when the control holds no text.
int caretOf(QWidget *w, bool *atEnd)
{
    // atEnd is written only for the two text controls, so callers must initialise it before the
    // call.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        *atEnd = plain->textCursor().atEnd();
        return plain->textCursor().position();
    }
    if (auto *rich = qobject_cast<QTextEdit *>(w)) {
        *atEnd = rich->textCursor().atEnd();
        return rich->textCursor().position();
    }
    return -1;
}

} // namespace

// The focus kinds: Control accepts the focus widget or any ancestor below the window carrying the
// name; Kept wants exactly lastFocus, else the named control, else falls through to InWindow,
// which accepts any visible, enabled widget of the window. Failures are recorded and checking goes
// on.
void expectContract(QWidget *window, const ExpectedFocus &focus, QWidget *lastFocus,
                    const QList<ExpectedCommand> &commands, const QStringList &pictureButtonNames,
                    const std::string &situation)
{
    SCOPED_TRACE(situation);
    EXPECT_TRUE(window->isActiveWindow()) << "the window does not have the keyboard; the active window is "
                                          << describe(QApplication::activeWindow());
    QWidget *f = QApplication::focusWidget();
    auto usable = [window](QWidget *w) { return w && w->window() == window && w->isVisible() && w->isEnabled(); };
    auto named = [window](QWidget *w, const QString &name) {
        return w && w->window() == window && (w->objectName() == name || w->accessibleName() == name);
    };
    switch (focus.kind) {
    case ExpectedFocus::Control: {
        // A grid's cell being typed in is the grid's own editor: the keyboard is in the grid.
        bool inControl = false;
        // The walk stops before the window itself, so a window named like the control does not
        // count.
        for (QWidget *w = f; w && !inControl && w != window; w = w->parentWidget())
            inControl = named(w, focus.control);
        EXPECT_TRUE(f && f->window() == window && inControl)
            << "the keyboard is on " << describe(f) << ", not on " << focus.control.toStdString();
        break;
    }
    case ExpectedFocus::Kept:
        // A known last focus takes precedence over focus.control.
        if (lastFocus) {
            EXPECT_EQ(f, lastFocus) << "the keyboard is on " << describe(f) << ", not where it was left: "
                                    << describe(lastFocus);
            break;
        }
        if (!focus.control.isEmpty()) {
            EXPECT_TRUE(named(f, focus.control))
                << "the keyboard is on " << describe(f) << ", not on " << focus.control.toStdString();
            break;
        }
        [[fallthrough]];
    case ExpectedFocus::InWindow:
        EXPECT_TRUE(usable(f)) << "the keyboard is on " << describe(f) << ", not on a usable control of the window";
        break;
    }
    // The mouse uses a picture button; the keyboard never stops on it, neither by Tab nor after a
    // click (the next keys would press it again, or go nowhere).
    for (QWidget *b : pictureButtons(window, pictureButtonNames)) {
        EXPECT_NE(f, b) << "a picture button holds the keyboard: " << describe(b);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << "a picture button takes the keyboard: " << describe(b);
    }
    for (const ExpectedCommand &c : commands) {
        QObject *command = findCommand(window, c.name);
        if (!command) {
            ADD_FAILURE() << "no command " << c.name.toStdString();
            continue;
        }
        // findCommand returns only an action or a widget, which is what makes the static casts
        // hold.
        const bool enabled = qobject_cast<QAction *>(command) ? static_cast<QAction *>(command)->isEnabled()
                                                               : static_cast<QWidget *>(command)->isEnabled();
        EXPECT_EQ(enabled, c.enabled()) << "command " << c.name.toStdString();
    }
}

// Waits up to ten seconds until the window is active and no other modal widget sits over it, then
// runs five rounds of event processing. A timeout is only recorded; the caller goes on.
void settleOn(QWidget *window)
{
    const bool ready = QTest::qWaitFor(
        [window] {
            QWidget *modal = QApplication::activeModalWidget();
            return window->isActiveWindow() && (!modal || modal == window);
        },
        10000);
    EXPECT_TRUE(ready) << "never active again: " << describe(window) << "; active: "
                       << describe(QApplication::activeWindow());
    // The steps that run queued after the activation, and what they post in turn.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Tells Qt that no window of the program is active, waits up to five seconds until both focus
// window and active window are null, then activates the window again and settles on it, so a check
// can see whether focus came back where it was.
void anotherProgramHoldsTheFocus(QWidget *window)
{
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        nullptr, Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::focusWindow() && !QApplication::activeWindow(); }, 5000))
        << "the program kept the keyboard";
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    window->activateWindow();
    settleOn(window);
}

// The answerer's callback captures this; the destructor deletes the answerer, so the callback
// cannot outlive the sweep.
ContractSweep::ContractSweep() : m_answerer(new ModalAnswerer([this](QWidget *dialog) { answer(dialog); })) {}

ContractSweep::~ContractSweep()
{
    delete m_answerer;
}

// The date question is answered first, even while modal() waits for another dialog. Any other
// dialog goes to the handler set by modal(), or, when none is set, fails the test and is closed.
void ContractSweep::answer(QWidget *dialog)
{
    if (isDateQuestion(dialog)) {
        ++m_dateQuestions;
        answerDateQuestion(dialog, m_dateAnswer);
    } else if (m_onModal) {
        // Where the keyboard was in the window the dialog came from (a button clicked to open it
        // has taken it): it goes back there when the dialog closes.
        m_focusAtDialog = m_window ? m_window->focusWidget() : nullptr;
        // Clearing the handler before calling it means a second dialog opened from inside it is
        // not taken by the same handler, and the handler stays alive here even if modal() replaces
        // it.
        const auto handle = std::exchange(m_onModal, nullptr);
        handle(dialog);
    } else {
        ADD_FAILURE() << "a dialog nobody waited for: " << dialog->windowTitle().toStdString();
        dialog->close();
    }
}

// The handler holds references to locals of this call, hence the reset below. whileShown must
// close the dialog, since the wait needs no modal widget to remain.
void ContractSweep::modal(const std::function<void()> &opening, const std::function<void(QWidget *)> &whileShown)
{
    bool ran = false;
    m_onModal = [&](QWidget *dialog) {
        ran = true;
        whileShown(dialog);
    };
    opening();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, 10000))
        << "the dialog never came, or never closed";
    m_onModal = nullptr;
    // A person acts again only once a window has the keyboard back.
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 10000))
        << "no window has the keyboard after the dialog";
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Runs opening, waits up to ten seconds for the window to become visible, then settles on it.
QWidget *ContractSweep::shown(QWidget *window, const std::function<void()> &opening)
{
    opening();
    EXPECT_TRUE(QTest::qWaitFor([window] { return window->isVisible(); }, 10000)) << describe(window) << " not shown";
    settleOn(window);
    return window;
}

// The number of expectContract calls a sweep makes for the row: a dialog gets three (first
// showing, after another program, later showing); a window gets two plus one per present step,
// otherWindow counting two. Example: child and close set gives 2+1+1 = 4.
int ContractSweep::situationsOf(const WindowRow &row)
{
    if (row.modal)
        return 3;
    return 2 + (row.child ? 1 : 0) + (row.command ? 1 : 0) + (row.otherWindow ? 2 : 0) + (row.close ? 1 : 0);
}

void ContractSweep::sweepWindow(const WindowRow &row)
{
    SCOPED_TRACE(row.name);
    // The first showing answers the date question with Non; the counter difference checks that
    // opening asked it exactly once, or never.
    m_dateAnswer = false;
    int asked = m_dateQuestions;
    QWidget *window = row.open();
    ASSERT_NE(window, nullptr);
    settleOn(window);
    EXPECT_EQ(m_dateQuestions - asked, row.asksTheDate ? 1 : 0) << "date questions";
    ++m_situations;
    expectContract(window, row.focus, nullptr, row.commands, row.pictureButtons,
                   row.asksTheDate ? "first showing, the date question answered Non" : "first showing");

    // left tracks where the keyboard was last left in the window; with no typeInto it is the
    // current focus.
    QWidget *left = row.typeInto.isEmpty() ? QApplication::focusWidget() : findControl(window, row.typeInto);
    ASSERT_NE(left, nullptr) << "no control " << row.typeInto.toStdString();
    left->setFocus(Qt::MouseFocusReason); // the person clicks into it
    if (!row.typed.isEmpty())
        QTest::keyClicks(left, row.typed);
    // Returns the current focus if it is in this window, else the previous left, read at the
    // moment of the call.
    const auto keyboardInWindow = [window, &left] {
        QWidget *f = QApplication::focusWidget();
        return f && f->window() == window ? f : left;
    };
    if (row.child) {
        m_window = window;
        m_focusAtDialog = nullptr;
        row.child(window);
        m_window = nullptr;
        settleOn(window);
        ++m_situations;
        // If opening the dialog moved the keyboard (recorded in answer()), that is where it must
        // come back; otherwise left.
        expectContract(window, focusKept(), m_focusAtDialog ? m_focusAtDialog.data() : left, row.commands,
                       row.pictureButtons, "after one of its own dialogs closed");
        left = keyboardInWindow();
    }
    if (row.command) {
        QWidget *before = QApplication::focusWidget();
        row.command(window);
        settleOn(window);
        ++m_situations;
        expectContract(window, row.afterCommand, before, row.commands, row.pictureButtons,
                       "after one of its commands wrote into the memo");
        bool atEnd = false;
        QWidget *f = QApplication::focusWidget();
        // The caret check applies only when the focus is a plain or rich text edit.
        if (caretOf(f, &atEnd) >= 0) {
            EXPECT_TRUE(atEnd) << "after one of its commands wrote into the memo: the caret of " << describe(f)
                               << " is not at the end of its text, where the typing goes on";
        }
        left = keyboardInWindow();
    }
    anotherProgramHoldsTheFocus(window);
    ++m_situations;
    expectContract(window, focusKept(), left, row.commands, row.pictureButtons,
                   "after another program held the keyboard");
    if (row.otherWindow) {
        // The person comes back from the other program to another window of this one, then to
        // this window: that window keeps its keyboard, and this one runs its steps again.
        QWidget *other = row.otherWindow();
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other, window);
        window->activateWindow();
        settleOn(window);
        // The other window's own focus is read while it is inactive, as the place it must keep.
        QWidget *otherFocus = other->focusWidget();
        anotherProgramHoldsTheFocus(other);
        ++m_situations;
        // For the other window only the focus is checked: no commands, no picture buttons.
        expectContract(other, focusKept(), otherFocus, {}, {},
                       "another program held the keyboard, then another window of the program was activated");
        window->activateWindow();
        settleOn(window);
        ++m_situations;
        expectContract(window, row.focus, left, row.commands, row.pictureButtons,
                       "back from another window of the program, after another program held the keyboard");
        left = keyboardInWindow();
    }
    // Rows without a close step stop after these situations.
    if (!row.close)
        return; // the program's main window: it is shown once

    closed(row, window);
    // Closing it may have moved the keyboard in it (a button clicked, the window's own close step).
    if (QWidget *f = window->focusWidget(); f && f->window() == window)
        left = f;
    // The later showing answers Oui and expects the keyboard where it was left when the window
    // closed.
    m_dateAnswer = true;
    asked = m_dateQuestions;
    window = row.open();
    ASSERT_NE(window, nullptr);
    settleOn(window);
    EXPECT_EQ(m_dateQuestions - asked, row.asksTheDate ? 1 : 0) << "date questions";
    ++m_situations;
    expectContract(window, row.focus, left, row.commands, row.pictureButtons,
                   row.asksTheDate ? "later showing, the date question answered Oui" : "later showing");
    closed(row, window);
}

// Waits up to ten seconds until the window is hidden and some other window is active, then
// processes events five times.
void ContractSweep::closed(const WindowRow &row, QWidget *window)
{
    row.close(window);
    // A person acts again once another window has the keyboard.
    EXPECT_TRUE(QTest::qWaitFor(
        [window] { return !window->isVisible() && QApplication::activeWindow() && QApplication::activeWindow() != window; },
        10000))
        << "not closed, or no window has the keyboard after it";
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Two showings, each through modal(). The first records left and checks the other-program
// situation; as a QPointer, left becomes null if that widget is destroyed, and the later showing
// then falls back to focus.control or any usable control.
void ContractSweep::sweepDialog(const WindowRow &row)
{
    SCOPED_TRACE(row.name);
    QPointer<QWidget> left;
    for (int showing = 0; showing < 2; ++showing) {
        modal([&] { row.open(); },
              [&](QWidget *dialog) {
                  settleOn(dialog);
                  ++m_situations;
                  expectContract(dialog, row.focus, left, row.commands, row.pictureButtons,
                                 showing == 0 ? "first showing" : "later showing");
                  if (showing == 0) {
                      left = row.typeInto.isEmpty() ? QApplication::focusWidget() : findControl(dialog, row.typeInto);
                      if (left) {
                          left->setFocus(Qt::MouseFocusReason);
                          anotherProgramHoldsTheFocus(dialog);
                          ++m_situations;
                          expectContract(dialog, focusKept(), left, row.commands, row.pictureButtons,
                                         "after another program held the keyboard");
                      } else {
                          ADD_FAILURE() << "no control " << row.typeInto.toStdString();
                      }
                  }
                  // Closing here is what lets modal()'s wait end.
                  row.close(dialog);
              });
    }
}

// start runs on the first loop turn, the steps on a later one, inside whatever loop run() enters.
// The real dialogs are installed only while the sweep exists, and the previous ones are restored
// after it is destroyed. A 50 ms timer ends the loop once the steps finished; a ten-minute timer
// ends it regardless.
void runProgram(const std::function<void()> &run, const std::function<void()> &start,
                const std::function<void(ContractSweep &)> &steps)
{
    bool ran = false;
    platform::Dialogs *before = &platform::Dialogs::current();
    QTimer::singleShot(0, qApp, [&] {
        start();
        QTimer::singleShot(0, qApp, [&] {
            platform::QtDialogs real;
            platform::Dialogs::install(&real);
            {
                ContractSweep sweep;
                steps(sweep);
            }
            platform::Dialogs::install(before);
            ran = true;
        });
    });
    // The steps may run before the program's own loop does: it ends once they are done.
    QTimer ending;
    QObject::connect(&ending, &QTimer::timeout, qApp, [&] {
        if (ran)
            QCoreApplication::exit(0);
    });
    ending.start(50);
    QTimer::singleShot(600000, qApp, [] { QCoreApplication::exit(0); }); // never hang
    run();
    EXPECT_TRUE(ran) << "the steps never ran to their end";
}

// The window argument is ignored: Escape goes to whichever widget has the keyboard.
void escape(QWidget *)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// Triggers the action directly, without opening any menu.
void choose(QWidget *window, const QStringList &path)
{
    QAction *item = menuItem(window, path);
    if (!item) {
        ADD_FAILURE() << "no menu item " << path.join(u'>').toStdString();
        return;
    }
    item->trigger();
}

// Looks the button up through findCommand, so a name, text, tooltip or accessible name all work.
void click(QWidget *window, const QString &button)
{
    auto *b = qobject_cast<QAbstractButton *>(findCommand(window, button));
    if (!b) {
        ADD_FAILURE() << "no button " << button.toStdString();
        return;
    }
    QTest::mouseClick(b, Qt::LeftButton);
}

// Both the title and a label must match exactly.
bool isDateQuestion(QWidget *dialog)
{
    if (dialog->windowTitle() != QStringLiteral("Kavio 2006"))
        return false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Date du jour ?"))
            return true;
    return false;
}

// Yes presses Return on the dialog's focus widget, or on the dialog itself when the focus is
// elsewhere; no clicks the push button whose text, without marks, is "Non".
void answerDateQuestion(QWidget *dialog, bool yes)
{
    if (yes) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, Qt::Key_Return);
        return;
    }
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (withoutMarks(b->text()) == QStringLiteral("Non")) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "the date question has no button Non";
}

} // namespace testing_kavio
