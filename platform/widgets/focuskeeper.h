#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// Keeps the control that had the keyboard when a window lost the activation, and gives it back
// when the window is active again: Qt would give the keyboard to the window's first control, not
// to the memo being typed in. A window may also name the control the keyboard goes to at its next
// activation. Made by the window it watches, which owns it.
class FocusKeeper : public QObject {
public:
    explicit FocusKeeper(QWidget *window);

    void keep(QWidget *control) { m_control = control; }
    QWidget *kept() const { return m_control; }
    // Gives the keyboard to the kept control now, when the window is active and the control, one
    // of the window's, is shown and enabled.
    void giveBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QPointer<QWidget> m_control;
};

} // namespace platform
