/*
 * Draws a round lamp with a radial gradient running from light to dark, bright green when on and
 * dull grey-green when off. A lamp of type Out flips itself on each click. setOn repaints and
 * emits changed only when the state really changes.
 */
#include "ledlamp.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

namespace platform {

LedLamp::LedLamp(Type type, QWidget *parent) : QWidget(parent), m_type(type)
{
    // The widget is fixed at its 16 by 16 size hint.
    setFixedSize(sizeHint());
}

void LedLamp::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
    Q_EMIT changed(on);
}

void LedLamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5-pixel inset keeps the antialiased 1-pixel outline inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The focus sits up and to the left by a fifth of the size, giving an off-centre highlight;
    // the radius is 0.7 of the width.
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.7);
    if (m_on) {
        g.setColorAt(0, QColor(190, 255, 190));
        g.setColorAt(1, QColor(0, 170, 0));
    } else {
        g.setColorAt(0, QColor(120, 140, 120));
        g.setColorAt(1, QColor(20, 50, 20));
    }
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(g);
    p.drawEllipse(r);
}

void LedLamp::mousePressEvent(QMouseEvent *event)
{
    // The click is accepted for both types, so it never goes on to the parent.
    event->accept();
    if (m_type == Type::Out)
        setOn(!m_on);
}

} // namespace platform
