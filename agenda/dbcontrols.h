#pragma once
#include <QVector>
#include <memory>

#include "platform/widgets/dbcontrols.h"

namespace store {
class Table;
}

namespace agenda {

// The MIME type of the "Absence" label while it is dragged.
extern const char *const kAbsenceMime;

// A slot of the day page: the platform's data-aware edit, on a table whose rows it never makes
// (typing on a table without rows does nothing), that also takes the "Absence" label dropped on
// it. Other drops are refused.
class DbEdit : public platform::DbEdit {
    Q_OBJECT
public:
    DbEdit(store::Table *table, const QString &field, QWidget *parent = nullptr);
    // Accepts the "Absence" label dropped on it.
    void setAcceptsAbsence(bool on) { m_acceptsAbsence = on; }
    bool acceptsAbsence() const { return m_acceptsAbsence; }

Q_SIGNALS:
    void absenceDropped(agenda::DbEdit *edit);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool takesDrop(const QDropEvent *event) const;
    bool m_acceptsAbsence = false;
};

// The absences list: a data-aware grid over a whole (small) table in its current order, unlike
// the platform's windowed read-only grid. It lists the rows, follows the table's current row,
// moves the table when the user picks a row and edits through it: typing edits the row,
// Insert makes a new one, Ctrl+Delete deletes one after the question, Escape cancels. A new row,
// however it was made, takes the keyboard at its first cell.
class DbGrid : public platform::DbGridBase {
    Q_OBJECT
public:
    DbGrid(store::Table *table, const QList<Column> &columns, QWidget *parent = nullptr);
    ~DbGrid() override;
    // Reads the list again and selects the table's current row.
    void reload();
    int currentListRow() const { return currentRow(); }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onCurrentCellChanged(int row, int column, int previousRow, int previousColumn);
    void onItemChanged(QTableWidgetItem *item);
    void onFieldChanged();
    void showRow(int row, const QStringList &texts);
    QStringList currentTexts() const;

    std::unique_ptr<store::Table> m_lister;
    QVector<qint64> m_ids; // row identity of each listed row; 0 for the row being inserted
    QList<QVariantList> m_keys; // the key values of each listed row in the table's order
    bool m_loading = false;
    bool m_inserting = false; // the list last showed a new row
};

} // namespace agenda
