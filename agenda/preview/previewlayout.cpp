/*
 * Computes where the preview's page panel stands and how far the scroll box scrolls, without
 * touching any widget. ScrollModel works out which bars show and the client size they leave.
 * LayoutPage sets the model's ranges for the view mode, places the panel, clamps the scroll
 * positions to the new ranges and derives the scale it shows. The other helpers map the printable
 * area into the panel, step the zoom and turn a scale to and from text.
 */
#include "previewlayout.h"

#include <algorithm>

#include "platform/store/rounding.h"

namespace agenda::preview {

using platform::roundToInt;

// ---------------------------------------------------------------- scroll model

namespace {
// Each bar narrows the client size, which can make the other bar necessary.
void barsShown(const ScrollModel &m, bool *h, bool *v)
{
    // Example with a 200 × 200 frame, no border, 16-wide bars, hRange 190 and vRange 250: at first
    // only the vertical bar shows, but it leaves 184 across, so the horizontal bar shows too.
    const int W = m.outer.width() - 2 * m.border, H = m.outer.height() - 2 * m.border;
    bool hv = m.hRange > W, vv = m.vRange > H;
    for (int i = 0; i < 2; ++i) {
        hv = m.hRange > W - (vv ? m.barWidth : 0);
        vv = m.vRange > H - (hv ? m.barWidth : 0);
    }
    *h = hv;
    *v = vv;
}
} // namespace

bool ScrollModel::vVisible() const
{
    bool h, v;
    barsShown(*this, &h, &v);
    return v;
}

bool ScrollModel::hVisible() const
{
    bool h, v;
    barsShown(*this, &h, &v);
    return h;
}

QSize ScrollModel::clientSize() const
{
    const int w = outer.width() - 2 * border - (vVisible() ? barWidth : 0);
    const int h = outer.height() - 2 * border - (hVisible() ? barWidth : 0);
    return QSize(std::max(0, w), std::max(0, h));
}

int ScrollModel::hMax() const
{
    return std::max(0, hRange - clientSize().width());
}

int ScrollModel::vMax() const
{
    return std::max(0, vRange - clientSize().height());
}

void ScrollModel::setHPos(int pos)
{
    hPos = std::clamp(pos, 0, hMax());
}

void ScrollModel::setVPos(int pos)
{
    vPos = std::clamp(pos, 0, vMax());
}

void ScrollModel::clamp()
{
    setHPos(hPos);
    setVPos(vPos);
}

// ---------------------------------------------------------------- layout

PanelLayout LayoutPage(TViewMode mode, int viewScale, int S, double PW, double PH, int resX, int screenDpi,
                       ScrollModel &scroll)
{
    PanelLayout out;
    if (PW <= 0 || PH <= 0) {
        scroll.hRange = scroll.vRange = scroll.hPos = scroll.vPos = 0;
        return out;
    }
    out.visible = true;
    int left = 0, top = 0, width = 0, height = 0;
    // The height that keeps the page's proportions inside the shadow S and the 2-pixel frame, with
    // both then added back.
    auto heightFor = [&](int w) { return roundToInt(std::max(0, w - S - 2) * PH / PW) + S + 2; };
    switch (mode) {
    case vmWholePage: {
        // The ranges are cleared before clientSize, so no bars are counted and the page fits the
        // whole client area.
        scroll.hRange = scroll.vRange = scroll.hPos = scroll.vPos = 0;
        const QSize client = scroll.clientSize();
        const int CW = client.width(), CH = client.height();
        height = std::max(0, CH - 16 - S);
        // Example with a 400 × 300 client, S 8 and a 210 × 297 page: height 276, width round(266 ×
        // 210 / 297) + 10 = 198, which fits in 384, so left 101 and top 12.
        width = roundToInt(std::max(0, height - S - 2) * PW / PH) + S + 2;
        if (CW - 16 < width) {
            width = std::max(0, CW - 16);
            height = roundToInt(width * PH / PW);
        }
        left = (CW - width) / 2;
        top = (CH - height) / 2;
        break;
    }
    case vmPageWidth:
        left = top = 8;
        // The vertical bar's width is kept free whether or not the bar shows; only vertical
        // scrolling is possible.
        width = std::max(0, scroll.outer.width() - 20 - scroll.barWidth);
        height = heightFor(width);
        scroll.vRange = height + 16;
        scroll.hRange = 0;
        break;
    case vmCustom:
        scroll.hPos = scroll.vPos = 0;
        // PW is read as units of resX per inch: PW 4960, resX 600, scale 100 and 96 dpi give
        // round(793.6) + 2 = 796 pixels.
        width = resX > 0 ? roundToInt(PW * viewScale * screenDpi / resX / 100) + 2 : 2;
        height = heightFor(width);
        scroll.hRange = width + 16;
        left = scroll.clientSize().width() > scroll.hRange ? (scroll.clientSize().width() - width) / 2 : 8;
        scroll.vRange = height + 16;
        top = scroll.clientSize().height() > scroll.vRange ? (scroll.clientSize().height() - height) / 2 : 8;
        break;
    }
    scroll.clamp();
    out.panel = QRect(left, top, width, height);
    if (mode == vmCustom)
        out.viewScale = viewScale;
    else
        out.viewScale = screenDpi > 0 ? std::max(0, roundToInt(double(qint64(width) * 100 * resX) / PW / screenDpi)) : 0;
    return out;
}

QRect PrintableInPanel(const QSize &panelClient, int S, const QPoint &offset, const QSize &physical,
                       const QSize &printable)
{
    // The page area without its shadow; offsets and sizes are scaled into it from physical units,
    // in 64-bit arithmetic so the products cannot overflow.
    const int pw = panelClient.width() - S, ph = panelClient.height() - S;
    int left = 1, top = 1;
    if (physical.width() <= 0 || physical.height() <= 0)
        return QRect(QPoint(1, 1), QPoint(pw - 2, ph - 2));
    left += int(qint64(offset.x()) * pw / physical.width());
    top += int(qint64(offset.y()) * ph / physical.height());
    const int right = int(qint64(printable.width()) * pw / physical.width()) + left;
    const int bottom = int(qint64(printable.height()) * ph / physical.height()) + top;
    return QRect(left, top, right - left, bottom - top);
}

int ZoomInFrom(int scale)
{
    for (int step : ZoomSteps)
        if (step > scale)
            return step;
    return scale;
}

int ZoomOutFrom(int scale)
{
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it)
        if (*it < scale)
            return *it;
    return scale;
}

QString ScaleTextOf(TViewMode mode, int scale)
{
    switch (mode) {
    case vmWholePage: return texts::wholePageScale().arg(scale);
    case vmPageWidth: return texts::pageWidthScale().arg(scale);
    case vmCustom: break;
    }
    return QString::number(scale) + u'%';
}

// Keeps only the digits, so "150%" gives 150 and "12.5" gives 125; with no digits, or too many for
// an int, it returns false and leaves *scale alone.
bool ScaleFromText(const QString &text, int *scale)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (ok)
        *scale = value;
    return ok;
}

} // namespace agenda::preview
