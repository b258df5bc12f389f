/*
 * Shows a print job's pages on screen with three widgets. The preview holds the job, page index,
 * zoom and shadow. A scroll box owns the scroll bars, a viewport and a ScrollModel. Inside the
 * viewport, a page panel replays the recorded page scaled to its size. Update lays the page out
 * with LayoutPage, records the current page into a QPicture, then updates attached controls and
 * calls OnUpdate. Keys, scroll bars and panel drags all change the model's positions and then call
 * apply, which clamps them, sets up the bars and moves the panel.
 */
#include "preview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <exception>

#include "platform/printing/paintercanvas.h"

namespace agenda::preview {

// ---------------------------------------------------------------- page panel

TDrawPanel::TDrawPanel(TCustomPreview *preview, QWidget *parent) : QWidget(parent), m_preview(preview)
{
    setObjectName(QStringLiteral("PagePanel"));
    // Starting geometry only; Update gives the panel its real size and content position.
    setGeometry(8, 8, 46, 67);
    // The content position is where apply puts the panel when nothing is scrolled.
    m_contentPos = QPoint(8, 8);
}

void TDrawPanel::setColor(const QColor &c)
{
    m_color = c;
    update();
}

void TDrawPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int W = width(), H = height();
    // The background colour is painted first, so with no preview or job only the colour shows.
    p.fillRect(rect(), m_color);
    if (!m_preview || !m_preview->PrintJob())
        return;
    TCustomPrintJob *job = m_preview->PrintJob()->GetPageJob(m_preview->PageIndex());
    // The page size is refreshed before the physical size is read for scaling.
    job->UpdatePageSize();
    const int S = m_preview->ShadowSize();
    // The page rectangle leaves S pixels at the right and bottom for the shadow, e.g. a 200 by 300
    // panel with S = 5 gives a 195 by 295 page.
    const QRect P(0, 0, W - S, H - S);
    PrinterMetrics m;
    // Default metrics stand in when the job has no printer.
    if (job->PrinterAvailable())
        m = job->printer().metrics();
    const QRect Q = PrintableInPanel(size(), S, m.offset, m.physicalPage, m.printable);

    // Each clipped step saves and restores the painter: a clipping merely switched off would
    // spoil the clipping that the recorded page replays.
    if (S > 0) {
        p.save();
        // The shadow is the page rectangle shifted by S minus the page itself: an L-shaped strip,
        // e.g. x 195 to 200 and y 295 to 300 in the example above.
        p.setClipRegion(QRegion(S, S, W - S, H - S).subtracted(QRegion(P)));
        p.fillRect(rect(), m_preview->ShadowColor());
        p.restore();
    }
    const double ppw = job->PhysicalPageWidth(), pph = job->PhysicalPageHeight();
    // A zero physical size or a page too small to leave room inside its frame skips the replay and
    // avoids dividing by zero.
    if (ppw > 0 && pph > 0 && P.width() > 2 && P.height() > 2) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(1, 1);
        // The page is scaled into the rectangle less its one-pixel frame, e.g. 193 / 2480 for a
        // 195 px page on a 2480 px sheet.
        p.scale((P.width() - 2) / ppw, (P.height() - 2) / pph);
        p.drawPicture(0, 0, m_metafile);
        p.restore();
    }
    // The frame round the page, and white over what lies outside the printable area.
    p.save();
    // Clipping to the page minus the printable area Q keeps the white fill and the frame off the
    // replayed content.
    p.setClipRegion(QRegion(P).subtracted(QRegion(Q)));
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(P.adjusted(0, 0, -1, -1));
    p.restore();
}

void TDrawPanel::mousePressEvent(QMouseEvent *event)
{
    // Focus moves to the preview so the keyboard scrolls after a click.
    if (m_preview)
        m_preview->setFocus(Qt::MouseFocusReason);
    if (m_preview && m_preview->DragScroll()) {
        m_dragging = true;
        m_dragStart = event->position().toPoint();
        setCursor(Qt::SizeAllCursor);
    }
}

void TDrawPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !m_preview)
        return;
    // The page follows the mouse.
    const QPoint at = event->position().toPoint();
    ScrollModel &model = m_preview->scrollBox()->model();
    model.setHPos(model.hPos + m_dragStart.x() - at.x());
    model.setVPos(model.vPos + m_dragStart.y() - at.y());
    // apply clamps the new positions and moves the panel.
    m_preview->scrollBox()->apply();
}

void TDrawPanel::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    unsetCursor();
}

// ---------------------------------------------------------------- scroll box

TSpecialScrollBox::TSpecialScrollBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScrollBox"));
    m_viewport = new QWidget(this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar *bar : {m_hbar, m_vbar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        // With tracking off, valueChanged comes only when the thumb is released.
        bar->setTracking(false);
        bar->hide();
    }
    m_model.barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int v) {
        // apply itself calls setValue; the flag stops that echo from re-entering apply.
        if (m_applying)
            return;
        m_model.setHPos(v);
        apply();
    });
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_applying)
            return;
        m_model.setVPos(v);
        apply();
    });
}

void TSpecialScrollBox::setColor(const QColor &c)
{
    m_color = c;
    update();
}

void TSpecialScrollBox::setTracking(bool on)
{
    m_hbar->setTracking(on);
    m_vbar->setTracking(on);
}

void TSpecialScrollBox::apply()
{
    m_applying = true;
    // The model is refreshed with the box's current size before clamping, so positions fit the
    // visible client area.
    m_model.outer = size();
    m_model.clamp();
    const QSize client = m_model.clientSize();
    const int b = m_model.border, bw = m_model.barWidth;
    m_viewport->setGeometry(b, b, client.width(), client.height());
    m_vbar->setVisible(m_model.vVisible());
    m_vbar->setGeometry(b + client.width(), b, bw, client.height());
    // Ranges and page steps come from the clamped model, so one bar page equals one client width
    // or height.
    m_vbar->setRange(0, m_model.vMax());
    m_vbar->setPageStep(client.height());
    m_vbar->setSingleStep(m_model.increment);
    m_vbar->setValue(m_model.vPos);
    m_hbar->setVisible(m_model.hVisible());
    m_hbar->setGeometry(b, b + client.height(), client.width(), bw);
    m_hbar->setRange(0, m_model.hMax());
    m_hbar->setPageStep(client.width());
    m_hbar->setSingleStep(m_model.increment);
    m_hbar->setValue(m_model.hPos);
    if (m_panel)
        m_panel->move(m_panel->contentPos() - QPoint(m_model.hPos, m_model.vPos));
    m_applying = false;
}

void TSpecialScrollBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------- preview

TCustomPreview::TCustomPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Preview"));
    resize(100, 150);
    setFocusPolicy(Qt::StrongFocus);
    m_scrollBox = new TSpecialScrollBox(this);
    // The scroll box fills the whole preview; resizeEvent keeps it that way.
    m_scrollBox->setGeometry(rect());
    // The panel lives in the viewport, so the viewport clips it as apply moves it.
    m_panel = new TDrawPanel(this, m_scrollBox->viewport());
    m_scrollBox->setPanel(m_panel);
    Update();
}

TCustomPreview::~TCustomPreview()
{
    if (m_job)
        m_job->UnregisterPreview(this);
}

int TCustomPreview::screenDpi() const
{
    return logicalDpiX();
}

void TCustomPreview::setPrintJob(TCustomPrintJob *job)
{
    if (m_job)
        m_job->UnregisterPreview(this);
    m_job = job;
    if (job)
        job->RegisterPreview(this);
    // A new job starts on page 1, scrolled to the origin.
    m_pageIndex = 1;
    m_scrollBox->model().hPos = m_scrollBox->model().vPos = 0;
    m_panel->setVisible(job != nullptr);
    Update();
}

void TCustomPreview::jobDestroyed(TCustomPrintJob *job)
{
    // Notices about another job are ignored; with no current job any notice is taken.
    if (m_job && m_job != job)
        return;
    m_job = nullptr;
    m_panel->hide();
    // Iterating over a copy lets an attached control change the list during Update; a failing
    // control does not stop the others.
    for (const QPointer<QWidget> &w : QList<QPointer<QWidget>>(m_attached)) {
        if (auto *a = dynamic_cast<TPreviewAttached *>(w.data())) {
            try {
                a->Update();
            } catch (...) {
            }
        }
    }
}

void TCustomPreview::setColor(const QColor &c)
{
    m_color = c;
    m_scrollBox->setColor(c);
    m_panel->setColor(c);
}

void TCustomPreview::setShadowColor(const QColor &c)
{
    m_shadowColor = c;
    m_panel->update();
}

void TCustomPreview::setShadowSize(int size)
{
    // The shadow is kept in 0 to 100, and an unchanged size skips the relayout.
    size = std::clamp(size, 0, 100);
    if (size == m_shadowSize)
        return;
    m_shadowSize = size;
    Update();
}

void TCustomPreview::setViewMode(TViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    // Passing the kept scale re-clamps it to the zoom steps when entering custom mode; outside
    // custom mode the call does nothing.
    setViewScale(m_viewScale);
    Update();
}

void TCustomPreview::setViewScale(int scale)
{
    if (m_viewMode != vmCustom)
        return;
    // Only custom mode takes a scale, limited to the first and last zoom steps.
    scale = std::clamp(scale, ZoomSteps.front(), ZoomSteps.back());
    if (scale == m_viewScale)
        return;
    m_viewScale = scale;
    Update();
}

void TCustomPreview::setPageIndex(int index)
{
    const int count = m_job ? m_job->PageCount() : 1;
    // Without a job, or with zero pages, the index is 1. OnPageChanged fires even when the index
    // did not change.
    index = std::clamp(index, 1, std::max(1, count));
    if (index != m_pageIndex) {
        m_pageIndex = index;
        m_scrollBox->model().hPos = m_scrollBox->model().vPos = 0;
        Update();
    }
    if (OnPageChanged)
        OnPageChanged(this);
}

void TCustomPreview::setScrollTracking(bool on)
{
    m_scrollTracking = on;
    m_scrollBox->setTracking(on);
}

void reattach(QPointer<TCustomPreview> &current, TCustomPreview *next, QWidget *control)
{
    // current is a QPointer, so a preview already deleted is skipped and the control only joins
    // next.
    if (current)
        current->DetachControl(control);
    current = next;
    if (next)
        next->AttachControl(control);
}

void TCustomPreview::AttachControl(QWidget *control)
{
    if (control && !m_attached.contains(control))
        m_attached << control;
}

void TCustomPreview::DetachControl(QWidget *control)
{
    m_attached.removeAll(control);
}

void TCustomPreview::ZoomIn()
{
    // Zooming always switches to custom mode first, starting from the scale the fitted mode last
    // computed.
    setViewMode(vmCustom);
    const int next = ZoomInFrom(m_viewScale);
    if (next != m_viewScale)
        setViewScale(next);
}

void TCustomPreview::ZoomOut()
{
    setViewMode(vmCustom);
    const int next = ZoomOutFrom(m_viewScale);
    if (next != m_viewScale)
        setViewScale(next);
}

QString TCustomPreview::ScaleText() const
{
    return ScaleTextOf(m_viewMode, m_viewScale);
}

QString TCustomPreview::PageText() const
{
    if (!m_job)
        return QString();
    // The page index and page count fill the page text in that order.
    return texts::pageOf().arg(m_pageIndex).arg(m_job->PageCount());
}

void TCustomPreview::resizeEvent(QResizeEvent *)
{
    m_scrollBox->setGeometry(rect());
    Update();
}

void TCustomPreview::Update()
{
    // Without a job or printer the ranges drop to zero and apply hides both bars.
    if (!m_job || !m_job->PrinterAvailable()) {
        m_panel->hide();
        m_scrollBox->model().hRange = m_scrollBox->model().vRange = 0;
        m_scrollBox->apply();
        return;
    }
    // A job whose page count shrank pulls the index back to its last page.
    if (m_pageIndex > m_job->PageCount())
        m_pageIndex = m_job->PageCount();
    m_panel->setColor(m_color);

    bool visible = false;
    std::exception_ptr failure;
    try {
        TCustomPrintJob *J = m_job->GetPageJob(m_pageIndex);
        const double PW = J->ConvertUnits(J->PageWidth(), J->PageUnits(), unPixels, false, J->PhysicalPageWidth());
        const double PH = J->ConvertUnits(J->PageHeight(), J->PageUnits(), unPixels, true, J->PhysicalPageHeight());
        ScrollModel &model = m_scrollBox->model();
        model.outer = m_scrollBox->size();
        const PanelLayout layout = LayoutPage(m_viewMode, m_viewScale, m_shadowSize, PW, PH,
                                              J->PrinterResolutionX(), screenDpi(), model);
        visible = layout.visible;
        m_panel->setContentPos(layout.panel.topLeft());
        m_panel->resize(layout.panel.size());
        // Fitted modes store the scale they computed, so ScaleText and zooming start from it.
        if (m_viewMode != vmCustom)
            m_viewScale = layout.viewScale;
        m_scrollBox->apply();
    } catch (...) {
        failure = std::current_exception();
    }
    // The page is rendered even when the layout failed; the failure goes on afterwards.
    if (visible || failure)
        render();
    m_panel->setVisible(visible);
    m_panel->update();
    // A failure stops here: attached controls and OnUpdate run only after a successful layout.
    if (failure)
        std::rethrow_exception(failure);

    for (const QPointer<QWidget> &w : QList<QPointer<QWidget>>(m_attached)) {
        if (auto *a = dynamic_cast<TPreviewAttached *>(w.data())) {
            try {
                a->Update();
            } catch (...) {
            }
        }
    }
    if (OnUpdate)
        OnUpdate(this);
}

void TCustomPreview::render()
{
    // The page is recorded at the printer's resolution on a white sheet of physical size; the
    // panel scales the picture down when it paints.
    TCustomPrintJob *J = m_job->GetPageJob(m_pageIndex);
    J->UpdatePageSize();
    const QSize physical(J->PhysicalPageWidth(), J->PhysicalPageHeight());
    QPicture picture;
    {
        platform::PainterCanvas canvas(&picture, J->PrinterResolutionY(), physical);
        canvas.fillRect(QRect(QPoint(0, 0), physical), Qt::white);
        m_job->DrawPage(canvas, m_pageIndex, dtMetaPreview);
    }
    // The new picture replaces the old one; the panel shows it on its next paint.
    m_panel->metafile() = picture;
}

void TCustomPreview::keyPressEvent(QKeyEvent *event)
{
    ScrollModel &m = m_scrollBox->model();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const QSize client = m.clientSize();
    const int CW = client.width(), CH = client.height(), inc = m.increment;
    switch (event->key()) {
    case Qt::Key_PageUp:
        // PageUp scrolls one screen less an increment, keeping overlap (vPos 500, CH 400, inc 20
        // gives 120). Ctrl goes to the top, and at the top it turns to the previous page.
        if (ctrl)
            m.setVPos(0);
        else if (m.vPos > 0)
            m.setVPos(m.vPos - CH + inc);
        else
            setPageIndex(m_pageIndex - 1);
        break;
    case Qt::Key_PageDown:
        // PageDown mirrors PageUp: it turns to the next page once the bottom of the page is
        // showing.
        if (ctrl)
            m.setVPos(m.vRange);
        else if (m.vPos < m.vRange - CH)
            m.setVPos(m.vPos + CH - inc);
        else
            setPageIndex(m_pageIndex + 1);
        break;
    case Qt::Key_Up: m.setVPos(m.vPos - inc); break;
    case Qt::Key_Down: m.setVPos(m.vPos + inc); break;
    case Qt::Key_Home:
        m.setHPos(0);
        if (ctrl)
            m.setVPos(0);
        break;
    case Qt::Key_End:
        // Positions past the range are clamped by the model or by apply, so End lands on the last
        // position.
        m.setHPos(m.hRange);
        if (ctrl)
            m.setVPos(m.vRange);
        break;
    case Qt::Key_Left: m.setHPos(ctrl ? m.hPos - CW + inc : m.hPos - inc); break;
    case Qt::Key_Right: m.setHPos(ctrl ? m.hPos + CW - inc : m.hPos + inc); break;
    default:
        // Other keys go to the base class untouched, with no apply.
        QWidget::keyPressEvent(event);
        return;
    }
    // Each handled key ends in apply, which clamps the position and moves the panel.
    m_scrollBox->apply();
    event->accept();
}

} // namespace agenda::preview
