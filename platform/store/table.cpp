/*
 * Implements the dataset: a Table opens a catalogue table through an alias, moves a cursor over
 * its rows in index order, and edits, inserts, posts and deletes them. The state drives each call:
 * most moves first call checkBrowseMode, which posts or cancels a pending edit. The cursor reads
 * rows through the TableSql built at open. An edit holds the row lock, keeps the values as read in
 * m_saved and marks changed fields in m_dirty. afterScroll tells followers such as detail tables
 * that the current row may have changed.
 */
#include "table.h"

#include "platform/store/errors.h"
#include "platform/store/textfile.h"
#include "driver.h"
#include "engine.h"
#include "fieldvalue.h"
#include "messages.h"

namespace store {

ReadSpan::ReadSpan(const Table &table)
    : m_db(table.m_sql ? table.m_sql->connection() : nullptr) // kept should the table close meanwhile
{
    if (m_db)
        m_db->driver().beginReadSpan();
}

ReadSpan::~ReadSpan()
{
    if (m_db)
        m_db->driver().endReadSpan();
}

// The cursor gets the row filter through this lambda rather than a stored value, so each call
// reflects the master's current row.
Table::Table(QObject *parent) : QObject(parent), m_cursor([this] { return rowFilter(); }) {}

Table::Table(const QString &aliasName, const QString &tableName, QObject *parent)
    : QObject(parent), m_alias(aliasName), m_tableName(tableName), m_cursor([this] { return rowFilter(); })
{
}

Table::~Table()
{
    // A table still open at destruction releases its lock while m_sql, and with it the connection,
    // still exists; m_sql is reset last.
    if (m_state != State::Inactive) {
        releaseLock();
        m_state = State::Inactive;
    }
    OpenTables::closed(this);
    m_sql.reset();
}

// ---------------------------------------------------------------- configuration

void Table::setAliasName(const QString &alias)
{
    if (isActive())
        throw EngineError(msg::openDataset());
    m_alias = alias;
}

void Table::setTableName(const QString &table)
{
    if (isActive())
        throw EngineError(msg::openDataset());
    m_tableName = table;
    // Clearing the definition makes definition() look the new name up on its next use.
    m_def = nullptr;
}

const TableDef &Table::definition() const
{
    if (!m_def) {
        const TableDef *def = Catalogue::instance().table(m_tableName);
        if (!def)
            throw EngineError(msg::unknownTable(m_tableName));
        // definition() is const but caches the catalogue lookup.
        const_cast<Table *>(this)->m_def = def;
    }
    return *m_def;
}

void Table::setIndexFieldNames(const QString &fields)
{
    QStringList order;
    if (!fields.trimmed().isEmpty()) {
        const TableDef &def = definition();
        for (const QString &name : fields.split(u';')) {
            const FieldDef *f = def.field(name.trimmed());
            if (!f)
                throw EngineError(msg::fieldNotFound(name.trimmed()));
            order << f->name;
        }
        // An order may name the leading fields of an index: the rows then follow that index.
        const QStringList *match = nullptr;
        // Picks the shortest index that begins with the requested fields: with indexes (A,B,C) and
        // (A,B), the order "A;B" matches both and (A,B) is taken.
        for (const QStringList &index : def.indexes)
            if (index.mid(0, order.size()) == order && (!match || index.size() < match->size()))
                match = &index;
        if (!match)
            throw EngineError(msg::noIndex(fields, def.name));
        // The order becomes the whole index, so "A" with index (A,B) orders by A, then B.
        order = *match;
    }
    if (order == m_order)
        return;
    m_order = order;
    if (m_sql)
        m_sql->setOrder(m_order);
    // Kept rows were read in the old order, so they are dropped.
    m_cursor.readAhead().drop();
    if (isActive()) {
        // A pending edit is posted or cancelled, then the same row is read again under the new
        // order.
        checkBrowseMode();
        if (m_cursor.hasRow())
            m_cursor.toRow(m_cursor.rowId());
        Q_EMIT afterScroll();
    }
}

void Table::setMasterSource(Table *master, const QString &linkField)
{
    // Only this table's connections to the old master are cut; other listeners stay.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_linkField = linkField;
    if (m_master)
        connect(m_master, &Table::afterScroll, this, &Table::onMasterScroll);
}

QVariant Table::linkValue() const
{
    if (!m_master || !m_master->isActive() || m_master->isEmpty())
        return {};
    return m_master->value(m_linkField);
}

RowFilter Table::rowFilter() const
{
    if (!m_master)
        return {};
    RowFilter filter;
    filter.value = linkValue();
    filter.shape = filter.value.isNull() ? RowFilter::Shape::Nothing : RowFilter::Shape::Linked;
    filter.linkField = m_linkField;
    return filter;
}

// ---------------------------------------------------------------- open and close

void Table::open()
{
    if (isActive())
        return;
    const TableDef &def = definition();
    std::shared_ptr<Database> db = Engine::instance().database(m_alias);
    db->checkTable(def);
    m_sql = std::make_unique<TableSql>(std::move(db), def);
    m_sql->setOrder(m_order);
    m_cursor.attach(m_sql.get(), int(def.fields.size()));
    m_dirty = QVector<bool>(def.fields.size(), false);
    OpenTables::opened(this);
    // Browse is set before first(), which requires an active table.
    setState(State::Browse);
    first();
}

void Table::close()
{
    if (!isActive())
        return;
    Q_EMIT beforeClose();
    // The lock goes before the connection is dropped, and the table leaves the open list before
    // its SQL object is reset.
    releaseLock();
    OpenTables::closed(this);
    m_cursor.detach();
    m_sql.reset();
    setState(State::Inactive);
    m_cursor.setEnds(true, true);
}

void Table::requireActive() const
{
    if (!isActive())
        throw EngineError(msg::closedDataset());
}

void Table::requireEditing() const
{
    requireActive();
    if (!isEditing())
        throw EngineError(msg::notEditing());
}

void Table::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged();
}

void Table::takeLock()
{
    // Relies on m_def already being set, which open() does by calling definition().
    m_lock.take(m_sql->database(), *m_def, m_cursor.rowId());
}

void Table::releaseLock()
{
    m_lock.release();
}

// ---------------------------------------------------------------- moves

void Table::setReadAhead(int rows)
{
    m_cursor.readAhead().setSize(rows);
}

void Table::goToEnd(bool last)
{
    requireActive();
    checkBrowseMode();
    m_cursor.toEnd(last);
    Q_EMIT afterScroll();
}

void Table::first()
{
    goToEnd(false);
}

void Table::last()
{
    goToEnd(true);
}

void Table::moveOne(bool forward)
{
    requireActive();
    checkBrowseMode();
    // step() returning false means no move happened, and then no afterScroll is sent.
    if (m_cursor.step(forward))
        Q_EMIT afterScroll();
}

void Table::next()
{
    moveOne(true);
}

void Table::prior()
{
    moveOne(false);
}

QVariantList Table::orderKeys() const
{
    if (!m_cursor.hasRow() || m_state == State::Insert)
        return {};
    return m_cursor.orderKeys();
}

bool Table::gotoRow(qint64 rowId)
{
    requireActive();
    checkBrowseMode();
    if (!m_cursor.toRow(rowId))
        return false;
    // A successful jump clears both end flags.
    m_cursor.setEnds(false, false);
    Q_EMIT afterScroll();
    return true;
}

int Table::recordCount() const
{
    requireActive();
    return m_sql->count(rowFilter());
}

int Table::recNo() const
{
    requireActive();
    if (!m_cursor.hasRow() || m_state == State::Insert)
        return 0;
    // The row's place as it was read: an edit in progress has not moved it yet.
    Row row = m_cursor.row();
    if (m_state == State::Edit && !m_saved.isEmpty())
        row.values = m_saved;
    return m_sql->position(m_sql->orderKeys(row), rowFilter());
}

void Table::refresh()
{
    reread();
    Q_EMIT afterScroll();
}

void Table::refreshAndStep(bool forward)
{
    requireActive();
    // The move's reads, and those of the tables and controls that follow it, in one read
    // transaction of the engine.
    const ReadSpan span(*this);
    reread();
    moveOne(forward);
    if (forward ? eof() : bof())
        Q_EMIT afterScroll(); // the row stayed: the refresh still counts
}

void Table::reread()
{
    requireActive();
    checkBrowseMode();
    m_cursor.reread();
}

QVariantList Table::keysOfValues(const QVariantList &values) const
{
    QVariantList keys;
    // Each value is first put in stored form, then turned into its sort key, so the cursor
    // compares keys as the table holds them; values beyond the order's fields are ignored.
    for (int i = 0; i < values.size() && i < m_order.size(); ++i) {
        const int fi = m_def->fieldIndex(m_order[i]);
        keys << m_sql->sortKey(fi, fieldvalue::stored(m_def->fields[fi], values[i]));
    }
    return keys;
}

bool Table::findKey(const QVariantList &values)
{
    requireActive();
    checkBrowseMode();
    // No values, or more values than the order has fields, finds nothing and leaves the cursor
    // where it is.
    if (values.isEmpty() || values.size() > m_order.size())
        return false;
    const QVariantList keys = keysOfValues(values);
    return seekFirstWhere(m_sql->findStatement(int(values.size()), rowFilter()), keys);
}

// Moves to the first row in the table's order (among the master's rows) that meets every
// condition of the statement, whose marks take the values in their order; false, without moving,
// when none does.
bool Table::seekFirstWhere(ReadStatement &statement, const QVariantList &values)
{
    if (!m_cursor.toFirstWhere(statement, values))
        return false;
    Q_EMIT afterScroll();
    return true;
}

void Table::findNearest(const QVariantList &values)
{
    requireActive();
    checkBrowseMode();
    m_cursor.toNearest(keysOfValues(values));
    Q_EMIT afterScroll();
}

bool Table::locate(const QString &field, const QVariant &value)
{
    requireActive();
    checkBrowseMode();
    const int fi = fieldIndexOrThrow(field);
    const FieldDef &f = m_def->fields[fi];
    const QVariant wanted = fieldvalue::stored(f, value);
    const QString column = Driver::quote(f.name);
    // A null value needs IS NULL, since "= ?" with null matches no row in SQL.
    if (wanted.isNull())
        return seekFirstWhere(m_sql->firstWhereStatement({column + QStringLiteral(" IS NULL")}, rowFilter()), {});
    return seekFirstWhere(m_sql->firstWhereStatement({column + QStringLiteral(" = ?")}, rowFilter()),
                          {fieldvalue::toEngine(f, wanted)});
}

Table::Neighbourhood Table::rowsAround(int before, int after) const
{
    requireActive();
    Neighbourhood out;
    if (!m_cursor.hasRow())
        return out;
    QList<Row> prior, next;
    m_cursor.around(before, after, &prior, &next);
    // Rows run in table order with prior reversed; with two prior rows found, current is 2, and
    // rows hold those two, the current row, then next.
    for (auto it = prior.crbegin(); it != prior.crend(); ++it) {
        out.rows << it->values;
        out.ids << it->id;
    }
    out.current = out.rows.size();
    out.rows << m_cursor.values();
    out.ids << m_cursor.rowId();
    for (const Row &r : next) {
        out.rows << r.values;
        out.ids << r.id;
    }
    return out;
}

void Table::onMasterScroll()
{
    // A master move puts the detail on its first row among the master's new rows.
    if (!isActive())
        return;
    checkBrowseMode();
    first();
}

// ---------------------------------------------------------------- editing

void Table::edit()
{
    requireActive();
    if (isEditing())
        return;
    if (m_readOnly)
        throw EngineError(msg::readOnly(m_def->name));
    if (!m_cursor.hasRow()) {
        // Another program may have added the row since we last looked.
        if (m_cursor.toEdge(false)) {
            m_cursor.setEnds(true, false);
        } else {
            // With no row even after looking again, edit turns into insert.
            insert();
            return;
        }
    }
    // Another table of this program editing this row holds the same lock: its pending change
    // (text typed into a window) is stored first, so that this edit reads it and its later post
    // cannot write over what this one writes.
    OpenTables::storePendingEdits(*this);
    // takeLock throws LockError when another program holds the row; the state then stays Browse.
    takeLock();
    // The row is read again under the lock, so the edit starts from its stored values; a row
    // another program deleted releases the lock and throws.
    if (!m_cursor.toRow(m_cursor.rowId())) {
        releaseLock();
        throw EngineError(msg::rowDeleted(m_def->name));
    }
    // m_saved keeps the values as read, for cancel to restore and for recNo and deleteRecord to
    // use the unedited row.
    m_saved = m_cursor.values();
    m_dirty.fill(false);
    m_modified = false;
    setState(State::Edit);
    Q_EMIT afterScroll();
}

void Table::insert()
{
    requireActive();
    if (m_readOnly)
        throw EngineError(msg::readOnly(m_def->name));
    checkBrowseMode();
    // Where the cursor stood is kept so cancel can go back to that row.
    m_prevHadRow = m_cursor.hasRow();
    m_prevRowId = m_cursor.rowId();
    QVector<QVariant> &values = m_cursor.values();
    m_saved = values;
    values = QVector<QVariant>(m_def->fields.size());
    m_dirty.fill(false);
    m_modified = false;
    if (m_master) {
        const int li = m_def->fieldIndex(m_linkField);
        const QVariant link = linkValue();
        // A detail insert fills the link field from the master and marks it dirty so that it is
        // written.
        if (li >= 0 && !link.isNull()) {
            values[li] = link;
            m_dirty[li] = true;
        }
    }
    setState(State::Insert);
    Q_EMIT afterScroll();
}

void Table::post()
{
    requireEditing();
    // updateRecord runs first, so controls push typed text into the values before required fields
    // are checked.
    updateRecord();
    const QVector<QVariant> &values = m_cursor.values();
    for (int i = 0; i < m_def->fields.size(); ++i) {
        const FieldDef &f = m_def->fields[i];
        // A required field fails when it is null or its text is empty.
        if (f.required && (values[i].isNull() || values[i].toString().isEmpty()))
            throw EngineError(msg::required(f.name));
    }

    Row row; // the posted row as stored, read back while no other program can change it
    bool found = false, readBack = false;
    if (m_state == State::Edit) {
        // An edit without changes writes nothing but still reads the row back and releases the
        // lock.
        if (m_modified)
            m_sql->update(m_cursor.rowId(), values, m_dirty);
        // The lock is kept until the posted row is read back: another program may change it at once.
    } else {
        // insert may read the new row back itself, setting readBack so that no second read is
        // made.
        m_cursor.setInserted(m_sql->insert(values, &row, &found, &readBack));
    }
    // Counted even when nothing was written, so every table's kept rows go stale after any post.
    ReadAhead::noteStoreWrite();
    try {
        // If the read-back throws, the lock is still released before rethrowing, and the state
        // stays Edit or Insert.
        if (!readBack)
            found = m_sql->readById(m_cursor.rowId(), &row);
    } catch (...) {
        releaseLock();
        throw;
    }
    releaseLock();
    // A row that can no longer be found leaves the cursor with the values just posted.
    if (found)
        m_cursor.setRow(row);
    m_saved.clear();
    m_dirty.fill(false);
    m_modified = false;
    m_cursor.setEnds(false, false);
    setState(State::Browse);
    Q_EMIT afterPost();
    Q_EMIT afterScroll();
    // The others whose pending edit the edit stored show the row with what this one wrote.
    OpenTables::showPosted(*this);
}

void Table::cancel()
{
    if (!isEditing())
        return;
    const State was = m_state;
    OpenTables::forgetStored(*this);
    releaseLock();
    setState(State::Browse);
    if (was == State::Insert) {
        // A cancelled insert goes back to the row it left, otherwise to the first edge, otherwise
        // to no row.
        if (!(m_prevHadRow && m_cursor.toRow(m_prevRowId)) && !m_cursor.toEdge(false))
            m_cursor.setNoRow();
    } else {
        // A cancelled edit restores the values as read at edit().
        m_cursor.values() = m_saved;
    }
    m_saved.clear();
    m_dirty.fill(false);
    m_modified = false;
    // Both ends are set only when the cursor ended up without a row.
    m_cursor.setEnds(!m_cursor.hasRow(), !m_cursor.hasRow());
    Q_EMIT afterScroll();
}

void Table::addUpdateRecordStep(QObject *owner, std::function<void()> step)
{
    m_updateSteps.append({QPointer<QObject>(owner), std::move(step)});
}

void Table::updateRecord()
{
    // Steps whose owner was destroyed are dropped, and the loop runs over a copy so a step may add
    // steps; the owner is checked again because an earlier step may destroy it.
    m_updateSteps.removeIf([](const auto &s) { return s.first.isNull(); });
    const auto steps = m_updateSteps;
    for (const auto &s : steps)
        if (s.first)
            s.second();
}

void Table::checkBrowseMode()
{
    if (!isEditing())
        return;
    updateRecord();
    // Posts only when a field changed; an unchanged edit is cancelled, which releases its lock.
    if (m_modified)
        post();
    else
        cancel();
}

void Table::deleteRecord()
{
    requireActive();
    if (m_readOnly)
        throw EngineError(msg::readOnly(m_def->name));
    // Deleting a record being inserted only discards it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (!m_cursor.hasRow())
        throw EngineError(msg::emptyDataset());
    Row gone = m_cursor.row();
    // During an edit, the unedited values give the row's place, so the cursor finds its neighbour
    // as the row stood.
    if (m_state == State::Edit && !m_saved.isEmpty())
        gone.values = m_saved;
    // During an edit the lock is already held; otherwise it is taken just for the delete.
    if (!m_lock.held())
        takeLock();
    QString error;
    const bool ok = m_sql->remove(gone.id, &error);
    ReadAhead::noteStoreWrite();
    // The lock is released before any error is thrown, so a failed delete leaves the row unlocked
    // and the state unchanged.
    releaseLock();
    if (!ok)
        throw EngineError(msg::engine(error));
    setState(State::Browse);
    m_modified = false;
    m_dirty.fill(false);
    m_saved.clear();
    m_cursor.toRowAfterRemoved(gone);
    Q_EMIT afterScroll();
}

// ---------------------------------------------------------------- fields

int Table::fieldIndexOrThrow(const QString &field) const
{
    const int i = definition().fieldIndex(field);
    if (i < 0)
        throw EngineError(msg::fieldNotFound(field));
    return i;
}

QVariant Table::value(const QString &field) const
{
    requireActive();
    const int i = fieldIndexOrThrow(field);
    return fieldvalue::typed(m_def->fields[i].kind, m_cursor.values()[i]);
}

void Table::setValue(const QString &field, const QVariant &value)
{
    requireEditing();
    const int i = fieldIndexOrThrow(field);
    const QVariant v = fieldvalue::stored(m_def->fields[i], value);
    QVector<QVariant> &values = m_cursor.values();
    // The isNull comparison lets a change between null and an equal-looking value count even where
    // == calls them equal; setting the same value marks nothing.
    if (v == values[i] && v.isNull() == values[i].isNull())
        return;
    values[i] = v;
    m_dirty[i] = true;
    m_modified = true;
    Q_EMIT fieldChanged(m_def->fields[i].name);
}

bool Table::isNull(const QString &field) const
{
    requireActive();
    return m_cursor.values()[fieldIndexOrThrow(field)].isNull();
}

QString Table::numberText(double v)
{
    return fieldvalue::numberText(v);
}

QString Table::displayText(int fieldIndex, const QVariant &v) const
{
    return fieldText(definition().fields[fieldIndex].kind, v);
}

QString Table::fieldText(FieldKind kind, const QVariant &v)
{
    return fieldvalue::text(kind, v);
}

QString Table::asString(const QString &field) const
{
    requireActive();
    const int i = fieldIndexOrThrow(field);
    return displayText(i, m_cursor.values()[i]);
}

int Table::fieldIndex(const QString &field) const
{
    return fieldIndexOrThrow(field);
}

QString Table::asStringAt(int fieldIndex) const
{
    requireActive();
    // The raw index is checked against the cursor's values, and the error message carries the
    // number.
    if (fieldIndex < 0 || fieldIndex >= m_cursor.values().size())
        throw EngineError(msg::fieldNotFound(QString::number(fieldIndex)));
    return displayText(fieldIndex, m_cursor.values()[fieldIndex]);
}

void Table::setAsString(const QString &field, const QString &text)
{
    setValue(field, text);
}

double Table::asFloat(const QString &field) const
{
    requireActive();
    const int i = fieldIndexOrThrow(field);
    return fieldvalue::toFloat(m_def->fields[i], m_cursor.values()[i]);
}

int Table::asInteger(const QString &field) const
{
    requireActive();
    const int i = fieldIndexOrThrow(field);
    return fieldvalue::toInteger(m_def->fields[i], m_cursor.values()[i]);
}

QDate Table::asDate(const QString &field) const
{
    requireActive();
    return fieldvalue::toDate(m_cursor.values()[fieldIndexOrThrow(field)]);
}

void Table::setAsDate(const QString &field, const QDate &date)
{
    // An invalid date is stored as null.
    setValue(field, date.isValid() ? QVariant(date) : QVariant());
}

QStringList Table::lines(const QString &field) const
{
    return platform::splitLines(asString(field));
}

void Table::setLines(const QString &field, const QStringList &lines)
{
    // Lines are joined with CR LF.
    setValue(field, lines.join(QLatin1String("\r\n")));
}

void Table::saveToFile(const QString &field, const QString &path) const
{
    QString error;
    if (!platform::writeTextFile(path, asString(field), &error))
        throw EngineError(msg::engine(error));
}

void Table::loadFromFile(const QString &field, const QString &path)
{
    QString text;
    // A read failure throws with the path in the message.
    if (!platform::readTextFile(path, &text))
        throw EngineError(msg::engine(QStringLiteral("Impossible de lire le fichier %1").arg(path)));
    setValue(field, text);
}

} // namespace store
