/*
 * Carries out canvas drawing with one QPainter, opened on the device at construction and closed by
 * end() or destruction. Pen and font are set from the base canvas state inside the calls that use
 * them.
 */
#include "paintercanvas.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

namespace platform {

PainterCanvas::PainterCanvas(QPaintDevice *device, int resolution, const QSize &pageSize)
    : Canvas(resolution, pageSize), m_device(device)
{
    m_painter.begin(device);
}

PainterCanvas::~PainterCanvas()
{
    end();
}

void PainterCanvas::end()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PainterCanvas::applyPen()
{
    m_painter.setPen(QPen(font().color, penWidth()));
}

void PainterCanvas::textOut(int x, int y, const QString &text)
{
    const QFont f = qfont();
    m_painter.setFont(f);
    m_painter.setPen(font().color);
    const QFontMetrics fm(f, m_device);
    // The canvas places text by its top-left corner while QPainter takes the baseline, so the
    // font's ascent is added to y.
    m_painter.drawText(QPoint(x, y + fm.ascent()), text);
}

void PainterCanvas::rectangle(const QRect &rect)
{
    m_painter.setPen(QPen(Qt::black, penWidth()));
    m_painter.setBrush(Qt::NoBrush);
    // A QRect outline is drawn one pixel wider and taller, so shrinking it keeps the frame inside
    // rect.
    m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void PainterCanvas::drawImage(const QRect &target, const QImage &image)
{
    m_painter.drawImage(target, image);
}

void PainterCanvas::fillRect(const QRect &rect, const QColor &color)
{
    m_painter.fillRect(rect, color);
}

void PainterCanvas::newPage()
{
    if (auto *paged = dynamic_cast<QPagedPaintDevice *>(m_device))
        paged->newPage();
}

void PainterCanvas::setClipRect(const QRect &rect)
{
    // Nested clips narrow: a second rectangle intersects with the current clip rather than
    // replacing it.
    m_painter.setClipRect(rect, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterCanvas::clearClip()
{
    m_painter.setClipping(false);
}

void PainterCanvas::setOrigin(const QPoint &origin)
{
    // Only the difference is translated: origin (10,0) followed by (30,0) moves the painter by 20.
    m_painter.translate(origin - this->origin());
    Canvas::setOrigin(origin);
}

int PainterCanvas::textWidth(const QString &text) const
{
    return QFontMetrics(qfont(), m_device).horizontalAdvance(text);
}

int PainterCanvas::textHeight(const QString &text) const
{
    Q_UNUSED(text);
    return QFontMetrics(qfont(), m_device).height();
}

void PainterCanvas::drawLine(const QPoint &from, const QPoint &to)
{
    m_painter.setPen(QPen(Qt::black, penWidth()));
    m_painter.drawLine(from, to);
}

} // namespace platform
