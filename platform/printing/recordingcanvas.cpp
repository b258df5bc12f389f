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

void RecordingCanvas::textOut(int x, int y, const QString &text)
{
    CanvasItem item;
    item.kind = CanvasItem::Text;
    item.at = QPoint(x, y);
    item.text = text;
    item.font = font();
    items << item;
}

void RecordingCanvas::rectangle(const QRect &rect)
{
    CanvasItem item;
    item.kind = CanvasItem::Rectangle;
    item.rect = rect;
    item.penWidth = penWidth();
    items << item;
}

void RecordingCanvas::drawImage(const QRect &target, const QImage &)
{
    CanvasItem item;
    item.kind = CanvasItem::Image;
    item.rect = target;
    items << item;
}

void RecordingCanvas::newPage()
{
    CanvasItem item;
    item.kind = CanvasItem::NewPage;
    items << item;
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
    CanvasItem item;
    item.kind = CanvasItem::Line;
    item.at = from;
    item.to = to;
    item.penWidth = penWidth();
    items << item;
}

} // namespace platform
