/*
 * Two data-aware controls over a store::Table. DbEdit is a slot edit that takes drops carrying
 * kAbsenceMime and reports them through absenceDropped. DbGrid lists every row by walking a second
 * table, m_lister, opened on the same alias, table and index, and it keeps each row's id and key
 * values. Moving the current cell seeks the shown table to that row, cell edits are written to its
 * field, and the table's scroll and state signals queue a reload. m_loading is raised during
 * reloads and the grid's own writes, so its cell signals are not fed back to the table.
 */
#include "dbcontrols.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopeGuard>

#include "platform/widgets/guard.h"
#include "platform/store/table.h"

namespace agenda {

const char *const kAbsenceMime = "application/x-agenda-absence";

// ---------------------------------------------------------------- DbEdit

DbEdit::DbEdit(store::Table *table, const QString &field, QWidget *parent)
    : platform::DbEdit(table, field, parent)
{
    setInsertsWhenEmpty(false);
    setAcceptDrops(true);
}

bool DbEdit::takesDrop(const QDropEvent *event) const
{
    // The drop is taken only when the edit accepts absences, is enabled and the data carries the
    // absence format. Every other drag is ignored.
    return m_acceptsAbsence && isEnabled() && event->mimeData()->hasFormat(QLatin1String(kAbsenceMime));
}

void DbEdit::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter uses the same test as move, so the drop cursor answers the same from the first moment.
    dragMoveEvent(event);
}

void DbEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (takesDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DbEdit::dropEvent(QDropEvent *event)
{
    if (!takesDrop(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The edit writes nothing itself; whatever is connected to absenceDropped decides what the
    // drop does.
    Q_EMIT absenceDropped(this);
}

// ---------------------------------------------------------------- DbGrid

DbGrid::DbGrid(store::Table *table, const QList<Column> &columns, QWidget *parent)
    : platform::DbGridBase(table, columns, true, parent)
{
    verticalHeader()->setFixedWidth(12);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::SelectedClicked);
    // Reloads are queued, so the grid rereads only after the current signal's handlers return.
    // They are skipped while m_loading, so the grid's own writes do not queue more reloads.
    auto queueReload = [this] {
        if (m_loading)
            return;
        QMetaObject::invokeMethod(this, &DbGrid::reload, Qt::QueuedConnection);
    };
    connect(m_table, &store::Table::afterScroll, this, queueReload);
    connect(m_table, &store::Table::stateChanged, this, queueReload);
    connect(m_table, &store::Table::fieldChanged, this, &DbGrid::onFieldChanged);
    connect(this, &QTableWidget::currentCellChanged, this, &DbGrid::onCurrentCellChanged);
    connect(this, &QTableWidget::itemChanged, this, &DbGrid::onItemChanged);
}

DbGrid::~DbGrid() = default;

QStringList DbGrid::currentTexts() const
{
    QStringList texts;
    for (const Column &c : m_columns)
        texts << m_table->asString(c.field);
    return texts;
}

void DbGrid::showRow(int row, const QStringList &texts)
{
    for (int c = 0; c < m_columns.size(); ++c)
        cell(row, c)->setText(texts.value(c));
}

void DbGrid::reload()
{
    if (m_loading)
        return;
    m_loading = true;
    // The scope guard clears the flag on every way out of reload.
    const auto done = qScopeGuard([this] { m_loading = false; });
    platform::guarded(
        [&] {
            QVector<qint64> ids;
            QList<QVariantList> keys;
            QList<QStringList> rows;
            const QStringList order = m_table->indexFieldNames().split(u';', Qt::SkipEmptyParts);
            if (m_table->isActive()) {
                // The lister is rebuilt when the shown table's alias changes, and it takes the
                // same index order each time so rows and keys line up.
                if (!m_lister || m_lister->aliasName() != m_table->aliasName())
                    m_lister = std::make_unique<store::Table>(m_table->aliasName(), m_table->tableName());
                m_lister->setIndexFieldNames(m_table->indexFieldNames());
                if (!m_lister->isActive())
                    m_lister->open();
                for (m_lister->first(); !m_lister->eof() && !m_lister->isEmpty(); m_lister->next()) {
                    ids << m_lister->rowId();
                    QVariantList key;
                    for (const QString &f : order)
                        key << m_lister->value(f);
                    keys << key;
                    QStringList texts;
                    for (const Column &c : m_columns)
                        texts << m_lister->asString(c.field);
                    rows << texts;
                }
                // An inserted row is not stored yet, so it is appended last with id 0, an empty
                // key and the current unposted texts. A row under edit shows its unposted values
                // instead of the stored ones.
                if (m_table->state() == store::Table::State::Insert) {
                    ids << 0;
                    keys << QVariantList();
                    rows << currentTexts();
                } else if (m_table->state() == store::Table::State::Edit) {
                    const int i = ids.indexOf(m_table->rowId());
                    if (i >= 0)
                        rows[i] = currentTexts();
                }
            } else if (m_lister) {
                m_lister->close();
            }
            m_ids = ids;
            m_keys = keys;
            setRowCount(rows.size());
            for (int r = 0; r < rows.size(); ++r)
                showRow(r, rows[r]);
            // During an insert, current is 0, which matches the appended row's id. An inactive
            // table gives -1 and clears the current cell.
            const qint64 current = m_table->isActive() && m_table->state() != store::Table::State::Insert
                                       ? m_table->rowId()
                                       : 0;
            const int selected = m_table->isActive() ? m_ids.indexOf(current) : -1;
            const bool inserting = m_table->isActive() && m_table->state() == store::Table::State::Insert;
            // Focus moves to column 0 only on entering Insert, when m_inserting is still false.
            // Later reloads in the same insert keep the current column.
            if (inserting && !m_inserting && selected >= 0) {
                // A new row ("+", a double click, Insert): the name is typed into it at once.
                setFocus(Qt::OtherFocusReason);
                setCurrentCell(selected, 0);
            } else if (selected >= 0) {
                setCurrentCell(selected, qMax(0, currentColumn()));
            } else {
                setCurrentCell(-1, -1);
            }
            m_inserting = inserting;
        },
        window());
}

void DbGrid::onCurrentCellChanged(int row, int, int previousRow, int)
{
    if (m_loading || row == previousRow || row < 0 || row >= m_ids.size())
        return;
    const qint64 id = m_ids[row];
    // Id 0 is the unposted insert row and cannot be sought. A table already on that row needs no
    // move.
    if (id == 0 || (m_table->isActive() && m_table->rowId() == id && m_table->state() != store::Table::State::Insert))
        return;
    const QVariantList keys = m_keys.value(row);
    platform::guarded(
        [&] {
            // Seek the row by its key, then step over rows with the same key to the very row.
            if (keys.isEmpty() || !m_table->findKey(keys))
                return;
            // findKey stops on the first row with that key, so next steps along same-key rows
            // until the id matches. With two rows of the same name, one step reaches the second;
            // eof ends the walk at the table's end.
            while (m_table->rowId() != id) {
                m_table->next();
                if (m_table->eof())
                    break;
            }
        },
        window());
}

void DbGrid::onItemChanged(QTableWidgetItem *item)
{
    if (m_loading || !item)
        return;
    const QString field = m_columns.value(item->column()).field;
    const QString text = item->text();
    // m_loading keeps fieldChanged from setValue from rewriting the row whose item is changing.
    m_loading = true;
    bool fresh = true;
    const bool ok = platform::guarded(
        [&] {
            fresh = platform::editAsShown(m_table, field);
            if (fresh)
                m_table->setValue(field, text);
        },
        window());
    m_loading = false;
    // When editAsShown returns false, the text is not written: the grid reloads the table's values
    // and tellChangedElsewhere is called. A failure only reloads.
    if (!ok || !fresh)
        QMetaObject::invokeMethod(this, &DbGrid::reload, Qt::QueuedConnection);
    if (ok && !fresh)
        platform::tellChangedElsewhere(window());
}

void DbGrid::onFieldChanged()
{
    // Only during an edit is the current row redrawn from the unposted values, with m_loading set
    // so the redraw is not written back.
    if (m_loading || !m_table->isEditing())
        return;
    const int r = currentRow();
    if (r < 0)
        return;
    m_loading = true;
    showRow(r, currentTexts());
    m_loading = false;
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is not passed to the base class, so it opens no cell editor; it only emits
    // doubleClicked.
    event->accept();
    Q_EMIT doubleClicked();
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Delete deletes only on an active, non-empty table after confirmDelete, and unmodified
    // Insert starts a new row. Escape cancels the table's edit only when no cell editor is open;
    // otherwise it goes to the base class.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        platform::guarded(
            [&] {
                if (m_table->isActive() && !m_table->isEmpty() && platform::confirmDelete(window()))
                    m_table->deleteRecord();
            },
            window());
        return;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        event->accept();
        platform::guarded([&] { m_table->insert(); }, window());
        return;
    }
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && m_table->isEditing()) {
        event->accept();
        platform::guarded([&] { m_table->cancel(); }, window());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace agenda
