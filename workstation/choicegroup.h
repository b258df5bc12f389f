#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace kavio {

// A titled group of radio buttons of which at most one is chosen; it can also have none chosen.
class ChoiceGroup : public QGroupBox {
    Q_OBJECT
public:
    ChoiceGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index); // -1: none chosen
    QString chosenText() const;   // empty when none is chosen
    QStringList items() const { return m_items; }

Q_SIGNALS:
    // A button was clicked (mouse or keys).
    void clicked(int index);

private:
    QStringList m_items;
    QButtonGroup *m_buttons;
};

} // namespace kavio
