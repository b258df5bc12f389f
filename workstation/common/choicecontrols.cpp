/*
 * Provides the two single-choice controls used across the clinical windows and a helper that
 * measures a group box caption. ChoiceList is a single-selection list that starts with nothing
 * chosen and is fixed to the width of its longest item. ChoiceGroup holds radio buttons whose ids
 * are their positions, so the checked id is the chosen index. It shrinks any choice text that
 * overflows each time it is resized or its font or style changes. Both report a user's choice
 * through their clicked signal.
 */
#include "workstation/common/choicecontrols.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kavio {

ChoiceList::ChoiceList(const QString &name, const QStringList &items, QWidget *parent) : QListWidget(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    addItems(items);
    // Clears both selection and current row, so itemIndex reports -1 until a click or
    // setItemIndex.
    clearChoice();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width comes from the item texts, so it has to follow addItems; more than 16 items
    // reserve room for the scroll bar.
    setScrollBarRoom(items.size() > 16);
}

void ChoiceList::setScrollBarRoom(bool room)
{
    // As wide as its longest item, and the scroll bar beside it when the list scrolls.
    const int bar = room ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    setFixedWidth(sizeHintForColumn(0) + 2 * frameWidth() + bar);
}

int ChoiceList::itemIndex() const
{
    const QList<QListWidgetItem *> chosenItems = selectedItems();
    // Read from the selection, not the current row: a current row with nothing selected counts as
    // no choice.
    return chosenItems.isEmpty() ? -1 : row(chosenItems.first());
}

QString ChoiceList::chosen() const
{
    const int index = itemIndex();
    return index < 0 ? QString() : item(index)->text();
}

void ChoiceList::setItemIndex(int index)
{
    // Any out-of-range index, -1 included, clears the choice.
    if (index < 0 || index >= count()) {
        clearChoice();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

bool ChoiceList::choose(const QString &text)
{
    // With duplicate texts, the first match is chosen.
    const QList<QListWidgetItem *> found = findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    setItemIndex(row(found.first()));
    return true;
}

void ChoiceList::clearChoice()
{
    clearSelection();
    setCurrentRow(-1, QItemSelectionModel::Clear);
}

void ChoiceList::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    // Emitted after the base class has updated the selection; a release over empty space emits
    // nothing.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        Q_EMIT clicked();
}

ChoiceGroup::ChoiceGroup(const QString &name, const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setObjectName(name + QString::number(i));
        // The id is the item's position, which makes checkedId the item index and lets
        // button(index) find it.
        m_group->addButton(b, i);
        layout->addWidget(b);
    }
    // idClicked comes from user clicks, not from setChecked, so choosing in code emits no clicked.
    connect(m_group, &QButtonGroup::idClicked, this, [this] { Q_EMIT clicked(); });
}

void ChoiceGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    fitTexts();
}

void ChoiceGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitTexts();
}

void ChoiceGroup::fitTexts()
{
    // The given widths fit a narrower font: a choice whose text does not fit
    // is shown a little smaller rather than cut.
    const QMargins margins = layout()->contentsMargins();
    const int available = contentsRect().width() - margins.left() - margins.right();
    for (QAbstractButton *b : m_group->buttons()) {
        QFont f = font();
        // Each pass restarts from the group's font, so a box that has grown shows full-size text
        // again.
        b->setFont(f);
        // A font sized in pixels reports a point size of -1.
        const bool points = f.pointSizeF() > 0;
        const qreal full = points ? f.pointSizeF() : f.pixelSize();
        // Shrinks in steps of 0.5 point or 1 pixel, no lower than 80 %. For a 10-point font the
        // steps are 9.5, 9, 8.5 and 8, then it stops even if the text is still too wide.
        for (qreal size = full; shownWidth(b) > available && size > full * 0.8;) {
            size -= points ? 0.5 : 1;
            points ? f.setPointSizeF(size) : f.setPixelSize(int(size));
            b->setFont(f);
        }
    }
}

int ChoiceGroup::shownWidth(const QAbstractButton *b)
{
    const QStyle *style = b->style();
    return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
           + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b)
           + b->fontMetrics().horizontalAdvance(b->text()) + 1;
}

int ChoiceGroup::itemIndex() const
{
    return m_group->checkedId();
}

QString ChoiceGroup::chosen() const
{
    const int index = itemIndex();
    return index < 0 ? QString() : m_group->button(index)->text();
}

void ChoiceGroup::setItemIndex(int index)
{
    // A null button, as for -1 or any unknown id, falls through to clearing.
    if (QAbstractButton *b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: clearing takes the exclusivity off a moment.
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

QRadioButton *ChoiceGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

int ChoiceGroup::count() const
{
    return int(m_group->buttons().size());
}

int groupTitleWidth(const QGroupBox *group)
{
    if (group->title().isEmpty())
        return 0;
    const int margin = group->isFlat() ? 0 : 8;
    // A trailing space and the mnemonic-aware size measure the caption; a non-flat frame adds 8
    // pixels each side.
    return group->fontMetrics().size(Qt::TextShowMnemonic, group->title() + u' ').width() + 2 * margin;
}

} // namespace kavio
