#pragma once
#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class QToolButton;
class QPushButton;
namespace store {
class Table;
}

namespace kavio {

// The rows of a list table as a grid model over the store's cursor: rows are read where the view
// asks for them through a second cursor in the same order (nothing is copied whole), and cells are
// edited on the table itself. Every field of the table is a column, in its declared order.
class ListGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListGridModel(store::Table *table, QObject *parent = nullptr);
    ~ListGridModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The table's current row in the grid (-1 without one).
    int currentRow() const;
    // Moves the table to a row of the grid; false when the grid's row is no longer there.
    bool moveTo(int row);
    // Reads the table's rows, fields and state again.
    void reset();
    // The same, once the events pending now are handled (several asks make one reset).
    void queueReset();

private:
    bool seekLister(int row) const; // puts the reading cursor on a row
    bool isInsertRow(int row) const;
    void stateChanged();

    store::Table *m_table;
    mutable std::unique_ptr<store::Table> m_lister;
    mutable int m_listerRow = -1;
    QStringList m_fields;
    int m_count = 0;
    int m_shownRows = 0;       // the rows the view was last told about
    bool m_resetQueued = false;
};

// The editor's grid. It knows the cell that is being typed in, so that the navigator and OK
// store or drop what was typed there before they act on the row.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);
    bool cellOpen() const { return !m_cell.isNull(); }
    // Hands the text of the cell being typed in to its row and closes the cell.
    void commitCell();
    // Closes the cell being typed in without keeping its text.
    void dropCell();
    // Opens a cell for typing, with the keyboard in it.
    void openCell(const QModelIndex &index);
    // Escape in an empty cell goes on to the window, instead of closing the cell, while this holds.
    void setEscapeLeavesWhen(std::function<bool()> test) { m_escapeLeaves = std::move(test); }

Q_SIGNALS:
    void cellOpenChanged();

private:
    friend class CellDelegate;
    QPointer<QWidget> m_cell;
    std::function<bool()> m_escapeLeaves;
};

} // namespace kavio

// The list editor: a grid that edits whichever word or drug list its opener names.
class Tbetablocants : public QDialog {
    Q_OBJECT
public:
    explicit Tbetablocants(QWidget *parent = nullptr);
    ~Tbetablocants() override;

    // Shows the editor modally on one list table: its left and width, the table, the caption. The
    // table is one of the practice's word and drug lists (any other name is refused). True when
    // the editor closed with OK.
    bool openOn(const QString &tableName, const QString &caption, int left, int width);

    // OK: the current row is stored, the table closed, the editor closes.
    void BitBtn1Click();
    void reject() override;

    store::Table *Table1 = nullptr;
    kavio::ListGrid *DBGrid1 = nullptr;
    QWidget *DBNavigator = nullptr;
    QToolButton *insertButton = nullptr;
    QToolButton *deleteButton = nullptr;
    QToolButton *editButton = nullptr;
    QToolButton *postButton = nullptr;
    QToolButton *cancelButton = nullptr;
    QPushButton *BitBtn1 = nullptr;
    kavio::ListGridModel *model() const { return m_model; }

    // The list tables the editor may be pointed to.
    static bool isEditableList(const QString &tableName);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Sizes the columns of a list of two fields (a drug and its posology) to what they hold.
    void fitColumns();
    void updateNavigator();
    void syncSelection();
    // A new row left without text is dropped: it is neither stored nor an error.
    bool isBlankNewRow() const;
    void dropBlankNewRow();
    // "Validation": the pending row is stored (a blank new row is dropped).
    void storeRow();
    // "Insertion": what is typed in a cell is stored first, then a new row opens for typing.
    void cancelRow(); // the pending row cancelled
    void startNewRow();
    // Puts the keyboard in the grid for a new opening.
    void placeKeyboard();
    // Whether the only pending row is the blank one the editor opened on an empty list.
    bool onlyTheOpeningsBlankRow() const;

    kavio::ListGridModel *m_model = nullptr;
    bool m_rowOfTheOpening = false; // the new row was opened by the opening, not by the user
    bool m_placed = false; // placed for its first showing
    int m_top = 0;         // the top the first showing placed the editor at
    bool m_syncing = false;
    bool m_openNewRow = false; // "Insertion" waits for the grid to show the new row
};

namespace kavio {
// The openers' protocol: the editor is placed and pointed to the table, shown modally, and the
// opener's list is loaded again when it returns (whatever the editor's result).
void openListEditor(const QString &tableName, const QString &caption, int left, int width);
} // namespace kavio
