/*
 * Draws the agenda's pictures in code with QPainter instead of loading files. A shared helper
 * paints a desk-calendar leaf (white page, red top band, a grid of days, two binding rings), and
 * both the splash and the progress background reuse it. Each public function makes its own pixmap,
 * sized as asked (the close picture is always 24 by 24), paints it whole and returns it. Nothing
 * is cached, so each call draws again.
 */
#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace agenda {

namespace {
// A page of a desk calendar with its two rings.
void drawCalendarLeaf(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(60, 60, 90), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 6, 6);
    // The red band takes the top quarter of the leaf; the grid lines below are measured from its
    // bottom edge.
    QRectF band(r.left(), r.top(), r.width(), r.height() * 0.25);
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(band, 6, 6);
    p.setPen(QPen(QColor(120, 120, 140), 1));
    const int rows = 4, cols = 5;
    for (int i = 1; i < rows; ++i) {
        // Three lines split the part below the band into four equal rows, e.g. a 100 px high area
        // gives lines every 25 px.
        const double y = band.bottom() + (r.bottom() - band.bottom()) * i / rows;
        p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
    }
    for (int j = 1; j < cols; ++j) {
        // Four vertical lines cut the full leaf width into five columns, inset 4 px from the band
        // and the bottom.
        const double x = r.left() + r.width() * j / cols;
        p.drawLine(QPointF(x, band.bottom() + 4), QPointF(x, r.bottom() - 4));
    }
    p.setBrush(QColor(90, 90, 110));
    p.setPen(Qt::NoPen);
    // The ring radius follows the leaf width but never drops below 4 px; a 165 px wide leaf gives
    // about 11.8.
    const double ring = qMax(4.0, r.width() / 14);
    // Rings are centred on the top edge, so half of each sticks out above the page like a binding.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top()), ring, ring);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.7, r.top()), ring, ring);
}
} // namespace

QPixmap splashPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(20, 60, 130));
    g.setColorAt(1, QColor(120, 170, 230));
    p.fillRect(pm.rect(), g);
    // The leaf sits in the upper middle: half the width and 42% of the height, e.g. at (82.5,
    // 56.7) with size 165 by 132.3 for the 330 by 315 splash.
    const QRectF leaf(size.width() * 0.25, size.height() * 0.18, size.width() * 0.5, size.height() * 0.42);
    drawCalendarLeaf(p, leaf);
    QFont f(QStringLiteral("Liberation Serif"));
    // Integer division sets the title's pixel size, e.g. 315 / 8 = 39 px for the splash.
    f.setPixelSize(size.height() / 8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, size.height() * 0.64, size.width(), size.height() * 0.18), Qt::AlignCenter,
               QStringLiteral("Agenda"));
    f.setPixelSize(size.height() / 22);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(0, size.height() * 0.82, size.width(), size.height() * 0.1), Qt::AlignCenter,
               QStringLiteral("Cabinet d'ophtalmologie"));
    return pm;
}

QPixmap pageDecoration(const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A thin spine of rings between the morning and the afternoon columns.
    p.setPen(QPen(QColor(170, 170, 190), 1));
    const double cx = size.width() / 2.0;
    p.drawLine(QPointF(cx, 4), QPointF(cx, size.height() - 4));
    p.setBrush(QColor(210, 215, 235));
    // Rings every 22 px from y = 14, stopping before the last 8 px, sit on the centre line between
    // the two columns.
    for (int y = 14; y < size.height() - 8; y += 22)
        p.drawEllipse(QPointF(cx, y), 5, 5);
    return pm;
}

QPixmap progressBackground(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(225, 235, 250));
    g.setColorAt(1, QColor(170, 195, 235));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // The small leaf is anchored 70 px from the right edge, so it stays at the right whatever the
    // panel's width.
    drawCalendarLeaf(p, QRectF(size.width() - 70, 14, 50, 46));
    return pm;
}

QPixmap closePicture()
{
    QPixmap pm(24, 24);
    // The corners round the red square stay transparent because the pixmap is cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 30, 30));
    p.drawRoundedRect(QRectF(2, 2, 20, 20), 4, 4);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
    return pm;
}

} // namespace agenda
