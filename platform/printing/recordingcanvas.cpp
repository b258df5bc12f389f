/*
 * Records each drawing call as a CanvasItem appended to items instead of painting it. Every
 * position is shifted by the canvas origin, so the recorded coordinates are device coordinates.
 * Every item gets the clip in force through add. Widths and heights are measured with QFontMetrics
 * on the canvas's Qt font.
 */
#include "recordingcanvas.h"

#include <QFontMetrics>
#include <QStringList>

namespace platform {

QStringList RecordingCanvas::texts() const
{
    QStringList out;
    for (const CanvasItem &item : items)
        if (item.kind == CanvasItem::Text)
            out << item.text;
    return out;
}

CanvasItem &RecordingCanvas::add(CanvasItem::Kind kind)
{
    CanvasItem item;
    item.kind = kind;
    item.clip = m_clip;
    items << item;
    // The caller fills the returned item at once, before any further add, since a later append may
    // move the list's storage.
    return items.last();
}

void RecordingCanvas::textOut(int x, int y, const QString &text)
{
    CanvasItem &item = add(CanvasItem::Text);
    // Coordinates are given relative to the origin and stored absolute; rectangles and lines below
    // are shifted the same way.
    item.at = QPoint(x, y) + origin();
    item.text = text;
    item.font = font();
}

void RecordingCanvas::rectangle(const QRect &rect)
{
    CanvasItem &item = add(CanvasItem::Rectangle);
    item.rect = rect.translated(origin());
    item.penWidth = penWidth();
}

void RecordingCanvas::drawImage(const QRect &target, const QImage &)
{
    add(CanvasItem::Image).rect = target.translated(origin());
}

void RecordingCanvas::fillRect(const QRect &rect, const QColor &color)
{
    CanvasItem &item = add(CanvasItem::Fill);
    item.rect = rect.translated(origin());
    item.color = color;
}

void RecordingCanvas::newPage()
{
    add(CanvasItem::NewPage);
}

void RecordingCanvas::setClipRect(const QRect &rect)
{
    const QRect r = rect.translated(origin());
    // Clips nest: a null clip means none, so the first rectangle is taken as it is, and each later
    // one narrows the clip in force by intersection.
    m_clip = m_clip.isNull() ? r : m_clip.intersected(r);
}

int RecordingCanvas::textWidth(const QString &text) const
{
    return QFontMetrics(qfont()).horizontalAdvance(text);
}

int RecordingCanvas::textHeight(const QString &) const
{
    return QFontMetrics(qfont()).height();
}

void RecordingCanvas::drawLine(const QPoint &from, const QPoint &to)
{
    CanvasItem &item = add(CanvasItem::Line);
    item.at = from + origin();
    item.to = to + origin();
    item.penWidth = penWidth();
}

} // namespace platform
