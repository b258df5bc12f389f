// Forward-only scans over whole tables: every row once, in record order, across chunks, with
// what other programs write ahead of the scan; and walks in a dataset's order from its row.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "platform/store/errors.h"
#include "platform/store/scan.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using store::RecordScan;
using testing_kavio::DbEngine;

namespace {

class StoreScan : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(GetParam());
        install::Options o;
        o.today = QDate(2024, 3, 6);
        o.yearsBefore = 0;
        o.yearsAfter = 3; // 1,461 days: three chunks
        practice = std::make_unique<testing_kavio::Practice>(GetParam(), o);
    }
    std::unique_ptr<testing_kavio::Practice> practice;
};

} // namespace

TEST_P(StoreScan, EveryRowOnceInRecordOrderWithWhatOthersWriteAhead)
{
    ASSERT_LT(RecordScan::kChunkRows * 2, 1461);
    const QDate late(2027, 6, 1); // in the last chunk
    RecordScan scan(QStringLiteral("agenda"), QStringLiteral("calend.db"), {QStringLiteral("jour"), QStringLiteral("9h15")});
    QDate expected(2024, 1, 1);
    int rows = 0;
    while (scan.next()) {
        ASSERT_EQ(scan.text(0), expected.toString(QStringLiteral("dd/MM/yyyy")));
        if (rows == 10) {
            // Another program writes a row that the scan reaches later.
            store::Table other(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
            other.setIndexFieldNames(QStringLiteral("Jour"));
            other.open();
            ASSERT_TRUE(other.findKey({late}));
            other.edit();
            other.setAsString(QStringLiteral("9h15"), QStringLiteral("MARTIN Paul"));
            other.post();
        }
        EXPECT_EQ(scan.text(1), expected == late ? QStringLiteral("MARTIN Paul") : QString()) << rows;
        expected = expected.addDays(1);
        ++rows;
    }
    EXPECT_EQ(rows, 1461);
    EXPECT_FALSE(scan.next());
    EXPECT_TRUE(scan.value(0).isNull());
}

TEST_P(StoreScan, AnEmptyTableHasNoRowAndAnUnknownFieldIsTheEnginesError)
{
    RecordScan empty(QStringLiteral("kavio"), QStringLiteral("ANTE.DB"), {QStringLiteral("Antécédents ophtalmo")});
    EXPECT_FALSE(empty.next());
    EXPECT_THROW(RecordScan(QStringLiteral("kavio"), QStringLiteral("ANTE.DB"), {QStringLiteral("Antécédents")}),
                 store::EngineError);
    EXPECT_THROW(RecordScan(QStringLiteral("kavio"), QStringLiteral("NOPE.DB"), {}), store::EngineError);
}

TEST_P(StoreScan, AWalkInADatasetsOrderFromItsRowEitherWay)
{
    // A day added last: its record comes after every other, its key before them.
    store::Table days(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
    days.setIndexFieldNames(QStringLiteral("Jour"));
    days.open();
    days.insert();
    days.setAsDate(QStringLiteral("Jour"), QDate(2023, 12, 31));
    days.post();
    const QString dd = QStringLiteral("dd/MM/yyyy");

    ASSERT_TRUE(days.findKey({QDate(2023, 12, 31)}));
    RecordScan forward(days, {QStringLiteral("Jour")}, RecordScan::Direction::Forward);
    QDate expected(2023, 12, 31);
    int rows = 0;
    while (forward.next()) {
        ASSERT_EQ(forward.text(0), expected.toString(dd)) << rows;
        expected = expected.addDays(1);
        ++rows;
    }
    EXPECT_EQ(rows, 1462) << "through chunks of every size";
    EXPECT_EQ(days.asDate(QStringLiteral("Jour")), QDate(2023, 12, 31)) << "the dataset stays where it was";

    // Of a slot, only whether it is empty: a text, an empty text, no value.
    ASSERT_TRUE(days.findKey({QDate(2024, 2, 1)}));
    days.edit();
    days.setAsString(QStringLiteral("9h15"), QStringLiteral("MARTIN"));
    days.post();
    ASSERT_TRUE(days.findKey({QDate(2024, 2, 2)}));
    days.edit();
    days.setValue(QStringLiteral("9h15"), QStringLiteral(""));
    days.post();
    ASSERT_TRUE(days.findKey({QDate(2024, 3, 6)}));
    RecordScan backward(days, {QStringLiteral("Jour"), QStringLiteral("9 h")}, RecordScan::Direction::Backward,
                        {QStringLiteral("9h15")});
    expected = QDate(2024, 3, 6);
    rows = 0;
    qint64 mid = 0;
    while (backward.next()) {
        ASSERT_EQ(backward.text(0), expected.toString(dd)) << rows;
        EXPECT_EQ(backward.value(2).toInt(), expected == QDate(2024, 2, 1) ? 0 : 1) << rows;
        if (expected == QDate(2024, 1, 15))
            mid = backward.rowId();
        expected = expected.addDays(-1);
        ++rows;
    }
    EXPECT_EQ(rows, 67);
    ASSERT_TRUE(days.gotoRow(mid));
    EXPECT_EQ(days.asDate(QStringLiteral("Jour")), QDate(2024, 1, 15));

    store::Table empty(QStringLiteral("kavio"), QStringLiteral("ANTE.DB"));
    empty.setIndexFieldNames(QStringLiteral("N°Dossier"));
    empty.open();
    RecordScan none(empty, {QStringLiteral("Antécédents ophtalmo")}, RecordScan::Direction::Forward);
    EXPECT_FALSE(none.next());
    EXPECT_EQ(none.rowId(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreScan, testing_kavio::allEngines(), testing_kavio::engineParamName);

// Text that another program stored in an SQLite file: well-formed UTF-8 reads exactly as stored
// (every character kept: a byte-order mark, U+FFFE, U+FFFF), as PostgreSQL gives it back; malformed
// bytes read as Qt's own SQLite layer reads them. The walks and the dataset read it alike.
TEST(StoreScanSqlite, StoredTextReadsExactlyAndMalformedBytesAsQtsLayerReadsThem)
{
    install::Options o;
    o.today = QDate(2024, 3, 6);
    o.yearsBefore = 0;
    o.yearsAfter = 0;
    testing_kavio::Practice practice(o);
    const struct {
        const char *hex;
        const char16_t *exact; // nullptr: malformed
    } stored[] = {
        {"4D415254494E", u"MARTIN"},                   // ASCII
        {"C3894C49534520C5932066C3AA", u"ÉLISE œ fê"}, // accented letters
        {"F09F918120C3A9", u"\U0001F441 é"},           // beyond the 16-bit plane
        {"EFBBBF444F4E", u"\uFEFFDON"},                // a byte-order mark first
        {"4141EFBFBE", u"AA\uFFFE"},                   // U+FFFE
        {"EFBFBF41EFBBBF", u"\uFFFFA\uFEFF"},          // U+FFFF, a mark inside
        {"41C3", nullptr},                             // cut short
        {"41A9C3A9", nullptr},                         // a stray continuation byte
        {"C0AF", nullptr},                             // overlong
        {"EDA08041", nullptr},                         // an encoded surrogate
        {"E9636F6C65", nullptr},                       // Windows-1252, not UTF-8
    };
    const QStringList fields
        = {QStringLiteral("9 h"), QStringLiteral("9h15"),  QStringLiteral("9h30"),  QStringLiteral("9h45"),
           QStringLiteral("10h"), QStringLiteral("10h15"), QStringLiteral("10h30"), QStringLiteral("10h45"),
           QStringLiteral("11h"), QStringLiteral("11h15"), QStringLiteral("11h30")};
    QStringList sets;
    for (int i = 0; i < fields.size(); ++i)
        sets << QStringLiteral("\"%1\" = CAST(X'%2' AS TEXT)").arg(fields[i], QLatin1String(stored[i].hex));
    practice.execSql(QStringLiteral("Agenda"), QStringLiteral("UPDATE \"CALEND\" SET %1 WHERE \"Jour\" = '2024-03-06'")
                                                   .arg(sets.join(QStringLiteral(", "))));

    QStringList expected;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("qt-layer"));
        db.setDatabaseName(practice.agendaFile());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        QStringList columns;
        for (const QString &field : fields)
            columns << QLatin1Char('"') + field + QLatin1Char('"');
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM \"CALEND\" WHERE \"Jour\" = '2024-03-06'").arg(columns.join(u','))));
        ASSERT_TRUE(q.next());
        for (int i = 0; i < fields.size(); ++i)
            expected << (stored[i].exact ? QStringView(stored[i].exact).toString() : q.value(i).toString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("qt-layer"));

    store::Table days(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
    days.setIndexFieldNames(QStringLiteral("Jour"));
    days.open();
    ASSERT_TRUE(days.findKey({QDate(2024, 3, 6)}));
    RecordScan walk(days, fields, RecordScan::Direction::Forward);
    ASSERT_TRUE(walk.next());
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(walk.value(i).toString(), expected[i]) << stored[i].hex;
        EXPECT_EQ(days.asString(fields[i]), expected[i]) << stored[i].hex;
    }
}

