/*
 * Detects the first time a window's application filter sees a key press, as opposed to the same
 * press travelling on to a parent, and lets a menu title's mnemonic win over a label's in a main
 * window. isNew keeps a short list of presses, newest last. Each entry holds the receiver the
 * press last reached and the event loop level it was seen at. A press is matched by its address,
 * its key data and the parent of that receiver. MenuMnemonics, installed on the whole application
 * by keepMenuMnemonics, catches shortcut events for the window's controls and opens the matching
 * menu instead.
 */
#include "keypreview.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QThread>
#include <QWidget>

namespace platform {

namespace {
// When the list grows past this size, the oldest entry is dropped from the front.
constexpr int kRemembered = 64; // far more than presses delivered inside one another

// Nesting depth of the current thread's event loops: a dialog's exec raises it by one while it
// runs.
int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}
} // namespace

bool KeyPressOnce::isNew(QObject *receiver, QEvent *event)
{
    // Anything but a key press, or a press with no receiver, leaves the list untouched.
    if (event->type() != QEvent::KeyPress || !receiver)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    auto *widget = receiver->isWidgetType() ? static_cast<QWidget *>(receiver) : nullptr;
    // A press delivered inside an event loop that has ended since travels no more.
    const int level = loopLevel();
    // An entry recorded at a deeper loop level than now can no longer match. Dropping it keeps a
    // later press that reuses the same address from being taken for its copy.
    m_seen.removeIf([level](const Seen &s) { return s.loopLevel > level; });
    // The search runs newest first, so removing entry i does not shift the entries still to be
    // visited.
    for (int i = int(m_seen.size()) - 1; i >= 0; --i) {
        Seen &s = m_seen[i];
        if (s.event != event)
            continue;
        const auto *last = qobject_cast<QWidget *>(s.receiver.data());
        // A copy is the same event reaching the parent of the widget it last reached, with the
        // same key, modifiers, text, repeat flag, timestamp and loop level. For example, a press
        // on a line edit inside a group box is a copy when it next reaches the group box.
        const bool copy = widget && last && last->parentWidget() == widget && s.key == key->key()
                          && s.modifiers == int(key->modifiers()) && s.text == key->text()
                          && s.autoRepeat == key->isAutoRepeat() && s.timestamp == key->timestamp()
                          && s.loopLevel == level;
        if (copy) {
            // The entry moves up to the new receiver, so the next parent in turn can match it.
            s.receiver = receiver;
            if (widget->isWindow())
                m_seen.removeAt(i); // it travels no further
            return false;
        }
        m_seen.removeAt(i); // an earlier press at the same address, long gone
    }
    // No live entry matched, so the press is new and is recorded at the end.
    Seen s;
    s.event = event;
    s.receiver = receiver;
    s.key = key->key();
    s.modifiers = int(key->modifiers());
    s.text = key->text();
    s.autoRepeat = key->isAutoRepeat();
    s.timestamp = key->timestamp();
    s.loopLevel = level;
    m_seen.append(s);
    if (m_seen.size() > kRemembered)
        m_seen.removeFirst();
    return true;
}

namespace {

// An application-wide filter that gives a menu title's Alt-letter precedence over the same letter
// underlined by a label of the window.
class MenuMnemonics : public QObject {
public:
    explicit MenuMnemonics(QMainWindow *window) : QObject(window), m_window(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only shortcut events sent to widgets are examined; every other event passes on
        // untouched.
        if (event->type() != QEvent::Shortcut || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QMenuBar *bar = m_window->menuBar();
        // Shortcuts for the menu bar itself, for its menus, or for widgets of other windows are
        // left to Qt.
        if (widget == bar || bar->isAncestorOf(widget) || widget->window() != m_window)
            return false;
        const QKeySequence key = static_cast<QShortcutEvent *>(event)->key();
        for (QAction *menu : bar->actions()) {
            if (menu->isVisible() && menu->isEnabled() && !menu->text().isEmpty()
                && QKeySequence::mnemonic(menu->text()) == key) {
                bar->setActiveAction(menu);
                return true;
            }
        }
        return false;
    }

private:
    QMainWindow *m_window;
};

} // namespace

// The filter is parented to the window, so it is destroyed with the window, and Qt then drops it
// from the application.
void keepMenuMnemonics(QMainWindow *window)
{
    qApp->installEventFilter(new MenuMnemonics(window));
}

} // namespace platform
