/*
 * Converts a field's values between several forms: the value a caller gives, the stored form, the
 * engine's column form, display text and sort keys. Each function works from the field's
 * declaration alone. stored() is the strict gate: it turns empty input into null and throws
 * ConversionError for input not of the field's kind. typed, text, toFloat, toInteger and toDate
 * then read values already in stored form.
 */
#include "fieldvalue.h"

#include <QLocale>
#include <cmath>

#include "platform/store/errors.h"
#include "platform/store/strtoint.h"
#include "messages.h"
#include "sortkey.h"

namespace store::fieldvalue {

namespace {
constexpr double kNullNumberKey = -1.0e300; // sorts before every real number
}

QVariant stored(const FieldDef &f, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (f.kind) {
    case FieldKind::Alpha: {
        QString s = value.toString();
        // The cut counts UTF-16 units: a field of size 5 given "abcdefgh" stores "abcde". A size
        // of 0 or less means no limit.
        if (f.size > 0 && s.size() > f.size)
            s.truncate(f.size);
        if (s.isEmpty())
            return {};
        return s;
    }
    case FieldKind::Number: {
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return {};
            double d = 0;
            if (!platform::tryTextToFloat(s, &d)) // "nan" and "inf" are no numbers of a field either
                throw platform::ConversionError(msg::notFloat(value.toString(), f.name));
            return d;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw platform::ConversionError(msg::notFloat(value.toString(), f.name));
        return d;
    }
    case FieldKind::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(value.toDate().toString(Qt::ISODate)) : QVariant();
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return {};
        // ISO form is tried first, then day/month/year; both end as ISO text, so the column holds
        // one form.
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw platform::ConversionError(msg::notDate(s));
        return d.toString(Qt::ISODate);
    }
    case FieldKind::Graphic:
        // Picture bytes are kept even when empty; only a null input gives null.
        return value.toByteArray();
    case FieldKind::Memo:
    case FieldKind::Blob:
        return value.toString().isEmpty() ? QVariant() : QVariant(value.toString());
    }
    return value;
}

QVariant typed(FieldKind kind, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (kind) {
    case FieldKind::Number:
        return v.toDouble();
    case FieldKind::Date:
        return QDate::fromString(v.toString(), Qt::ISODate);
    case FieldKind::Graphic:
        return v.toByteArray();
    default:
        return v.toString();
    }
}

QString numberText(double v)
{
    // Whole values under 1e15 in size print as integers, so 42.0 gives "42"; the bound keeps the
    // cast inside qint64. Other values use the C locale, so 2.5 gives "2.5" with a point whatever
    // the system locale.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QLocale::c().toString(v, 'g', 15);
}

QString text(FieldKind kind, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (kind) {
    case FieldKind::Number:
        return numberText(v.toDouble());
    case FieldKind::Date:
        // Text that is not an ISO date gives an invalid QDate and so an empty string.
        return QDate::fromString(v.toString(), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
    case FieldKind::Graphic:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

double toFloat(const FieldDef &f, const QVariant &v)
{
    if (v.isNull())
        return 0.0;
    if (f.kind == FieldKind::Number)
        return v.toDouble();
    bool ok = false;
    // Text of non-number fields is parsed in the C locale, so the decimal mark must be a point.
    const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        throw platform::ConversionError(msg::notFloat(v.toString(), f.name));
    return d;
}

int toInteger(const FieldDef &f, const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (f.kind == FieldKind::Number)
        return static_cast<int>(std::llround(v.toDouble()));
    bool ok = false;
    // The text must be a whole number, so "3.0" throws.
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok)
        throw platform::ConversionError(msg::notInteger(v.toString()));
    return n;
}

QDate toDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    return QDate::fromString(v.toString(), Qt::ISODate);
}

QVariant sortKey(const FieldDef &f, const QVariant &value)
{
    switch (f.kind) {
    case FieldKind::Number:
        // A null number gets kNullNumberKey, and a null date gets the empty text, which sorts
        // before any ISO date text; nulls therefore come first.
        return value.isNull() ? QVariant(kNullNumberKey) : QVariant(value.toDouble());
    case FieldKind::Date:
        return value.isNull() ? QVariant(QString()) : QVariant(value.toString());
    default:
        return frenchSortKey(value.toString());
    }
}

QVariant toEngine(const FieldDef &f, const QVariant &v)
{
    // Only blobs change form: their text goes to the engine as UTF-8 bytes, and fromEngine turns
    // the bytes back. Null passes through both.
    if (f.kind == FieldKind::Blob && !v.isNull())
        return v.toString().toUtf8();
    return v;
}

QVariant fromEngine(const FieldDef &f, QVariant v)
{
    if (f.kind == FieldKind::Blob && !v.isNull())
        v = QString::fromUtf8(v.toByteArray());
    return v;
}

} // namespace store::fieldvalue
