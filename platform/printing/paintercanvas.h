#pragma once
#include <QPainter>

#include "canvas.h"

class QPagedPaintDevice;

namespace platform {

// Draws with QPainter on a paged device (the printer, or a PDF writer).
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPagedPaintDevice *device, int resolution, const QSize &pageSize);
    ~PainterCanvas() override;

    bool isActive() const { return m_painter.isActive(); }
    void end();

    void textOut(int x, int y, const QString &text) override;
    void rectangle(const QRect &rect) override;
    void drawImage(const QRect &target, const QImage &image) override;
    void newPage() override;
    int textWidth(const QString &text) const override;
    int textHeight(const QString &text) const override;

protected:
    void drawLine(const QPoint &from, const QPoint &to) override;

private:
    void applyPen();
    QPagedPaintDevice *m_device;
    QPainter m_painter;
};

} // namespace platform
