// The row lock of an edit as another connection sees it, and the tables of one program that stand
// on the same row, on both engines.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/store/errors.h"
#include "platform/store/catalogue.h"
#include "platform/store/driver.h"
#include "platform/store/engine.h"
#include "platform/store/rowlock.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using store::OpenTables;
using store::RowLock;
using store::Table;
using testing_kavio::DbEngine;
using testing_kavio::Practice;

namespace {

const QString kNo = QStringLiteral("N°Dossier");
const QString kProfession = QStringLiteral("Profession");

class RowLockTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(GetParam());
        practice = std::make_unique<Practice>(GetParam());
        Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        reg.open();
        testing_kavio::addPatient(reg, 1);
        testing_kavio::addPatient(reg, 2);
        ASSERT_TRUE(reg.locate(kNo, 1));
        row = reg.rowId();
    }
    static std::shared_ptr<store::Database> db() { return store::Engine::instance().database(QStringLiteral("kavio")); }
    // A connection of its own, as another program has.
    std::unique_ptr<store::Driver> otherProgram()
    {
        auto driver = store::Driver::create(db()->target());
        driver->open(db()->target(), false);
        return driver;
    }
    // Whether another program could lock the row now (it lets go at once).
    bool freeForOthers(store::Driver &other)
    {
        if (!other.tryLockRow(QStringLiteral("donnees"), row))
            return false;
        other.unlockRow(QStringLiteral("donnees"), row);
        return true;
    }
    // A register table standing on the patient of that number, in the order of the file numbers.
    std::unique_ptr<Table> on(double number)
    {
        auto t = std::make_unique<Table>(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        t->setIndexFieldNames(kNo);
        t->open();
        EXPECT_TRUE(t->findKey({number}));
        return t;
    }
    std::unique_ptr<Practice> practice;
    qint64 row = 0;
    const store::TableDef &donnees = *store::Catalogue::instance().table(QStringLiteral("donnees.db"));
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, RowLockTest, testing_kavio::allEngines(), testing_kavio::engineParamName);

TEST_P(RowLockTest, AnotherProgramCannotTakeAHeldRowUntilTheLastHolderLetsGo)
{
    auto other = otherProgram();
    RowLock lock;
    EXPECT_FALSE(lock.held());
    lock.release(); // nothing held: nothing to do
    lock.take(*db(), donnees, row);
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(lock.rowId(), row);
    EXPECT_FALSE(freeForOthers(*other));

    // A second holder in this program (two windows on one row) shares it.
    RowLock second;
    second.take(*db(), donnees, row);
    lock.release();
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(freeForOthers(*other)) << "the second holder still has it";
    second.release();
    EXPECT_TRUE(freeForOthers(*other));

    // Held by the other program: this one gets the engine's lock error and holds nothing.
    ASSERT_TRUE(other->tryLockRow(QStringLiteral("donnees"), row));
    EXPECT_THROW(lock.take(*db(), donnees, row), store::LockError);
    EXPECT_FALSE(lock.held());
    other->unlockRow(QStringLiteral("donnees"), row);
    lock.take(*db(), donnees, row);
    lock.release();
}

TEST_P(RowLockTest, TheOthersOnARowAreTheTablesOfThatRowNotInserting)
{
    auto a = on(1), b = on(1), elsewhere = on(2), inserting = on(1), closed = on(1);
    Table consult(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    consult.open();
    for (int i = 0; i < 3; ++i) { // a row of another table, of the same identity as the patient's
        consult.insert();
        consult.setAsFloat(kNo, 10 + i);
        consult.post();
        if (consult.rowId() == a->rowId())
            break;
    }
    ASSERT_EQ(consult.rowId(), a->rowId());
    inserting->insert();
    closed->close();
    EXPECT_EQ(OpenTables::othersOnRow(*a), QList<Table *>{b.get()});
    EXPECT_EQ(OpenTables::othersOnRow(*elsewhere), QList<Table *>{});
    b.reset();
    EXPECT_EQ(OpenTables::othersOnRow(*a), QList<Table *>{}) << "a destroyed table is gone from the list";
}

TEST_P(RowLockTest, AnEditStoresThePendingEditOfAnotherAndItsPostShowsItTheRowUnlessItMovedOn)
{
    for (const bool movesOn : {false, true}) {
        SCOPED_TRACE(movesOn ? "the window goes to another patient meanwhile" : "the window stays");
        auto window = on(1), note = on(1);
        window->edit();
        window->setAsString(kProfession, QStringLiteral("tapé"));

        note->edit(); // the window's pending edit is stored first, and this edit reads it
        EXPECT_FALSE(window->isEditing());
        EXPECT_EQ(note->asString(kProfession), QStringLiteral("tapé"));

        if (movesOn) {
            ASSERT_TRUE(window->findKey({2.0}));
        }
        QSignalSpy told(window.get(), &Table::afterScroll);
        note->setAsString(kProfession, QStringLiteral("tapé noté"));
        note->post();
        EXPECT_EQ(told.count(), movesOn ? 0 : 1);
        EXPECT_EQ(window->asFloat(kNo), movesOn ? 2.0 : 1.0);
        if (!movesOn) {
            EXPECT_EQ(window->asString(kProfession), QStringLiteral("tapé noté"));
        }
    }
}
