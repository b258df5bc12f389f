/*
 * One application-wide event filter gives each button that has no text but has a tooltip an
 * accessible name, taken from that tooltip. The check runs on polish, on show and on every tooltip
 * change.
 */
#include "controlnames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

namespace platform {

namespace {

class HintNames : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ToolTipChange && type != QEvent::Polish && type != QEvent::Show)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // The property marks names set here, so a later tooltip change renames the button, while a
        // name given elsewhere is never replaced.
        if (button && button->text().isEmpty() && !button->toolTip().isEmpty()
            && (button->accessibleName().isEmpty() || button->property(kNamed).toBool())) {
            button->setAccessibleName(button->toolTip());
            button->setProperty(kNamed, true); // follows later hints
        }
        return false;
    }

private:
    static constexpr const char *kNamed = "_kavio_named_by_hint";
};

} // namespace

void nameControlsByTheirHints()
{
    static HintNames *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new HintNames(qApp);
    qApp->installEventFilter(filter);
}

} // namespace platform
