/*
 * Describes a printed page for a printer: its size, margins, header and footer bands and the page
 * area between them, all worked out in printer pixels from values kept in chosen units.
 * Conversions between pixels, per cent, inches and millimetres go through millimetres at the
 * printer's resolution. When no printer is available, a fixed 300 dpi page of 2000 × 3000 pixels
 * stands in. DrawPage prepares the canvas and draws the header, page and footer areas in turn, and
 * PrintRange drives the printer page by page around it. The job keeps guarded pointers to the
 * previews that show it, updates them in UpdateViews and tells each one when it is destroyed.
 */
#include "printjob.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/widgets/dialogs.h"
#include "platform/printing/canvas.h"
#include "platform/store/rounding.h"
#include "preview.h"

namespace agenda::preview {

using platform::roundHalfEven;
using platform::roundToInt;

namespace {
constexpr double kMmPerInch = 25.4;
constexpr int kNoPrinterResolution = 300;
constexpr int kNoPrinterWidth = 2000;
constexpr int kNoPrinterHeight = 3000;

// a / b, or 0 where b is 0: a share of nothing is nothing.
double share(double a, double b)
{
    // Guards every division by a resolution or a reference that may be 0.
    return b == 0 ? 0 : a / b;
}
} // namespace

// Converts value into millimetres and then into the target unit. Per cent is taken of reference
// read as pixels, for example 10 % of 2000 is 200 px. At 300 dpi that is 16.93 mm, and it comes
// back as 200 px.
double ConvertUnits(double value, TUnits from, TUnits to, int resolution, double reference)
{
    double result = value;
    if (from != to) {
        double mm = value;
        switch (from) {
        // A resolution of 0 turns pixels and per cent into 0 mm.
        case unPixels: mm = share(value * kMmPerInch, resolution); break;
        case unPercents: mm = share((value * reference / 100) * kMmPerInch, resolution); break;
        case unInches: mm = value * kMmPerInch; break;
        case unMillimeters: break;
        }
        switch (to) {
        case unPixels: result = mm * resolution / kMmPerInch; break;
        case unPercents: result = share((mm * resolution / kMmPerInch) * 100, reference); break;
        case unInches: result = mm / kMmPerInch; break;
        case unMillimeters: result = mm; break;
        }
    }
    // The result is rounded even when the units match: to whole pixels, to hundredths of a
    // millimetre (12.3456 mm gives 12.35), or to thousandths for inches and per cent.
    switch (to) {
    case unPixels: return roundHalfEven(result);
    case unMillimeters: return roundHalfEven(result * 100) / 100;
    default: return roundHalfEven(result * 1000) / 1000;
    }
}

TCustomPrintJob::TCustomPrintJob(QObject *owner, JobPrinter *printer)
    : QObject(owner), m_printer(printer ? printer : &programPrinter())
{
    UpdatePageSize();
    // The pump runs between printed pages so the application keeps handling events while printing.
    m_pump = [] { QCoreApplication::processEvents(); };
}

TCustomPrintJob::~TCustomPrintJob()
{
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
        }
    }
    // The previews that show this job let it go.
    const QList<QPointer<TCustomPreview>> previews = m_previews;
    m_previews.clear();
    for (const QPointer<TCustomPreview> &p : previews)
        if (p)
            p->jobDestroyed(this);
}

QWidget *TCustomPrintJob::ownerWidget() const
{
    return qobject_cast<QWidget *>(parent());
}

// ---------------------------------------------------------------- settings

void TCustomPrintJob::setMargins(const TMargins &margins)
{
    // The margins are checked, and possibly corrected, before they are stored. Unlike the macro
    // setters, equal margins still cause a Refresh.
    TMargins m = margins;
    CheckMargins(m);
    m_margins = m;
    Refresh();
}

// Setting an equal value does nothing; any change calls Refresh.
#define KAVIO_JOB_SETTER(name, member, type)                                                                    \
    void TCustomPrintJob::set##name(type value)                                                                 \
    {                                                                                                          \
        if (member == value)                                                                                   \
            return;                                                                                            \
        member = value;                                                                                        \
        Refresh();                                                                                             \
    }
KAVIO_JOB_SETTER(MarginsUnits, m_marginsUnits, TUnits)
KAVIO_JOB_SETTER(Header, m_header, double)
KAVIO_JOB_SETTER(HeaderUnits, m_headerUnits, TUnits)
KAVIO_JOB_SETTER(Footer, m_footer, double)
KAVIO_JOB_SETTER(FooterUnits, m_footerUnits, TUnits)
KAVIO_JOB_SETTER(Options, m_options, TJobOptionsSet)
KAVIO_JOB_SETTER(RelativeCoords, m_relativeCoords, bool)
KAVIO_JOB_SETTER(DefaultDrawing, m_defaultDrawing, TDrawAreas)
#undef KAVIO_JOB_SETTER

void TCustomPrintJob::setMarginsError(TMarginsError value)
{
    if (m_marginsError == value)
        return;
    m_marginsError = value;
    // Turning the check on re-checks the current margins at once.
    if (value != meNone)
        CheckMargins(m_margins);
}

void TCustomPrintJob::setPageMode(TPageMode mode)
{
    if (m_pageMode == mode)
        return;
    m_pageMode = mode;
    // The page size depends on the mode, so it is re-derived before the refresh.
    UpdatePageSize();
    Refresh();
}

void TCustomPrintJob::setPageUnits(TUnits units)
{
    if (m_pageUnits == units)
        return;
    m_pageUnits = units;
    UpdatePageSize();
    Refresh();
}

void TCustomPrintJob::setOrientation(TPageOrientation orientation)
{
    if (m_orientation == orientation)
        return;
    m_orientation = orientation;
    UpdatePageSize();
    Refresh();
}

void TCustomPrintJob::setPageWidth(double value)
{
    if (m_pageWidth == value)
        return;
    // Only pmCustom accepts a width. In other modes the value is dropped and the size is re-read
    // from the printer.
    if (m_pageMode == pmCustom)
        m_pageWidth = value;
    else
        UpdatePageSize();
    Refresh();
}

void TCustomPrintJob::setPageHeight(double value)
{
    if (m_pageHeight == value)
        return;
    if (m_pageMode == pmCustom)
        m_pageHeight = value;
    else
        UpdatePageSize();
    Refresh();
}

void TCustomPrintJob::Loaded()
{
    // CheckMargins does nothing while m_loading is set, so the margins are checked once here,
    // after loading.
    m_loading = false;
    CheckMargins(m_margins);
}

// ---------------------------------------------------------------- printer metrics

bool TCustomPrintJob::PrinterAvailable() const
{
    try {
        // A printer that throws while being asked counts as unavailable.
        return m_printer->available();
    } catch (...) {
        return false;
    }
}

int TCustomPrintJob::PrinterResolutionX() const
{
    return PrinterAvailable() ? m_printer->metrics().resolutionX : kNoPrinterResolution;
}

int TCustomPrintJob::PrinterResolutionY() const
{
    return PrinterAvailable() ? m_printer->metrics().resolutionY : kNoPrinterResolution;
}

int TCustomPrintJob::PhysicalPageWidth() const
{
    return PrinterAvailable() ? m_printer->metrics().physicalPage.width() : kNoPrinterWidth;
}

int TCustomPrintJob::PhysicalPageHeight() const
{
    return PrinterAvailable() ? m_printer->metrics().physicalPage.height() : kNoPrinterHeight;
}

double TCustomPrintJob::ConvertUnits(double value, TUnits from, TUnits to, bool vertical, double reference) const
{
    // Vertical measures use the Y resolution and horizontal ones the X resolution.
    return preview::ConvertUnits(value, from, to, vertical ? PrinterResolutionY() : PrinterResolutionX(), reference);
}

void TCustomPrintJob::ConvertMargins(TMargins &m, TUnits from, TUnits to) const
{
    // Left and right margins take the page width as their per cent reference; top and bottom take
    // the page height.
    m.Left = ConvertUnits(m.Left, from, to, false, m_pageWidth);
    m.Right = ConvertUnits(m.Right, from, to, false, m_pageWidth);
    m.Top = ConvertUnits(m.Top, from, to, true, m_pageHeight);
    m.Bottom = ConvertUnits(m.Bottom, from, to, true, m_pageHeight);
}

// ---------------------------------------------------------------- geometry

void TCustomPrintJob::UpdatePageSize()
{
    if (!PrinterAvailable()) {
        // Set in pixels whatever m_pageUnits is.
        m_pageWidth = kNoPrinterWidth;
        m_pageHeight = kNoPrinterHeight;
        return;
    }
    // The orientation is not changed while a document is being printed, and orDefault leaves the
    // printer's setting as it is.
    if (m_orientation != orDefault && !m_printer->printing())
        m_printer->setLandscape(m_orientation == orLandscape);
    if (m_pageMode == pmCustom)
        return;
    const int w = PhysicalPageWidth(), h = PhysicalPageHeight();
    // For example, 2480 px at 300 dpi in millimetres is 2480 × 25.4 / 300, which gives 209.97 mm.
    m_pageWidth = ConvertUnits(w, unPixels, m_pageUnits, false, w);
    m_pageHeight = ConvertUnits(h, unPixels, m_pageUnits, true, h);
}

TRect TCustomPrintJob::GetPageRect()
{
    if (!PrinterAvailable()) {
        m_pageWidth = kNoPrinterWidth;
        m_pageHeight = kNoPrinterHeight;
        return {0, 0, kNoPrinterWidth, kNoPrinterHeight};
    }
    return {0, 0, roundToInt(ConvertUnits(m_pageWidth, m_pageUnits, unPixels, false, PhysicalPageWidth())),
            roundToInt(ConvertUnits(m_pageHeight, m_pageUnits, unPixels, true, PhysicalPageHeight()))};
}

TRect TCustomPrintJob::GetPrintableRect()
{
    if (!PrinterAvailable())
        return GetPageRect();
    const QSize printable = m_printer->metrics().printable;
    // Placed at 0,0; the printer's offset of the printable area is not applied here.
    return {0, 0, printable.width(), printable.height()};
}

// With joMargins off the whole page rect is returned. For example, page 0,0,2400,3000 with 100 px
// margins on every side gives 100,100,2300,2900.
TRect TCustomPrintJob::marginsRectOf(const TMargins &margins)
{
    TRect r = GetPageRect();
    if (m_options & joMargins) {
        TMargins m = margins;
        ConvertMargins(m, m_marginsUnits, unPixels);
        r = {roundToInt(r.Left + m.Left), roundToInt(r.Top + m.Top), roundToInt(r.Right - m.Right),
             roundToInt(r.Bottom - m.Bottom)};
    }
    return r;
}

TRect TCustomPrintJob::GetMarginsRect()
{
    return marginsRectOf(m_margins);
}

int TCustomPrintJob::bandHeight(double value, TUnits units, int reference) const
{
    // For per cent, reference is the height inside the margins, so a 10 % header on a height of
    // 2800 px becomes 280 px.
    return roundToInt(ConvertUnits(value, units, unPixels, true, reference));
}

TRect TCustomPrintJob::GetHeaderRect()
{
    // Without joHeader the header rect is empty. Otherwise it is the top band of the margins rect;
    // the footer is the bottom band.
    if (!(m_options & joHeader))
        return {};
    TRect r = GetMarginsRect();
    r.Bottom = r.Top + bandHeight(m_header, m_headerUnits, r.height());
    return r;
}

TRect TCustomPrintJob::GetFooterRect()
{
    if (!(m_options & joFooter))
        return {};
    TRect r = GetMarginsRect();
    r.Top = r.Bottom - bandHeight(m_footer, m_footerUnits, r.height());
    return r;
}

TRect TCustomPrintJob::GetPageAreaRect()
{
    TRect r = GetMarginsRect();
    // Both bands are measured against the height before either is taken off, so a per cent band
    // gives the same pixels here as in GetHeaderRect and GetFooterRect.
    const int h = r.height();
    if (m_options & joHeader)
        r.Top += bandHeight(m_header, m_headerUnits, h);
    if (m_options & joFooter)
        r.Bottom -= bandHeight(m_footer, m_footerUnits, h);
    return r;
}

void TCustomPrintJob::CheckMargins(TMargins &margins)
{
    // Skipped while loading, when the check is off, or without a printer.
    if (m_loading || m_marginsError == meNone || !PrinterAvailable())
        return;
    const PrinterMetrics pm = m_printer->metrics();
    const TRect r = marginsRectOf(margins);
    const int ox = pm.offset.x(), oy = pm.offset.y();
    const bool left = r.Left < ox, top = r.Top < oy;
    // The margins rect is compared with the printable rect moved by the printer's offset, each
    // side on its own.
    const bool right = r.Right > ox + pm.printable.width(), bottom = r.Bottom > oy + pm.printable.height();
    if (!left && !top && !right && !bottom)
        return;
    switch (m_marginsError) {
    case meNone:
    // meAutoFix corrects without asking; answering No under meMessageBox leaves the margins as
    // they were.
    case meAutoFix:
        break;
    case meMessageBox:
        if (platform::Dialogs::current().messageDlg(texts::fixMarginsQuestion(), platform::MsgType::Custom,
                                                    {platform::mrYes, platform::mrNo}, platform::mrYes,
                                                    ownerWidget()) != platform::mrYes)
            return;
        break;
    case meException:
        // Throws before any margin is changed.
        throw EPrintJobException(texts::marginsOutside());
    }
    const int pw = PhysicalPageWidth(), ph = PhysicalPageHeight();
    // Each offending side is set to the unprintable edge, in margin units. For example, an offset
    // of 50 px makes a 30 px left margin 50 px, converted.
    if (left)
        margins.Left = ConvertUnits(ox, unPixels, m_marginsUnits, false, pw);
    if (top)
        margins.Top = ConvertUnits(oy, unPixels, m_marginsUnits, true, ph);
    if (right)
        margins.Right = ConvertUnits(pw - (ox + pm.printable.width()), unPixels, m_marginsUnits, false, pw);
    if (bottom)
        margins.Bottom = ConvertUnits(ph - (oy + pm.printable.height()), unPixels, m_marginsUnits, true, ph);
    // Stored here too, since the caller may have passed a copy.
    m_margins = margins;
}

// ---------------------------------------------------------------- drawing

TCustomPrintJob *TCustomPrintJob::GetPageJob(int)
{
    return this;
}

void TCustomPrintJob::DrawExternal(platform::Canvas &canvas, int pageIndex)
{
    DrawPage(canvas, pageIndex, dtExternal);
}

void TCustomPrintJob::PrepareCanvas(platform::Canvas &canvas, TDrawTarget)
{
    // Every page starts from this font, a pen width of 0 and a white page.
    canvas.setFont(platform::CanvasFont{QStringLiteral("Arial"), 10, 0, Qt::black});
    canvas.setPenWidth(0);
    canvas.fillRect(GetPageRect().toQRect(), Qt::white);
}

void TCustomPrintJob::DrawPage(platform::Canvas &canvas, int pageIndex, TDrawTarget target)
{
    // The geometry is refreshed first, so it follows the current printer.
    UpdatePageSize();
    const QPoint origin = canvas.origin();
    PrepareCanvas(canvas, target);
    // Only when printing with a printer are the areas moved back by the printer's offset; previews
    // and external drawing keep page coordinates.
    const QPoint offset = target == dtPrint && PrinterAvailable() ? m_printer->metrics().offset : QPoint();
    auto drawOne = [&](TDrawArea area, TRect rect) {
        rect = rect.moved(-offset.x(), -offset.y());
        auto draw = [&](const TRect &r) {
            // Areas flagged in m_defaultDrawing go through DrawArea, which by default calls
            // OnDraw; other areas go to OnDraw directly.
            if (m_defaultDrawing & areaFlag(area))
                DrawArea(canvas, pageIndex, r, area, target);
            else if (OnDraw)
                OnDraw(this, canvas, pageIndex, r, area, target);
        };
        if (!m_relativeCoords) {
            draw(rect);
            return;
        }
        // In relative mode the origin moves to the area's corner and the rect starts at 0,0. For
        // example, area 100,380,2300,2620 is drawn as 0,0,2200,2240. The origin is restored even
        // when drawing throws.
        canvas.setOrigin(origin + QPoint(rect.Left, rect.Top));
        try {
            draw(rect.moved(-rect.Left, -rect.Top));
        } catch (...) {
            canvas.setOrigin(origin);
            throw;
        }
        canvas.setOrigin(origin);
    };
    // Areas are drawn in the order header, page, footer; the page area is always drawn.
    if (m_options & joHeader)
        drawOne(daHeader, GetHeaderRect());
    drawOne(daPage, GetPageAreaRect());
    if (m_options & joFooter)
        drawOne(daFooter, GetFooterRect());
}

void TCustomPrintJob::DrawArea(platform::Canvas &canvas, int pageIndex, TRect rect, TDrawArea area,
                               TDrawTarget target)
{
    if (OnDraw)
        OnDraw(this, canvas, pageIndex, rect, area, target);
}

// ---------------------------------------------------------------- printing

void TCustomPrintJob::PrinterSetupChanged()
{
    if (OnPrinterSetupChange)
        OnPrinterSetupChange(this);
}

void TCustomPrintJob::StartPrint()
{
    if (OnStartPrint)
        OnStartPrint(this);
}

void TCustomPrintJob::EndPrint()
{
    if (OnEndPrint)
        OnEndPrint(this);
}

void TCustomPrintJob::PrintProgress(int position, int minimum, int maximum)
{
    if (OnPrintProgress)
        OnPrintProgress(this, position, minimum, maximum);
}

void TCustomPrintJob::StartPrintPage(int pageIndex)
{
    if (OnStartPrintPage)
        OnStartPrintPage(this, pageIndex);
}

void TCustomPrintJob::EndPrintPage(int pageIndex)
{
    if (OnEndPrintPage)
        OnEndPrintPage(this, pageIndex);
}

void TCustomPrintJob::PrintRange(int fromPage, int toPage)
{
    // Nothing happens when CanPrint() says no.
    if (!CanPrint())
        return;
    // Messages are let through while printing: a second print asked meanwhile is refused.
    if (m_printing || m_printer->printing())
        throw platform::Error(QStringLiteral("Impression déjà en cours"));
    m_printing = true;
    // Clears m_printing on every exit from here, including exceptions.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_printing};

    // A stale abort from before this print is cleared.
    m_abort = false;
    // Applied unconditionally here, since UpdatePageSize skips the orientation while the printer
    // is printing.
    if (m_orientation != orDefault)
        m_printer->setLandscape(m_orientation == orLandscape);
    StartPrint();
    platform::Canvas &canvas = m_printer->beginDoc(m_title);
    try {
        // Both ends are inclusive; when fromPage is above toPage the document is begun and ended
        // with no pages.
        for (int page = fromPage; page <= toPage; ++page) {
            // An abort is seen before a new sheet is started: no blank page at the end.
            if (m_abort) {
                m_abort = false;
                break;
            }
            // A new sheet comes between pages, never before the first one.
            if (page > fromPage)
                m_printer->newPage();
            StartPrintPage(page);
            DrawPage(canvas, page, dtPrint);
            EndPrintPage(page);
            // Progress counts from 1: pages 3 to 7 report 1 to 5 of 5.
            PrintProgress(page - fromPage + 1, 1, toPage - fromPage + 1);
            if (m_pump)
                m_pump();
        }
    } catch (...) {
        // A page that failed: the document is dropped and the caller hears of it; the end of
        // the print is not announced as if it had succeeded.
        m_printer->abort();
        throw;
    }
    m_printer->endDoc();
    EndPrint();
}

void TCustomPrintJob::Print()
{
    PrintRange(1, m_pageCount);
}

void TCustomPrintJob::PrintDialog()
{
    int from = 1, to = m_pageCount;
    // A cancelled dialog prints nothing; otherwise from and to hold the chosen range.
    if (!m_printer->printDialog(1, m_pageCount, &from, &to, ownerWidget()))
        return;
    m_abort = false;
    // Refreshes and notifies before printing, so the job follows any printer settings the dialog
    // changed.
    Refresh();
    PrinterSetupChanged();
    PrintRange(from, to);
}

void TCustomPrintJob::PrinterSetupDialog()
{
    if (!m_printer->setupDialog(ownerWidget()))
        return;
    Refresh();
    PrinterSetupChanged();
}

// ---------------------------------------------------------------- previews

void TCustomPrintJob::RegisterPreview(TCustomPreview *preview)
{
    // Null and already registered previews are ignored.
    if (preview && !m_previews.contains(preview))
        m_previews << preview;
}

void TCustomPrintJob::UnregisterPreview(TCustomPreview *preview)
{
    m_previews.removeAll(preview);
}

QList<TCustomPreview *> TCustomPrintJob::previews() const
{
    QList<TCustomPreview *> out;
    // Previews already destroyed are skipped.
    for (const QPointer<TCustomPreview> &p : m_previews)
        if (p)
            out << p.data();
    return out;
}

void TCustomPrintJob::UpdateViews()
{
    // Without a printer nothing is updated, not even OnUpdate.
    if (!PrinterAvailable())
        return;
    UpdatePageSize();
    CheckMargins(m_margins);
    // An exception from one preview is swallowed, so the rest are still updated and OnUpdate still
    // runs.
    for (TCustomPreview *p : previews()) {
        try {
            p->Update();
        } catch (...) {
        }
    }
    if (OnUpdate)
        OnUpdate(this);
}

} // namespace agenda::preview
