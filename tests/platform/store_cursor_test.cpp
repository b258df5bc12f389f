// The position on a live table: its ends, what it does when rows go away elsewhere, its seeks and
// a walk's rows read ahead, on both engines.
#include <gtest/gtest.h>

#include "platform/store/catalogue.h"
#include "platform/store/cursor.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using store::Cursor;
using store::Row;
using store::RowFilter;
using testing_kavio::DbEngine;
using testing_kavio::Practice;

namespace {

// The file-number column, last in the cursor's order so that rows with equal names still keep a
// fixed order.
const QString kNo = QStringLiteral("N°Dossier");

// Wraps one name as a one-value key in the same French sort form the ordered column holds, so that
// "ELOI" finds "ÉLOI Anne" and "DURAND Z" lands between the two DURAND rows.
QVariantList nameKey(const char *name)
{
    return {store::frenchSortKey(QString::fromUtf8(name))};
}

// Each test gets a fresh practice on its engine, five patients and a cursor on the register
// ordered by full name.
class CursorTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override
    {
        // The engine is checked before the practice is built on it.
        KAVIO_REQUIRE_ENGINE(GetParam());
        practice = std::make_unique<Practice>(GetParam());
        store::Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        reg.open();
        // In name order the rows are DURAND Alain, DURAND Zoé, ÉLOI Anne, MARTIN Paul, ZOLA Emile;
        // the numbers 1 to 5 are the file numbers that deleteElsewhere takes.
        testing_kavio::addPatient(reg, QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1);
        testing_kavio::addPatient(reg, QStringLiteral("ÉLOI"), QStringLiteral("Anne"), 2);
        testing_kavio::addPatient(reg, QStringLiteral("DURAND"), QStringLiteral("Zoé"), 3);
        testing_kavio::addPatient(reg, QStringLiteral("DURAND"), QStringLiteral("Alain"), 4);
        testing_kavio::addPatient(reg, QStringLiteral("ZOLA"), QStringLiteral("Emile"), 5);
        const store::TableDef &def = *store::Catalogue::instance().table(QStringLiteral("donnees.db"));
        // The cursor reads through this statement builder directly, on the connection the engine
        // keeps for the "kavio" alias.
        sql = std::make_unique<store::TableSql>(store::Engine::instance().database(QStringLiteral("kavio")), def);
        sql->setOrder({QStringLiteral("NomPrénom"), QStringLiteral("Nom"), QStringLiteral("Prénom"), kNo});
        // The field count lets values() hold one entry per field even when there is no row.
        cursor.attach(sql.get(), int(def.fields.size()));
    }
    // The first value is the full name; "aucun" keeps a failed comparison readable when the cursor
    // has no row.
    QString name() const { return cursor.hasRow() ? cursor.values()[0].toString() : QStringLiteral("aucun"); }
    // Deletes a patient past the store, as another program would.
    void deleteElsewhere(int number)
    {
        // Raw SQL through the practice, so neither the cursor nor its read-ahead learns of the
        // delete until it reads again.
        practice->execSql(QStringLiteral("kavio"),
                          QStringLiteral("DELETE FROM donnees WHERE \"N°Dossier\" = %1").arg(number));
    }
    std::unique_ptr<Practice> practice;
    std::unique_ptr<store::TableSql> sql;
    RowFilter filter;
    // The filter is fetched through this callable at each read, so changing the member takes
    // effect at the next move without attaching again.
    Cursor cursor{[this] { return filter; }};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, CursorTest, testing_kavio::allEngines(), testing_kavio::engineParamName);

TEST_P(CursorTest, AnEndIsHitOnlyByAMovePastIt)
{
    // Each step, the row it leaves the cursor on and the ends it shows (Bof, Eof).
    const struct {
        const char *step;
        std::function<void(Cursor &)> move;
        QString row;
        bool bof, eof;
    } steps[] = {
        {"First", [](Cursor &c) { c.toEnd(false); }, QStringLiteral("DURAND Alain"), true, false},
        {"Next", [](Cursor &c) { c.step(true); }, QStringLiteral("DURAND Zoé"), false, false},
        {"Prior onto the first row", [](Cursor &c) { c.step(false); }, QStringLiteral("DURAND Alain"), false, false},
        {"Prior past it", [](Cursor &c) { c.step(false); }, QStringLiteral("DURAND Alain"), true, false},
        {"Last", [](Cursor &c) { c.toEnd(true); }, QStringLiteral("ZOLA Emile"), false, true},
        {"Next past it", [](Cursor &c) { c.step(true); }, QStringLiteral("ZOLA Emile"), false, true},
        {"Prior", [](Cursor &c) { c.step(false); }, QStringLiteral("MARTIN Paul"), false, false},
        {"Nearest", [](Cursor &c) { c.toNearest(nameKey("DURAND Z")); }, QStringLiteral("DURAND Zoé"), false, false},
        {"Nearest past the end", [](Cursor &c) { c.toNearest(nameKey("ZZ")); }, QStringLiteral("ZOLA Emile"), false,
         false},
    };
    // The moves run in order on one cursor, so each starts where the one before left it; a move
    // that cannot go further keeps the row and only raises its end, while a nearest seek never
    // raises an end.
    for (const auto &s : steps) {
        s.move(cursor);
        EXPECT_EQ(name(), s.row) << s.step;
        EXPECT_EQ(cursor.bof(), s.bof) << s.step;
        EXPECT_EQ(cursor.eof(), s.eof) << s.step;
    }

    // Without rows to show (a detail whose master has none): no row, and both ends at once.
    filter.shape = RowFilter::Shape::Nothing;
    // With the Nothing shape the move finds no row and raises both ends.
    cursor.toEnd(false);
    EXPECT_FALSE(cursor.hasRow());
    EXPECT_TRUE(cursor.bof() && cursor.eof());
    // Both ends are lowered first, so the eof checked next is set by the failed step itself.
    cursor.setEnds(false, false);
    EXPECT_FALSE(cursor.step(true));
    EXPECT_TRUE(cursor.eof());
    cursor.toNearest(nameKey("A"));
    EXPECT_TRUE(cursor.bof() && cursor.eof());
}

TEST_P(CursorTest, ARowGoneElsewhereGivesWayToTheRowThatFollowedIt)
{
    cursor.toNearest(nameKey("ELOI"));
    deleteElsewhere(2);
    // The cursor shows its own copy until it reads again.
    EXPECT_EQ(name(), QStringLiteral("ÉLOI Anne")) << "no copy is refreshed behind the cursor's back";
    cursor.reread();
    // The gone row is replaced by the row that followed it in the order, without an end raised.
    EXPECT_EQ(name(), QStringLiteral("MARTIN Paul"));
    EXPECT_FALSE(cursor.bof() || cursor.eof());

    cursor.toEnd(true);
    deleteElsewhere(5);
    cursor.reread();
    // ZOLA was last and has no follower, so the cursor falls back to the row before it.
    EXPECT_EQ(name(), QStringLiteral("MARTIN Paul")) << "the last row went: the new last one";

    // This program deleted the row: the one after it, or the one before when it was the last.
    Row gone = cursor.row();
    QString error;
    ASSERT_TRUE(sql->remove(gone.id, &error));
    // MARTIN was the last row left, so the row before it is taken: DURAND Zoé.
    cursor.toRowAfterRemoved(gone);
    EXPECT_EQ(name(), QStringLiteral("DURAND Zoé"));
    cursor.toEnd(false);
    gone = cursor.row();
    ASSERT_TRUE(sql->remove(gone.id, &error));
    // DURAND Alain was the first row; the row after it is DURAND Zoé.
    cursor.toRowAfterRemoved(gone);
    EXPECT_EQ(name(), QStringLiteral("DURAND Zoé"));

    deleteElsewhere(3);
    cursor.reread();
    // DURAND Zoé was the only row left, so the table is now empty.
    EXPECT_FALSE(cursor.hasRow());
    EXPECT_TRUE(cursor.bof() && cursor.eof());
    EXPECT_EQ(cursor.values().size(), sql->table().fields.size()) << "an empty row to show";

    // Without a row, a row another program added shows at the next read.
    practice->execSql(
        QStringLiteral("kavio"),
        QStringLiteral("INSERT INTO donnees (\"NomPrénom\", \"Nom\", \"Prénom\", \"N°Dossier\", \"Année\", "
                       "\"_key_NomPrénom\", \"_key_Nom\", \"_key_Prénom\", \"_key_N°Dossier\") "
                       "VALUES ('NOUVEAU Né', 'NOUVEAU', 'Né', 9, 2024, 'NOUVEAU NE', 'NOUVEAU', 'NE', 9)"));
    // The _key_ columns hold the sort keys the store keeps beside each ordered field, filled in by
    // hand here as another program would have to.
    cursor.reread();
    EXPECT_EQ(name(), QStringLiteral("NOUVEAU Né"));
}

TEST_P(CursorTest, SeeksAndRowsAroundMoveOnlyWhenTheyFind)
{
    cursor.toEnd(false);
    // Two fields are compared: the full name's sort key and the plain surname.
    ASSERT_TRUE(cursor.toFirstWhere(sql->findStatement(2, filter),
                                    {store::frenchSortKey(QStringLiteral("MARTIN Paul")), QStringLiteral("MARTIN")}));
    EXPECT_EQ(name(), QStringLiteral("MARTIN Paul"));
    // The one-field statement compares the whole-name key exactly, so "MARTIN" alone does not
    // match "MARTIN Paul", and the cursor stays where it was.
    EXPECT_FALSE(cursor.toFirstWhere(sql->findStatement(1, filter), nameKey("MARTIN")))
        << "an exact seek on the whole name";
    EXPECT_EQ(name(), QStringLiteral("MARTIN Paul"));
    const qint64 martin = cursor.rowId();
    cursor.toEnd(false);
    ASSERT_TRUE(cursor.toRow(martin));
    EXPECT_EQ(name(), QStringLiteral("MARTIN Paul"));
    // An id with no row returns false and leaves the cursor on its row.
    EXPECT_FALSE(cursor.toRow(martin + 1000));
    EXPECT_EQ(name(), QStringLiteral("MARTIN Paul"));

    auto names = [](const QList<Row> &rows) {
        QStringList out;
        for (const Row &r : rows)
            out << r.values[0].toString();
        return out;
    };
    cursor.toNearest(nameKey("ELOI"));
    QList<Row> prior, next;
    // Three rows are asked for before ÉLOI but only two exist; neither list includes the current
    // row, and the cursor does not move.
    cursor.around(3, 1, &prior, &next);
    EXPECT_EQ(names(prior), (QStringList{"DURAND Zoé", "DURAND Alain"})) << "nearest first";
    EXPECT_EQ(names(next), QStringList{"MARTIN Paul"});
    EXPECT_EQ(name(), QStringLiteral("ÉLOI Anne"));
}

TEST_P(CursorTest, AWalkTakesItsRowsFromOneQueryWhileTheyAreFresh)
{
    qint64 now = 0;
    // The read-ahead takes its clock from this lambda, so the test ages the kept rows by changing
    // now.
    cursor.readAhead() = store::ReadAhead([&now] { return now; });
    // A step reads three rows at once: the one it moves to and two kept for the next steps.
    cursor.readAhead().setSize(3);
    cursor.toEnd(false);
    ASSERT_TRUE(cursor.step(true));
    EXPECT_EQ(name(), QStringLiteral("DURAND Zoé"));
    EXPECT_EQ(cursor.readAhead().kept(), 2) << "ÉLOI and MARTIN read with it";

    // The next row comes as it was read, a moment ago.
    const int profession = sql->table().fieldIndex(QStringLiteral("Profession"));
    practice->execSql(QStringLiteral("kavio"),
                      QStringLiteral("UPDATE donnees SET \"Profession\" = 'Notaire' WHERE \"N°Dossier\" = 2"));
    ASSERT_TRUE(cursor.step(true));
    EXPECT_EQ(name(), QStringLiteral("ÉLOI Anne"));
    // The kept copy of ÉLOI was read before the update, so Profession is still empty.
    EXPECT_TRUE(cursor.values()[profession].isNull());
    EXPECT_EQ(cursor.readAhead().kept(), 1);

    // Once older than a tenth of a second they are read again: MARTIN and ZOLA, the last rows.
    now += store::ReadAhead::kLifeMs + 1;
    // The kept MARTIN is past its life, so the step queries again; only MARTIN and ZOLA remain
    // ahead, which leaves one row kept.
    ASSERT_TRUE(cursor.step(true));
    EXPECT_EQ(name(), QStringLiteral("MARTIN Paul"));
    EXPECT_EQ(cursor.readAhead().kept(), 1);
    ASSERT_TRUE(cursor.step(true));
    EXPECT_FALSE(cursor.step(true));
    EXPECT_TRUE(cursor.eof());
    EXPECT_EQ(name(), QStringLiteral("ZOLA Emile"));

    // Turning back reads again, and any other move drops what was read.
    ASSERT_TRUE(cursor.step(false));
    ASSERT_TRUE(cursor.step(false));
    EXPECT_EQ(name(), QStringLiteral("ÉLOI Anne"));
    // This ÉLOI comes from that fresh read, so the update made elsewhere now shows.
    EXPECT_EQ(cursor.values()[profession].toString(), QStringLiteral("Notaire"));
    EXPECT_EQ(cursor.readAhead().kept(), 1);
    cursor.toNearest(nameKey("M"));
    // A seek drops whatever was kept.
    EXPECT_EQ(cursor.readAhead().kept(), 0);
}
