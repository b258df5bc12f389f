/*
 * An application-wide event filter notes, for each window or dialog that shows, the window it was
 * opened from, and makes that window active again when it hides. The opener is the window active
 * at the show; when that is none or the window itself, it is the parent's window, and otherwise
 * the last non-modal window activated. The reactivation waits one event-loop turn. It gives way if
 * another visible window became active meanwhile, and it passes the keyboard to a modal dialog
 * shown since, rather than to the opener.
 */
#include "activation.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

// Only top-level windows of plain window or dialog type count; popups, tool windows and tooltips
// pass through untouched.
bool isOrdinaryWindow(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

class ActivationKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate)
            || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!isOrdinaryWindow(w))
            return false;
        if (type == QEvent::WindowActivate) {
            if (!w->isModal())
                m_lastActive = w;
        } else if (type == QEvent::Show) {
            QWidget *from = QApplication::activeWindow();
            if (!from || from == w)
                from = w->parentWidget() ? w->parentWidget()->window() : m_lastActive.data();
            if (from && from != w)
                m_openedFrom.insert(w, from);
        } else {
            // take removes the entry as the window hides, so a window shown again records its
            // opener afresh.
            QPointer<QWidget> from = m_openedFrom.take(w);
            QWidget *active = QApplication::activeWindow();
            if (!from || (active && active != w))
                return false; // another window has the activation: leave it there
            QTimer::singleShot(0, this, [from, closed = QPointer<QWidget>(w)] {
                if (!from || !from->isVisible() || from->isMinimized())
                    return;
                const QWidget *now = QApplication::activeWindow();
                if (now && now->isVisible() && now != closed)
                    return; // something else was activated meanwhile (another dialog, a click)
                // A dialog shown since (the next question) blocks that window: it gets the keyboard.
                QWidget *modal = QApplication::activeModalWidget();
                (modal && modal->isVisible() && modal != closed ? modal : from.data())->activateWindow();
            });
        }
        return false;
    }

private:
    QHash<QWidget *, QPointer<QWidget>> m_openedFrom;
    QPointer<QWidget> m_lastActive;
};

} // namespace

void giveActivationBack()
{
    // Static, so repeated calls install a single filter; it is parented to the application, which
    // deletes it.
    static ActivationKeeper *keeper = nullptr;
    if (keeper || !qApp)
        return;
    keeper = new ActivationKeeper(qApp);
    qApp->installEventFilter(keeper);
}

} // namespace platform
