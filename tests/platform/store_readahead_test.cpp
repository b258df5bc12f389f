// The rows a long walk reads ahead: handed out in turn while fresh, on a clock of the test's own.
#include <gtest/gtest.h>

#include "platform/store/readahead.h"

using store::ReadAhead;
using store::Row;

namespace {

// Each row gets the given number as its id and as its only value, with no sort keys.
QList<Row> rows(std::initializer_list<qint64> ids)
{
    QList<Row> out;
    for (qint64 id : ids)
        out << Row{id, {QVariant(id)}, {}};
    return out;
}

class ReadAheadTest : public ::testing::Test {
public:
    // Rows 1 to 4 read by one query of a forward walk, row 1 now current.
    void readFour(bool forward = true)
    {
        ahead.setSize(4);
        // The write count is taken just before keeping, so no store write falls between the read
        // and the keep, and the rows start fresh.
        ahead.keep(rows({1, 2, 3, 4}), forward, ReadAhead::storeWrites());
    }
    // Zero stands for "nothing handed out", since every id these tests keep is 1 or more.
    qint64 taken(bool forward = true)
    {
        Row row;
        return ahead.take(forward, &row) ? row.id : 0;
    }
    qint64 now = 1000;
    // The clock reads the test's own now, so a case ages the kept rows by adding milliseconds to
    // it.
    ReadAhead ahead{[this] { return now; }};
};

} // namespace

TEST_F(ReadAheadTest, HandsOutTheRowsInTurnThenTheWalkReadsAgain)
{
    EXPECT_EQ(taken(), 0) << "nothing read yet";
    readFour();
    // Four rows were read and row 1 is current, which leaves three kept.
    EXPECT_EQ(ahead.kept(), 3);
    EXPECT_EQ(taken(), 2);
    EXPECT_EQ(taken(), 3);
    EXPECT_EQ(taken(), 4);
    EXPECT_EQ(taken(), 0);
    EXPECT_EQ(ahead.kept(), 0);

    readFour(false);
    // Kept rows come out in the order they were read, so a backward walk also gets 2 after 1.
    EXPECT_EQ(taken(false), 2) << "a backward walk's rows come in the order they were read";
}

TEST_F(ReadAheadTest, RowsAreNoLongerFreshAfterATurnAWriteOrATenthOfASecond)
{
    const struct {
        const char *what;
        std::function<void(ReadAheadTest &)> meanwhile;
        bool forward;
        bool fresh;
    } cases[] = {
        {"the next move", [](ReadAheadTest &) {}, true, true},
        {"the walk turns back", [](ReadAheadTest &) {}, false, false},
        {"a write through the store", [](ReadAheadTest &) { ReadAhead::noteStoreWrite(); }, true, false},
        {"a tenth of a second", [](ReadAheadTest &t) { t.now += ReadAhead::kLifeMs; }, true, true},
        {"just over a tenth of a second", [](ReadAheadTest &t) { t.now += ReadAhead::kLifeMs + 1; }, true, false},
        {"another move dropped them", [](ReadAheadTest &t) { t.ahead.drop(); }, true, false},
        {"a new size", [](ReadAheadTest &t) { t.ahead.setSize(8); }, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts again from a fresh read of rows 1 to 4.
        readFour();
        c.meanwhile(*this);
        EXPECT_EQ(taken(c.forward), c.fresh ? 2 : 0);
    }

    // A write while the query ran (after the count was taken) makes its rows stale at once.
    ahead.setSize(4);
    const quint64 before = ReadAhead::storeWrites();
    ReadAhead::noteStoreWrite();
    // Passing the count from before the write makes the rows stale as soon as they are kept.
    ahead.keep(rows({1, 2, 3, 4}), true, before);
    EXPECT_EQ(taken(), 0);
}

TEST_F(ReadAheadTest, ASizeOfOneOrLessReadsEveryRow)
{
    for (const int size : {-3, 0, 1}) {
        ahead.setSize(size);
        EXPECT_FALSE(ahead.enabled()) << size;
        // Even a size of -3 reads back as zero or more.
        EXPECT_GE(ahead.size(), 0) << size;
    }
    ahead.setSize(2);
    EXPECT_TRUE(ahead.enabled());
}
