#pragma once
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "printjob.h"

namespace agenda::preview {

enum TStretchMode { sm1x1, smFit, smStretch, sm50, sm75, sm125, sm150, sm175, sm200 };
enum TAlignHorizontal { ahLeft, ahCenter, ahRight };
enum TAlignVertical { avTop, avCenter, avBottom };

// Where a picture of a given size lands in an area of the page, in printer pixels (integer
// arithmetic, divisions truncating toward zero). The picture's size is taken at its own resolution
// and brought to the printer's, then scaled by the mode; a picture larger than the area gets a
// negative offset (the area's clipping cuts it).
QRect PlaceBitmap(const TRect &area, const QSize &bitmap, int bitmapDpiX, int bitmapDpiY, int printerDpiX,
                  int printerDpiY, TStretchMode mode, TAlignHorizontal horizontal, TAlignVertical vertical);

// A print job that draws one picture in the page area.
class TCustomBitmapPrintJob : public TCustomPrintJob {
    Q_OBJECT
public:
    using TCustomPrintJob::TCustomPrintJob;

    TStretchMode StretchMode() const { return m_stretchMode; }
    void setStretchMode(TStretchMode mode);
    TAlignVertical AlignVertical() const { return m_alignVertical; }
    void setAlignVertical(TAlignVertical align);
    TAlignHorizontal AlignHorizontal() const { return m_alignHorizontal; }
    void setAlignHorizontal(TAlignHorizontal align);

    const QImage &bitmap() const { return m_bitmap; }
    // The resolution the picture was taken at (pixels per inch).
    int bitmapDpiX() const { return m_bitmapDpiX; }
    int bitmapDpiY() const { return m_bitmapDpiY; }

    void DrawArea(platform::Canvas &canvas, int pageIndex, TRect rect, TDrawArea area, TDrawTarget target) override;
    // Fills the picture; each kind of bitmap job supplies its own.
    virtual void FillBitmap(QImage &bitmap) = 0;
    // The picture turns white; it keeps its size.
    void ClearBitmap();
    // Takes the picture again and redraws the previews.
    void RefreshSnapshot();

protected:
    void DrawBitmap(platform::Canvas &canvas, const TRect &rect, const QImage &bitmap, TStretchMode mode,
                    TAlignHorizontal horizontal, TAlignVertical vertical, TDrawTarget target);
    void setBitmapDpi(int x, int y)
    {
        m_bitmapDpiX = x;
        m_bitmapDpiY = y;
    }

private:
    QImage m_bitmap;
    int m_bitmapDpiX = 96, m_bitmapDpiY = 96;
    TStretchMode m_stretchMode = sm1x1;
    TAlignVertical m_alignVertical = avTop;
    TAlignHorizontal m_alignHorizontal = ahLeft;
};

// A bitmap job whose picture is a snapshot of a control, rendered from the control itself (nothing
// of another window can appear in it).
class TCustomControlPrintJob : public TCustomBitmapPrintJob {
    Q_OBJECT
public:
    using TCustomBitmapPrintJob::TCustomBitmapPrintJob;

    QWidget *Control() const { return m_control; }
    void setControl(QWidget *control);
    bool EntireWindow() const { return m_entireWindow; }
    void setEntireWindow(bool on);

    void Loaded() override;
    void FillBitmap(QImage &bitmap) override;

private:
    QPointer<QWidget> m_control;
    QMetaObject::Connection m_controlGone;
    bool m_entireWindow = false;
};

class TControlPrintJob : public TCustomControlPrintJob {
    Q_OBJECT
public:
    using TCustomControlPrintJob::TCustomControlPrintJob;
};

} // namespace agenda::preview
