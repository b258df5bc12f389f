#include "previewcombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/widgets/dialogs.h"
#include "platform/widgets/guard.h"

namespace agenda::preview {

TPreviewComboBox::TPreviewComboBox(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("ScaleBox"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // what is typed stays as typed
    resize(125, 21);
    setEditText(texts::unbound());
    connect(this, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { platform::guarded([this, index] { choose(index); }, this); });
}

TPreviewComboBox::~TPreviewComboBox()
{
    reattach(m_preview, nullptr, this);
}

void TPreviewComboBox::setPreview(TCustomPreview *preview)
{
    reattach(m_preview, preview, this);
    Update();
}

void TPreviewComboBox::Update()
{
    setEditText(m_preview ? m_preview->ScaleText() : texts::unbound());
    lineEdit()->setCursorPosition(0); // the start of the text shows
    if (OnUpdate)
        OnUpdate(this);
}

void TPreviewComboBox::showPopup()
{
    // The list is built again each time it drops down.
    const QString text = currentText();
    blockSignals(true);
    clear();
    addItem(texts::wholePage());
    addItem(texts::pageWidth());
    for (int step : ZoomSteps)
        addItem(QString::number(step) + u'%');
    setMaxVisibleItems(count());
    setCurrentIndex(-1);
    setEditText(text);
    blockSignals(false);
    QComboBox::showPopup();
}

void TPreviewComboBox::choose(int index)
{
    if (!m_preview)
        return;
    if (index == 0)
        m_preview->setViewMode(vmWholePage);
    else if (index == 1)
        m_preview->setViewMode(vmPageWidth);
    else
        applyText(itemText(index));
    Update();
}

void TPreviewComboBox::applyText(const QString &text)
{
    int scale = 0;
    const bool ok = ScaleFromText(text, &scale);
    m_preview->setViewMode(vmCustom);
    if (!ok) {
        platform::Dialogs::current().showMessage(texts::invalidScale(), this);
        return;
    }
    m_preview->setViewScale(scale);
}

// Real key presses reach the box, which hands them on to its line edit itself (a filter on the
// line edit never sees them): the typing rule and Enter and Escape are handled here.
void TPreviewComboBox::keyPressEvent(QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_preview) {
            const QString text = currentText();
            platform::guarded([this, &text] { applyText(text); }, this);
            if (m_preview)
                m_preview->setFocus(Qt::OtherFocusReason);
        }
        key->accept();
        return;
    case Qt::Key_Escape:
        if (m_preview) {
            m_preview->setFocus(Qt::OtherFocusReason);
            Update();
        }
        key->ignore(); // the window hears it too
        return;
    case Qt::Key_Backspace:
        QComboBox::keyPressEvent(key);
        return;
    default:
        break;
    }
    const QString text = key->text();
    if (!text.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Only digits and the point reach the text.
        const QChar c = text.at(0);
        if (!((c >= u'0' && c <= u'9') || c == u'.')) {
            key->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(key); // moves, shortcuts and the typed digits
}

void TPreviewComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    Update();
}

} // namespace agenda::preview
