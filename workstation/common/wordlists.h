#pragma once
#include <QComboBox>
#include <QString>
#include <QStringList>

namespace store {
class Table;
}

namespace kavio {

// The entries of a word or drug list: the table is opened, the field of each row is taken in the
// table's order, and the table is closed. A list without rows gives one empty entry.
QStringList readWordList(store::Table &table, const QString &field);

// A combo box of a word list: it takes typing, but only an entry chosen from the list counts.
class WordCombo : public QComboBox {
    Q_OBJECT
public:
    explicit WordCombo(QWidget *parent = nullptr);
    // Empties the box entry by entry and fills it from the table (readWordList).
    void load(store::Table &table, const QString &field);
    // The chosen entry's text; empty when no entry is chosen (typed text does not count).
    QString chosenText() const;
    void clearChoice();

private:
    int m_chosen = -1;
};

} // namespace kavio
