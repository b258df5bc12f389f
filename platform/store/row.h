#pragma once
#include <QVariant>
#include <QVector>

namespace store {

// One row of a table as a dataset reads it: its identity, its fields' values in declared order
// (in their stored form, see fieldvalue.h) and the sort keys of every indexed field as the table
// holds them (in the order of TableSql::keyedFields()).
struct Row {
    qint64 id = 0;
    QVector<QVariant> values;
    QVector<QVariant> keys;
};

} // namespace store
