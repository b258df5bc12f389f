#pragma once
#include <QTableWidget>
#include <QToolButton>
#include <QVector>
#include <QWidget>
#include <memory>

#include "platform/dbcontrols.h"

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

// A data-aware grid over a whole (small) table in its current order: it lists the rows, follows
// the table's current row, moves the table when the user picks a row and edits through it.
class DbGrid : public QTableWidget {
    Q_OBJECT
public:
    struct Column {
        QString field;
        int width;
        Qt::Alignment alignment;
    };
    DbGrid(store::Table *table, const QList<Column> &columns, QWidget *parent = nullptr);
    ~DbGrid() override;
    // Reads the list again and selects the table's current row.
    void reload();
    // The texts of the listed rows, for tests: one line per row, fields joined by '|'.
    QStringList rowTexts() const;
    int currentListRow() const { return currentRow(); }

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onCurrentCellChanged(int row, int column, int previousRow, int previousColumn);
    void onItemChanged(QTableWidgetItem *item);
    void onFieldChanged();
    void showRow(int row, const QStringList &texts);
    QStringList currentTexts() const;

    store::Table *m_table;
    std::unique_ptr<store::Table> m_lister;
    QList<Column> m_columns;
    QVector<qint64> m_ids; // row identity of each listed row; 0 for the row being inserted
    QList<QVariantList> m_keys; // the key values of each listed row in the table's order
    bool m_loading = false;
};

// The navigator of a table: insert, delete (asks "Supprimer l'enregistrement ?"), post, cancel,
// refresh, each enabled as the table's state allows.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    DbNavigator(store::Table *table, QWidget *parent = nullptr);
    QToolButton *insertButton() const { return m_insert; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *postButton() const { return m_post; }
    QToolButton *cancelButton() const { return m_cancel; }
    QToolButton *refreshButton() const { return m_refresh; }
    void updateButtons();

Q_SIGNALS:
    void refreshed();

private:
    store::Table *m_table;
    QToolButton *m_insert;
    QToolButton *m_delete;
    QToolButton *m_post;
    QToolButton *m_cancel;
    QToolButton *m_refresh;
};

// Asks the class library's delete question; true on OK.
bool confirmDelete(QWidget *parent);

} // namespace agenda
