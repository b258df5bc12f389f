/*
 * Declares the modal preview dialog and the component that owns its settings. The component keeps
 * every setting in a plain field with a default and reaches the dialog through a QPointer that is
 * null whenever no dialog exists. As a friend of the component, the dialog writes its own geometry
 * and state straight into the component's fields. Callbacks are std::function members, each called
 * with the component.
 */
#pragma once
#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <functional>

#include "previewbars.h"

namespace agenda::preview {

class TPreviewWindow;

// Read by ShowPreview. poDesigned uses the stored left and top, poScreenCenter centres the dialog
// on the primary screen, and poMainFormCenter centres it on the owner's window, falling back to
// the screen.
enum TPosition { poDesigned, poScreenCenter, poMainFormCenter };

// The preview window: a preview with its toolbar and status bar.
class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    // component may be null; the dialog then records nothing about its placement.
    explicit TPreviewForm(TPreviewWindow *component, QWidget *parent);
    TPreview *preview() const { return m_preview; }
    TPreviewToolbar *toolbar() const { return m_toolbar; }
    TPreviewStatusBar *statusBar() const { return m_statusBar; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void writeBack();
    // Not owned; the three widgets below are children of the dialog and go with it.
    TPreviewWindow *m_component;
    TPreview *m_preview;
    TPreviewToolbar *m_toolbar;
    TPreviewStatusBar *m_statusBar;
};

// Keeps the settings of the preview window, builds the window, applies them and shows it
// modally. The window's place, size and state are written back as it moves, so that the next one
// opens where the last one was.
class TPreviewWindow : public QObject {
    Q_OBJECT
public:
    explicit TPreviewWindow(QObject *owner = nullptr);
    ~TPreviewWindow() override;

    TCustomPrintJob *PrintJob() const { return m_job; }
    void setPrintJob(TCustomPrintJob *job);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QFont Font() const { return m_font; }
    void setFont(const QFont &font);
    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    TPosition Position() const { return m_position; }
    // Only stored, unlike the other setters; it takes effect at the next ShowPreview.
    void setPosition(TPosition position) { m_position = position; }
    Qt::WindowState WindowState() const { return m_windowState; }
    void setWindowState(Qt::WindowState state);
    int WindowLeft() const { return m_left; }
    int WindowTop() const { return m_top; }
    int WindowWidth() const { return m_width; }
    int WindowHeight() const { return m_height; }
    void setWindowLeft(int v);
    void setWindowTop(int v);
    void setWindowWidth(int v);
    void setWindowHeight(int v);

    QColor Color() const { return m_color; }
    void setColor(const QColor &c);
    QColor ShadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &c);
    int ShadowSize() const { return m_shadowSize; }
    void setShadowSize(int size);
    // Read from the open preview; 1 while there is no dialog.
    int PageIndex() const;
    void setPageIndex(int index);
    bool DragScroll() const { return m_dragScroll; }
    void setDragScroll(bool on);
    bool ScrollTracking() const { return m_scrollTracking; }
    void setScrollTracking(bool on);
    TViewMode ViewMode() const { return m_viewMode; }
    void setViewMode(TViewMode mode);
    int ViewScale() const { return m_viewScale; }
    void setViewScale(int scale);

    TButtons Buttons() const { return m_buttons; }
    void setButtons(TButtons buttons);
    bool Flat() const { return m_flat; }
    void setFlat(bool on);
    bool ScaleBox() const { return m_scaleBox; }
    void setScaleBox(bool on);
    TButtonKind ScaleBoxPos() const { return m_scaleBoxPos; }
    void setScaleBoxPos(TButtonKind kind);
    bool ShowHint() const { return m_showHint; }
    void setShowHint(bool on);
    bool UserButtonEnabled() const { return m_userButtonEnabled; }
    void setUserButtonEnabled(bool on);
    QPixmap UserButtonGlyph() const { return m_userGlyph; }
    void setUserButtonGlyph(const QPixmap &glyph);
    QString UserButtonHint() const { return m_userHint; }
    void setUserButtonHint(const QString &hint);

    int PagePanelWidth() const { return m_pagePanelWidth; }
    void setPagePanelWidth(int width);
    TPanels Panels() const { return m_panels; }
    void setPanels(TPanels panels);
    int ScalePanelWidth() const { return m_scalePanelWidth; }
    void setScalePanelWidth(int width);
    QString UserText() const { return m_userText; }
    void setUserText(const QString &text);
    bool SizeGrip() const { return m_sizeGrip; }
    void setSizeGrip(bool on);

    // OnDestroy runs in the component's destructor, with exceptions swallowed. OnShow runs just
    // before the modal loop and OnClose when the dialog finishes. OnPageChanged and
    // OnUserButtonClick are forwarded from the preview and the toolbar.
    std::function<void(TPreviewWindow *)> OnDestroy, OnShow, OnClose, OnPageChanged, OnUserButtonClick;

    // Builds the window when there is none, configures it and shows it modally; returns when it
    // has closed.
    void ShowPreview();
    // Refreshes the preview only when both a job and a dialog exist.
    virtual void UpdatePreview();
    // The window while it exists.
    TPreviewForm *form() const { return m_form; }

private:
    // Lets the dialog's writeBack update m_windowState and the four geometry fields directly.
    friend class TPreviewForm;
    void formClosed();
    QWidget *ownerWidget() const;

    // Becomes null by itself when the job object is destroyed.
    QPointer<TCustomPrintJob> m_job;
    // Null before the first ShowPreview and again from formClosed onwards; every forwarding setter
    // checks it.
    QPointer<TPreviewForm> m_form;
    QString m_caption;
    QFont m_font;
    QIcon m_icon;
    TPosition m_position = poDesigned;
    Qt::WindowState m_windowState = Qt::WindowNoState;
    // Kept up to date by the dialog while it is visible, so a later ShowPreview reopens it where
    // it was.
    int m_left = 0, m_top = 0, m_width = 400, m_height = 500;
    QColor m_color{128, 128, 128};
    QColor m_shadowColor{64, 64, 64};
    int m_shadowSize = 8;
    bool m_dragScroll = true;
    bool m_scrollTracking = false;
    TViewMode m_viewMode = vmWholePage;
    int m_viewScale = 0;
    TButtons m_buttons = kDefaultButtons;
    bool m_flat = true;
    bool m_scaleBox = true;
    TButtonKind m_scaleBoxPos = btnZoomOut;
    bool m_showHint = true;
    bool m_userButtonEnabled = true;
    QPixmap m_userGlyph;
    QString m_userHint;
    int m_pagePanelWidth = 100;
    TPanels m_panels = pnPage | pnScale;
    int m_scalePanelWidth = 100;
    QString m_userText;
    bool m_sizeGrip = true;
};

} // namespace agenda::preview
