/*
 * Tests the preview's pure layout helpers with fixed figures: the scroll model that decides which
 * bars show and how large the client is, LayoutPage which sizes and places the page panel and sets
 * the scroll ranges for each view mode, PrintableInPanel, and the zoom and scale-text helpers.
 * Each test runs a table of cases, so a change in rounding, frame or shadow shows up as one wrong
 * number.
 */
#include <gtest/gtest.h>

#include "agenda/preview/previewlayout.h"

using namespace agenda::preview;

TEST(PreviewScrollModel, BarsShowWhenTheirRangeExceedsTheClientAndNarrowEachOther)
{
    // With no bar the client is 98 × 98, and each bar takes 16 from the other side. In {90, 99},
    // 99 > 98 shows the vertical bar, which leaves 82 of width, and 90 > 82 then brings the
    // horizontal bar.
    struct Case {
        int hRange, vRange;
        bool h, v;
        QSize client;
    } cases[] = {
        {0, 0, false, false, {98, 98}},
        {0, 99, false, true, {82, 98}},
        {90, 90, false, false, {98, 98}},
        {90, 99, true, true, {82, 82}}, // the vertical bar makes the horizontal one necessary
        {99, 0, true, false, {98, 82}},
    };
    for (const Case &c : cases) {
        ScrollModel m;
        m.outer = QSize(100, 100);
        m.barWidth = 16;
        m.hRange = c.hRange;
        m.vRange = c.vRange;
        EXPECT_EQ(m.hVisible(), c.h) << c.hRange << " " << c.vRange;
        EXPECT_EQ(m.vVisible(), c.v) << c.hRange << " " << c.vRange;
        EXPECT_EQ(m.clientSize(), c.client) << c.hRange << " " << c.vRange;
    }
    // barWidth keeps its default here; only the 98-pixel client height matters for the clamp.
    ScrollModel m;
    m.outer = QSize(100, 100);
    m.vRange = 300;
    // setVPos clamps to 0 … vRange − client height, so 1000 becomes 300 − 98 = 202.
    m.setVPos(1000);
    EXPECT_EQ(m.vPos, 300 - 98);
    m.setVPos(-5);
    EXPECT_EQ(m.vPos, 0);
}

TEST(PreviewLayout, PanelAndViewScalePerMode)
{
    // An A4 landscape sheet at 600 dpi shown on a 96-dpi screen in a 400 × 300 scroll box.
    struct Case {
        const char *name;
        TViewMode mode;
        int scale;
        double pw, ph;
        QSize outer;
        bool visible;
        QRect panel;
        int viewScale;
        int hRange, vRange;
    } cases[] = {
        {"whole page, wide sheet: the width is limited and the height follows", vmWholePage, 0, 7016, 4961,
         {400, 300}, true, {8, 14, 382, 270}, 34, 0, 0},
        {"whole page, tall sheet", vmWholePage, 0, 4961, 7016, {400, 300}, true, {100, 12, 197, 274}, 25, 0, 0},
        {"page width", vmPageWidth, 0, 7016, 4961, {400, 300}, true, {8, 8, 364, 260}, 32, 0, 276},
        {"100 %: one inch of paper on one inch of screen", vmCustom, 100, 7016, 4961, {400, 300}, true,
         {8, 8, 1125, 798}, 100, 1141, 814},
        {"10 %: a small page is centred", vmCustom, 10, 7016, 4961, {400, 300}, true, {142, 107, 114, 84}, 10,
         130, 100},
        {"a view smaller than its margins keeps sizes and scale of at least 0", vmWholePage, 0, 7016, 4961,
         {20, 20}, true, {8, 8, 2, 1}, 0, 0, 0},
        {"a page of no size hides the panel", vmWholePage, 0, 0, 4961, {400, 300}, false, {}, 0, 0, 0},
        {"a page of no height hides the panel", vmCustom, 100, 7016, -1, {400, 300}, false, {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ScrollModel m;
        m.outer = c.outer;
        m.barWidth = 16;
        // The 8 is the shadow (0 in the next test), then the printer's 600 dpi and the screen's 96
        // dpi. At 100 %, 7016 px / 600 × 96 ≈ 1123, plus the 2-pixel frame gives 1125, and hRange
        // is 1125 + 16 = 1141.
        const PanelLayout l = LayoutPage(c.mode, c.scale, 8, c.pw, c.ph, 600, 96, m);
        EXPECT_EQ(l.visible, c.visible) << c.name;
        // A hidden panel's rectangle is not part of the contract, so it is checked only when
        // visible.
        if (c.visible) {
            EXPECT_EQ(l.panel, c.panel) << c.name;
        }
        EXPECT_EQ(l.viewScale, c.viewScale) << c.name;
        EXPECT_EQ(m.hRange, c.hRange) << c.name;
        EXPECT_EQ(m.vRange, c.vRange) << c.name;
    }
}

TEST(PreviewLayout, ShadowlessPageFillsThePanel)
{
    ScrollModel m;
    m.outer = QSize(400, 300);
    const PanelLayout l = LayoutPage(vmPageWidth, 0, 0, 7016, 4961, 600, 96, m);
    // Without a shadow the height is the page's proportion plus the 2-pixel frame only.
    EXPECT_EQ(l.panel.height(), qRound((364 - 2) * 4961.0 / 7016) + 2);
}

TEST(PreviewLayout, PrintableStripOfThePanel)
{
    // The printer cannot reach 100 pixels left, 120 top; its printable area is 6816 × 4721.
    EXPECT_EQ(PrintableInPanel({200, 150}, 8, {100, 120}, {7016, 4961}, {6816, 4721}), QRect(3, 4, 186, 135));
    // A PDF sheet: all of it is printable.
    EXPECT_EQ(PrintableInPanel({200, 150}, 0, {0, 0}, {3508, 2480}, {3508, 2480}), QRect(1, 1, 200, 150));
}

TEST(PreviewZoom, StepsScaleTextsAndTypedScales)
{
    struct Zoom {
        int from, in, out;
    } zooms[] = {{63, 75, 50}, {1000, 1000, 700}, {10, 25, 10}, {0, 10, 0}, {100, 150, 75}};
    for (const Zoom &z : zooms) {
        EXPECT_EQ(ZoomInFrom(z.from), z.in) << z.from;
        EXPECT_EQ(ZoomOutFrom(z.from), z.out) << z.from;
    }
    EXPECT_EQ(ScaleTextOf(vmWholePage, 34), QStringLiteral("(34%) page"));
    EXPECT_EQ(ScaleTextOf(vmPageWidth, 75), QStringLiteral("Largeur page (75%)"));
    EXPECT_EQ(ScaleTextOf(vmCustom, 125), QStringLiteral("125%"));

    struct Typed {
        const char *text;
        bool ok;
        int scale;
    } typed[] = {{"12.5", true, 125},
                 {"Largeur page (75%)", true, 75},
                 {"", false, -1},
                 {"page", false, -1},
                 {"99999999999", false, -1}}; // no whole number
    for (const Typed &t : typed) {
        int scale = -1;
        EXPECT_EQ(ScaleFromText(QString::fromUtf8(t.text), &scale), t.ok) << t.text;
        EXPECT_EQ(scale, t.scale) << t.text;
    }
}
