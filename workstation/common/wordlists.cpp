/*
 * Reads one field from every row of a table into a list and shows that list in an editable combo
 * box. The box tracks a chosen index apart from its edit text. Picking an entry sets the index,
 * typing drops it, and reloading the box resets it.
 */
#include "workstation/common/wordlists.h"

#include <QLineEdit>

#include "platform/store/table.h"

namespace kavio {

QStringList readWordList(store::Table &table, const QString &field)
{
    QStringList entries;
    table.open();
    // The row is read before eof is checked, so the first row is always read.
    do {
        entries << table.asString(field);
        table.next();
    } while (!table.eof());
    table.close();
    return entries;
}

WordCombo::WordCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    connect(this, &QComboBox::activated, this, [this](int index) { m_chosen = index; });
    // Any edit to the text drops the choice, even when the typed text still matches an entry.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_chosen = -1; });
}

void WordCombo::load(store::Table &table, const QString &field)
{
    const QStringList entries = readWordList(table, field);
    while (count() > 0)
        removeItem(0);
    addItems(entries);
    clearChoice();
}

QString WordCombo::chosenText() const
{
    return m_chosen >= 0 && m_chosen < count() ? itemText(m_chosen) : QString();
}

void WordCombo::clearChoice()
{
    m_chosen = -1;
    setCurrentIndex(-1);
    clearEditText();
}

} // namespace kavio
