/*
 * Puts one picture on the printed or previewed page. PlaceBitmap works out the picture's rectangle
 * in printer pixels from its stretch mode and alignment. The bitmap job clips drawing to the page
 * area and draws its stored image there, while other areas go to the base job. The control job
 * fills that image by rendering a widget into it and storing the widget's DPI. Each setter, and
 * each change of control, takes the snapshot again or asks the previews to redraw.
 */
#include "bitmapjob.h"

#include <QPainter>

#include "platform/printing/canvas.h"

namespace agenda::preview {

QRect PlaceBitmap(const TRect &area, const QSize &bitmap, int bitmapDpiX, int bitmapDpiY, int printerDpiX,
                  int printerDpiY, TStretchMode mode, TAlignHorizontal horizontal, TAlignVertical vertical)
{
    const int L = area.Left, T = area.Top, R = area.Right, B = area.Bottom;
    const qint64 bw = bitmap.width(), bh = bitmap.height();
    // An empty picture yields an empty rectangle, and this check also keeps the divisions below
    // from dividing by zero.
    if (bw <= 0 || bh <= 0)
        return {};
    qint64 w = 0, h = 0;
    switch (mode) {
    case smStretch:
        // Stretch fills the whole area and ignores alignment.
        return area.toQRect();
    case smFit:
        // Fit tries full width first, then falls back to full height if too tall: a 100 by 100
        // picture in a 1000 by 500 area gives h = 1000 > 500, so w = 500 and h = 500.
        w = R - L;
        h = bh * (R - L) / bw;
        if (B - T < h) {
            w = bw * (B - T) / bh;
            h = B - T;
        }
        break;
    default: {
        // Natural size in printer pixels: a 192 px wide picture at 96 DPI on a 300 DPI printer
        // gives 600; a zero DPI gives size 0.
        const qint64 w1 = bitmapDpiX > 0 ? bw * printerDpiX / bitmapDpiX : 0;
        const qint64 h1 = bitmapDpiY > 0 ? bh * printerDpiY / bitmapDpiY : 0;
        struct Ratio {
            int num, den;
        };
        // sm1x1 and any mode not listed keep the natural size.
        Ratio r{1, 1};
        switch (mode) {
        case sm50: r = {1, 2}; break;
        case sm75: r = {2, 3}; break; // two thirds
        case sm125: r = {5, 4}; break;
        case sm150: r = {3, 2}; break;
        case sm175: r = {7, 4}; break;
        case sm200: r = {2, 1}; break;
        default: break;
        }
        // Multiplying before dividing keeps integer precision, e.g. sm75 on 600 gives 2 * 600 / 3
        // = 400.
        w = r.num * w1 / r.den;
        h = r.num * h1 / r.den;
    }
    }
    qint64 x = L, y = T;
    // Centring splits the leftover space: area 0 to 1000 with w = 400 gives x = 300.
    if (horizontal == ahCenter)
        x = L + (R - L - w) / 2;
    else if (horizontal == ahRight)
        x = R - w;
    if (vertical == avCenter)
        y = T + (B - T - h) / 2;
    else if (vertical == avBottom)
        y = B - h;
    return QRect(int(x), int(y), int(w), int(h));
}

// Each generated setter stores the value and calls Refresh so the previews show the new placement.
#define KAVIO_BITMAP_SETTER(name, member, type)                                                                 \
    void TCustomBitmapPrintJob::set##name(type value)                                                           \
    {                                                                                                          \
        member = value;                                                                                        \
        Refresh();                                                                                             \
    }
KAVIO_BITMAP_SETTER(StretchMode, m_stretchMode, TStretchMode)
KAVIO_BITMAP_SETTER(AlignVertical, m_alignVertical, TAlignVertical)
KAVIO_BITMAP_SETTER(AlignHorizontal, m_alignHorizontal, TAlignHorizontal)
#undef KAVIO_BITMAP_SETTER

void TCustomBitmapPrintJob::DrawArea(platform::Canvas &canvas, int pageIndex, TRect rect, TDrawArea area,
                                     TDrawTarget target)
{
    // Only the page area holds the picture; headers and other areas are drawn by the base job.
    if (area != daPage) {
        TCustomPrintJob::DrawArea(canvas, pageIndex, rect, area, target);
        return;
    }
    canvas.setClipRect(rect.toQRect());
    // The clip is cleared both after a normal draw and before an exception is passed on, so a
    // failure never leaves the canvas clipped.
    try {
        DrawBitmap(canvas, rect, m_bitmap, m_stretchMode, m_alignHorizontal, m_alignVertical, target);
    } catch (...) {
        canvas.clearClip();
        throw;
    }
    canvas.clearClip();
}

void TCustomBitmapPrintJob::DrawBitmap(platform::Canvas &canvas, const TRect &rect, const QImage &bitmap,
                                       TStretchMode mode, TAlignHorizontal horizontal, TAlignVertical vertical,
                                       TDrawTarget)
{
    // A null or zero-sized image draws nothing.
    if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0)
        return;
    // The stored snapshot DPI is used whichever image is passed in.
    const QRect target = PlaceBitmap(rect, bitmap.size(), m_bitmapDpiX, m_bitmapDpiY, PrinterResolutionX(),
                                     PrinterResolutionY(), mode, horizontal, vertical);
    canvas.drawImage(target, bitmap);
}

void TCustomBitmapPrintJob::ClearBitmap()
{
    m_bitmap.fill(Qt::white);
}

void TCustomBitmapPrintJob::RefreshSnapshot()
{
    // The picture is taken again before Refresh, so previews redraw from the new snapshot.
    FillBitmap(m_bitmap);
    Refresh();
}

// ---------------------------------------------------------------- control snapshot

void TCustomControlPrintJob::setControl(QWidget *control)
{
    // Dropping the old connection stops a previous control's destruction from clearing the new
    // snapshot.
    disconnect(m_controlGone);
    m_control = control;
    if (control) {
        // A control that goes away leaves a white picture.
        m_controlGone = connect(control, &QObject::destroyed, this, [this] {
            // The QPointer is already null once the control is gone; clearing it here as well
            // makes FillBitmap take the white path.
            m_control = nullptr;
            RefreshSnapshot();
        });
    }
    // The snapshot is taken at once, also when the control is set to null.
    RefreshSnapshot();
}

void TCustomControlPrintJob::setEntireWindow(bool on)
{
    m_entireWindow = on;
    RefreshSnapshot();
}

void TCustomControlPrintJob::Loaded()
{
    TCustomBitmapPrintJob::Loaded();
    // A snapshot taken again after loading reflects the loaded control and window setting.
    RefreshSnapshot();
}

void TCustomControlPrintJob::FillBitmap(QImage &bitmap)
{
    if (!m_control) {
        ClearBitmap();
        return;
    }
    QWidget *c = m_control;
    // The frame size is used only for a top-level window with EntireWindow on; otherwise the
    // widget's own size.
    const QSize size = m_entireWindow && c->isWindow() ? c->frameGeometry().size() : c->size();
    // The control draws itself into the picture: what covers it on the screen does not show.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        c->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    bitmap = image;
    // Storing the control's logical DPI makes PlaceBitmap turn screen pixels into printer pixels
    // at true size.
    setBitmapDpi(c->logicalDpiX(), c->logicalDpiY());
}

} // namespace agenda::preview
