/*
 * Builds the preview's toolbar and status bar, two controls that follow a TCustomPreview through
 * reattach and refresh themselves whenever the preview calls their Update. The toolbar paints its
 * glyphs once into a strip. ArrangeToolbar turns the chosen button set into left positions, which
 * arrange applies. ButtonClick passes each click through the user's handler before acting on the
 * preview or its print job. The status bar lays out up to three sunken labels, widens any that is
 * too narrow for its text, and keeps its size grip in the corner; both controls read the preview's
 * page, scale and job afresh on each update.
 */
#include "previewbars.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSizeGrip>
#include <QToolButton>

#include "platform/widgets/guard.h"
#include "previewcombo.h"

namespace agenda::preview {

namespace {
constexpr int kBarHeight = 41;
// Width and height of each toolbar button, and the stride between shown buttons in ArrangeToolbar.
constexpr int kButtonSize = 41;
// Height of the status bar; the size grip is a square of this side.
constexpr int kStatusHeight = 19;
// The strip is filled with this colour and each glyph's mask is cut from it, so any pixel a glyph
// paints in exactly this colour also turns transparent.
const QColor kGlyphBackground(128, 0, 128); // purple, taken as transparent

// The strip of the thirteen glyphs, 16 × 16 each, in button-kind order.
QImage glyphStrip()
{
    // One 16-pixel cell per kind before btnUser; kind k's cell starts at x = 16 × k, which
    // ButtonGlyph relies on when it copies a cell out.
    QImage strip(16 * btnUser, 16, QImage::Format_RGB32);
    strip.fill(kGlyphBackground);
    QPainter p(&strip);
    // Resets and then shifts the painter, so each glyph draws in its own 0–15 cell coordinates and
    // the translations never pile up.
    auto cell = [&](int k) {
        p.resetTransform();
        p.translate(16 * k, 0);
    };
    const QColor dark(0, 0, 0), grey(128, 128, 128), white(255, 255, 255), navy(0, 0, 128);
    // The outlines are one pixel narrower than the fills because drawRect with a one-pixel pen
    // covers width + 1 pixels.
    auto printer = [&](int x, int y, int w) {
        p.fillRect(x + 2, y, w - 4, 4, white);
        p.setPen(dark);
        p.drawRect(x + 2, y, w - 5, 4);
        p.fillRect(x, y + 4, w, 5, grey);
        p.drawRect(x, y + 4, w - 1, 5);
        p.fillRect(x + 2, y + 9, w - 4, 3, white);
        p.drawRect(x + 2, y + 9, w - 5, 3);
    };
    auto window = [&]() {
        p.fillRect(0, 0, 11, 10, white);
        p.fillRect(0, 0, 11, 2, navy);
        p.setPen(dark);
        p.drawRect(0, 0, 10, 9);
    };
    auto triangle = [&](bool left, int x) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 6, 3);
            path.lineTo(x, 8);
            path.lineTo(x + 6, 13);
        } else {
            path.moveTo(x, 3);
            path.lineTo(x + 6, 8);
            path.lineTo(x, 13);
        }
        path.closeSubpath();
        p.fillPath(path, dark);
    };
    cell(btnPrint);
    printer(1, 2, 14);
    cell(btnPrintDialog);
    window();
    printer(6, 4, 10);
    cell(btnPrinterSetupDialog);
    window();
    printer(6, 4, 10);
    p.fillRect(2, 4, 3, 3, navy);
    cell(btnFirstPage);
    p.fillRect(3, 3, 2, 11, dark);
    triangle(true, 6);
    cell(btnPrevPage);
    triangle(true, 5);
    cell(btnNextPage);
    triangle(false, 5);
    cell(btnLastPage);
    triangle(false, 4);
    p.fillRect(11, 3, 2, 11, dark);
    cell(btnWholePage);
    p.fillRect(4, 1, 8, 14, white);
    p.setPen(dark);
    p.drawRect(4, 1, 7, 13);
    cell(btnPageWidth);
    p.fillRect(1, 3, 14, 10, white);
    p.setPen(dark);
    p.drawRect(1, 3, 13, 9);
    cell(btnZoomOut);
    p.fillRect(3, 7, 10, 2, dark);
    cell(btnZoomIn);
    p.fillRect(3, 7, 10, 2, dark);
    p.fillRect(7, 3, 2, 10, dark);
    cell(btnRefresh);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(3, 8, 6, 12);
    p.drawLine(6, 12, 13, 3);
    cell(btnClose);
    p.setPen(QPen(QColor(192, 0, 0), 2));
    p.drawLine(3, 3, 12, 12);
    p.drawLine(12, 3, 3, 12);
    return strip;
}
} // namespace

QPixmap ButtonGlyph(TButtonKind kind)
{
    // The user button has no cell in the strip; its picture comes from setUserButtonGlyph.
    if (kind == btnUser)
        return {};
    // Built on the first call and reused by every later one.
    static const QImage strip = glyphStrip();
    QPixmap glyph = QPixmap::fromImage(strip.copy(16 * int(kind), 0, 16, 16));
    glyph.setMask(glyph.createMaskFromColor(kGlyphBackground));
    return glyph;
}

// Walks every kind in order, counting shown buttons in n, so each shown button's left is 41 ×
// (buttons shown before it) + 1, and every kind from scaleBoxPos on moves right by the box width
// plus 4. Example with box width 125 and scaleBoxPos shown as the third button: that button's left
// is 41 × 2 + 1 + 129 = 212, and the box starts at 41 × 2 + 3 = 85, so it ends at 210, just before
// the button.
ToolbarArrangement ArrangeToolbar(TButtons buttons, bool scaleBox, TButtonKind scaleBoxPos, int scaleBoxWidth)
{
    ToolbarArrangement out;
    int n = 0;
    for (int k = btnPrint; k <= btnUser; ++k) {
        int &left = out.buttonLeft[size_t(k)];
        left = -1;
        if (buttons & (1 << k)) {
            left = kButtonSize * n + 1;
            ++n;
            if (scaleBox && k >= scaleBoxPos)
                left += scaleBoxWidth + 4;
        }
        if (scaleBox && k == scaleBoxPos)
            out.scaleBoxLeft = kButtonSize * (n - 1) + 3;
    }
    return out;
}

// ---------------------------------------------------------------- toolbar

TPreviewToolbar::TPreviewToolbar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PreviewToolbar"));
    setFixedHeight(kBarHeight);
    setFrameShape(QFrame::NoFrame);
    // One button per kind, btnUser included, so m_buttonList is full before applyHints and arrange
    // index it.
    for (int k = btnPrint; k <= btnUser; ++k) {
        const auto kind = TButtonKind(k);
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Button%1").arg(k));
        b->setGeometry(0, 1, kButtonSize, kButtonSize);
        b->setIcon(ButtonGlyph(kind));
        b->setIconSize(QSize(16, 16));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this,
                [this, kind] { platform::guarded([this, kind] { ButtonClick(kind); }, this); });
        m_buttonList[size_t(k)] = b;
        // The box is made inside the loop because applyHints and arrange, called below, read it;
        // its vertical place is set once here, and arrange changes only its left.
        if (kind == btnZoomOut) {
            m_box = new TPreviewComboBox(this);
            m_box->move(0, (kBarHeight - m_box->height()) / 2);
        }
    }
    applyHints();
    setFlat(true);
    for (QToolButton *b : m_buttonList)
        b->setAutoRaise(true);
    arrange();
}

TPreviewToolbar::~TPreviewToolbar()
{
    // Takes this toolbar off the followed preview's list, so that preview stops calling Update on
    // it.
    reattach(m_preview, nullptr, this);
}

void TPreviewToolbar::setPreview(TCustomPreview *preview)
{
    reattach(m_preview, preview, this);
    m_box->setPreview(preview);
    arrange();
}

void TPreviewToolbar::setButtons(TButtons buttons)
{
    if (buttons == m_buttons)
        return;
    m_buttons = buttons;
    arrange();
}

void TPreviewToolbar::setFlat(bool flat)
{
    m_flat = flat;
    for (QToolButton *b : m_buttonList)
        b->setAutoRaise(flat);
}

void TPreviewToolbar::setScaleBox(bool on)
{
    if (on == m_scaleBox)
        return;
    m_scaleBox = on;
    arrange();
}

void TPreviewToolbar::setScaleBoxPos(TButtonKind kind)
{
    if (kind == m_scaleBoxPos)
        return;
    m_scaleBoxPos = kind;
    arrange();
}

void TPreviewToolbar::setUserButtonEnabled(bool on)
{
    m_userButtonEnabled = on;
    // updateStates also reapplies m_userButtonEnabled on each update, so a preview update cannot
    // undo this.
    button(btnUser)->setEnabled(on);
}

void TPreviewToolbar::setUserButtonGlyph(const QPixmap &glyph)
{
    m_userGlyph = glyph;
    // Also stored, because arrange sets the user button's icon from m_userGlyph each time it runs.
    button(btnUser)->setIcon(glyph);
}

void TPreviewToolbar::setUserButtonHint(const QString &hint)
{
    m_userHint = hint;
    applyHints();
}

void TPreviewToolbar::setShowHint(bool on)
{
    m_showHint = on;
    applyHints();
}

void TPreviewToolbar::applyHints()
{
    for (int k = btnPrint; k <= btnUser; ++k) {
        const QString hint = k == btnUser ? m_userHint : buttonHint(TButtonKind(k));
        m_buttonList[size_t(k)]->setToolTip(m_showHint ? hint : QString());
    }
    m_box->setToolTip(m_showHint ? texts::scaleBoxHint() : QString());
}

void TPreviewToolbar::arrange()
{
    // Passes the box's current width so that the buttons after it make room for however wide it
    // is.
    const ToolbarArrangement a = ArrangeToolbar(m_buttons, m_scaleBox, m_scaleBoxPos, m_box->width());
    for (int k = btnPrint; k <= btnUser; ++k) {
        QToolButton *b = m_buttonList[size_t(k)];
        const int left = a.buttonLeft[size_t(k)];
        b->setVisible(left >= 0);
        if (left >= 0)
            b->move(left, 1);
    }
    m_box->setVisible(m_scaleBox);
    if (a.scaleBoxLeft >= 0)
        m_box->move(a.scaleBoxLeft, m_box->y());
    button(btnUser)->setIcon(m_userGlyph);
    updateStates();
}

void TPreviewToolbar::updateStates()
{
    button(btnUser)->setEnabled(m_userButtonEnabled);
    // Without a preview, a job or an available printer, the navigation and zoom buttons and the
    // box keep whatever state they had.
    if (!m_preview || !m_preview->PrintJob() || !m_preview->PrintJob()->PrinterAvailable())
        return;
    const int page = m_preview->PageIndex(), count = m_preview->PrintJob()->PageCount();
    const int scale = m_preview->ViewScale();
    // Pages count from 1: on page 1 of 5, first and previous are off while next and last are on.
    button(btnFirstPage)->setEnabled(page > 1);
    button(btnPrevPage)->setEnabled(page > 1);
    button(btnNextPage)->setEnabled(page < count);
    button(btnLastPage)->setEnabled(page < count);
    // Zoom is bounded by the first and last entries of ZoomSteps.
    button(btnZoomOut)->setEnabled(scale > ZoomSteps.front());
    button(btnZoomIn)->setEnabled(scale < ZoomSteps.back());
    m_box->setEnabled(true);
}

void TPreviewToolbar::ButtonClick(TButtonKind kind)
{
    // Its destructor refreshes the button states on every way out, including a veto by
    // OnButtonClick and the early return with no job.
    struct States {
        TPreviewToolbar *bar;
        ~States() { bar->updateStates(); } // in every case
    } states{this};
    bool allowDefault = true;
    // The handler may set allowDefault to false, which skips every default action below.
    if (OnButtonClick)
        OnButtonClick(this, kind, allowDefault);
    if (!allowDefault)
        return;
    // Closes only when the toolbar's parent is itself a window; the switch below still runs and
    // ignores btnClose.
    if (kind == btnClose && parentWidget() && parentWidget()->isWindow())
        parentWidget()->close();
    if (kind == btnUser && OnUserButtonClick)
        OnUserButtonClick(this);
    // The close and user actions above run even without a preview or job; the rest need both.
    if (!m_preview || !m_preview->PrintJob())
        return;
    TCustomPreview *p = m_preview;
    TCustomPrintJob *job = p->PrintJob();
    switch (kind) {
    case btnPrint: job->Print(); break;
    case btnPrintDialog: job->PrintDialog(); break;
    case btnPrinterSetupDialog: job->PrinterSetupDialog(); break;
    case btnFirstPage: p->setPageIndex(1); break;
    case btnPrevPage: p->setPageIndex(p->PageIndex() - 1); break;
    case btnNextPage: p->setPageIndex(p->PageIndex() + 1); break;
    case btnLastPage: p->setPageIndex(job->PageCount()); break;
    case btnWholePage: p->setViewMode(vmWholePage); break;
    case btnPageWidth: p->setViewMode(vmPageWidth); break;
    case btnZoomOut: p->ZoomOut(); break;
    case btnZoomIn: p->ZoomIn(); break;
    case btnRefresh: job->Refresh(); break;
    default: break;
    }
}

void TPreviewToolbar::Update()
{
    updateStates();
    if (OnUpdate)
        OnUpdate(this);
}

// ---------------------------------------------------------------- status bar

TPreviewStatusBar::TPreviewStatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewStatusBar"));
    setFixedHeight(kStatusHeight);
    setAutoFillBackground(true);
    // All three labels start hidden; Update shows only as many as there are parts.
    for (QLabel *&part : m_parts) {
        part = new QLabel(this);
        part->setFrameShape(QFrame::Panel);
        part->setFrameShadow(QFrame::Sunken);
        part->setTextFormat(Qt::PlainText);
        part->setIndent(1);
        part->hide();
    }
    m_grip = new QSizeGrip(this);
}

TPreviewStatusBar::~TPreviewStatusBar()
{
    reattach(m_preview, nullptr, this);
}

void TPreviewStatusBar::setPreview(TCustomPreview *preview)
{
    reattach(m_preview, preview, this);
    Update();
}

// Each setter returns when the value is unchanged, and otherwise stores it and lays the bar out
// again.
#define KAVIO_STATUS_SETTER(name, member, type)                                                                 \
    void TPreviewStatusBar::set##name(type value)                                                               \
    {                                                                                                          \
        if (member == value)                                                                                   \
            return;                                                                                            \
        member = value;                                                                                        \
        Update();                                                                                              \
    }
KAVIO_STATUS_SETTER(Panels, m_panels, TPanels)
KAVIO_STATUS_SETTER(PagePanelWidth, m_pageWidth, int)
KAVIO_STATUS_SETTER(ScalePanelWidth, m_scaleWidth, int)
KAVIO_STATUS_SETTER(UserText, m_userText, const QString &)
KAVIO_STATUS_SETTER(SizeGrip, m_sizeGrip, bool)
#undef KAVIO_STATUS_SETTER

QStringList TPreviewStatusBar::partTexts() const
{
    QStringList out;
    for (int i = 0; i < m_edges.size(); ++i)
        out << m_parts[size_t(i)]->text();
    return out;
}

void TPreviewStatusBar::resizeEvent(QResizeEvent *)
{
    // The part widths depend on the preview's width, so any resize lays the parts out again.
    Update();
}

void TPreviewStatusBar::Update()
{
    m_grip->setVisible(m_sizeGrip);
    m_grip->setGeometry(width() - kStatusHeight, 0, kStatusHeight, kStatusHeight);
    // With no parent or no preview, the labels keep their last texts and places; only the grip and
    // OnUpdate are handled.
    if (parentWidget() && m_preview) {
        QList<int> edges;
        QStringList texts;
        if (m_panels & pnPage) {
            // Edges are cumulative right ends measured from 0: with both panels 100 wide, the page
            // part ends at 100 and the scale part at 200.
            edges << m_pageWidth;
            texts << m_preview->PageText();
        }
        if (m_panels & pnScale) {
            edges << m_scaleWidth + (m_panels & pnPage ? m_pageWidth : 0);
            texts << m_preview->ScaleText();
        }
        // The last part ends where the preview's client area ends.
        edges << m_preview->width();
        texts << m_userText;
        // A part narrower than its text ends further on, so that the text shows whole with the
        // fonts of this system; the parts after it move on by as much. The last part keeps its end.
        int shift = 0;
        // Example with edges 100, 200 and 600 and a page text needing 130 pixels: the first part
        // ends at max(100, 130) = 130 with shift 30; the second ends at max(230, 130 + its need);
        // 600 stays.
        for (int i = 0; i + 1 < edges.size(); ++i) {
            const QLabel *part = m_parts[size_t(i)];
            const int start = i == 0 ? 0 : edges[i - 1];
            // Room for the text, both frame sides, both indents and 4 more pixels; an empty text
            // asks for nothing.
            const int needed = texts[i].isEmpty() ? 0
                                                  : part->fontMetrics().horizontalAdvance(texts[i])
                                                        + 2 * part->frameWidth() + 2 * std::max(part->indent(), 0) + 4;
            const int end = std::max(edges[i] + shift, start + needed);
            shift = end - edges[i];
            edges[i] = end;
        }
        // Stored after widening, so partEdges reports where the parts really end.
        m_edges = edges;
        int start = 0;
        for (size_t i = 0; i < m_parts.size(); ++i) {
            QLabel *part = m_parts[i];
            if (int(i) >= edges.size()) {
                part->hide();
                continue;
            }
            part->setText(texts[int(i)]);
            // Each label starts 1 pixel down and stops 2 pixels short of its edge; a span too
            // small for that gives width 0, not a negative one.
            part->setGeometry(start, 1, std::max(0, edges[int(i)] - start - 2), kStatusHeight - 1);
            part->show();
            start = edges[int(i)];
        }
        // Keeps the grip above the last label, which can reach under it.
        m_grip->raise();
    }
    if (OnUpdate)
        OnUpdate(this);
}

} // namespace agenda::preview
