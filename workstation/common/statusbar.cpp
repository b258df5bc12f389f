#include "workstation/common/statusbar.h"

#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <utility>

PanelStatusBar::PanelStatusBar(const QList<int> &widths, QWidget *parent) : QStatusBar(parent), m_widths(widths)
{
    setSizeGripEnabled(false);
    setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(11);
    for (int i = 0; i < widths.size(); ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        label->setFont(small);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // As high empty as with a text: the texts come when the bar is shown, and a window growing
        // just after it is shown can be moved away by the window manager placing it.
        label->setText(QStringLiteral(" "));
        label->setMinimumHeight(label->sizeHint().height());
        label->clear();
        const bool last = i == widths.size() - 1;
        if (last)
            label->setMinimumWidth(widths[i]);
        else
            label->setFixedWidth(widths[i]);
        addWidget(label, last ? 1 : 0);
        m_panels << label;
        m_texts << QString();
        m_hiddenForWidth << false;
    }
}

QString PanelStatusBar::panelText(int index) const
{
    return m_texts.value(index);
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    if (index < 0 || index >= m_panels.size())
        return;
    if (text == m_texts[index])
        return;
    m_texts[index] = text;
    // A bar out of sight measures its texts, and gives them to their hints, when it is shown (the
    // hand-over of the current patient reaches every window of the program at each move, most of
    // them hidden).
    if (isVisible())
        showText(index);
    else
        m_unshown = true;
}

void PanelStatusBar::showEvent(QShowEvent *event)
{
    QStatusBar::showEvent(event);
    if (std::exchange(m_unshown, false))
        for (int i = 0; i < m_panels.size(); ++i)
            showText(i);
}

void PanelStatusBar::showText(int index)
{
    QLabel *label = m_panels[index];
    const int room = label->contentsRect().width() - 2 * label->margin() - 2;
    const QString &text = m_texts[index];
    label->setToolTip(text);
    label->setText(room > 0 && label->fontMetrics().horizontalAdvance(text) > room
                       ? label->fontMetrics().elidedText(text, Qt::ElideMiddle, room)
                       : text);
}

void PanelStatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    fitPanels();
}

void PanelStatusBar::fitPanels()
{
    // Where the panels go: from the layout's left margin, one spacing between two shown panels.
    const QLayout *bar = layout();
    const int spacing = bar ? std::max(bar->spacing(), 0) + 4 : 6;
    int x = bar ? bar->contentsMargins().left() + 2 : 4;
    bool full = false;
    for (int i = 0; i < m_panels.size(); ++i) {
        QLabel *label = m_panels[i];
        if (label->isHidden() && !m_hiddenForWidth[i])
            continue; // hidden by the window itself
        full = full || x + m_widths[i] > width();
        if (full != m_hiddenForWidth[i]) {
            m_hiddenForWidth[i] = full;
            label->setVisible(!full);
        }
        x += m_widths[i] + spacing;
    }
    // The widths are known once the panels are laid out.
    if (bar)
        const_cast<QLayout *>(bar)->activate();
    m_unshown = false;
    for (int i = 0; i < m_panels.size(); ++i)
        showText(i);
}
