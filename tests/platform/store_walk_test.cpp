// Long walks with rows read ahead: the same rows, order, Eof and Bof as one row per move, and
// nothing older than what the store promises.
#include <QThread>
#include <gtest/gtest.h>

#include "platform/store/errors.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using store::Table;
using testing_kavio::DbEngine;
using testing_kavio::Practice;

namespace {

const QString kJour = QStringLiteral("Jour");

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

class StoreWalk : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(GetParam());
        practice = std::make_unique<Practice>(GetParam(), testing_kavio::year2024());
        calend.setIndexFieldNames(kJour);
        calend.open();
    }
    // Every day from the first (or last) row to the end, and the row the walk ends on.
    QList<QDate> walk(int readAhead, bool forward)
    {
        calend.setReadAhead(readAhead);
        forward ? calend.first() : calend.last();
        QList<QDate> days;
        while (!(forward ? calend.eof() : calend.bof())) {
            days << calend.asDate(kJour);
            forward ? calend.next() : calend.prior();
        }
        days << calend.asDate(kJour);
        return days;
    }
    void writePastTheStore(const QDate &day, const QString &text)
    {
        practice->execSql(QStringLiteral("Agenda"), QStringLiteral("UPDATE \"CALEND\" SET \"10h\" = '%1' WHERE \"Jour\" = '%2'")
                                                        .arg(text, day.toString(Qt::ISODate)));
    }
    std::unique_ptr<Practice> practice;
    Table calend{QStringLiteral("Agenda"), QStringLiteral("CALEND.DB")};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, StoreWalk, testing_kavio::allEngines(), testing_kavio::engineParamName);

TEST_P(StoreWalk, SameRowsOrderAndEndsAsOneRowPerMove)
{
    const QList<QDate> forward = walk(0, true);
    ASSERT_EQ(forward.size(), 367) << "366 days and the last row again once past the end";
    EXPECT_EQ(forward.first(), d(2024, 1, 1));
    EXPECT_EQ(forward.last(), d(2024, 12, 31));
    EXPECT_EQ(walk(7, true), forward) << "a batch size that does not divide the rows";
    EXPECT_EQ(walk(1000, true), forward);
    const QList<QDate> backward = walk(0, false);
    EXPECT_EQ(backward.last(), d(2024, 1, 1));
    EXPECT_EQ(walk(7, false), backward);

    // Turning back in the middle of a walk, and the row position on the way.
    calend.setReadAhead(5);
    calend.first();
    const struct {
        bool next;
        QDate day;
    } moves[] = {{true, d(2024, 1, 2)},  {true, d(2024, 1, 3)},  {true, d(2024, 1, 4)}, {false, d(2024, 1, 3)},
                 {false, d(2024, 1, 2)}, {true, d(2024, 1, 3)},  {true, d(2024, 1, 4)}, {true, d(2024, 1, 5)},
                 {true, d(2024, 1, 6)},  {true, d(2024, 1, 7)}, {true, d(2024, 1, 8)}};
    for (const auto &m : moves) {
        m.next ? calend.next() : calend.prior();
        EXPECT_EQ(calend.asDate(kJour), m.day);
        EXPECT_FALSE(calend.eof() || calend.bof());
    }
    EXPECT_EQ(calend.recNo(), 8);
    calend.prior();
    calend.prior();
    calend.prior();
    EXPECT_EQ(calend.asDate(kJour), d(2024, 1, 5));
    EXPECT_EQ(calend.recNo(), 5);

    // Fields by place.
    const int tenOClock = calend.fieldIndex(QStringLiteral("10H"));
    EXPECT_EQ(calend.fieldIndex(QStringLiteral("jour")), 0);
    EXPECT_EQ(calend.asStringAt(0), calend.asString(kJour));
    EXPECT_EQ(calend.asStringAt(tenOClock), calend.asString(QStringLiteral("10h")));
    EXPECT_THROW(calend.fieldIndex(QStringLiteral("10h60")), store::EngineError);
    EXPECT_THROW(calend.asStringAt(99), store::EngineError);
}

TEST_P(StoreWalk, RowsReadAheadAreReadAgainAfterAWriteARefreshOrATenthOfASecond)
{
    calend.setReadAhead(50);
    calend.first();
    calend.next(); // 2 January; the next fifty days are read

    // Another table of this program writes a day ahead: the walk shows it.
    Table other(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
    other.setIndexFieldNames(kJour);
    other.open();
    ASSERT_TRUE(other.findKey({d(2024, 1, 3)}));
    other.edit();
    other.setAsString(QStringLiteral("10h"), QStringLiteral("MARTIN"));
    other.post();
    calend.next();
    EXPECT_EQ(calend.asDate(kJour), d(2024, 1, 3));
    EXPECT_EQ(calend.asString(QStringLiteral("10h")), QStringLiteral("MARTIN"));

    // Another program's change shows after a refresh, as for any row.
    writePastTheStore(d(2024, 1, 5), QStringLiteral("DURAND"));
    calend.next();
    calend.refresh();
    calend.next();
    EXPECT_EQ(calend.asDate(kJour), d(2024, 1, 5));
    EXPECT_EQ(calend.asString(QStringLiteral("10h")), QStringLiteral("DURAND"));

    // ... and without one once the rows read ahead are a tenth of a second old.
    writePastTheStore(d(2024, 1, 7), QStringLiteral("PETIT"));
    QThread::msleep(150);
    calend.next();
    calend.next();
    EXPECT_EQ(calend.asDate(kJour), d(2024, 1, 7));
    EXPECT_EQ(calend.asString(QStringLiteral("10h")), QStringLiteral("PETIT"));

    // Its own edit and post, and a delete, move on from where the row now stands.
    calend.edit();
    calend.setAsString(QStringLiteral("10h"), QStringLiteral("PETIT Luc"));
    calend.post();
    calend.next();
    EXPECT_EQ(calend.asDate(kJour), d(2024, 1, 8));
    calend.deleteRecord();
    EXPECT_EQ(calend.asDate(kJour), d(2024, 1, 9));
    calend.prior();
    EXPECT_EQ(calend.asDate(kJour), d(2024, 1, 7));
    EXPECT_EQ(calend.asString(QStringLiteral("10h")), QStringLiteral("PETIT Luc"));
    calend.next();
    calend.next();
    EXPECT_EQ(calend.asDate(kJour), d(2024, 1, 10));
}

TEST_P(StoreWalk, ARowWhoseKeyChangesMidWalkGoesOnFromItsNewPlace)
{
    Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    reg.setIndexFieldNames(QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier"));
    reg.open();
    int number = 0;
    for (const char *name : {"AUBRY", "BLANC", "CARON", "DUVAL", "EVRARD"}) {
        reg.insert();
        reg.setAsString(QStringLiteral("Nom"), QString::fromLatin1(name));
        reg.setAsString(QStringLiteral("Prénom"), QStringLiteral("Jean"));
        reg.setAsString(QStringLiteral("NomPrénom"), QString::fromLatin1(name));
        reg.setAsFloat(QStringLiteral("N°Dossier"), ++number);
        reg.setAsFloat(QStringLiteral("Année"), 1960);
        reg.post();
    }
    reg.setReadAhead(10);
    reg.first();
    reg.next(); // BLANC; CARON to EVRARD are read ahead
    reg.edit();
    reg.setAsString(QStringLiteral("NomPrénom"), QStringLiteral("ZOLA"));
    reg.post();
    reg.next();
    EXPECT_TRUE(reg.eof()) << "ZOLA is the last row now";
    EXPECT_EQ(reg.asString(QStringLiteral("NomPrénom")), QStringLiteral("ZOLA"));
    reg.prior();
    EXPECT_EQ(reg.asString(QStringLiteral("NomPrénom")), QStringLiteral("EVRARD"));
}
