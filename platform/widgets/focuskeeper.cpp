/*
 * Watches one window's activation through an event filter. Losing activation stores the window's
 * focused control, and regaining it gives that control the keyboard back. keep() can name another
 * control in between, and the QPointer clears itself if that control is deleted.
 */
#include "focuskeeper.h"

#include <QEvent>
#include <QWidget>

namespace platform {

FocusKeeper::FocusKeeper(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void FocusKeeper::giveBack()
{
    QWidget *w = m_control;
    if (w && m_window->isActiveWindow() && w != m_window->focusWidget() && m_window->isAncestorOf(w)
        && w->isVisibleTo(m_window) && w->isEnabled())
        w->setFocus(Qt::ActiveWindowFocusReason);
}

bool FocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowDeactivate) {
            if (QWidget *w = m_window->focusWidget(); w && m_window->isAncestorOf(w))
                m_control = w;
        } else if (event->type() == QEvent::WindowActivate) {
            giveBack();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
