#pragma once
#include <QRect>
#include <QSize>
#include <QString>

#include "pscommon.h"

namespace agenda::preview {

// The scroll box's scroll bars, worked out at once (Qt's own scroll areas show and hide their
// bars later, so the client size would be stale right after a range is set). A bar shows when its
// range exceeds the client size; the position runs from 0 to range − client size.
struct ScrollModel {
    QSize outer;       // the scroll box's outer size
    int border = 1;    // its frame on each side
    int barWidth = 16; // the vertical bar's width, the horizontal bar's height
    int hRange = 0, vRange = 0;
    int hPos = 0, vPos = 0;
    int increment = 8;

    bool hVisible() const;
    bool vVisible() const;
    QSize clientSize() const;
    int hMax() const;
    int vMax() const;
    void setHPos(int pos);
    void setVPos(int pos);
    void clamp();
};

// The page panel's place in the scroll box's content and the scale it shows the page at.
struct PanelLayout {
    bool visible = false;
    QRect panel;       // in the scroll box's content coordinates
    int viewScale = 0; // per cent
};

// Lays the page panel out for a view mode: the panel, the scroll ranges and positions, and the
// scale (computed in the fitted modes, given in vmCustom). PW and PH are the page in printer
// pixels; a page of no size hides the panel, a view smaller than its margins keeps sizes and scale
// of at least 0.
PanelLayout LayoutPage(TViewMode mode, int viewScale, int shadow, double pageWidth, double pageHeight,
                       int printerResolutionX, int screenDpi, ScrollModel &scroll);

// The printable part of the page within a panel of client size W × H (the shadow S excluded).
QRect PrintableInPanel(const QSize &panelClient, int shadow, const QPoint &offset, const QSize &physical,
                       const QSize &printable);

// The next zoom step above or below a scale; the scale itself when there is none.
int ZoomInFrom(int scale);
int ZoomOutFrom(int scale);

QString ScaleTextOf(TViewMode mode, int scale);

// The scale a typed or chosen text stands for: its digits, every other character removed.
// False when they do not form a whole number.
bool ScaleFromText(const QString &text, int *scale);

} // namespace agenda::preview
