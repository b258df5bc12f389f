/*
 * Stacks a toolbar, a preview and a status bar in a modal dialog (TPreviewForm) and keeps the
 * settings for that dialog in a component object (TPreviewWindow) that outlives it. Each setter of
 * the component stores its value and forwards it to the dialog only while one exists. ShowPreview
 * builds or reuses the dialog, applies every stored setting, connects the dialog's finished signal
 * and runs it modally. Moves, resizes and state changes of the dialog are written straight back
 * into the component's fields. When the dialog finishes, formClosed raises OnClose and schedules
 * the dialog's deletion, so the next ShowPreview starts with a fresh dialog.
 */
#include "previewwindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace agenda::preview {

// ---------------------------------------------------------------- the window

TPreviewForm::TPreviewForm(TPreviewWindow *component, QWidget *parent) : QDialog(parent), m_component(component)
{
    setObjectName(QStringLiteral("PreviewForm"));
    m_preview = new TPreview(this);
    m_toolbar = new TPreviewToolbar(this);
    m_statusBar = new TPreviewStatusBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    // Stretch factor 1 gives all spare height to the preview; the toolbar and the status bar keep
    // their own heights.
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_statusBar);
    // The bars are handed the preview they work with only after all three widgets exist.
    m_toolbar->setPreview(m_preview);
    m_statusBar->setPreview(m_preview);
}

// Called after every move, resize and window state change, so the component's fields always
// describe the dialog's last normal placement.
void TPreviewForm::writeBack()
{
    // Moves and resizes that happen before the dialog is shown, such as those made by ShowPreview
    // itself, are not recorded.
    if (!m_component || !isVisible())
        return;
    // A minimised window opens normal next time; the normal place and size are kept.
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized)
        return;
    // Full screen is stored as maximised. The left, top, width and height fields are left
    // untouched, so they still hold the normal geometry to restore to.
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        m_component->m_windowState = Qt::WindowMaximized;
        return;
    }
    // For example, a normal window at (120, 80) sized 640 × 700 stores those four numbers and
    // WindowNoState.
    m_component->m_windowState = Qt::WindowNoState;
    m_component->m_left = pos().x();
    m_component->m_top = pos().y();
    m_component->m_width = width();
    m_component->m_height = height();
}

void TPreviewForm::moveEvent(QMoveEvent *event)
{
    // The base class handles the event first, so pos() and size already hold the new values when
    // they are recorded.
    QDialog::moveEvent(event);
    writeBack();
}

void TPreviewForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    writeBack();
}

void TPreviewForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A state change such as maximising is recorded even when no move or resize event comes with
    // it.
    if (event->type() == QEvent::WindowStateChange)
        writeBack();
}

void TPreviewForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // reject() ends exec() and emits finished, which runs formClosed.
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- the component

TPreviewWindow::TPreviewWindow(QObject *owner) : QObject(owner) {}

TPreviewWindow::~TPreviewWindow()
{
    if (OnDestroy) {
        // Exceptions from the callback are swallowed so that none can leave the destructor.
        try {
            OnDestroy(this);
        } catch (...) {
        }
    }
    // m_form is a QPointer, so it is null once the dialog is gone, and deleting null does nothing.
    delete m_form.data();
}

QWidget *TPreviewWindow::ownerWidget() const
{
    // Null when the owner is not a widget; the dialog is then built without a parent.
    return qobject_cast<QWidget *>(parent());
}

void TPreviewWindow::setPrintJob(TCustomPrintJob *job)
{
    // Setting the same job again neither reconfigures the preview nor refreshes it.
    if (job == m_job)
        return;
    m_job = job;
    // A null job is not pushed into an open preview; only the stored pointer is cleared.
    if (job && m_form)
        m_form->preview()->setPrintJob(job);
    UpdatePreview();
}

void TPreviewWindow::UpdatePreview()
{
    if (m_job && m_form)
        m_form->preview()->Update();
}

int TPreviewWindow::PageIndex() const
{
    // Without a dialog the answer is 1, the page ShowPreview always opens on.
    return m_form ? m_form->preview()->PageIndex() : 1;
}

void TPreviewWindow::setPageIndex(int index)
{
    // Ignored without a dialog, since ShowPreview resets the page to 1 anyway.
    if (m_form)
        m_form->preview()->setPageIndex(index);
}

namespace {
// The title a caption gives the window. The display shows the program's name on a window whose
// title is empty; a blank title shows no caption at all.
QString shownCaption(const QString &caption)
{
    // For example, "" becomes " ", so the title bar stays blank, while "Agenda" is shown
    // unchanged.
    return caption.isEmpty() ? QStringLiteral(" ") : caption;
}
} // namespace

// Each setter keeps the value and, while a window exists, passes it on at once.
#define KAVIO_WINDOW_SETTER(name, type, member, apply)                                                          \
    void TPreviewWindow::set##name(type value)                                                                  \
    {                                                                                                          \
        member = value;                                                                                        \
        if (TPreviewForm *f = m_form.data()) {                                                                 \
            Q_UNUSED(f);                                                                                       \
            apply;                                                                                             \
        }                                                                                                      \
    }
// The caption passes through shownCaption as it does in ShowPreview. The left and top setters keep
// the dialog's other coordinate, and the width and height setters keep its other dimension.
KAVIO_WINDOW_SETTER(Caption, const QString &, m_caption, f->setWindowTitle(shownCaption(value)))
KAVIO_WINDOW_SETTER(Font, const QFont &, m_font, f->setFont(value))
KAVIO_WINDOW_SETTER(Icon, const QIcon &, m_icon, f->setWindowIcon(value))
KAVIO_WINDOW_SETTER(WindowState, Qt::WindowState, m_windowState, f->setWindowState(value))
KAVIO_WINDOW_SETTER(WindowLeft, int, m_left, f->move(value, f->y()))
KAVIO_WINDOW_SETTER(WindowTop, int, m_top, f->move(f->x(), value))
KAVIO_WINDOW_SETTER(WindowWidth, int, m_width, f->resize(value, f->height()))
KAVIO_WINDOW_SETTER(WindowHeight, int, m_height, f->resize(f->width(), value))
KAVIO_WINDOW_SETTER(Color, const QColor &, m_color, f->preview()->setColor(value))
KAVIO_WINDOW_SETTER(ShadowColor, const QColor &, m_shadowColor, f->preview()->setShadowColor(value))
KAVIO_WINDOW_SETTER(ShadowSize, int, m_shadowSize, f->preview()->setShadowSize(value))
KAVIO_WINDOW_SETTER(DragScroll, bool, m_dragScroll, f->preview()->setDragScroll(value))
KAVIO_WINDOW_SETTER(ScrollTracking, bool, m_scrollTracking, f->preview()->setScrollTracking(value))
KAVIO_WINDOW_SETTER(ViewMode, TViewMode, m_viewMode, f->preview()->setViewMode(value))
KAVIO_WINDOW_SETTER(ViewScale, int, m_viewScale, f->preview()->setViewScale(value))
KAVIO_WINDOW_SETTER(Buttons, TButtons, m_buttons, f->toolbar()->setButtons(value))
KAVIO_WINDOW_SETTER(Flat, bool, m_flat, f->toolbar()->setFlat(value))
KAVIO_WINDOW_SETTER(ScaleBox, bool, m_scaleBox, f->toolbar()->setScaleBox(value))
KAVIO_WINDOW_SETTER(ScaleBoxPos, TButtonKind, m_scaleBoxPos, f->toolbar()->setScaleBoxPos(value))
KAVIO_WINDOW_SETTER(ShowHint, bool, m_showHint, f->toolbar()->setShowHint(value))
KAVIO_WINDOW_SETTER(UserButtonEnabled, bool, m_userButtonEnabled, f->toolbar()->setUserButtonEnabled(value))
KAVIO_WINDOW_SETTER(UserButtonHint, const QString &, m_userHint, f->toolbar()->setUserButtonHint(value))
KAVIO_WINDOW_SETTER(PagePanelWidth, int, m_pagePanelWidth, f->statusBar()->setPagePanelWidth(value))
KAVIO_WINDOW_SETTER(Panels, TPanels, m_panels, f->statusBar()->setPanels(value))
KAVIO_WINDOW_SETTER(ScalePanelWidth, int, m_scalePanelWidth, f->statusBar()->setScalePanelWidth(value))
KAVIO_WINDOW_SETTER(UserText, const QString &, m_userText, f->statusBar()->setUserText(value))
KAVIO_WINDOW_SETTER(SizeGrip, bool, m_sizeGrip, f->statusBar()->setSizeGrip(value))
#undef KAVIO_WINDOW_SETTER

void TPreviewWindow::setUserButtonGlyph(const QPixmap &glyph)
{
    // Copies of the same pixmap share a cacheKey, so assigning one again is skipped.
    if (glyph.cacheKey() == m_userGlyph.cacheKey())
        return;
    m_userGlyph = glyph;
    if (m_form)
        m_form->toolbar()->setUserButtonGlyph(glyph);
}

void TPreviewWindow::ShowPreview()
{
    // An existing dialog is reused; formClosed clears m_form, so after a close a new one is built
    // here.
    if (!m_form)
        m_form = new TPreviewForm(this, ownerWidget());
    TPreviewForm *f = m_form;
    // The window.
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    f->setWindowFlags(flags);
    f->setWindowTitle(shownCaption(m_caption));
    f->setFont(m_font);
    f->setWindowIcon(m_icon);
    // Sizing comes before placing because the centring below uses the stored width and height.
    f->resize(m_width, m_height);
    QPoint at(m_left, m_top);
    QWidget *owner = ownerWidget() ? ownerWidget()->window() : nullptr;
    // For example, with 400 × 500 and an owner centred at (960, 540), half is (200, 250) and the
    // dialog goes to (760, 290).
    const QPoint half(m_width / 2, m_height / 2);
    // poMainFormCenter without an owner falls back to the primary screen's centre. poDesigned
    // keeps the stored left and top, and so does any position when no primary screen exists.
    if (m_position == poMainFormCenter && owner)
        at = owner->frameGeometry().center() - half;
    else if (m_position != poDesigned)
        if (QScreen *screen = QGuiApplication::primaryScreen())
            at = screen->availableGeometry().center() - half;
    f->move(at);
    // The state is applied after the geometry, so a dialog that opens maximised keeps the stored
    // normal geometry for when it is restored.
    f->setWindowState(m_windowState);
    // UniqueConnection keeps a reused dialog from being connected twice, so formClosed runs once
    // for each close.
    connect(f, &QDialog::finished, this, &TPreviewWindow::formClosed, Qt::UniqueConnection);

    // The preview.
    TPreview *p = f->preview();
    p->setPageIndex(1);
    p->setDragScroll(m_dragScroll);
    p->setScrollTracking(m_scrollTracking);
    p->setViewMode(m_viewMode);
    p->setViewScale(m_viewScale);
    p->setPrintJob(m_job);
    // The preview's callback is redirected to the component's, which is handed the component
    // instead of the preview. It is looked up on each call, so it may be assigned later.
    p->OnPageChanged = [this](TCustomPreview *) {
        if (OnPageChanged)
            OnPageChanged(this);
    };

    // The toolbar and the status bar.
    TPreviewToolbar *t = f->toolbar();
    t->setButtons(m_buttons);
    t->setFlat(m_flat);
    t->setScaleBox(m_scaleBox);
    t->setScaleBoxPos(m_scaleBoxPos);
    t->setShowHint(m_showHint);
    t->setUserButtonEnabled(m_userButtonEnabled);
    t->setUserButtonGlyph(m_userGlyph);
    t->setUserButtonHint(m_userHint);
    t->OnUserButtonClick = [this](TPreviewToolbar *) {
        if (OnUserButtonClick)
            OnUserButtonClick(this);
    };
    TPreviewStatusBar *s = f->statusBar();
    s->setPagePanelWidth(m_pagePanelWidth);
    s->setPanels(m_panels);
    s->setScalePanelWidth(m_scalePanelWidth);
    s->setUserText(m_userText);

    // OnShow runs after everything is configured and before the modal loop starts.
    if (OnShow)
        OnShow(this);
    // Keyboard input goes to the preview from the start instead of to a toolbar button.
    p->setFocus(Qt::OtherFocusReason);
    // exec() blocks in a local event loop. formClosed runs inside that loop, so m_form may already
    // be null when this returns.
    f->exec();
}

// Reached through the finished signal, for Escape, the close button or any other way the dialog
// ends.
void TPreviewWindow::formClosed()
{
    if (OnClose)
        OnClose(this);
    // The window goes once the pending messages are handled; the next ShowPreview builds a new one.
    if (m_form)
        m_form->deleteLater();
    // Cleared at once, so setters stop forwarding to a dialog that is about to go.
    m_form = nullptr;
}

} // namespace agenda::preview
