/*
 * Lays out two arrow buttons side by side with no margins: the left one steps the position down
 * and the right one steps it up. setPosition clamps to the bounds, so a click at a bound still
 * emits clicked with the position unchanged.
 */
#include "updown.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace platform {

UpDown::UpDown(QWidget *parent, int minimum, int maximum)
    : QWidget(parent), m_position(minimum), m_min(minimum), m_max(maximum)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::LeftArrow);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::RightArrow);
    row->addWidget(m_down);
    row->addWidget(m_up);
    // At the minimum, this leaves the position where it is and still emits clicked.
    connect(m_down, &QToolButton::clicked, this, [this] {
        setPosition(m_position - 1);
        Q_EMIT clicked();
    });
    connect(m_up, &QToolButton::clicked, this, [this] {
        setPosition(m_position + 1);
        Q_EMIT clicked();
    });
}

void UpDown::setButtonNames(const QString &name)
{
    m_down->setObjectName(name + QStringLiteral("Down"));
    m_up->setObjectName(name + QStringLiteral("Up"));
}

} // namespace platform
