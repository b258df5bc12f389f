/*
 * Builds a status bar with one sunken, centred label per entry in widths, kept in order so index i
 * in the accessors is panel i; out-of-range indexes read empty and writes are ignored.
 */
#include "statusbar.h"

#include <QLabel>

PanelStatusBar::PanelStatusBar(const QList<int> &widths, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    // Hides the status bar's own item border so only each label's sunken frame shows.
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
        // For widths {80, 120}, panel 0 is fixed at 80 and panel 1 gets at least 120 plus stretch
        // 1, taking the leftover width.
        const bool last = i == widths.size() - 1;
        if (last)
            label->setMinimumWidth(widths[i]);
        else
            label->setFixedWidth(widths[i]);
        addWidget(label, last ? 1 : 0);
        m_panels << label;
    }
}

QString PanelStatusBar::panelText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    if (index >= 0 && index < m_panels.size()) {
        m_panels[index]->setText(text);
        // The tooltip repeats the text, which a narrow fixed panel may clip.
        m_panels[index]->setToolTip(text);
    }
}
