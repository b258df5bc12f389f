/*
 * Declares the toolbar and status bar that follow a TCustomPreview, along with the layout helper
 * ArrangeToolbar and the glyph lookup the toolbar uses. Both controls derive from
 * TPreviewAttached, so the preview can call their Update after every re-layout. Both hold the
 * preview through a QPointer, so a destroyed preview reads as none. The setters store a property
 * and re-lay out or refresh the control, and the On… callbacks let users react to updates and
 * clicks.
 */
#pragma once
#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <functional>

#include "preview.h"

class QLabel;
class QSizeGrip;
class QToolButton;

namespace agenda::preview {

class TPreviewComboBox;

// Where the toolbar's buttons and its scale box stand: the left of each button (−1 when hidden)
// and of the box (−1 when there is none).
struct ToolbarArrangement {
    // Indexed by TButtonKind; each entry is either -1 or a left position in pixels.
    std::array<int, kButtonKinds> buttonLeft{};
    int scaleBoxLeft = -1;
};
ToolbarArrangement ArrangeToolbar(TButtons buttons, bool scaleBox, TButtonKind scaleBoxPos, int scaleBoxWidth);

// The dialog, view-mode, refresh, close and user buttons start hidden until setButtons includes
// them.
constexpr TButtons kDefaultButtons = buttonBit(btnPrint) | buttonBit(btnPrinterSetupDialog) |
                                     buttonBit(btnFirstPage) | buttonBit(btnPrevPage) | buttonBit(btnNextPage) |
                                     buttonBit(btnLastPage) | buttonBit(btnZoomOut) | buttonBit(btnZoomIn);

// The glyph of a button kind (none for the user button).
QPixmap ButtonGlyph(TButtonKind kind);

// A row of buttons acting on a preview, with its scale box.
class TPreviewToolbar : public QFrame, public TPreviewAttached {
    Q_OBJECT
public:
    explicit TPreviewToolbar(QWidget *parent = nullptr);
    ~TPreviewToolbar() override;

    TCustomPreview *Preview() const { return m_preview; }
    void setPreview(TCustomPreview *preview);
    TButtons Buttons() const { return m_buttons; }
    void setButtons(TButtons buttons);
    bool Flat() const { return m_flat; }
    void setFlat(bool flat);
    bool ScaleBox() const { return m_scaleBox; }
    void setScaleBox(bool on);
    TButtonKind ScaleBoxPos() const { return m_scaleBoxPos; }
    void setScaleBoxPos(TButtonKind kind);
    bool UserButtonEnabled() const { return m_userButtonEnabled; }
    void setUserButtonEnabled(bool on);
    QPixmap UserButtonGlyph() const { return m_userGlyph; }
    void setUserButtonGlyph(const QPixmap &glyph);
    QString UserButtonHint() const { return m_userHint; }
    void setUserButtonHint(const QString &hint);
    bool ShowHint() const { return m_showHint; }
    void setShowHint(bool on);

    // OnUpdate runs at the end of each Update; OnUserButtonClick runs only for the user button,
    // and only once OnButtonClick has allowed it.
    std::function<void(TPreviewToolbar *)> OnUpdate, OnUserButtonClick;
    // Runs first on every click; clearing allowDefault skips every built-in action.
    std::function<void(TPreviewToolbar *, TButtonKind, bool &allowDefault)> OnButtonClick;

    QToolButton *button(TButtonKind kind) const { return m_buttonList[size_t(kind)]; }
    TPreviewComboBox *scaleBox() const { return m_box; }

    // Virtual, so a subclass can replace what a click does; the buttons reach it through their
    // clicked signals.
    virtual void ButtonClick(TButtonKind kind);
    void Update() override;

private:
    void arrange();
    void updateStates();
    void applyHints();

    QPointer<TCustomPreview> m_preview;
    std::array<QToolButton *, kButtonKinds> m_buttonList{};
    TPreviewComboBox *m_box = nullptr;
    TButtons m_buttons = kDefaultButtons;
    bool m_flat = true;
    bool m_scaleBox = true;
    // By default the box sits just before the zoom-out button.
    TButtonKind m_scaleBoxPos = btnZoomOut;
    bool m_userButtonEnabled = true;
    QPixmap m_userGlyph;
    QString m_userHint;
    bool m_showHint = true;
};

// The page number, the scale and a free text of a preview, in up to three parts.
class TPreviewStatusBar : public QWidget, public TPreviewAttached {
    Q_OBJECT
public:
    explicit TPreviewStatusBar(QWidget *parent = nullptr);
    ~TPreviewStatusBar() override;

    TCustomPreview *Preview() const { return m_preview; }
    void setPreview(TCustomPreview *preview);
    TPanels Panels() const { return m_panels; }
    void setPanels(TPanels panels);
    int PagePanelWidth() const { return m_pageWidth; }
    void setPagePanelWidth(int width);
    int ScalePanelWidth() const { return m_scaleWidth; }
    void setScalePanelWidth(int width);
    QString UserText() const { return m_userText; }
    void setUserText(const QString &text);
    bool SizeGrip() const { return m_sizeGrip; }
    void setSizeGrip(bool on);

    std::function<void(TPreviewStatusBar *)> OnUpdate;

    // The parts as shown: where each ends, and its text.
    QList<int> partEdges() const { return m_edges; }
    QStringList partTexts() const;

    void Update() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<TCustomPreview> m_preview;
    TPanels m_panels = pnPage | pnScale;
    // Widths in pixels; when both parts show, the scale part's edge adds the page width.
    int m_pageWidth = 100;
    int m_scaleWidth = 100;
    QString m_userText;
    bool m_sizeGrip = true;
    // The right end of each part laid out by the last Update, the final one at the preview's
    // width.
    QList<int> m_edges;
    // Filled in order by the parts present, with the user text always last.
    std::array<QLabel *, 3> m_parts{};
    QSizeGrip *m_grip = nullptr;
};

} // namespace agenda::preview
