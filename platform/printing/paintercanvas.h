#pragma once
#include <QPainter>

#include "canvas.h"

class QPaintDevice;

namespace platform {

// Draws with QPainter on a device: the printer, a PDF writer, or a picture that records the drawing
// (a paged device takes new pages).
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPaintDevice *device, int resolution, const QSize &pageSize);
    ~PainterCanvas() override;

    bool isActive() const { return m_painter.isActive(); }
    void end();

    void textOut(int x, int y, const QString &text) override;
    void rectangle(const QRect &rect) override;
    void drawImage(const QRect &target, const QImage &image) override;
    void fillRect(const QRect &rect, const QColor &color) override;
    void newPage() override;
    void setClipRect(const QRect &rect) override;
    void clearClip() override;
    void setOrigin(const QPoint &origin) override;
    int textWidth(const QString &text) const override;
    int textHeight(const QString &text) const override;

protected:
    void drawLine(const QPoint &from, const QPoint &to) override;

private:
    void applyPen();
    QPaintDevice *m_device;
    QPainter m_painter;
};

} // namespace platform
