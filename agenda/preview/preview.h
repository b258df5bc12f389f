#pragma once
#include <QColor>
#include <QPicture>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "previewlayout.h"
#include "printjob.h"

class QScrollBar;

namespace agenda::preview {

class TCustomPreview;

// A control that follows a preview (the scale box, the toolbar, the status bar): the preview
// runs its Update after every re-layout.
class TPreviewAttached {
public:
    virtual ~TPreviewAttached() = default;
    virtual void Update() = 0;
};

// Moves a control from the list of the preview it follows to the list of another one (none: it
// follows no preview any more).
void reattach(QPointer<TCustomPreview> &current, TCustomPreview *next, QWidget *control);

// Shows the page and its shadow: the page drawn by the job, recorded as vectors at the printer's
// resolution and scaled to the panel; the strip the printer cannot reach is painted white.
class TDrawPanel : public QWidget {
    Q_OBJECT
public:
    TDrawPanel(TCustomPreview *preview, QWidget *parent);
    QPicture &metafile() { return m_metafile; }
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QPoint contentPos() const { return m_contentPos; }
    void setContentPos(const QPoint &p) { m_contentPos = p; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TCustomPreview *m_preview;
    QPicture m_metafile;
    QColor m_color{128, 128, 128};
    QPoint m_contentPos; // the panel's place in the scroll box's content
    QPoint m_dragStart;
    bool m_dragging = false;
};

// The scroll box: a frame, two scroll bars and the page panel, with its own scroll-bar model so
// that its client size is known as soon as a range is set.
class TSpecialScrollBox : public QWidget {
    Q_OBJECT
public:
    explicit TSpecialScrollBox(QWidget *parent);
    ScrollModel &model() { return m_model; }
    // Shows the model: bars, positions, and the panel at its place.
    void apply();
    QWidget *viewport() const { return m_viewport; }
    QScrollBar *horizontalBar() const { return m_hbar; }
    QScrollBar *verticalBar() const { return m_vbar; }
    void setPanel(TDrawPanel *panel) { m_panel = panel; }
    void setColor(const QColor &c);
    void setTracking(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ScrollModel m_model;
    QWidget *m_viewport;
    QScrollBar *m_hbar;
    QScrollBar *m_vbar;
    TDrawPanel *m_panel = nullptr;
    QColor m_color{128, 128, 128};
    bool m_applying = false;
};

// The on-screen view of one page of a print job, in one of three view modes.
class TCustomPreview : public QWidget {
    Q_OBJECT
public:
    explicit TCustomPreview(QWidget *parent = nullptr);
    ~TCustomPreview() override;

    TCustomPrintJob *PrintJob() const { return m_job; }
    void setPrintJob(TCustomPrintJob *job);
    QColor Color() const { return m_color; }
    void setColor(const QColor &c);
    QColor ShadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &c);
    int ShadowSize() const { return m_shadowSize; }
    void setShadowSize(int size);
    TViewMode ViewMode() const { return m_viewMode; }
    void setViewMode(TViewMode mode);
    int ViewScale() const { return m_viewScale; }
    void setViewScale(int scale);
    int PageIndex() const { return m_pageIndex; }
    void setPageIndex(int index);
    bool ScrollTracking() const { return m_scrollTracking; }
    void setScrollTracking(bool on);
    bool DragScroll() const { return m_dragScroll; }
    void setDragScroll(bool on) { m_dragScroll = on; }

    std::function<void(TCustomPreview *)> OnUpdate, OnPageChanged;

    void AttachControl(QWidget *control);
    void DetachControl(QWidget *control);
    void ZoomIn();
    void ZoomOut();
    QString ScaleText() const;
    QString PageText() const;
    // Re-layout and render.
    virtual void Update();
    // The job went away: the preview shows nothing.
    void jobDestroyed(TCustomPrintJob *job);

    TSpecialScrollBox *scrollBox() const { return m_scrollBox; }
    TDrawPanel *pagePanel() const { return m_panel; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();
    int screenDpi() const;

    QPointer<TCustomPrintJob> m_job;
    QList<QPointer<QWidget>> m_attached;
    TSpecialScrollBox *m_scrollBox;
    TDrawPanel *m_panel;
    QColor m_color{128, 128, 128};
    QColor m_shadowColor{64, 64, 64};
    int m_shadowSize = 8;
    TViewMode m_viewMode = vmWholePage;
    int m_viewScale = 0;
    int m_pageIndex = 1;
    bool m_scrollTracking = false;
    bool m_dragScroll = false;
};

class TPreview : public TCustomPreview {
    Q_OBJECT
public:
    using TCustomPreview::TCustomPreview;
};

} // namespace agenda::preview
