#pragma once
#include <QWidget>

class QToolButton;

namespace platform {

// A horizontal up-down: two arrow buttons that move a position between a
// minimum and a maximum; each click reports the new position (also when it stays at a bound).
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr, int minimum = 0, int maximum = 2);
    int position() const { return m_position; }
    void setPosition(int p) { m_position = qBound(m_min, p, m_max); }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }
    // Names the two buttons after the control ("<name>Down", "<name>Up").
    void setButtonNames(const QString &name);
Q_SIGNALS:
    void clicked();

private:
    int m_position = 0;
    int m_min = 0;
    int m_max = 2;
    QToolButton *m_down;
    QToolButton *m_up;
};

} // namespace platform
