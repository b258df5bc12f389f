#include "workstation/common/listeditor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "workstation/common/forms.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/store/catalogue.h"
#include "platform/store/table.h"
#include "shared/product.h"

namespace kavio {

namespace {

const QString kAlias = QStringLiteral("kavio");

// The practice's word and drug lists that the editor edits (the treatment lists have none).
const QStringList &editableLists()
{
    static const QStringList lists{
        QStringLiteral("MOTIF.DB"),  QStringLiteral("LAF.DB"),    QStringLiteral("FO.DB"),
        QStringLiteral("MOTSMED.DB"), QStringLiteral("MOTSOPH.DB"), QStringLiteral("MARQUELE.DB"),
        QStringLiteral("BETA.DB"),   QStringLiteral("GLAUC.DB"),  QStringLiteral("CATA.DB"),
        QStringLiteral("ANTI.DB"),   QStringLiteral("AUTRES.DB"), QStringLiteral("VASO.DB"),
    };
    return lists;
}

// The list's own order: its first index, else the order rows were made in.
QString listOrder(const store::Table &table)
{
    const store::TableDef &def = table.definition();
    return def.indexes.isEmpty() ? QString() : def.indexes.first().join(u';');
}

} // namespace

// ---------------------------------------------------------------- the grid model

ListGridModel::ListGridModel(store::Table *table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    connect(m_table, &store::Table::stateChanged, this, &ListGridModel::stateChanged);
    connect(m_table, &store::Table::afterPost, this, &ListGridModel::queueReset);
    connect(m_table, &store::Table::fieldChanged, this, [this] {
        const int r = currentRow();
        if (r >= 0)
            Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
}

void ListGridModel::queueReset()
{
    if (m_resetQueued)
        return;
    m_resetQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_resetQueued)
                reset();
        },
        Qt::QueuedConnection);
}

void ListGridModel::stateChanged()
{
    // Rows come and go (a new row, a cancelled one, the table closed): the grid reads them again.
    // Otherwise only values changed (an edit begun, or cancelled), and a cell being typed in
    // elsewhere stays open.
    if (!m_table->isActive() || rowCount() != m_shownRows) {
        queueReset();
        return;
    }
    if (m_shownRows > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_shownRows - 1, columnCount() - 1));
}

ListGridModel::~ListGridModel() = default;

void ListGridModel::reset()
{
    m_resetQueued = false;
    beginResetModel();
    m_fields.clear();
    m_count = 0;
    m_listerRow = -1;
    platform::guarded(
        [&] {
            if (!m_table->isActive()) {
                m_lister.reset();
                return;
            }
            for (const store::FieldDef &f : m_table->definition().fields)
                m_fields << f.name;
            if (!m_lister || m_lister->tableName() != m_table->tableName()) {
                m_lister = std::make_unique<store::Table>(m_table->aliasName(), m_table->tableName());
                m_lister->setReadOnly(true);
            }
            m_lister->close();
            m_lister->setIndexFieldNames(m_table->indexFieldNames());
            m_lister->open();
            m_lister->setReadAhead(64);
            m_count = m_lister->recordCount();
        },
        nullptr);
    endResetModel();
    m_shownRows = rowCount();
}

bool ListGridModel::isInsertRow(int row) const
{
    return m_table->isActive() && m_table->state() == store::Table::State::Insert && row == m_count;
}

int ListGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_table->isActive())
        return 0;
    return m_count + (m_table->state() == store::Table::State::Insert ? 1 : 0);
}

int ListGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

bool ListGridModel::seekLister(int row) const
{
    if (!m_lister || !m_lister->isActive() || row < 0 || row >= m_count)
        return false;
    if (m_listerRow < 0 || row == 0 || std::abs(row - m_listerRow) > row) {
        m_lister->first();
        m_listerRow = 0;
    }
    if (std::abs(row - m_listerRow) > m_count - 1 - row) {
        m_lister->last();
        m_listerRow = m_count - 1;
    }
    while (m_listerRow < row && !m_lister->eof()) {
        m_lister->next();
        ++m_listerRow;
    }
    while (m_listerRow > row && !m_lister->bof()) {
        m_lister->prior();
        --m_listerRow;
    }
    return m_listerRow == row;
}

QVariant ListGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QString &field = m_fields.value(index.column());
    QVariant result;
    platform::guarded(
        [&] {
            if (isInsertRow(index.row())) {
                result = m_table->asString(field);
                return;
            }
            if (!seekLister(index.row()))
                return;
            // The row being edited shows what was typed into it.
            if (m_table->state() == store::Table::State::Edit && m_lister->rowId() == m_table->rowId())
                result = m_table->asString(field);
            else
                result = m_lister->asString(field);
        },
        nullptr);
    return result;
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_fields.value(section);
    return {};
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

int ListGridModel::currentRow() const
{
    if (!m_table->isActive() || m_table->isEmpty())
        return -1;
    if (m_table->state() == store::Table::State::Insert)
        return m_count;
    int row = -1;
    platform::guarded([&] { row = m_table->recNo() - 1; }, nullptr);
    return row;
}

bool ListGridModel::moveTo(int row)
{
    if (isInsertRow(row) || row == currentRow())
        return true;
    if (!seekLister(row))
        return false;
    const qint64 id = m_lister->rowId();
    QVariantList keys;
    for (const QString &f : m_table->indexFieldNames().split(u';', Qt::SkipEmptyParts))
        keys << m_lister->value(f);
    // Seek the row by its key, then step over rows of the same key to the very row.
    if (keys.isEmpty()) {
        m_table->first();
    } else if (!m_table->findKey(keys)) {
        return false;
    }
    while (m_table->rowId() != id && !m_table->eof())
        m_table->next();
    return m_table->rowId() == id;
}

bool ListGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString field = m_fields.value(index.column());
    bool fresh = true;
    bool there = true;
    QWidget *parent = forms().betablocants;
    const bool ok = platform::guarded(
        [&] {
            // Text typed into a row that is no longer there (a cancelled new row) goes nowhere,
            // never into the row that is current now.
            there = moveTo(index.row());
            if (!there)
                return;
            fresh = platform::editAsShown(m_table, field);
            if (fresh)
                m_table->setValue(field, value.toString());
        },
        parent);
    if (!there)
        return false;
    if (ok && !fresh)
        platform::tellChangedElsewhere(parent);
    Q_EMIT dataChanged(index, index);
    return ok && fresh;
}

// ---------------------------------------------------------------- the grid

// Tells the grid which cell editor is open.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(ListGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_grid->m_cell = editor;
        Q_EMIT m_grid->cellOpenChanged();
        return editor;
    }
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (m_grid->m_cell == editor) {
            m_grid->m_cell = nullptr;
            Q_EMIT m_grid->cellOpenChanged();
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Escape in an empty cell that its window asks to let go travels on to the window.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && m_grid->m_escapeLeaves && m_grid->m_escapeLeaves()) {
            auto *line = qobject_cast<QLineEdit *>(object);
            if (line && line->text().isEmpty())
                return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ListGrid *m_grid;
};

ListGrid::ListGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new CellDelegate(this));
}

void ListGrid::commitCell()
{
    if (QWidget *cell = m_cell) {
        commitData(cell);
        if (m_cell == cell)
            closeEditor(cell, QAbstractItemDelegate::NoHint);
    }
}

void ListGrid::dropCell()
{
    if (QWidget *cell = m_cell)
        closeEditor(cell, QAbstractItemDelegate::RevertModelCache);
}

void ListGrid::openCell(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    setFocus(Qt::OtherFocusReason);
    setCurrentIndex(index);
    edit(index);
}

void openListEditor(const QString &tableName, const QString &caption, int left, int width)
{
    if (Tbetablocants *editor = forms().betablocants)
        editor->openOn(tableName, caption, left, width);
}

} // namespace kavio

// ---------------------------------------------------------------- the editor

Tbetablocants::Tbetablocants(QWidget *parent) : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("betablocants"));
    setWindowTitle(QStringLiteral("Bêtablocants"));
    resize(658, 342);
    move(87, 174);

    Table1 = new store::Table(QStringLiteral("kavio"), QStringLiteral("beta.db"), this);
    Table1->setIndexFieldNames(kavio::listOrder(*Table1));
    Table1->open();

    m_model = new kavio::ListGridModel(Table1, this);
    DBGrid1 = new kavio::ListGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Liste"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing in a cell opens it at once: a click on the current cell waits for no second click,
    // during which keys would be lost.
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                             | QAbstractItemView::EditKeyPressed);
    DBGrid1->setEscapeLeavesWhen([this] { return onlyTheOpeningsBlankRow(); });
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !current.isValid())
                    return;
                platform::guarded(
                    [&] {
                        if (current.row() != m_model->currentRow())
                            dropBlankNewRow();
                        m_model->moveTo(current.row());
                    },
                    this);
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        syncSelection();
        updateNavigator();
        if (isVisible())
            fitColumns();
        // After "Insertion" the keyboard goes to the new row's first cell.
        if (m_openNewRow && Table1->state() == store::Table::State::Insert)
            DBGrid1->openCell(m_model->index(m_model->currentRow(), 0));
        m_openNewRow = false;
    });
    connect(DBGrid1, &kavio::ListGrid::cellOpenChanged, this, &Tbetablocants::updateNavigator);
    connect(Table1, &store::Table::afterScroll, this, [this] {
        syncSelection();
        updateNavigator();
    });
    connect(Table1, &store::Table::stateChanged, this, &Tbetablocants::updateNavigator);

    DBNavigator = new QWidget(this);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    auto *nav = new QHBoxLayout(DBNavigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    auto button = [&](const QString &name, const QString &hint, QStyle::StandardPixmap icon,
                      std::function<void()> action) {
        auto *b = new QToolButton(DBNavigator);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setFixedSize(30, 25);
        connect(b, &QToolButton::clicked, this, [this, action = std::move(action)] {
            platform::guarded(action, this);
            updateNavigator();
        });
        nav->addWidget(b);
        return b;
    };
    // What is being typed in a cell is handed to its row first; "Annulation" drops it.
    insertButton = button(QStringLiteral("insert"), QStringLiteral("Insertion"), QStyle::SP_FileDialogNewFolder,
                          [this] { startNewRow(); });
    deleteButton = button(QStringLiteral("delete"), QStringLiteral("Supression"), QStyle::SP_TrashIcon, [this] {
        DBGrid1->commitCell();
        if (!Table1->isEmpty() && platform::confirmDelete(this)) {
            Table1->deleteRecord();
            m_model->queueReset();
        }
    });
    editButton = button(QStringLiteral("edit"), QStringLiteral("Edition"), QStyle::SP_FileDialogDetailedView, [this] {
        DBGrid1->commitCell();
        Table1->edit();
    });
    postButton = button(QStringLiteral("post"), QStringLiteral("Validation"), QStyle::SP_DialogApplyButton, [this] {
        DBGrid1->commitCell();
        storeRow();
    });
    cancelButton = button(QStringLiteral("cancel"), QStringLiteral("Annulation"), QStyle::SP_DialogCancelButton, [this] {
        DBGrid1->dropCell();
        cancelRow();
    });
    nav->addStretch();

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { platform::guarded([this] { BitBtn1Click(); }, this); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBNavigator);
    layout->addWidget(DBGrid1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    layout->addLayout(bottom);

    m_model->reset();
}

Tbetablocants::~Tbetablocants() = default;

bool Tbetablocants::isEditableList(const QString &tableName)
{
    const store::TableDef *def = store::Catalogue::instance().table(tableName);
    return def && kavio::editableLists().contains(def->name, Qt::CaseInsensitive);
}

bool Tbetablocants::openOn(const QString &tableName, const QString &caption, int left, int width)
{
    if (!isEditableList(tableName))
        throw platform::ConversionError(QStringLiteral("La table '%1' n'est pas une liste modifiable").arg(tableName));
    resize(width, height());
    // Centred on the main window the first time; later only Left follows the opener and the top
    // stays where the first showing put it. Every opening places the window the same way, before
    // it is shown: reading the top back from the window, or placing it once it is made, would
    // count the window manager's frame differently from one opening to the next.
    if (!m_placed) {
        m_placed = true;
        if (QWidget *main = parentWidget())
            move(main->geometry().center() - QPoint(this->width() / 2, height() / 2));
        else
            move(left, y());
        m_top = y();
    } else {
        move(left, m_top);
    }
    if (Table1->isActive()) {
        Table1->checkBrowseMode();
        Table1->close();
    }
    Table1->setTableName(tableName);
    Table1->setIndexFieldNames(kavio::listOrder(*Table1));
    Table1->open();
    m_model->reset();
    setWindowTitle(caption);
    const kavio::OwnedByOpener owned(this, QApplication::activeWindow());
    placeKeyboard();
    return exec() == QDialog::Accepted;
}

void Tbetablocants::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitColumns(); // the grid has its width now
}

void Tbetablocants::fitColumns()
{
    // A word list's one column takes the whole grid. A drug list shows each drug's name whole: its
    // column is as wide as the longest name (or its caption), the posology has the rest; a name
    // longer than two thirds of the grid still leaves the posology the last third.
    if (m_model->columnCount() < 2)
        return;
    const int grid = DBGrid1->showGrid() ? 1 : 0;
    int widest = DBGrid1->horizontalHeader()->sectionSizeHint(0);
    for (int row = 0; row < m_model->rowCount(); ++row)
        widest = std::max(widest, DBGrid1->sizeHintForIndex(m_model->index(row, 0)).width() + grid);
    const int room = DBGrid1->viewport()->width();
    DBGrid1->setColumnWidth(0, std::min(widest, room * 2 / 3));
}

void Tbetablocants::placeKeyboard()
{
    // The editor always opens with the keyboard in its grid, never on a button kept from the last
    // showing (a blank would press it and the next keys would go to the opener): on the current
    // row, or in a new row's cell when the list is empty.
    DBGrid1->setFocus(Qt::OtherFocusReason);
    if (Table1->isActive() && Table1->isEmpty()) {
        startNewRow();
        m_rowOfTheOpening = true;
    } else {
        syncSelection();
    }
}

void Tbetablocants::cancelRow()
{
    Table1->cancel();
    // A list emptied again is as at the opening: the next keys go into a new row's cell.
    if (Table1->isActive() && Table1->isEmpty())
        placeKeyboard();
}

bool Tbetablocants::onlyTheOpeningsBlankRow() const
{
    return m_rowOfTheOpening && isBlankNewRow();
}

void Tbetablocants::startNewRow()
{
    m_rowOfTheOpening = false;
    DBGrid1->commitCell();
    dropBlankNewRow();
    Table1->insert();
    m_openNewRow = true;
    // At once, not queued: keys typed right after must find the new cell open.
    m_model->reset();
}

bool Tbetablocants::isBlankNewRow() const
{
    if (!Table1->isActive() || Table1->state() != store::Table::State::Insert)
        return false;
    for (const store::FieldDef &f : Table1->definition().fields)
        if (!Table1->asString(f.name).trimmed().isEmpty())
            return false;
    return true;
}

void Tbetablocants::dropBlankNewRow()
{
    if (isBlankNewRow())
        Table1->cancel();
}

void Tbetablocants::storeRow()
{
    if (!Table1->isActive() || !Table1->isEditing())
        return;
    dropBlankNewRow();
    if (Table1->isEditing())
        Table1->post();
}

void Tbetablocants::BitBtn1Click()
{
    DBGrid1->commitCell();
    if (Table1->isActive()) {
        dropBlankNewRow();
        if (!Table1->isEmpty()) {
            Table1->edit();
            Table1->post();
        }
    }
    Table1->close();
    m_model->reset();
    accept();
}

void Tbetablocants::reject()
{
    // Closed without OK: the table stays on its list, but a row typed in is not left locked.
    platform::guarded([this] {
        if (Table1->isActive()) {
            dropBlankNewRow();
            Table1->checkBrowseMode();
        }
    }, this);
    QDialog::reject();
}

void Tbetablocants::keyPressEvent(QKeyEvent *event)
{
    // Enter ends a cell's editing, not the editor; Escape cancels a pending row first. The blank
    // row the editor opened on an empty list is nobody's work: Escape closes the editor at once,
    // as it does with nothing pending.
    if (event->key() == Qt::Key_Escape && Table1->isActive() && Table1->isEditing() && !onlyTheOpeningsBlankRow()) {
        platform::guarded([this] { cancelRow(); }, this);
        event->accept();
        return;
    }
    // Insert in the grid starts a new row, as "Insertion" does.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus)) && insertButton->isEnabled()) {
            insertButton->click();
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tbetablocants::updateNavigator()
{
    const bool active = Table1->isActive();
    const bool editing = active && (Table1->isEditing() || DBGrid1->cellOpen());
    const bool rows = active && !Table1->isEmpty();
    insertButton->setEnabled(active);
    deleteButton->setEnabled(rows);
    editButton->setEnabled(rows && !editing);
    postButton->setEnabled(editing);
    cancelButton->setEnabled(editing);
}

void Tbetablocants::syncSelection()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const auto done = qScopeGuard([this] { m_syncing = false; });
    const int row = m_model->currentRow();
    if (row >= 0)
        DBGrid1->selectionModel()->setCurrentIndex(
            m_model->index(row, qMax(0, DBGrid1->currentIndex().column())),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        DBGrid1->selectionModel()->clearSelection();
}
