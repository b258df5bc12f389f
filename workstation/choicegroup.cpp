/*
 * Shows a titled column of radio buttons, one per item, held in a QButtonGroup whose button ids
 * equal the item indexes. itemIndex and chosenText read the checked button back, setItemIndex
 * checks one button or clears them all, and clicks are forwarded as the clicked signal.
 */
#include "choicegroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kavio {

ChoiceGroup::ChoiceGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent), m_items(items), m_buttons(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 4, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setAccessibleName(items[i]);
        // The id is the item's index, so checkedId maps straight to m_items.
        m_buttons->addButton(b, i);
        layout->addWidget(b);
    }
    // Arrow keys click the next button, as the mouse and the space bar do.
    connect(m_buttons, &QButtonGroup::idClicked, this, &ChoiceGroup::clicked);
}

int ChoiceGroup::itemIndex() const
{
    // QButtonGroup returns -1 when no button is checked.
    return m_buttons->checkedId();
}

void ChoiceGroup::setItemIndex(int index)
{
    if (index >= 0 && index < m_items.size()) {
        m_buttons->button(index)->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // while all buttons are cleared and then restored. Any index outside the items, not only -1,
    // clears the choice.
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(false);
    m_buttons->setExclusive(true);
}

QString ChoiceGroup::chosenText() const
{
    const int i = itemIndex();
    return i >= 0 ? m_items.value(i) : QString();
}

} // namespace kavio
