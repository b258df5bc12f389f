/*
 * Declares the page geometry types, the print job's exception and unit conversion, and the print
 * job class. The job holds the page, margin, header and footer settings, exposes overridable steps
 * for drawing, printing and computing page rectangles, and reports through std::function callbacks
 * that take the job as their first argument. Fixed values are set between BeginLoad and Loaded.
 * Previews register with the job and are held by guarded pointers. The event pump used after each
 * printed page can be replaced.
 */
#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

#include "jobprinter.h"
#include "platform/store/errors.h"
#include "pscommon.h"

class QWidget;

namespace platform {
class Canvas;
}

namespace agenda::preview {

class TCustomPreview;

// A rectangle as left, top, right and bottom, the right and bottom sides outside it.
struct TRect {
    // Nothing keeps Right at or above Left, or Bottom at or above Top, so width() and height() go
    // negative for an inverted rectangle.
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    // QRect takes a width and a height, so {10, 20, 110, 70} becomes QRect(10, 20, 100, 50). Its
    // right() is 109 and its bottom() 69, one less than Right and Bottom, because Qt counts those
    // sides as inside.
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    // All four sides move together, so the size is kept: {10, 20, 110, 70}.moved(5, -5) is {15,
    // 15, 115, 65}.
    TRect moved(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    bool operator==(const TRect &o) const = default;
};

struct TMargins {
    // Doubles, because margins are measured in the unit held by MarginsUnits, which need not be
    // whole pixels.
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TMargins &o) const = default;
};

// The using-declaration inherits every constructor of platform::Error, so it is built with the
// same arguments but can be caught apart from other errors.
class EPrintJobException : public platform::Error {
public:
    using Error::Error;
};

// A measure converted between units, through millimetres, then rounded to the grid of the target
// unit (whole pixels, thousandths of per cent and inches, hundredths of millimetres; halves to
// even). Reference is the length in pixels that 100 % stands for; a share of a zero reference is 0.
double ConvertUnits(double value, TUnits from, TUnits to, int resolution, double reference);

// The geometry of a printed page, its printing with its events, and the previews that show it.
class TCustomPrintJob : public QObject {
    Q_OBJECT
public:
    explicit TCustomPrintJob(QObject *owner = nullptr, JobPrinter *printer = nullptr);
    ~TCustomPrintJob() override;

    // Settings.
    QString Title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const TMargins &Margins() const { return m_margins; }
    void setMargins(const TMargins &margins);
    TUnits MarginsUnits() const { return m_marginsUnits; }
    void setMarginsUnits(TUnits units);
    TMarginsError MarginsError() const { return m_marginsError; }
    void setMarginsError(TMarginsError value);
    double Header() const { return m_header; }
    void setHeader(double value);
    TUnits HeaderUnits() const { return m_headerUnits; }
    void setHeaderUnits(TUnits units);
    double Footer() const { return m_footer; }
    void setFooter(double value);
    TUnits FooterUnits() const { return m_footerUnits; }
    void setFooterUnits(TUnits units);
    TPageMode PageMode() const { return m_pageMode; }
    void setPageMode(TPageMode mode);
    double PageWidth() const { return m_pageWidth; }
    void setPageWidth(double value);
    double PageHeight() const { return m_pageHeight; }
    void setPageHeight(double value);
    TUnits PageUnits() const { return m_pageUnits; }
    void setPageUnits(TUnits units);
    TPageOrientation Orientation() const { return m_orientation; }
    void setOrientation(TPageOrientation orientation);
    TJobOptionsSet Options() const { return m_options; }
    void setOptions(TJobOptionsSet options);
    bool RelativeCoords() const { return m_relativeCoords; }
    void setRelativeCoords(bool on);
    TDrawAreas DefaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(TDrawAreas areas);
    int PageCount() const { return m_pageCount; }

    // Events.
    std::function<void(TCustomPrintJob *)> OnDestroy;
    std::function<void(TCustomPrintJob *, platform::Canvas &, int, const TRect &, TDrawArea, TDrawTarget)> OnDraw;
    std::function<void(TCustomPrintJob *)> OnPrinterSetupChange, OnStartPrint, OnEndPrint, OnUpdate;
    std::function<void(TCustomPrintJob *, int pos, int min, int max)> OnPrintProgress;
    std::function<void(TCustomPrintJob *, int page)> OnStartPrintPage, OnEndPrintPage;

    // Fixed values: set between BeginLoad and Loaded, which then checks the margins.
    void BeginLoad() { m_loading = true; }
    virtual void Loaded();

    // Printer metrics (stand-ins without a printer).
    int PrinterResolutionX() const;
    int PrinterResolutionY() const;
    int PhysicalPageWidth() const;
    int PhysicalPageHeight() const;
    // Dereferences m_printer without a test, and the constructor accepts nullptr, so a printer
    // must have been given before this is called.
    JobPrinter &printer() const { return *m_printer; }

    double ConvertUnits(double value, TUnits from, TUnits to, bool vertical, double reference) const;
    void ConvertMargins(TMargins &margins, TUnits from, TUnits to) const;
    void CheckMargins(TMargins &margins);
    void PrintRange(int fromPage, int toPage);

    void RegisterPreview(TCustomPreview *preview);
    void UnregisterPreview(TCustomPreview *preview);
    QList<TCustomPreview *> previews() const;

    virtual TCustomPrintJob *GetPageJob(int pageIndex);
    virtual void DrawExternal(platform::Canvas &canvas, int pageIndex);
    virtual void PrepareCanvas(platform::Canvas &canvas, TDrawTarget target);
    virtual void DrawPage(platform::Canvas &canvas, int pageIndex, TDrawTarget target);
    virtual void DrawArea(platform::Canvas &canvas, int pageIndex, TRect rect, TDrawArea area, TDrawTarget target);
    virtual void PrinterSetupChanged();
    virtual bool CanPrint() { return true; }
    virtual void StartPrint();
    virtual void EndPrint();
    virtual void PrintProgress(int position, int minimum, int maximum);
    virtual void StartPrintPage(int pageIndex);
    virtual void EndPrintPage(int pageIndex);
    virtual void Print();
    virtual void PrintDialog();
    virtual void PrinterSetupDialog();
    // Only raises m_abort; it stops nothing by itself.
    virtual void Abort() { m_abort = true; }
    virtual TRect GetPageRect();
    virtual TRect GetPrintableRect();
    virtual TRect GetMarginsRect();
    virtual TRect GetHeaderRect();
    virtual TRect GetPageAreaRect();
    virtual TRect GetFooterRect();
    virtual void UpdatePageSize();
    virtual bool PrinterAvailable() const;
    // Unless a subclass overrides it, Refresh is only another way to call UpdateViews.
    virtual void Refresh() { UpdateViews(); }
    virtual void UpdateViews();

    bool isPrinting() const { return m_printing; }
    // What lets waiting window messages through after each printed page (tests replace it).
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

protected:
    QWidget *ownerWidget() const;
    TRect marginsRectOf(const TMargins &margins);
    int bandHeight(double value, TUnits units, int reference) const;

private:
    JobPrinter *m_printer;
    QString m_title;
    TMargins m_margins;
    TUnits m_marginsUnits = unPixels;
    TMarginsError m_marginsError = meAutoFix;
    double m_header = 0, m_footer = 0;
    TUnits m_headerUnits = unPixels, m_footerUnits = unPixels;
    TPageMode m_pageMode = pmDefault;
    double m_pageWidth = 0, m_pageHeight = 0;
    TUnits m_pageUnits = unPixels;
    TPageOrientation m_orientation = orDefault;
    TJobOptionsSet m_options = 0;
    bool m_relativeCoords = false;
    // All three draw-area flags, 1 | 2 | 4 = 7; areaFlag(daPage) gives 2 to test against it.
    TDrawAreas m_defaultDrawing = dafHeader | dafPage | dafFooter;
    // There is no public setter for this value, and it starts at one page.
    int m_pageCount = 1;
    bool m_abort = false;
    bool m_loading = false;
    bool m_printing = false;
    // A QPointer becomes null when its preview is destroyed, so the list can hold null entries for
    // previews destroyed without UnregisterPreview.
    QList<QPointer<TCustomPreview>> m_previews;
    std::function<void()> m_pump;
};

} // namespace agenda::preview
