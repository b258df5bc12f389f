/*
 * Draws lines from the kept pen position and builds a device-sized Qt font from the canvas font.
 */
#include "canvas.h"

namespace platform {

void Canvas::lineTo(int x, int y)
{
    const QPoint to(x, y);
    drawLine(m_penPos, to);
    m_penPos = to;
}

int Canvas::pixelSize(int points, int resolution)
{
    // points × resolution / 72, rounded half away from zero.
    const qint64 p = qint64(points) * resolution;
    // At 300 dpi, 10 points give 3000; (3000 + 36) / 72 = 42 pixels, so 41.67 rounds up.
    return int(p >= 0 ? (p + 36) / 72 : (p - 36) / 72);
}

QFont Canvas::qfont() const
{
    QFont f(m_font.name);
    f.setPixelSize(qMax(1, pixelSize(m_font.size, m_resolution)));
    f.setBold(m_font.style & fsBold);
    f.setItalic(m_font.style & fsItalic);
    f.setUnderline(m_font.style & fsUnderline);
    f.setStrikeOut(m_font.style & fsStrikeOut);
    return f;
}

} // namespace platform
