#pragma once
#include <QComboBox>
#include <QPointer>
#include <functional>

#include "preview.h"

namespace agenda::preview {

// The scale box: shows the preview's view mode and scale and lets the user choose a mode or a
// scale, or type a scale.
class TPreviewComboBox : public QComboBox, public TPreviewAttached {
    Q_OBJECT
public:
    explicit TPreviewComboBox(QWidget *parent = nullptr);
    ~TPreviewComboBox() override;

    TCustomPreview *Preview() const { return m_preview; }
    void setPreview(TCustomPreview *preview);
    std::function<void(TPreviewComboBox *)> OnUpdate;

    void Update() override;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void choose(int index);
    void applyText(const QString &text);

    QPointer<TCustomPreview> m_preview;
};

} // namespace agenda::preview
