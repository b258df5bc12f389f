#pragma once
#include "canvas.h"

namespace platform {

// One thing drawn on a recording canvas, in device coordinates.
struct CanvasItem {
    enum Kind { Text, Line, Rectangle, Image, Fill, NewPage };
    Kind kind = Text;
    QPoint at;        // text: top-left corner; line: start
    QPoint to;        // line: end
    QRect rect;       // rectangle, image
    QString text;
    CanvasFont font;  // text: the font in force
    int penWidth = 1; // line, rectangle
    QColor color;     // fill
    QRect clip;       // the clipping in force (empty: none)
};

// The tests' canvas: records every text, font, line and picture instead of drawing. Text is
// measured with the same fonts the printer would use.
class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(int resolution, const QSize &pageSize) : Canvas(resolution, pageSize) {}

    QList<CanvasItem> items;
    QStringList texts() const; // every text, in order

    void textOut(int x, int y, const QString &text) override;
    void rectangle(const QRect &rect) override;
    void drawImage(const QRect &target, const QImage &image) override;
    void fillRect(const QRect &rect, const QColor &color) override;
    void newPage() override;
    void setClipRect(const QRect &rect) override;
    void clearClip() override { m_clip = QRect(); }
    int textWidth(const QString &text) const override;
    int textHeight(const QString &text) const override;

protected:
    void drawLine(const QPoint &from, const QPoint &to) override;

private:
    CanvasItem &add(CanvasItem::Kind kind);
    QRect m_clip;
};

} // namespace platform
