#pragma once
#include <QList>
#include <QPointer>
#include <QString>

class QEvent;
class QMainWindow;
class QObject;

namespace platform {

// A window that sees the keys typed into its controls before them (through an application event
// filter) must act on each key press once. A press that the focused control leaves travels on to
// the control's parents as the same event, after whatever the window's handler ran: a dialog, a
// scan that lets pending messages through. Inside those nested event loops other presses and
// releases come and go, so neither "the last press seen" nor the event's address alone tells the
// travelling copy from a new press. This remembers each press with the receiver it last reached:
// the same press reaching that receiver's parent is its copy.
class KeyPressOnce {
public:
    // For every key press the filter sees: true when the press is new to the window, false when
    // it is a press already seen travelling on to a parent. Other events: false.
    bool isNew(QObject *receiver, QEvent *event);

private:
    struct Seen {
        const QEvent *event = nullptr;
        QPointer<QObject> receiver; // the last receiver the press reached
        int key = 0;
        int modifiers = 0;
        QString text;
        bool autoRepeat = false;
        quint64 timestamp = 0;
        int loopLevel = 0;
    };
    QList<Seen> m_seen; // the most recent presses, newest last
};

// Alt and the underlined letter of a menu title open that menu, also where a label of the window
// underlines the same letter for the control it names: menus first, as the window's other keys.
void keepMenuMnemonics(QMainWindow *window);

} // namespace platform
