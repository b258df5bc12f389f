/*
 * Exercises the store layer: the Table cursor, the Catalogue of table definitions, the French sort
 * key, the aliases file and the installer. Each TEST_P case runs once per engine listed by
 * testing_kavio::allEngines. StoreTest creates a Practice for its engine in SetUp, and its cases
 * open tables by alias and name without configuring aliases themselves. Tests that replace the
 * aliases file call reset on the process-wide store::Engine singleton before and after their work,
 * so the next test does not inherit their configuration. Cases check values, ordering, signals and
 * the exact error messages thrown as store::EngineError or platform::ConversionError.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <cmath>

#include "platform/store/errors.h"
#include "platform/store/catalogue.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/messages.h"
#include "platform/store/table.h"
#include "platform/store/textfile.h"
#include "support/testsupport.h"

using store::Table;
using testing_kavio::DbEngine;
using testing_kavio::addPatient;
using testing_kavio::Practice;

namespace {

// File-number field name used as the link and key field across the register, counter, clinical and
// archive tables below.
const QString kNo = QStringLiteral("N°Dossier");
// Semicolon-separated order passed to setIndexFieldNames: the combined name first, with ties
// between identical combined names broken by surname, first name and then file number.
const QString kRegisterOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");

// Reads one field from every row, first to eof, in the table's current order. It leaves the cursor
// at the end, so callers re-position afterwards when they need a particular row.
QStringList walk(Table &t, const QString &field = QStringLiteral("NomPrénom"))
{
    QStringList out;
    t.first();
    while (!t.eof()) {
        out << t.asString(field);
        t.next();
    }
    return out;
}

// Every store test runs on both engines: an SQLite file and a database on a PostgreSQL server.
class StoreTest : public ::testing::TestWithParam<DbEngine> {
protected:
    // The engine requirement is checked before the Practice is built for the case.
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(GetParam());
        practice = std::make_unique<Practice>(GetParam());
    }
    // Owned per case and released with the fixture; also used to run raw SQL against the
    // practice's database.
    std::unique_ptr<Practice> practice;
};

} // namespace

// One copy of every StoreTest case per engine, with names taken from engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, testing_kavio::allEngines(), testing_kavio::engineParamName);

TEST(Catalogue, NamesResolveWithoutRegardToCase)
{
    const auto &c = store::Catalogue::instance();
    // The kavio alias holds 28 tables, which is also the count the installer test expects in the
    // server schema.
    EXPECT_EQ(c.tablesOfAlias(QStringLiteral("kavio")).size(), 28);
    EXPECT_EQ(c.tablesOfAlias(QStringLiteral("Agenda")).size(), 2);
    // Every spelling must resolve to the same definition pointer, so lookups ignore case and an
    // optional ".db" suffix and return one shared TableDef rather than copies.
    for (const char *spelling : {"Donnees.DB", "donnees.db", "DONNEES", "donnees"})
        EXPECT_EQ(c.table(QString::fromUtf8(spelling)), c.table(QStringLiteral("donnees.db"))) << spelling;
    EXPECT_EQ(c.table(QStringLiteral("Consarch.db")), c.table(QStringLiteral("CONSARCH.DB")));
    // An unknown name yields nullptr instead of throwing.
    EXPECT_EQ(c.table(QStringLiteral("nosuch.db")), nullptr);
    const store::TableDef *ante = c.table(QStringLiteral("Ante.db"));
    ASSERT_NE(ante, nullptr);
    EXPECT_NE(ante->field(QStringLiteral("ANTÉCÉDENTS MÉDICAUX")), nullptr);
    // The calendar definition declares 35 fields.
    EXPECT_EQ(c.table(QStringLiteral("CALEND.DB"))->fields.size(), 35);
}

TEST(SortKey, FrenchRuleIgnoresCaseAndAccents)
{
    // Accents and case fold to one key, so "Émile" and "EMILE" compare equal.
    EXPECT_EQ(store::frenchSortKey(QStringLiteral("Émile")), store::frenchSortKey(QStringLiteral("EMILE")));
    // The ligature expands to two letters, and the key is upper case.
    EXPECT_EQ(store::frenchSortKey(QStringLiteral("cœur")), QStringLiteral("COEUR"));
    // The space after DUPONT must sort before the E of DUPONTEL, so a surname comes before a
    // longer one that extends it.
    EXPECT_LT(store::frenchSortKey(QStringLiteral("DUPONT ANNE")), store::frenchSortKey(QStringLiteral("DUPONTEL A")));
    // asciiLower lowers only ASCII letters: the accented É stays as it is while "COLE" and "Abc"
    // become "cole" and "abc".
    EXPECT_EQ(store::asciiLower(QStringLiteral("ÉCOLE Abc")), QStringLiteral("École abc"));
}

TEST_P(StoreTest, FirstFileNumberFromEmptyCounterIsOneAndLeavesOneRow)
{
    Table numero(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
    numero.open();
    // The counter table starts with no row; the first number is derived from that.
    EXPECT_TRUE(numero.isEmpty());
    numero.edit(); // on an empty table, edit inserts
    EXPECT_EQ(numero.state(), Table::State::Insert);
    // A field never set reads as 0.0, so the first number is 0 + 1 = 1.
    EXPECT_EQ(numero.asFloat(kNo), 0.0);
    numero.setAsFloat(kNo, numero.asFloat(kNo) + 1);
    numero.post();
    EXPECT_EQ(numero.asString(kNo), QStringLiteral("1"));
    numero.close();
    // Reopening proves the first post was stored rather than only held in the cursor.
    numero.open();
    numero.edit();
    // With one row present, edit now edits that row instead of inserting a second one.
    EXPECT_EQ(numero.state(), Table::State::Edit);
    numero.setAsFloat(kNo, numero.asFloat(kNo) + 1);
    numero.post();
    // After two increments the counter still holds exactly one row, now holding 2.
    EXPECT_EQ(numero.recordCount(), 1);
    EXPECT_EQ(numero.asString(kNo), QStringLiteral("2"));
}

TEST_P(StoreTest, RegisterOrderSeekAndLocate)
{
    Table t(QStringLiteral("Kavio"), QStringLiteral("Donnees.DB"));
    t.setIndexFieldNames(kRegisterOrder);
    t.open();
    addPatient(t, QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1);
    addPatient(t, QStringLiteral("ÉLOI"), QStringLiteral("Anne"), 2);
    addPatient(t, QStringLiteral("DURAND"), QStringLiteral("Zoé"), 3);
    addPatient(t, QStringLiteral("DURAND"), QStringLiteral("Alain"), 4);
    addPatient(t, QStringLiteral("ZOLA"), QStringLiteral("Emile"), 5);

    // ÉLOI sorts as ELOI, between DURAND and MARTIN, and the two DURAND rows are ordered by first
    // name.
    EXPECT_EQ(walk(t), (QStringList{"DURAND Alain", "DURAND Zoé", "ÉLOI Anne", "MARTIN Paul", "ZOLA Emile"}));
    EXPECT_EQ(t.recordCount(), 5);

    // Prior from the end walks back; bof at the first row.
    t.last();
    // last() sets eof while staying on the last row, so asString still reads ZOLA below.
    EXPECT_TRUE(t.eof());
    QStringList back;
    // Each row is read before prior() moves, so the first row is read once and then prior sets
    // bof, giving five names.
    while (!t.bof()) {
        back << t.asString(QStringLiteral("Nom"));
        t.prior();
    }
    EXPECT_EQ(back, (QStringList{"ZOLA", "MARTIN", "ÉLOI", "DURAND", "DURAND"}));

    // Nearest seek on a prefix, accent- and case-insensitive; past the end lands on the last row.
    t.findNearest({QStringLiteral("eloi")});
    EXPECT_EQ(t.asString(QStringLiteral("Nom")), QStringLiteral("ÉLOI"));
    // "DURAND Z" falls between DURAND Alain and DURAND Zoé, and the seek lands on Zoé: the first
    // row at or after the key.
    t.findNearest({QStringLiteral("DURAND Z")});
    EXPECT_EQ(t.asString(QStringLiteral("Prénom")), QStringLiteral("Zoé"));
    // A key beyond every row lands on the last row rather than leaving the cursor off the table.
    t.findNearest({QStringLiteral("ZZZ")});
    EXPECT_EQ(t.asString(QStringLiteral("Nom")), QStringLiteral("ZOLA"));

    // Exact seek: not found keeps the position.
    EXPECT_TRUE(t.findKey({QStringLiteral("MARTIN Paul")}));
    EXPECT_EQ(t.asString(kNo), QStringLiteral("1"));
    EXPECT_FALSE(t.findKey({QStringLiteral("MARTIN Pierre")}));
    // The failed seek left the cursor on MARTIN Paul, file number 1.
    EXPECT_EQ(t.asString(kNo), QStringLiteral("1"));

    // Locate by number does not change the order.
    EXPECT_TRUE(t.locate(kNo, 3));
    EXPECT_EQ(t.asString(QStringLiteral("NomPrénom")), QStringLiteral("DURAND Zoé"));
    // next() follows the register order, DURAND Zoé then ÉLOI Anne, showing that the order
    // survived the locate.
    t.next();
    EXPECT_EQ(t.asString(QStringLiteral("NomPrénom")), QStringLiteral("ÉLOI Anne"));
    EXPECT_FALSE(t.locate(kNo, 99));
    // A failed locate leaves the cursor where it was.
    EXPECT_EQ(t.asString(QStringLiteral("NomPrénom")), QStringLiteral("ÉLOI Anne"));
}

TEST_P(StoreTest, RequiredFieldRefusedAndRowStaysInEdit)
{
    Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.open();
    t.insert();
    // Every field except the required surname is filled, so the post fails on Nom alone.
    t.setAsString(QStringLiteral("Prénom"), QStringLiteral("Jean"));
    t.setAsFloat(kNo, 7);
    t.setAsFloat(QStringLiteral("Année"), 1950);
    try {
        t.post();
        FAIL() << "post accepted an empty required field";
    } catch (const store::EngineError &e) {
        // The message names the missing field in French.
        EXPECT_EQ(e.message(), QStringLiteral("Le champ 'Nom' doit avoir une valeur"));
    }
    // The refused post keeps the row in Insert, with its values, so the missing field can be
    // supplied and posted again.
    EXPECT_EQ(t.state(), Table::State::Insert);
    t.setAsString(QStringLiteral("Nom"), QStringLiteral("VALJEAN"));
    t.post();
    // A successful post returns the table to Browse and stores one row.
    EXPECT_EQ(t.state(), Table::State::Browse);
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_P(StoreTest, FieldConversions)
{
    Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.open();
    t.insert();
    // Text is converted to numbers for numeric fields and formatted back: "12" stays "12" and
    // "2.5" stays "2.5".
    t.setAsString(kNo, QStringLiteral("12"));
    t.setAsString(QStringLiteral("Jour"), QStringLiteral("2.5"));
    EXPECT_EQ(t.asString(kNo), QStringLiteral("12"));
    EXPECT_EQ(t.asString(QStringLiteral("Jour")), QStringLiteral("2.5"));
    // Text that is not a number is refused with a ConversionError rather than stored as zero or
    // null.
    EXPECT_THROW(t.setAsString(QStringLiteral("Mois"), QStringLiteral("douze")), platform::ConversionError);
    // Texts the C library reads as numbers but that are none: refused as any other text.
    for (const QString &text : {QStringLiteral("nan"), QStringLiteral("NaN"), QStringLiteral("inf"),
                                QStringLiteral("-inf"), QStringLiteral("infinity"), QStringLiteral("1e999")}) {
        // Tags each failing value in the test output, since the loop covers several inputs.
        SCOPED_TRACE(text.toStdString());
        try {
            t.setAsString(QStringLiteral("Année"), text);
            ADD_FAILURE() << "taken as a number";
        } catch (const platform::ConversionError &e) {
            // The message is built by store::msg::notFloat from the offending text and the field
            // name.
            EXPECT_EQ(e.message(), store::msg::notFloat(text, QStringLiteral("Année")));
        }
    }
    // A NaN given directly as a number is refused too.
    EXPECT_THROW(t.setAsFloat(QStringLiteral("Année"), std::nan("")), platform::ConversionError);
    // The field was never successfully set, so every refused value above left it null.
    EXPECT_TRUE(t.isNull(QStringLiteral("Année")));
    t.setAsString(QStringLiteral("Nom"), QString(80, u'X'));
    // An 80-character surname is cut to the 50 characters the field holds, with no error thrown.
    EXPECT_EQ(t.asString(QStringLiteral("Nom")).size(), 50);
    t.setLines(QStringLiteral("Adresse"), {QStringLiteral("1 rue de la Paix"), QStringLiteral("75002 Paris")});
    // A memo written as a list of lines reads back as the same list.
    EXPECT_EQ(t.lines(QStringLiteral("Adresse")),
              (QStringList{QStringLiteral("1 rue de la Paix"), QStringLiteral("75002 Paris")}));
    // Reading an undeclared field throws instead of returning an empty value.
    EXPECT_THROW(t.asString(QStringLiteral("Inconnu")), store::EngineError);
    t.cancel();
    // After cancel the row is no longer being edited, so setters throw.
    EXPECT_THROW(t.setAsString(QStringLiteral("Nom"), QStringLiteral("X")), store::EngineError);
}

TEST_P(StoreTest, MasterDetailShowsOnlyLinkedRowsAndInsertFillsLink)
{
    Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    reg.setIndexFieldNames(kRegisterOrder);
    reg.open();
    addPatient(reg, QStringLiteral("AUBRY"), QStringLiteral("Luc"), 10);
    addPatient(reg, QStringLiteral("BLANC"), QStringLiteral("Marie"), 11);

    Table consult(QStringLiteral("Kavio"), QStringLiteral("Consult.db"));
    consult.setIndexFieldNames(kNo);
    // Links the detail to the register: the detail shows only rows whose file number matches the
    // register's current row.
    consult.setMasterSource(&reg);
    // Opened writable, because the case inserts through the detail.
    consult.setReadOnly(false);
    consult.open();

    reg.first(); // AUBRY, no clinical row yet: an empty memo and no row created
    EXPECT_TRUE(consult.isEmpty());
    // With no linked row, the memo reads as an empty string rather than throwing, and reading it
    // creates no row.
    EXPECT_EQ(consult.asString(QStringLiteral("Consultation")), QString());
    EXPECT_EQ(consult.recordCount(), 0);

    consult.insert();
    // The insert takes the file number 10 from the master's current row.
    EXPECT_EQ(consult.asString(kNo), QStringLiteral("10"));
    consult.setLines(QStringLiteral("Consultation"), {QStringLiteral("Date du jour ?")});
    consult.post();

    reg.next(); // BLANC
    // Moving the master to BLANC filters the detail again; BLANC has no clinical row.
    EXPECT_TRUE(consult.isEmpty());
    reg.prior();
    // Moving back shows the memo posted for AUBRY.
    EXPECT_EQ(consult.lines(QStringLiteral("Consultation")), QStringList{QStringLiteral("Date du jour ?")});

    Table all(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    all.open();
    // A separate unlinked table sees exactly one clinical row in all.
    EXPECT_EQ(all.recordCount(), 1);
}

TEST_P(StoreTest, ARefreshAndMoveIsOneNoticeAndShowsWhatOthersWroteAlsoAtTheEnd)
{
    Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    reg.setIndexFieldNames(kRegisterOrder);
    reg.open();
    addPatient(reg, QStringLiteral("AUBRY"), QStringLiteral("Luc"), 10);
    addPatient(reg, QStringLiteral("BLANC"), QStringLiteral("Marie"), 11);
    Table consult(QStringLiteral("Kavio"), QStringLiteral("Consult.db"));
    consult.setIndexFieldNames(kNo);
    consult.setMasterSource(&reg);
    consult.open();
    int notices = 0;
    // Counts scroll notices on the detail, to show that one master step produces exactly one of
    // them.
    QObject::connect(&consult, &Table::afterScroll, [&] { ++notices; });
    // Writes a clinical row through a separate Table, inserting it when the file number is absent
    // and editing it otherwise, as another writer would; the table is opened and closed on each
    // call.
    auto writeElsewhere = [](double number, const QString &text) {
        Table other(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
        other.setIndexFieldNames(kNo);
        other.open();
        if (!other.findKey({number})) {
            other.insert();
            other.setAsFloat(kNo, number);
        } else {
            other.edit();
        }
        other.setAsString(QStringLiteral("Consultation"), text);
        other.post();
    };

    reg.first();
    writeElsewhere(11, QStringLiteral("vue"));
    // Reset after the write, so only notices from the step are counted.
    notices = 0;
    reg.refreshAndStep(true); // to BLANC: the detail follows once
    EXPECT_EQ(reg.asString(QStringLiteral("Nom")), QStringLiteral("BLANC"));
    EXPECT_EQ(notices, 1);
    // The detail shows what the other table wrote before the step.
    EXPECT_EQ(consult.asString(QStringLiteral("Consultation")), QStringLiteral("vue"));

    writeElsewhere(11, QStringLiteral("revue"));
    notices = 0;
    // At the last row a forward step leaves the cursor on BLANC with eof set, yet it still
    // re-reads and notifies once, so the newer memo appears.
    reg.refreshAndStep(true); // the last row stays, and what was written since shows
    EXPECT_TRUE(reg.eof());
    EXPECT_EQ(reg.asString(QStringLiteral("Nom")), QStringLiteral("BLANC"));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(consult.asString(QStringLiteral("Consultation")), QStringLiteral("revue"));

    // Stepping backward moves to AUBRY; a second step at the first row stays there and sets bof.
    reg.refreshAndStep(false);
    EXPECT_EQ(reg.asString(QStringLiteral("Nom")), QStringLiteral("AUBRY"));
    reg.refreshAndStep(false);
    EXPECT_TRUE(reg.bof());
    EXPECT_EQ(reg.asString(QStringLiteral("Nom")), QStringLiteral("AUBRY"));
}

TEST_P(StoreTest, DeleteLeavesOtherRowsAndMovesToNext)
{
    Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    reg.setIndexFieldNames(kRegisterOrder);
    reg.open();
    addPatient(reg, QStringLiteral("A"), QStringLiteral("Un"), 1);
    addPatient(reg, QStringLiteral("B"), QStringLiteral("Deux"), 2);
    addPatient(reg, QStringLiteral("C"), QStringLiteral("Trois"), 3);
    Table ante(QStringLiteral("kavio"), QStringLiteral("ANTE.DB"));
    ante.open();
    ante.insert();
    ante.setAsFloat(kNo, 2);
    // Field names match whatever their case: "Nomprénom" names the NomPrénom field.
    ante.setAsString(QStringLiteral("Nomprénom"), QStringLiteral("B Deux"));
    ante.post();

    ASSERT_TRUE(reg.locate(kNo, 2));
    reg.deleteRecord();
    // Deleting a middle row moves the cursor to the row that followed it.
    EXPECT_EQ(reg.asString(QStringLiteral("Nom")), QStringLiteral("C"));
    EXPECT_EQ(walk(reg, QStringLiteral("Nom")), (QStringList{"A", "C"}));
    // Re-read so that the count reflects any change made by the register's delete.
    ante.refresh();
    // The clinical row for file number 2 survives: deleting from the register does not delete from
    // other tables.
    EXPECT_EQ(ante.recordCount(), 1);
    EXPECT_TRUE(ante.locate(kNo, 2));
    reg.last();
    reg.deleteRecord(); // last row: moves back
    EXPECT_EQ(reg.asString(QStringLiteral("Nom")), QStringLiteral("A"));
    // Deleting the only remaining row leaves the table empty.
    reg.deleteRecord();
    EXPECT_TRUE(reg.isEmpty());
    // A delete on an empty table throws.
    EXPECT_THROW(reg.deleteRecord(), store::EngineError);
}

TEST_P(StoreTest, EditingARowAnotherUserDeletedSaysSoAndWritesNothing)
{
    Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    reg.setIndexFieldNames(kNo);
    reg.open();
    addPatient(reg, QStringLiteral("A"), QStringLiteral("Un"), 1);
    addPatient(reg, QStringLiteral("B"), QStringLiteral("Deux"), 2);
    // The table is ordered by file number, so the key is a number.
    ASSERT_TRUE(reg.findKey({1.0}));
    Table other(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    other.open();
    ASSERT_TRUE(other.locate(kNo, 1));
    // A second cursor removes the row the first is positioned on.
    other.deleteRecord();

    try {
        // edit re-reads the row, finds it gone and throws the message built from the table's
        // definition name.
        reg.edit();
        ADD_FAILURE() << "the edit began on a row that is gone";
    } catch (const store::EngineError &e) {
        EXPECT_EQ(e.message(), store::msg::rowDeleted(reg.definition().name));
    }
    // The failed edit leaves the table out of editing, so setters throw below.
    EXPECT_FALSE(reg.isEditing());
    EXPECT_THROW(reg.setAsString(QStringLiteral("Nom"), QStringLiteral("REVENU")), store::EngineError);
    reg.refresh();
    // After refresh only B remains.
    EXPECT_EQ(walk(reg, QStringLiteral("Nom")), QStringList{QStringLiteral("B")});
}

TEST_P(StoreTest, CancelRestoresAndUnchangedPostWritesNothing)
{
    Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    reg.open();
    addPatient(reg, QStringLiteral("A"), QStringLiteral("Un"), 1);
    reg.edit();
    reg.setAsString(QStringLiteral("Nom"), QStringLiteral("CHANGED"));
    reg.cancel();
    // cancel puts back the value held before the edit.
    EXPECT_EQ(reg.asString(QStringLiteral("Nom")), QStringLiteral("A"));

    // Another program changes the row; an edit that changes nothing and posts keeps that change.
    Table other(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    other.open();
    other.edit();
    other.setAsString(QStringLiteral("Profession"), QStringLiteral("Opticien"));
    other.post();
    // Without this re-read the post below could write back the stale, empty profession.
    reg.edit(); // re-reads the row
    EXPECT_EQ(reg.asString(QStringLiteral("Profession")), QStringLiteral("Opticien"));
    // Posting an unchanged row writes nothing, so the other program's change is kept.
    reg.post();
    reg.refresh();
    EXPECT_EQ(reg.asString(QStringLiteral("Profession")), QStringLiteral("Opticien"));
}

TEST_P(StoreTest, TwoTablesOfOneProgramOnOneRowNeverWriteOverEachOther)
{
    // They share the program's connection and its row lock: the lock does not keep them apart.
    const QString field = QStringLiteral("Profession");
    Table window(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    window.setIndexFieldNames(kNo);
    window.open();
    addPatient(window, QStringLiteral("A"), QStringLiteral("Un"), 1);
    addPatient(window, QStringLiteral("B"), QStringLiteral("Deux"), 2);
    Table note(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    note.setIndexFieldNames(kNo);
    note.open();
    // Each table sits on a different row before the edits begin.
    ASSERT_TRUE(window.findKey({1.0}) && note.findKey({2.0}));
    QSignalSpy shown(&window, &Table::afterScroll);

    // A change typed in one, not yet posted, while the other writes another row: untouched.
    window.edit();
    window.setAsString(field, QStringLiteral("tapé"));
    note.edit();
    note.setAsString(field, QStringLiteral("autre"));
    note.post();
    // The post through the other table, on another row, did not end this edit.
    EXPECT_TRUE(window.isEditing());
    // The typed value is still held, unposted.
    EXPECT_EQ(window.asString(field), QStringLiteral("tapé"));

    // The other edits the same row: the typed change is stored first and read with the row, and
    // what the other posts then shows in the first.
    ASSERT_TRUE(note.findKey({1.0}));
    note.edit();
    // Starting an edit of the same row through the other table ends this edit, after storing its
    // typed value.
    EXPECT_FALSE(window.isEditing());
    // The other table reads the stored typed value as the row's content.
    EXPECT_EQ(note.asString(field), QStringLiteral("tapé"));
    note.setAsString(field, note.asString(field) + QStringLiteral(" noté"));
    // Cleared so the check below sees only notices sent by this post.
    shown.clear();
    note.post();
    // The first table shows the posted value without a refresh.
    EXPECT_EQ(window.asString(field), QStringLiteral("tapé noté"));
    EXPECT_FALSE(shown.isEmpty()) << "the controls on the first are told";

    // A third table reads the stored values, confirming both rows in the database and not only in
    // the cursors.
    Table check(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    check.open();
    ASSERT_TRUE(check.locate(kNo, 1));
    EXPECT_EQ(check.asString(field), QStringLiteral("tapé noté"));
    ASSERT_TRUE(check.locate(kNo, 2));
    EXPECT_EQ(check.asString(field), QStringLiteral("autre"));
}

TEST_P(StoreTest, MemoSavedToAndLoadedFromTextFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kavio.tmp"));
    Table acuite(QStringLiteral("kavio"), QStringLiteral("ACUITE.DB"));
    acuite.open();
    acuite.insert();
    acuite.setAsFloat(kNo, 5);
    // Two lines, one with an accented letter, to check both line joining and the character
    // encoding.
    acuite.setLines(QStringLiteral("Avodtgche"), {QStringLiteral("AV Odt: 10/10è"), QStringLiteral("OGche: 8/10")});
    acuite.post();
    acuite.saveToFile(QStringLiteral("Avodtgche"), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the lines joined by CR LF with no line end after the last, and the accented
    // letter written as the single byte shown rather than as UTF-8.
    EXPECT_EQ(f.readAll(), QByteArray("AV Odt: 10/10\xe8\r\nOGche: 8/10"));
    f.close();

    Table arch(QStringLiteral("kavio"), QStringLiteral("acuarch.db"));
    arch.open();
    arch.insert();
    arch.setAsFloat(kNo, 5);
    // The file is read back into a memo field of another table, and the lines must match the
    // source.
    arch.loadFromFile(QStringLiteral("Archive"), path);
    arch.post();
    EXPECT_EQ(arch.lines(QStringLiteral("Archive")), acuite.lines(QStringLiteral("Avodtgche")));
}

TEST_P(StoreTest, AMemoThatATextFileCannotHoldIsRefusedNotDegraded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kavio.tmp"));
    Table acuite(QStringLiteral("kavio"), QStringLiteral("ACUITE.DB"));
    acuite.open();
    acuite.insert();
    acuite.setAsFloat(kNo, 6);
    // Holds characters that a single-byte text file cannot represent.
    const QString text = QStringLiteral("Tension ≥ 21 → contrôle\r\nμ 3");
    acuite.setAsString(QStringLiteral("Avodtgche"), text);
    acuite.post();
    try {
        acuite.saveToFile(QStringLiteral("Avodtgche"), path);
        FAIL() << "written with characters lost";
    } catch (const store::EngineError &e) {
        // The message lists the characters that cannot be written, in the order they appear.
        EXPECT_TRUE(e.message().contains(QStringLiteral("≥→μ"))) << e.message().toStdString();
    }
    // The refusal happens before any file is created, so no partial file is left.
    EXPECT_FALSE(QFileInfo::exists(path));
    // The memo in the table is unchanged by the failed save.
    EXPECT_EQ(acuite.asString(QStringLiteral("Avodtgche")), text);
}

TEST_P(StoreTest, TableMissingAFieldDoesNotOpen)
{
    // Drops a declared column directly in the database, outside the store layer.
    practice->execSql(QStringLiteral("kavio"), QStringLiteral("ALTER TABLE \"VERRES\" DROP COLUMN \"Verre droit\""));
    Table t(QStringLiteral("kavio"), QStringLiteral("VERRES.DB"));
    try {
        t.open();
        FAIL() << "opened a table that lacks a declared field";
    } catch (const store::EngineError &e) {
        // open compares the declared fields with the table's columns and names the missing one.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Verre droit"))) << e.message().toStdString();
    }
    // The failed open leaves the table inactive.
    EXPECT_FALSE(t.isActive());
}

// No SetUp and no Practice: each case writes its own aliases file and configures the engine
// itself.
class StoreErrors : public ::testing::TestWithParam<DbEngine> {};
INSTANTIATE_TEST_SUITE_P(Engines, StoreErrors, testing_kavio::allEngines(), testing_kavio::engineParamName);

TEST_P(StoreErrors, MissingAliasOrDatabaseCreatesNothing)
{
    KAVIO_REQUIRE_ENGINE(GetParam());
    QTemporaryDir dir;
    const QString aliases = dir.filePath(QStringLiteral("aliases.ini"));
    // The process id makes the absent database's name unique to this run.
    const QString absentDatabase = QStringLiteral("kavio_absent_%1").arg(QCoreApplication::applicationPid());
    store::Aliases text;
    // The single alias kavio points at a target that does not exist: a SQLite file or a server
    // database.
    if (GetParam() == DbEngine::SQLite) {
        text.add(install::sqliteTarget(QStringLiteral("kavio"), QStringLiteral("absent.sqlite")));
    } else {
        text.add(install::postgresTarget(QStringLiteral("kavio"), testing_kavio::postgresConnection(absentDatabase),
                                         QStringLiteral("kavio")));
    }
    QFile f(aliases);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toText().toUtf8());
    f.close();
    // reset comes before setAliasesFile, so the next open reads this file.
    store::Engine::instance().reset();
    store::Engine::instance().setAliasesFile(aliases);

    Table t(QStringLiteral("nosuchalias"), QStringLiteral("donnees.db"));
    try {
        t.open();
        FAIL();
    } catch (const store::EngineError &e) {
        // An alias absent from the file gives this exact message.
        EXPECT_EQ(e.message(), QStringLiteral("Alias inconnu : nosuchalias"));
    }
    // The upper-case alias still resolves to kavio, so the failure comes from the missing database
    // and not from an unknown alias.
    Table k(QStringLiteral("KAVIO"), QStringLiteral("donnees.db"));
    try {
        k.open();
        FAIL() << "opened a table of a missing database";
    } catch (const store::EngineError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Impossible "))) << e.message().toStdString();
    }
    // Opening created neither the SQLite file nor the server database.
    if (GetParam() == DbEngine::SQLite)
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("absent.sqlite"))));
    else
        EXPECT_EQ(testing_kavio::postgresAdmin(
                      QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(absentDatabase))
                      .toInt(),
                  0);
    store::Engine::instance().reset();
}

TEST(StoreErrorsSqlite, AFileThatIsNoDatabaseIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"empty", QByteArray()}, {"text", QByteArray("Ceci n'est pas une base.\r\n")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".sqlite"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const QString aliases = dir.filePath(QStringLiteral("aliases.ini"));
        {
            QFile f(aliases);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The aliases file is written directly, in its section-and-key form, pointing kavio at
            // the case's file.
            f.write(QStringLiteral("[kavio]\ndriver=sqlite\npath=%1\n").arg(file).toUtf8());
        }
        store::Engine::instance().reset();
        store::Engine::instance().setAliasesFile(aliases);
        Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        try {
            t.open();
            FAIL() << "opened";
        } catch (const store::EngineError &e) {
            EXPECT_EQ(e.message(), store::msg::notADatabase(QStringLiteral("kavio"), file));
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The refused file keeps exactly its original bytes.
        EXPECT_EQ(f.readAll(), c.bytes) << "nothing written into it";
        // The folder holds exactly two files, the case's file and aliases.ini, so no journal was
        // created beside it; removing the case's file at the end of each pass keeps the count at
        // two for the next case.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no journal beside it, only the aliases";
        f.remove();
    }
    store::Engine::instance().reset();
}

// Server databases only.
class ServerStoreErrors : public StoreErrors {};
INSTANTIATE_TEST_SUITE_P(Engines, ServerStoreErrors, ::testing::Values(DbEngine::PostgreSQL),
                         testing_kavio::engineParamName);

TEST_P(ServerStoreErrors, ServerDatabaseWithoutTheTablesCreatesNothingOnOpen)
{
    // A PostgreSQL database that exists but was never installed: the table is missing, and
    // opening it creates neither the schema nor the table.
    KAVIO_REQUIRE_ENGINE(GetParam());
    testing_kavio::ScratchDatabase server;
    QTemporaryDir dir;
    store::Aliases text;
    // The alias points at an existing, empty server database under schema kavio.
    text.add(install::postgresTarget(QStringLiteral("kavio"), server.connection(), QStringLiteral("kavio")));
    QFile f(dir.filePath(QStringLiteral("aliases.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toText().toUtf8());
    f.close();
    store::Engine::instance().reset();
    store::Engine::instance().setAliasesFile(f.fileName());
    Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    try {
        t.open();
        FAIL() << "opened a table that does not exist";
    } catch (const store::EngineError &e) {
        // The message names the table and the alias.
        EXPECT_EQ(e.message(), QStringLiteral("Table introuvable : donnees.db (alias kavio)"));
    }
    store::Engine::instance().reset();
    // Checked after reset: no schema named kavio was created by the open.
    EXPECT_EQ(server.exec(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'kavio'")).toInt(), 0);
}

TEST(Aliases, PostgresTargetsRoundTripAndRefusePasswords)
{
    // The connection string has extra spaces around "=" and a quoted database name containing a
    // space.
    const store::AliasTarget t = install::postgresTarget(
        QStringLiteral("kavio"), QStringLiteral("host=serveur.lan  port = 5433 dbname='cabinet dupont' user=kavio"),
        QStringLiteral("kavio"));
    EXPECT_EQ(t.host, QStringLiteral("serveur.lan"));
    EXPECT_EQ(t.port, 5433);
    EXPECT_EQ(t.database, QStringLiteral("cabinet dupont"));
    EXPECT_EQ(t.user, QStringLiteral("kavio"));
    store::Aliases aliases;
    aliases.add(t);
    // Writes the aliases as text and parses them back, then looks the alias up in upper case.
    const store::Aliases back = store::Aliases::parse(aliases.toText(), QStringLiteral("/"));
    const store::AliasTarget *k = back.find(QStringLiteral("KAVIO"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->driver, QStringLiteral("postgresql"));
    EXPECT_EQ(k->host, t.host);
    EXPECT_EQ(k->port, 5433);
    EXPECT_EQ(k->database, t.database);
    EXPECT_EQ(k->user, t.user);
    EXPECT_EQ(k->schema, QStringLiteral("kavio"));
    // Without a port the target takes 5432.
    EXPECT_EQ(install::postgresTarget(QStringLiteral("kavio"), QStringLiteral("dbname=c"), {}).port, 5432);

    // Each string is refused: a password, no database name, a non-numeric port, an unclosed quote,
    // a key without a value, and an unknown key.
    for (const char *wrong : {"host=h dbname=c password=secret", "host=h user=u", "dbname=c port=x", "dbname='c",
                              "dbname=c sslmode", "dbname=c colour=blue"}) {
        try {
            install::postgresTarget(QStringLiteral("kavio"), QString::fromUtf8(wrong), {});
            ADD_FAILURE() << "accepted " << wrong;
        } catch (const store::EngineError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Connexion PostgreSQL incorrecte"))) << wrong;
            // The message must not contain the given password text.
            EXPECT_FALSE(e.message().contains(QStringLiteral("secret"))) << "the password is repeated back";
        }
    }
}

class Installer : public ::testing::TestWithParam<DbEngine> {};
INSTANTIATE_TEST_SUITE_P(Engines, Installer, testing_kavio::allEngines(), testing_kavio::engineParamName);

TEST_P(Installer, RefusesToOverwriteAndFillsTheCalendar)
{
    KAVIO_REQUIRE_ENGINE(GetParam());
    const bool sqlite = GetParam() == DbEngine::SQLite;
    std::unique_ptr<testing_kavio::ScratchDatabase> server;
    QTemporaryDir dir;
    install::Options o;
    o.dataFolder = dir.path();
    // Fixed date passed to the installer, later found in the calendar.
    o.today = QDate(2026, 3, 6);
    if (!sqlite) {
        server = std::make_unique<testing_kavio::ScratchDatabase>();
        // Sends the installation to the server instead of a SQLite file in the data folder.
        install::usePostgres(o, server->connection());
    }
    install::installPractice(o);
    const QString kavio = dir.filePath(QStringLiteral("kavio.sqlite"));
    if (sqlite) {
        // The SQLite database file is not readable by group or others.
        EXPECT_EQ(QFileInfo(kavio).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    } else {
        EXPECT_FALSE(QFileInfo::exists(kavio));
        // All 28 tables of alias kavio are created in the server schema, and no SQLite file is
        // written.
        EXPECT_EQ(server->exec(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                              "WHERE table_schema = 'kavio'")).toInt(),
                  28);
    }
    // The aliases file is private too, on both engines.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("aliases.ini"))).permissions()
                  & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);
    // On PostgreSQL no file exists and the size is 0 both times; the check matters for SQLite.
    const qint64 size = QFileInfo(kavio).size();
    // A second installation into the same folder throws rather than overwriting.
    EXPECT_THROW(install::installPractice(o), store::EngineError);
    o.ifAbsent = true;
    // With ifAbsent set, the existing installation is accepted silently and the database file is
    // left unchanged.
    EXPECT_NO_THROW(install::installPractice(o));
    EXPECT_EQ(QFileInfo(kavio).size(), size);
    if (!sqlite) {
        // A second installation on the same database, with a new aliases file, is refused too.
        QTemporaryDir other;
        // Copies the options but uses a new folder and turns ifAbsent off, so only the existing
        // server tables can trigger the refusal.
        install::Options again = o;
        again.dataFolder = other.path();
        again.ifAbsent = false;
        try {
            install::installPractice(again);
            ADD_FAILURE() << "installed over existing tables";
        } catch (const store::EngineError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("La base de données existe déjà"))) << e.message().toStdString();
        }
    }

    store::Engine::instance().reset();
    // Points the engine at the freshly written aliases file to read the installed calendar.
    store::Engine::instance().setAliasesFile(dir.filePath(QStringLiteral("aliases.ini")));
    Table calend(QStringLiteral("agenda"), QStringLiteral("CALEND.DB"));
    calend.setIndexFieldNames(QStringLiteral("Jour"));
    calend.open();
    // The calendar starts on 1 January 2025 whatever date was given as today.
    EXPECT_EQ(calend.asDate(QStringLiteral("Jour")), QDate(2025, 1, 1));
    calend.last();
    EXPECT_EQ(calend.asDate(QStringLiteral("Jour")), QDate(2046, 12, 31));
    // One row per day, inclusive of both ends: daysTo gives 8034, plus 1 gives 8035 rows over the
    // 22 years, 5 of them leap years.
    EXPECT_EQ(calend.recordCount(), QDate(2025, 1, 1).daysTo(QDate(2046, 12, 31)) + 1);
    EXPECT_TRUE(calend.findKey({QDate(2026, 3, 6)}));
    // A date field reads as text in day/month/year form with leading zeros.
    EXPECT_EQ(calend.asString(QStringLiteral("Jour")), QStringLiteral("06/03/2026"));
    Table absences(QStringLiteral("Agenda"), QStringLiteral("absences.db"));
    absences.open();
    // The absences table is installed empty.
    EXPECT_TRUE(absences.isEmpty());
    calend.close();
    absences.close();
    store::Engine::instance().reset();
}

// Server databases only.
class ServerInstaller : public Installer {};
INSTANTIATE_TEST_SUITE_P(Engines, ServerInstaller, ::testing::Values(DbEngine::PostgreSQL),
                         testing_kavio::engineParamName);

TEST_P(ServerInstaller, ServerDatabaseHoldingOneTableIsRefusedWhole)
{
    KAVIO_REQUIRE_ENGINE(GetParam());
    testing_kavio::ScratchDatabase server;
    // Creates the schema and a single table before installing.
    server.exec(QStringLiteral("CREATE SCHEMA kavio"));
    server.exec(QStringLiteral("CREATE TABLE kavio.\"NUMERO\" (x integer)"));
    QTemporaryDir dir;
    install::Options o;
    o.dataFolder = dir.path();
    install::usePostgres(o, server.connection());
    // The one existing table makes the whole installation fail.
    EXPECT_THROW(install::installPractice(o), store::EngineError);
    // Still exactly one table: the installer added none of the others.
    EXPECT_EQ(server.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'kavio'"))
                  .toInt(),
              1);
    // No aliases file is written when the installation fails.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("aliases.ini"))));
}

TEST_P(StoreTest, OrderOnLeadingFieldsAndRowsAroundForGrids)
{
    Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(QStringLiteral("Nomprénom")); // the leading field of the register's index
    t.open();
    for (int i = 1; i <= 6; ++i)
        addPatient(t, QStringLiteral("NOM%1").arg(i), QStringLiteral("P"), i);
    t.findNearest({QStringLiteral("NOM3")});
    // Two rows before the current row and up to five after: with the cursor on NOM3 that is NOM1,
    // NOM2, NOM3 and then NOM4 to NOM6, six rows, with the current row at index 2.
    const Table::Neighbourhood n = t.rowsAround(2, 5);
    ASSERT_EQ(n.rows.size(), 6);
    EXPECT_EQ(n.current, 2);
    // Each returned row is indexed by the definition's field position.
    const int nom = t.definition().fieldIndex(QStringLiteral("Nom"));
    EXPECT_EQ(n.rows[0][nom].toString(), QStringLiteral("NOM1"));
    EXPECT_EQ(n.rows[5][nom].toString(), QStringLiteral("NOM6"));
    EXPECT_EQ(t.asString(QStringLiteral("Nom")), QStringLiteral("NOM3")); // the cursor did not move
    // An order on Profession is refused, while the leading register field was accepted above.
    EXPECT_THROW(t.setIndexFieldNames(QStringLiteral("Profession")), store::EngineError);
}

TEST_P(StoreTest, DuplicateFileNumberGivesKeyViolationOnInsertAndOnEdit)
{
    Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    reg.setIndexFieldNames(kRegisterOrder);
    reg.open();
    addPatient(reg, QStringLiteral("A"), QStringLiteral("Un"), 1);
    addPatient(reg, QStringLiteral("B"), QStringLiteral("Deux"), 2);
    try {
        // addPatient posts a third row reusing file number 1.
        addPatient(reg, QStringLiteral("C"), QStringLiteral("Trois"), 1);
        FAIL() << "a second row with file number 1 was posted";
    } catch (const store::EngineError &e) {
        // The message starts with the key-violation text.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Violation de clé."))) << e.message().toStdString();
    }
    // The refused insert stays in Insert until cancelled.
    EXPECT_EQ(reg.state(), Table::State::Insert);
    reg.cancel();
    ASSERT_TRUE(reg.locate(kNo, 2));
    reg.edit();
    // Changing an existing row's number to one already used is refused on post as well.
    reg.setAsFloat(kNo, 1);
    EXPECT_THROW(reg.post(), store::EngineError);
    EXPECT_EQ(reg.state(), Table::State::Edit);
    reg.cancel();
    // Both refusals wrote nothing: the numbers are still 1 and 2.
    EXPECT_EQ(walk(reg, kNo), (QStringList{"1", "2"}));
    // The refused edit left no lock behind.
    Table other(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    other.open();
    ASSERT_TRUE(other.locate(kNo, 2));
    // A second table can begin editing row 2, so the refused edit released its hold on the row.
    EXPECT_NO_THROW(other.edit());
    other.cancel();
}

TEST_P(StoreTest, ReadOnlyProgramReadsAndCannotWrite)
{
    {
        Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        reg.open();
        addPatient(reg, QStringLiteral("LECTEUR"), QStringLiteral("Paul"), 1);
    }
    // Switches the engine to read-only for a scope, resetting it first each time; the destructor
    // restores write access even when an expectation fails.
    struct ReadOnlyEngine {
        ReadOnlyEngine()
        {
            store::Engine::instance().reset();
            store::Engine::instance().setReadOnly(true);
        }
        ~ReadOnlyEngine()
        {
            store::Engine::instance().reset();
            store::Engine::instance().setReadOnly(false);
        }
    };
    {
        ReadOnlyEngine readOnly;
        Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        reg.open();
        EXPECT_EQ(reg.asString(QStringLiteral("Nom")), QStringLiteral("LECTEUR"));
        // One of the three steps must throw; the test does not require a particular one.
        EXPECT_THROW(
            {
                reg.edit();
                reg.setAsString(QStringLiteral("Profession"), QStringLiteral("Facteur"));
                reg.post();
            },
            store::EngineError);
        // Clears any edit left by the refused attempt before trying an insert.
        reg.cancel();
        EXPECT_THROW(addPatient(reg, QStringLiteral("NOUVEAU"), QStringLiteral("Jean"), 2), store::EngineError);
        reg.cancel();
        reg.close();
    }
    Table again(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    again.open();
    // After write access returns, the profession is still empty, so nothing was written while
    // read-only.
    EXPECT_EQ(again.asString(QStringLiteral("Profession")), QString());
}

TEST_P(StoreTest, TextAndBytesComeBackExactly)
{
    // Apostrophe, hyphen, backslash, double quotes and accented letters in a surname.
    const QString name = QStringLiteral("D'ARTAGNAN-LŒUVRE \\ \"Ñ\"");
    // Semicolon, quotes, a literal backslash-n, CR LF pairs, an empty line, a tab and a lone CR,
    // all of which must survive unchanged.
    const QString memo = QStringLiteral("ligne 1 ; 'quote' \\n pas un saut\r\nligne 2\tœil\r\n\r\nfin\rCR seul");
    // Question mark, dollar-number and colon-name sequences, the forms SQL parameter markers take.
    const QString prescription = QStringLiteral("Collyre 1 goutte\r\nÉcran ' ? $1 :x");
    {
        Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        reg.setIndexFieldNames(kRegisterOrder);
        reg.open();
        addPatient(reg, name, QStringLiteral("Zoë"), 1);
        reg.edit();
        reg.setAsString(QStringLiteral("Adresse"), memo);
        reg.post();
        Table arch(QStringLiteral("kavio"), QStringLiteral("ARCH.DB"));
        arch.open();
        arch.insert();
        arch.setAsFloat(kNo, 1);
        arch.setAsString(QStringLiteral("Prescription"), prescription);
        arch.post();
    }
    // Reset before reading, so the values come from storage and not from the earlier tables.
    store::Engine::instance().reset();
    Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    reg.setIndexFieldNames(kRegisterOrder);
    reg.open();
    EXPECT_EQ(reg.asString(QStringLiteral("Nom")), name);
    EXPECT_EQ(reg.asString(QStringLiteral("Adresse")), memo);
    // An exact seek on the combined name built from the stored surname and first name.
    EXPECT_TRUE(reg.findKey({name + QStringLiteral(" Zoë")}));
    // A lower-case prefix folds to match the ligature and the quote in the stored surname.
    reg.findNearest({QStringLiteral("d'artagnan-lo")});
    EXPECT_EQ(reg.asString(QStringLiteral("Prénom")), QStringLiteral("Zoë"));
    Table arch(QStringLiteral("kavio"), QStringLiteral("ARCH.DB"));
    arch.open();
    EXPECT_EQ(arch.asString(QStringLiteral("Prescription")), prescription);
    // locate on a memo field matches the exact stored text, line ends included.
    EXPECT_TRUE(arch.locate(QStringLiteral("Prescription"), prescription));
}

TEST(Aliases, ASpecialFileInPlaceOfTheAliasesFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("aliases.ini"));
    // Makes a FIFO at the aliases path; reading it normally blocks until a writer appears.
    testing_kavio::Fifo fifo(path);
    ASSERT_TRUE(fifo.made());
    store::Engine::instance().reset();
    store::Engine::instance().setAliasesFile(path);
    try {
        Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        t.open();
        ADD_FAILURE() << "opened";
    } catch (const store::EngineError &e) {
        // The open fails at once with the unreadable-aliases message for that path.
        EXPECT_EQ(e.message(), store::msg::aliasesUnreadable(path));
    }
    // Any text file the programs read: nothing is waited on, nothing read.
    QString text = QStringLiteral("avant");
    // The shared text reader refuses the special file and leaves its output untouched.
    EXPECT_FALSE(platform::readTextFile(path, &text));
    EXPECT_EQ(text, QStringLiteral("avant"));
    // No reader opened the FIFO and waited on it.
    EXPECT_FALSE(fifo.waitedOn()) << "a reader waited on the FIFO";
    store::Engine::instance().reset();
    // Clears the aliases path so later tests do not use the FIFO.
    store::Engine::instance().setAliasesFile(QString());
}
