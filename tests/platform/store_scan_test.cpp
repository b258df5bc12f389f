// Forward-only scans over whole tables: every row once, in record order, across chunks, with
// what other programs write ahead of the scan.
#include <gtest/gtest.h>

#include "platform/errors.h"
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

INSTANTIATE_TEST_SUITE_P(Engines, StoreScan, testing_kavio::allEngines(), testing_kavio::engineParamName);
