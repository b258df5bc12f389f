// A field's value as given, as stored, as shown and as sorted: plain functions of the field's
// declaration, tested without a table.
#include <QLocale>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/store/errors.h"
#include "platform/store/fieldvalue.h"
#include "platform/store/sortkey.h"
#include "support/testsupport.h"

using store::FieldDef;
using store::FieldKind;
namespace fv = store::fieldvalue;

namespace {

// Every test field has the same name; a size of 0 puts no limit on an Alpha field.
FieldDef field(FieldKind kind, int size = 0)
{
    return FieldDef{QStringLiteral("Champ"), kind, size};
}

} // namespace

TEST(FieldValue, StoredFormOfEachKind)
{
    // A value as a window gives it, and what the column then holds (null: no value); no
    // expected value means the engine's conversion error.
    const struct {
        FieldKind kind;
        int size;
        QVariant given;
        // nullopt expects ConversionError, unlike QVariant(), which expects a stored null.
        std::optional<QVariant> stored;
    } cases[] = {
        {FieldKind::Alpha, 3, QStringLiteral("DUPONT"), QVariant(QStringLiteral("DUP"))},
        {FieldKind::Alpha, 0, QStringLiteral("sans limite"), QVariant(QStringLiteral("sans limite"))},
        {FieldKind::Alpha, 3, QString(), QVariant()},
        {FieldKind::Alpha, 3, QVariant(), QVariant()},
        {FieldKind::Number, 0, QStringLiteral(" 2.50 "), QVariant(2.5)},
        {FieldKind::Number, 0, QStringLiteral("2,5"), QVariant(2.5)},
        {FieldKind::Number, 0, QStringLiteral("   "), QVariant()},
        {FieldKind::Number, 0, 7, QVariant(7.0)},
        {FieldKind::Number, 0, QStringLiteral("nan"), std::nullopt},
        {FieldKind::Number, 0, QStringLiteral("inf"), std::nullopt},
        {FieldKind::Number, 0, QStringLiteral("douze"), std::nullopt},
        {FieldKind::Number, 0, std::numeric_limits<double>::infinity(), std::nullopt},
        {FieldKind::Date, 0, QDate(2024, 3, 6), QVariant(QStringLiteral("2024-03-06"))},
        {FieldKind::Date, 0, QDate(), QVariant()},
        {FieldKind::Date, 0, QStringLiteral("06/03/2024"), QVariant(QStringLiteral("2024-03-06"))},
        {FieldKind::Date, 0, QStringLiteral(" 2024-03-06 "), QVariant(QStringLiteral("2024-03-06"))},
        {FieldKind::Date, 0, QStringLiteral("31/02/2024"), std::nullopt},
        {FieldKind::Memo, 4, QStringLiteral("plus long que la taille\r\n"),
         QVariant(QStringLiteral("plus long que la taille\r\n"))},
        {FieldKind::Memo, 0, QString(), QVariant()},
        {FieldKind::Blob, 0, QStringLiteral("ligne\rseule"), QVariant(QStringLiteral("ligne\rseule"))},
        {FieldKind::Graphic, 0, QByteArray("\x89PNG\0", 5), QVariant(QByteArray("\x89PNG\0", 5))},
    };
    // Alpha is cut to its size and turns an empty string into null. Number trims spaces, takes a
    // point or a comma, and refuses nan, inf and words. Date takes a QDate, dd/MM/yyyy or ISO text
    // and stores ISO, refusing 31/02. Memo ignores its size, and Blob and Graphic keep lone
    // carriage returns and NUL bytes.
    for (const auto &c : cases) {
        const FieldDef f = field(c.kind, c.size);
        SCOPED_TRACE(c.given.toString().toStdString());
        if (!c.stored) {
            EXPECT_THROW(fv::stored(f, c.given), platform::ConversionError);
            continue;
        }
        const QVariant got = fv::stored(f, c.given);
        // Nullness is checked on its own and values are compared only when not null, so a null of
        // any type matches.
        EXPECT_EQ(got.isNull(), c.stored->isNull());
        if (!c.stored->isNull()) {
            EXPECT_EQ(got, *c.stored);
        }
    }
}

TEST(FieldValue, NumbersKeepTheirPointUnderAFrenchDefaultLocale)
{
    // A number typed with a point is a number whatever the machine's language.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The guard puts back the C locale when the test ends, even after a failed expectation, so
    // later tests do not run under French rules.
    const auto reset = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    EXPECT_EQ(fv::stored(field(FieldKind::Number), QStringLiteral("2.25")), QVariant(2.25));
    EXPECT_EQ(fv::text(FieldKind::Number, 2.25), QStringLiteral("2.25"));
    // An Alpha field's text is also read with a point.
    EXPECT_EQ(fv::toFloat(field(FieldKind::Alpha), QStringLiteral("1.5")), 1.5);
}

TEST(FieldValue, TextsAndNumbersAsADatasetShowsThem)
{
    EXPECT_EQ(fv::text(FieldKind::Number, 12.0), QStringLiteral("12"));
    EXPECT_EQ(fv::text(FieldKind::Number, -3.0), QStringLiteral("-3"));
    EXPECT_EQ(fv::text(FieldKind::Number, 2.5), QStringLiteral("2.5"));
    // 0.1 + 0.2 shows as "0.3", not with the double's full seventeen digits.
    EXPECT_EQ(fv::text(FieldKind::Number, 0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(fv::text(FieldKind::Number, 1e15), QStringLiteral("1e+15")) << "too large to show whole";
    // Dates are held as ISO text and shown as dd/MM/yyyy.
    EXPECT_EQ(fv::text(FieldKind::Date, QStringLiteral("2024-03-06")), QStringLiteral("06/03/2024"));
    EXPECT_EQ(fv::text(FieldKind::Memo, QVariant()), QString());
    EXPECT_EQ(fv::typed(FieldKind::Date, QStringLiteral("2024-03-06")), QVariant(QDate(2024, 3, 6)));
    EXPECT_EQ(fv::typed(FieldKind::Number, 4.0).typeId(), QMetaType::Double);
    EXPECT_TRUE(fv::typed(FieldKind::Alpha, QVariant()).isNull());

    // As numbers: a number field's value rounded to the nearest whole, halves away from zero; a
    // text field's text must be a number.
    const FieldDef number = field(FieldKind::Number), alpha = field(FieldKind::Alpha, 10);
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(fv::toInteger(number, 2.5), 3);
    EXPECT_EQ(fv::toInteger(number, -2.5), -3);
    EXPECT_EQ(fv::toInteger(number, QVariant()), 0);
    EXPECT_EQ(fv::toInteger(alpha, QStringLiteral(" 12 ")), 12);
    // For toInteger an Alpha text must be a whole number once trimmed: "1.5" is refused rather
    // than rounded.
    EXPECT_THROW(fv::toInteger(alpha, QStringLiteral("1.5")), platform::ConversionError);
    EXPECT_EQ(fv::toFloat(alpha, QStringLiteral(" 0.75")), 0.75);
    EXPECT_EQ(fv::toFloat(number, QVariant()), 0.0);
    EXPECT_THROW(fv::toFloat(alpha, QStringLiteral("inf")), platform::ConversionError);
    // Alpha text read as a number takes no comma, unlike a value stored into a Number field.
    EXPECT_THROW(fv::toFloat(alpha, QStringLiteral("2,5")), platform::ConversionError);
    EXPECT_FALSE(fv::toDate(QVariant()).isValid());
}

TEST(FieldValue, SortKeysOrderAsTheRegisterDoes)
{
    const FieldDef number = field(FieldKind::Number), date = field(FieldKind::Date),
                   alpha = field(FieldKind::Alpha, 30);
    // An empty number or date sorts before every value.
    EXPECT_LT(fv::sortKey(number, QVariant()).toDouble(), fv::sortKey(number, -1e12).toDouble());
    // Date keys compare as text, which works because ISO text sorts in date order.
    EXPECT_LT(fv::sortKey(date, QVariant()).toString(), fv::sortKey(date, QStringLiteral("0001-01-01")).toString());
    EXPECT_LT(fv::sortKey(date, QStringLiteral("2023-12-31")).toString(),
              fv::sortKey(date, QStringLiteral("2024-01-01")).toString());
    // Texts by the French rule: case and accents do not count.
    EXPECT_EQ(fv::sortKey(alpha, QStringLiteral("Émile")), fv::sortKey(alpha, QStringLiteral("EMILE")));
    // A text's key is the French sort key of the text itself, so "dupont" and "DUPONT" give the
    // same key.
    EXPECT_EQ(fv::sortKey(alpha, QStringLiteral("dupont")).toString(), store::frenchSortKey(QStringLiteral("DUPONT")));
    EXPECT_EQ(fv::sortKey(alpha, QVariant()).toString(), QString());
}

TEST(FieldValue, ABlobTravelsAsUtf8BytesAndEverythingElseAsItIs)
{
    const FieldDef blob = field(FieldKind::Blob), memo = field(FieldKind::Memo);
    const QString text = QStringLiteral("œil gauche\r\nligne\rseule");
    // Blob text goes to the engine as its UTF-8 bytes.
    const QVariant bytes = fv::toEngine(blob, text);
    EXPECT_EQ(bytes.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(bytes.toByteArray(), text.toUtf8());
    // The round trip gives back the same text, keeping "\r\n" and the lone "\r".
    EXPECT_EQ(fv::fromEngine(blob, bytes), QVariant(text));
    EXPECT_TRUE(fv::toEngine(blob, QVariant()).isNull());
    EXPECT_TRUE(fv::fromEngine(blob, QVariant()).isNull());
    // Memo text passes both ways unchanged.
    EXPECT_EQ(fv::toEngine(memo, text), QVariant(text));
    EXPECT_EQ(fv::fromEngine(memo, text), QVariant(text));
}
