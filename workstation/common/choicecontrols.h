#pragma once
#include <QGroupBox>
#include <QListWidget>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// The choice controls of the clinical windows: fixed items, one chosen or none.
class QAbstractButton;

namespace kavio {

// A list of fixed items: a click chooses one; nothing is chosen at first.
class ChoiceList : public QListWidget {
    Q_OBJECT
public:
    ChoiceList(const QString &name, const QStringList &items, QWidget *parent = nullptr);
    int itemIndex() const; // -1 when none is chosen
    QString chosen() const; // empty when none is chosen
    void setItemIndex(int index);
    bool choose(const QString &item); // false when the list has no such item
    void clearChoice();
    // The fixed width leaves room for the vertical scroll bar (lists longer than they are high).
    void setScrollBarRoom(bool room);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A group of radio buttons: one chosen or none.
class ChoiceGroup : public QGroupBox {
    Q_OBJECT
public:
    ChoiceGroup(const QString &name, const QString &caption, const QStringList &items, QWidget *parent = nullptr);
    int itemIndex() const; // -1 when none is chosen
    QString chosen() const;
    void setItemIndex(int index); // -1 clears the choice
    QRadioButton *button(int index) const;
    int count() const;
    // The width a choice needs to show its whole text: its circle, the gap and the text.
    static int shownWidth(const QAbstractButton *button);

Q_SIGNALS:
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitTexts();
    QButtonGroup *m_group;
};

// The width a group box needs to show its whole caption: the text and the frame's margins on
// either side (the style's size hint pads it further).
int groupTitleWidth(const QGroupBox *group);

} // namespace kavio
