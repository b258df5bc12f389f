/*
 * Checks the print-job layer against a FakePrinter: unit conversion and rounding, page and band
 * rectangles, the margin check in each error mode, where the control job puts its snapshot, and
 * the printing flow with its events, abort and failures. The fake reports a 7016 × 4961 sheet at
 * 600 dpi. It records each document as a list of CanvasItem, which itemsOf filters by kind. Each
 * job is built on the stack with a null parent and the fake printer, and handlers are plain
 * assignments to its On… members.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include "agenda/preview/bitmapjob.h"
#include "fakeprinter.h"
#include "platform/widgets/dialogs.h"

using namespace agenda::preview;
using platform::CanvasItem;

namespace agenda::preview {

// How a rectangle shows in a failed comparison.
void PrintTo(const TRect &r, std::ostream *os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

} // namespace agenda::preview

namespace {

// A job that draws through its OnDraw event only.
class PlainJob : public TCustomPrintJob {
public:
    using TCustomPrintJob::TCustomPrintJob;
};

// Returns the items of one kind in their recorded order, so a test can count pages or pick the
// first image without caring what else was drawn.
QList<CanvasItem> itemsOf(const QList<CanvasItem> &items, CanvasItem::Kind kind)
{
    QList<CanvasItem> out;
    for (const CanvasItem &i : items)
        if (i.kind == kind)
            out << i;
    return out;
}

} // namespace

TEST(PrintJobUnits, ConvertsThroughMillimetresAndRoundsHalvesToEven)
{
    struct Case {
        double value;
        TUnits from, to;
        int resolution;
        // The base a percentage is taken of, in pixels; the cases that do not involve unPercents
        // leave it at 0.
        double reference;
        double expected;
    } cases[] = {
        // Equal units still round to the target's grid, halves to even.
        {2.5, unPixels, unPixels, 300, 0, 2},
        {3.5, unPixels, unPixels, 300, 0, 4},
        {-2.5, unPixels, unPixels, 300, 0, -2},
        {12.3456, unMillimeters, unMillimeters, 300, 0, 12.35},
        {0.125, unMillimeters, unMillimeters, 300, 0, 0.12},
        {0.375, unMillimeters, unMillimeters, 300, 0, 0.38},
        {0.39375, unInches, unInches, 300, 0, 0.394},
        {0.0625, unInches, unInches, 300, 0, 0.062},
        {1, unInches, unMillimeters, 300, 0, 25.4},
        {10, unMillimeters, unInches, 300, 0, 0.394},
        {600, unPixels, unInches, 600, 0, 1},
        {100, unPixels, unMillimeters, 300, 0, 8.47},
        {10, unMillimeters, unPixels, 600, 0, 236},
        {50, unPercents, unPixels, 300, 2000, 1000},
        {1000, unPixels, unPercents, 300, 2000, 50},
        {1, unInches, unPercents, 300, 900, 33.333},
        // A share of a zero reference is 0, both ways.
        {50, unPercents, unPixels, 300, 0, 0},
        {1000, unPixels, unPercents, 300, 0, 0},
    };
    // Each result is rounded to the target unit's grid: whole pixels, two decimals in millimetres,
    // three in inches and percents. For example, 100 px at 300 dpi is 0.3333 in, which is 8.4667
    // mm and rounds to 8.47.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ConvertUnits(c.value, c.from, c.to, c.resolution, c.reference), c.expected)
            << c.value << " from " << c.from << " to " << c.to;
}

TEST(PrintJobGeometry, WithoutAPrinterThePageIs2000By3000WhateverItsUnits)
{
    FakePrinter printer;
    // With the printer unavailable, the fixed 2000 × 3000 page at 300 dpi wins over the custom
    // mode and the 210 mm width set below.
    printer.isAvailable = false;
    PlainJob job(nullptr, &printer);
    job.setPageMode(pmCustom);
    job.setPageUnits(unMillimeters);
    job.setPageWidth(210);
    EXPECT_EQ(job.GetPageRect(), (TRect{0, 0, 2000, 3000}));
    EXPECT_EQ(job.PageWidth(), 2000);
    EXPECT_EQ(job.PageHeight(), 3000);
    EXPECT_EQ(job.PrinterResolutionX(), 300);
    EXPECT_EQ(job.GetPrintableRect(), (TRect{0, 0, 2000, 3000}));
}

TEST(PrintJobGeometry, DefaultModeFollowsThePrinterCustomModeKeepsItsSize)
{
    FakePrinter printer;
    PlainJob job(nullptr, &printer);
    EXPECT_EQ(job.PageWidth(), 7016);
    // In the default page mode the size comes from the printer, so a width set here is ignored.
    job.setPageWidth(5000); // the printer's width stays
    EXPECT_EQ(job.PageWidth(), 7016);
    job.setPageUnits(unMillimeters);
    // 7016 px at 600 dpi is 7016 / 600 × 25.4 = 297.013 mm, rounded to two decimals. The rectangle
    // stays in pixels whatever the page units.
    EXPECT_DOUBLE_EQ(job.PageWidth(), 297.01);
    EXPECT_EQ(job.GetPageRect(), (TRect{0, 0, 7016, 4961}));

    job.setPageMode(pmCustom);
    job.setPageWidth(100);
    job.setPageHeight(50);
    // 100 mm at 600 dpi is 2362.2 px and 50 mm is 1181.1 px, both truncated or rounded down to
    // whole pixels.
    EXPECT_EQ(job.GetPageRect(), (TRect{0, 0, 2362, 1181}));
}

TEST(PrintJobGeometry, RectanglesOfTheBandsAndThePageArea)
{
    FakePrinter printer;
    struct Case {
        const char *name;
        int options;
        TMargins margins;
        TUnits marginsUnits;
        double header;
        TUnits headerUnits;
        double footer;
        TUnits footerUnits;
        // Margins are given left, top, right, bottom. Each expected rectangle is in printer pixels
        // on the 7016 × 4961 sheet.
        TRect marginsRect, headerRect, pageArea, footerRect;
    } cases[] = {
        {"no options: margins and bands play no part", 0, {300, 300, 300, 300}, unPixels, 100, unPixels, 100,
         unPixels, {0, 0, 7016, 4961}, {}, {0, 0, 7016, 4961}, {}},
        {"the agenda: a 100-pixel header band", joHeader, {}, unPixels, 100, unPixels, 0, unPixels,
         {0, 0, 7016, 4961}, {0, 0, 7016, 100}, {0, 100, 7016, 4961}, {}},
        {"margins in mm, header in % of the inner height, footer in inches", joMargins | joHeader | joFooter,
         {10, 20, 10, 20}, unMillimeters, 10, unPercents, 1, unInches, {236, 472, 6780, 4489},
         {236, 472, 6780, 874}, {236, 874, 6780, 3889}, {236, 3889, 6780, 4489}},
        {"margins in % of the page", joMargins | joFooter, {10, 10, 10, 10}, unPercents, 0, unPixels, 50,
         unPixels, {702, 496, 6314, 4465}, {}, {702, 496, 6314, 4415}, {702, 4415, 6314, 4465}},
        {"a header in % when the margins leave no height is 0", joMargins | joHeader, {0, 2480, 0, 2481},
         unPixels, 50, unPercents, 0, unPixels, {0, 2480, 7016, 2480}, {0, 2480, 7016, 2480},
         {0, 2480, 7016, 2480}, {}},
    };
    for (const Case &c : cases) {
        PlainJob job(nullptr, &printer);
        // meNone first, so the setters below only store their values and the margin check never
        // alters or rejects the case's margins.
        job.setMarginsError(meNone);
        job.setOptions(c.options);
        job.setMarginsUnits(c.marginsUnits);
        job.setMargins(c.margins);
        job.setHeaderUnits(c.headerUnits);
        job.setHeader(c.header);
        job.setFooterUnits(c.footerUnits);
        job.setFooter(c.footer);
        // In the third case, 10 mm is 236 px and 20 mm is 472 px. The header is 10 % of the inner
        // height 4017, about 402 px, ending at 874. The one-inch footer is 600 px, starting at
        // 4489 − 600 = 3889.
        EXPECT_EQ(job.GetMarginsRect(), c.marginsRect) << c.name;
        EXPECT_EQ(job.GetHeaderRect(), c.headerRect) << c.name;
        EXPECT_EQ(job.GetPageAreaRect(), c.pageArea) << c.name;
        EXPECT_EQ(job.GetFooterRect(), c.footerRect) << c.name;
    }
}

TEST(PrintJobMargins, TheCheckAgainstThePrintableArea)
{
    // The printer cannot reach 100 pixels left and right, 120 top and bottom.
    FakePrinter printer;
    // The smallest margins the fake printer accepts, in pixels, in the same left, top, right,
    // bottom order.
    const TMargins least{100, 120, 100, 120};

    {
        SCOPED_TRACE("automatic fix without joMargins: every side takes the least margin");
        PlainJob job(nullptr, &printer);
        TMargins m{1, 2, 3, 4};
        // Without joMargins every side is replaced, even those already wide enough.
        job.CheckMargins(m);
        EXPECT_EQ(m, least);
        EXPECT_EQ(job.Margins(), least);
    }
    {
        SCOPED_TRACE("automatic fix with joMargins: only the sides outside change, in the margins' unit");
        PlainJob job(nullptr, &printer);
        job.setMarginsError(meNone);
        job.setOptions(joMargins);
        job.setMarginsUnits(unMillimeters);
        // Switching to meAutoFix last means only the explicit CheckMargins call below works on m;
        // the earlier setters ran under meNone.
        job.setMarginsError(meAutoFix);
        TMargins m{1, 20, 30, 2};
        job.CheckMargins(m);
        // In millimetres at 600 dpi, 1 mm is 23.6 px, below 100, so it becomes 100 px = 4.23 mm. 2
        // mm is 47 px, below 120, so it becomes 120 px = 5.08 mm. The 20 mm and 30 mm sides are
        // kept.
        EXPECT_EQ(m, (TMargins{4.23, 20, 30, 5.08}));
    }
    {
        SCOPED_TRACE("exception: the English message, nothing changed");
        PlainJob job(nullptr, &printer);
        job.setMarginsError(meNone);
        // The setter checks the job's own margins at once.
        EXPECT_THROW(job.setMarginsError(meException), EPrintJobException);
        // The setting is stored even though the check it triggered threw.
        EXPECT_EQ(job.MarginsError(), meException);
        TMargins m{1, 2, 3, 4};
        try {
            job.CheckMargins(m);
            ADD_FAILURE() << "no exception";
        } catch (const EPrintJobException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("One or more margins are set outside the printable area of the page."));
        }
        // In exception mode the margins passed in are left untouched.
        EXPECT_EQ(m, (TMargins{1, 2, 3, 4}));
        EXPECT_THROW(job.setMargins(TMargins{}), EPrintJobException);
    }
    {
        SCOPED_TRACE("message box: No keeps the margins, Yes fixes them");
        platform::ScriptedDialogs dialogs;
        platform::Dialogs::setApplicationTitle(QStringLiteral("Agenda"));
        PlainJob job(nullptr, &printer);
        job.setMarginsError(meNone);
        dialogs.answer(platform::mrNo);
        // The question is answered No, so the job keeps its zero margins.
        job.setMarginsError(meMessageBox); // the setter asks about the job's own margins
        EXPECT_EQ(job.Margins(), TMargins{});
        // The dialog log is cleared so that only the question from the next check is examined. The
        // question joins its two sentences with a carriage return.
        dialogs.clear();
        dialogs.answer(platform::mrNo);
        TMargins m{1, 2, 3, 4};
        job.CheckMargins(m);
        EXPECT_EQ(m, (TMargins{1, 2, 3, 4}));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Agenda"));
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("One or more margins are set outside the printable area "
                                                        "of the page.\rDo you want to fix them?"));
        dialogs.answer(platform::mrYes);
        // The same margins checked again, now answered Yes, end up as the least margins.
        job.CheckMargins(m);
        EXPECT_EQ(m, least);
    }
    {
        SCOPED_TRACE("margins inside the printable area, meNone, no printer: nothing happens");
        PlainJob job(nullptr, &printer);
        job.setMarginsError(meNone);
        job.setOptions(joMargins);
        job.setMargins(TMargins{150, 150, 150, 150});
        EXPECT_NO_THROW(job.setMarginsError(meException));
        TMargins inside{150, 150, 150, 150};
        EXPECT_NO_THROW(job.CheckMargins(inside));
        job.setMarginsError(meNone);
        TMargins m{};
        EXPECT_NO_THROW(job.CheckMargins(m));
        // With the printer unavailable the check is skipped, so zero margins pass even in
        // meException mode.
        printer.isAvailable = false;
        job.setMarginsError(meException);
        EXPECT_NO_THROW(job.CheckMargins(m));
        printer.isAvailable = true;
    }
}

namespace {
// The agenda's job on a 754 × 493 page area.
struct AgendaJob {
    FakePrinter printer;
    QWidget area;
    TControlPrintJob job{nullptr, &printer};
    AgendaJob()
    {
        area.resize(754, 493);
        job.BeginLoad();
        job.setControl(&area);
        job.setEntireWindow(true);
        job.setAlignVertical(avCenter);
        job.setAlignHorizontal(ahCenter);
        job.setMargins(TMargins{94, 131, 98, 94});
        job.setHeader(100);
        job.setOrientation(orLandscape);
        job.setOptions(joHeader);
        job.Loaded();
    }
};
} // namespace

TEST(BitmapJob, TheAgendaPagePrintsCentredBelowTheHeaderBand)
{
    AgendaJob a;
    EXPECT_TRUE(a.printer.landscape);
    EXPECT_EQ(a.job.Margins(), (TMargins{100, 120, 100, 120})); // the loading step fixed them
    int headers = 0;
    a.job.OnDraw = [&](TCustomPrintJob *, platform::Canvas &, int page, const TRect &r, TDrawArea area, TDrawTarget) {
        EXPECT_EQ(page, 1);
        EXPECT_EQ(area, daHeader);
        // The header band {0, 0, 7016, 100} is shifted by the printable area's offset of 100 px
        // across and 120 px down.
        EXPECT_EQ(r, (TRect{-100, -120, 6916, -20})); // moved by the printer's offsets
        ++headers;
    };
    int progress = 0, ended = 0;
    a.job.OnPrintProgress = [&](TCustomPrintJob *, int pos, int min, int max) {
        EXPECT_EQ(pos, 1);
        EXPECT_EQ(min, 1);
        EXPECT_EQ(max, 1);
        ++progress;
    };
    a.job.OnEndPrint = [&](TCustomPrintJob *) { ++ended; };
    a.job.Print();
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(a.printer.documents.size(), 1);
    const QList<CanvasItem> &items = a.printer.documents[0];
    EXPECT_TRUE(itemsOf(items, CanvasItem::NewPage).isEmpty()); // one page, no extra sheet
    const QList<CanvasItem> images = itemsOf(items, CanvasItem::Image);
    ASSERT_EQ(images.size(), 1);
    // 754 × 493 screen pixels at 96 dpi are 4712 × 3081 printer pixels at 600 dpi.
    EXPECT_EQ(images[0].rect, QRect(1152 - 100, 990 - 120, 4712, 3081));
    // The clip is the page area below the header, shifted by the same offsets.
    EXPECT_EQ(images[0].clip, QRect(-100, 100 - 120, 7016, 4861));

    // Drawn for a caller's canvas, the page keeps the sheet's coordinates.
    platform::RecordingCanvas external(600, QSize(7016, 4961));
    a.job.OnDraw = nullptr;
    // DrawExternal fills the whole canvas white and draws without the printer's offsets.
    a.job.DrawExternal(external, 1);
    const QList<CanvasItem> fills = itemsOf(external.items, CanvasItem::Fill);
    ASSERT_EQ(fills.size(), 1);
    EXPECT_EQ(fills[0].rect, QRect(0, 0, 7016, 4961));
    EXPECT_EQ(fills[0].color, QColor(Qt::white));
    EXPECT_EQ(itemsOf(external.items, CanvasItem::Image)[0].rect, QRect(1152, 990, 4712, 3081));
    EXPECT_TRUE(itemsOf(external.items, CanvasItem::Image)[0].clip == QRect(0, 100, 7016, 4861));
}

TEST(BitmapJob, PlacementPerStretchModeAndAlignment)
{
    // The pictures are at 96 dpi and the printer at 300 dpi, so at 1:1 each picture pixel becomes
    // 3.125 printer pixels. For example, 96 × 48 becomes 300 × 150.
    const TRect area{100, 200, 1100, 700}; // 1000 × 500
    struct Case {
        const char *name;
        QSize bitmap;
        TStretchMode mode;
        TAlignHorizontal h;
        TAlignVertical v;
        QRect expected;
    } cases[] = {
        {"1:1 at the printer's resolution, top left", {96, 48}, sm1x1, ahLeft, avTop, {100, 200, 300, 150}},
        {"75 % is two thirds", {96, 48}, sm75, ahLeft, avTop, {100, 200, 200, 100}},
        {"50 %, right and bottom", {96, 48}, sm50, ahRight, avBottom, {950, 625, 150, 75}},
        {"125 %, centred", {96, 48}, sm125, ahCenter, avCenter, {412, 356, 375, 187}},
        {"150 %", {96, 48}, sm150, ahLeft, avTop, {100, 200, 450, 225}},
        {"175 %", {96, 48}, sm175, ahLeft, avTop, {100, 200, 525, 262}},
        {"200 %", {96, 48}, sm200, ahLeft, avTop, {100, 200, 600, 300}},
        {"fit: a wide picture fills the width", {400, 100}, smFit, ahLeft, avCenter, {100, 325, 1000, 250}},
        {"fit: a tall picture fills the height", {100, 400}, smFit, ahCenter, avTop, {537, 200, 125, 500}},
        {"stretch ignores the alignments", {10, 10}, smStretch, ahRight, avBottom, {100, 200, 1000, 500}},
        {"larger than the area: a negative offset, cut by the clipping", {480, 240}, sm1x1, ahCenter, avCenter,
         {-150, 75, 1500, 750}},
        {"an empty picture draws nothing", {0, 0}, sm1x1, ahLeft, avTop, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceBitmap(area, c.bitmap, 96, 96, 300, 300, c.mode, c.h, c.v), c.expected) << c.name;
}

TEST(BitmapJob, AControlThatGoesAwayLeavesAWhitePictureOfTheLastSize)
{
    FakePrinter printer;
    auto *area = new QWidget;
    area->resize(40, 30);
    area->setAutoFillBackground(true);
    QPalette red = area->palette();
    red.setColor(QPalette::Window, Qt::red);
    area->setPalette(red);
    TControlPrintJob job(nullptr, &printer);
    job.setControl(area);
    ASSERT_EQ(job.bitmap().size(), QSize(40, 30));
    EXPECT_EQ(job.bitmap().pixelColor(5, 5), QColor(Qt::red));
    // Deleting the widget clears the job's Control. The snapshot keeps its 40 × 30 size but is
    // repainted white.
    delete area;
    EXPECT_EQ(job.Control(), nullptr);
    EXPECT_EQ(job.bitmap().size(), QSize(40, 30));
    EXPECT_EQ(job.bitmap().pixelColor(5, 5), QColor(Qt::white));
}

TEST(PrintJobPrinting, RangesEventsAbortAndFailures)
{
    FakePrinter printer;
    PlainJob job(nullptr, &printer);
    QStringList events;
    job.OnStartPrint = [&](TCustomPrintJob *) { events << "start"; };
    job.OnEndPrint = [&](TCustomPrintJob *) { events << "end"; };
    job.OnStartPrintPage = [&](TCustomPrintJob *, int p) { events << QStringLiteral("page %1").arg(p); };
    job.OnEndPrintPage = [&](TCustomPrintJob *, int p) { events << QStringLiteral("/page %1").arg(p); };
    job.OnPrintProgress = [&](TCustomPrintJob *, int pos, int min, int max) {
        events << QStringLiteral("progress %1 %2 %3").arg(pos).arg(min).arg(max);
    };
    job.setEventPump([] {});
    // Progress counts pages within the range, so pages 2 and 3 report 1 and 2 of 1..2. Exactly one
    // NewPage separates the two sheets.
    job.PrintRange(2, 3);
    EXPECT_EQ(events, QStringList({"start", "page 2", "/page 2", "progress 1 1 2", "page 3", "/page 3",
                                   "progress 2 1 2", "end"}));
    ASSERT_EQ(printer.documents.size(), 1);
    EXPECT_EQ(itemsOf(printer.documents[0], CanvasItem::NewPage).size(), 1);

    // An abort that arrives while the last page's messages are let through starts no new sheet.
    events.clear();
    // The pump runs after each page, so the abort lands after page 1. OnEndPrint still fires, and
    // no NewPage is issued.
    job.setEventPump([&] { job.Abort(); });
    job.PrintRange(1, 3);
    EXPECT_EQ(events, QStringList({"start", "page 1", "/page 1", "progress 1 1 3", "end"}));
    EXPECT_TRUE(itemsOf(printer.documents.last(), CanvasItem::NewPage).isEmpty());

    // A page that fails: the document is dropped, the caller hears of it, no end of print.
    events.clear();
    job.setEventPump([] {});
    job.OnDraw = [](TCustomPrintJob *, platform::Canvas &, int, const TRect &, TDrawArea, TDrawTarget) {
        throw platform::Error(QStringLiteral("Plus de papier"));
    };
    // The draw error propagates to the caller. The printer's document is aborted, and neither
    // OnEndPrintPage nor OnEndPrint fires.
    EXPECT_THROW(job.Print(), platform::Error);
    EXPECT_EQ(printer.aborted, 1);
    EXPECT_FALSE(printer.printing());
    EXPECT_EQ(events, QStringList({"start", "page 1"}));
    EXPECT_FALSE(job.isPrinting());

    // A print asked while one runs (messages are let through between pages) is refused.
    job.OnDraw = nullptr;
    bool refused = false;
    // The nested Print from the pump throws platform::Error, while the outer print finishes and
    // adds exactly one document.
    job.setEventPump([&] {
        try {
            job.Print();
        } catch (const platform::Error &) {
            refused = true;
        }
    });
    const int before = printer.documents.size();
    job.Print();
    EXPECT_TRUE(refused);
    EXPECT_EQ(printer.documents.size(), before + 1);
}

TEST(PrintJobPrinting, DialogsConfirmedOrCancelled)
{
    FakePrinter printer;
    PlainJob job(nullptr, &printer);
    int changes = 0, updates = 0;
    job.OnPrinterSetupChange = [&](TCustomPrintJob *) { ++changes; };
    job.OnUpdate = [&](TCustomPrintJob *) { ++updates; };
    job.PrinterSetupDialog(); // cancelled
    EXPECT_EQ(changes, 0);
    // The fake printer now confirms the set-up, which fires OnPrinterSetupChange and then
    // OnUpdate.
    printer.setupAnswers = 1;
    job.PrinterSetupDialog();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(updates, 1);

    printer.printDialogAnswer = false;
    job.PrintDialog();
    EXPECT_TRUE(printer.documents.isEmpty());
    printer.printDialogAnswer = true;
    // A confirmed print dialog counts as a set-up change and prints one document. A cancelled one
    // prints nothing.
    job.PrintDialog();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(printer.documents.size(), 1);
}
