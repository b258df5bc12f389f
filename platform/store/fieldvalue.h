#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include "catalogue.h"

// The values of one field, from what a window gives to what the column holds and back: plain
// functions of the field's declaration, with no table and no connection.
//
// A value has three forms. As given: what setValue receives (a text, a number, a QDate...). As
// stored: what a dataset keeps and writes to the column, null when empty (a text cut to an Alpha
// field's size, a real number, a date as an ISO text, a picture's bytes, a memo's text). As the
// engine holds it: the stored form, except a blob's text, which the column holds as UTF-8 bytes.
// Beside each indexed field the table keeps its sort key in a column of its own: the order, the
// seeks and the moves compare those keys, never the values.
namespace store::fieldvalue {

// The stored form of a value given for the field; an empty value is null. Throws
// platform::ConversionError when the value is not of the field's kind (a number field given a
// text that is no number, "nan" or "inf" included; a date field given a text that is no date in
// ISO or dd/MM/yyyy form).
QVariant stored(const FieldDef &field, const QVariant &value);

// What a dataset hands out for a stored value: a double, a QDate, bytes or a text (null stays
// null).
QVariant typed(FieldKind kind, const QVariant &stored);

// The text a dataset shows for a stored value (asString, the grids): a whole number without
// decimals, a date as dd/MM/yyyy, empty for null.
QString text(FieldKind kind, const QVariant &stored);

// Number text as the engine shows it: whole values without decimals, a point otherwise.
QString numberText(double v);

// A stored value read as a number (asFloat: 0 for null; a text field's text must be a number
// with a point) or as a whole number (asInteger: a number field's value rounded, a text field's
// text a whole number). Both throw platform::ConversionError otherwise.
double toFloat(const FieldDef &field, const QVariant &stored);
int toInteger(const FieldDef &field, const QVariant &stored);
QDate toDate(const QVariant &stored);

// The sort key of a stored value: a number's value (null before every number), a date's ISO
// text (null first), the French sort key of any other text.
QVariant sortKey(const FieldDef &field, const QVariant &stored);

// A stored value as the engine takes it in a statement, and a value the engine read back in its
// stored form: a blob's text travels as UTF-8 bytes, everything else as it is.
QVariant toEngine(const FieldDef &field, const QVariant &stored);
QVariant fromEngine(const FieldDef &field, QVariant engineValue);

} // namespace store::fieldvalue
