// The statements of one table: seeks by place in an order, filters, counts and writes that keep
// the sort keys beside the values, on both engines.
#include <gtest/gtest.h>

#include "platform/store/errors.h"
#include "platform/store/catalogue.h"
#include "platform/store/engine.h"
#include "platform/store/messages.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "platform/store/tablesql.h"
#include "support/testsupport.h"

using store::Row;
using store::RowFilter;
using store::TableSql;
using testing_kavio::DbEngine;
using testing_kavio::Practice;

namespace {

const QString kNo = QStringLiteral("N°Dossier");
// The order ends with the file number, and a row's place adds its id after that, so a place has
// five entries.
const QStringList kNameOrder{QStringLiteral("NomPrénom"), QStringLiteral("Nom"), QStringLiteral("Prénom"), kNo};

const store::TableDef &def(const char *table)
{
    return *store::Catalogue::instance().table(QString::fromLatin1(table));
}

// Only rows whose file number equals the given number.
RowFilter linked(double number)
{
    return RowFilter{RowFilter::Shape::Linked, kNo, number};
}

// A default filter lets every row through.
const RowFilter kAll;
// No row passes, whatever the value.
const RowFilter kNothing{RowFilter::Shape::Nothing, kNo, {}};

class TableSqlTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(GetParam());
        practice = std::make_unique<Practice>(GetParam());
        store::Table reg(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        reg.open();
        testing_kavio::addPatient(reg, QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1);
        // ÉLOI shows that the sort keys fold the accent, so the name sorts between DURAND and
        // MARTIN.
        testing_kavio::addPatient(reg, QStringLiteral("ÉLOI"), QStringLiteral("Anne"), 2);
        testing_kavio::addPatient(reg, QStringLiteral("DURAND"), QStringLiteral("Zoé"), 3);
        // Two DURANDs: the first name, which comes next in the order, breaks the tie, so Alain
        // sorts before Zoé.
        testing_kavio::addPatient(reg, QStringLiteral("DURAND"), QStringLiteral("Alain"), 4);
        testing_kavio::addPatient(reg, QStringLiteral("ZOLA"), QStringLiteral("Emile"), 5);
        donnees = std::make_unique<TableSql>(db(), def("donnees.db"));
        donnees->setOrder(kNameOrder);
    }
    static std::shared_ptr<store::Database> db() { return store::Engine::instance().database(QStringLiteral("kavio")); }
    // The names of rows of the register.
    static QStringList names(const QList<Row> &rows)
    {
        QStringList out;
        for (const Row &r : rows)
            out << r.values[0].toString();
        return out;
    }
    // Empty keys with an empty operator start at the first row of the order, or at the last row
    // when descending; the limit caps how many rows come back.
    QStringList seekNames(const QVariantList &keys, const char *op, bool descending, int limit = 10)
    {
        QList<Row> rows;
        donnees->seek(keys, op, descending, limit, kAll, &rows);
        return names(rows);
    }
    // This finds the row by file number through a WHERE statement of its own. If no row matches,
    // the failed expectation is recorded and an empty row comes back.
    Row rowOf(double number)
    {
        Row row;
        EXPECT_TRUE(donnees->fetchFirst(donnees->firstWhereStatement({QStringLiteral("\"N°Dossier\" = ?")}, kAll),
                                        {number}, kAll, &row));
        return row;
    }
    std::unique_ptr<Practice> practice;
    std::unique_ptr<TableSql> donnees;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, TableSqlTest, testing_kavio::allEngines(), testing_kavio::engineParamName);

TEST_P(TableSqlTest, SeeksComparePlacesInTheOrderEitherWay)
{
    EXPECT_EQ(seekNames({}, "", false),
              (QStringList{"DURAND Alain", "DURAND Zoé", "ÉLOI Anne", "MARTIN Paul", "ZOLA Emile"}));
    EXPECT_EQ(seekNames({}, "", true, 2), (QStringList{"ZOLA Emile", "MARTIN Paul"}));

    // A row's place: the sort keys of the order's fields as the row holds them, its identity last.
    const Row eloi = rowOf(2);
    // A row holds one sort key for each keyed field.
    EXPECT_EQ(eloi.keys.size(), donnees->keyedFields().size());
    const QVariantList place = donnees->orderKeys(eloi);
    ASSERT_EQ(place.size(), 5);
    EXPECT_EQ(place[0].toString(), store::frenchSortKey(QStringLiteral("ÉLOI Anne")));
    EXPECT_EQ(place[4].toLongLong(), eloi.id);
    // A strict comparison leaves ÉLOI out. Going descending with "<" walks back from ÉLOI, nearest
    // row first.
    EXPECT_EQ(seekNames(place, ">", false), (QStringList{"MARTIN Paul", "ZOLA Emile"}));
    EXPECT_EQ(seekNames(place, "<", true), (QStringList{"DURAND Zoé", "DURAND Alain"}));
    EXPECT_EQ(seekNames(place, ">=", false, 1), QStringList{"ÉLOI Anne"});
    // A prefix of a place: the first name from E on, whatever its accent.
    EXPECT_EQ(seekNames({store::frenchSortKey(QStringLiteral("e"))}, ">=", false, 1), QStringList{"ÉLOI Anne"});
    Row none;
    // No place lies beyond ZOLA's.
    EXPECT_FALSE(donnees->seekOne(donnees->orderKeys(rowOf(5)), ">", false, kAll, &none)) << "past the last row";

    Row again;
    ASSERT_TRUE(donnees->readById(eloi.id, &again));
    EXPECT_EQ(again.values, eloi.values);
    EXPECT_EQ(again.keys, eloi.keys);
    // No row has this id, so the read fails.
    EXPECT_FALSE(donnees->readById(eloi.id + 1000, &again));
}

TEST_P(TableSqlTest, ANewOrderIsServedByStatementsOfItsOwn)
{
    donnees->setOrder({kNo});
    // In file-number order the rows come back in the order they were inserted, 1 to 5.
    EXPECT_EQ(seekNames({}, "", false),
              (QStringList{"MARTIN Paul", "ÉLOI Anne", "DURAND Zoé", "DURAND Alain", "ZOLA Emile"}));
    Row row;
    // Here the one-field find binds the order's first field, which is now N°Dossier, to 3.
    ASSERT_TRUE(donnees->fetchFirst(donnees->findStatement(1, kAll), {3.0}, kAll, &row));
    EXPECT_EQ(row.values[0].toString(), QStringLiteral("DURAND Zoé"));

    // The same shapes of statement, in the register's order again.
    donnees->setOrder(kNameOrder);
    EXPECT_EQ(seekNames({}, "", false, 2), (QStringList{"DURAND Alain", "DURAND Zoé"}));
    // With the name order back, the same find binds NomPrénom. It takes a sort key, so a lowercase
    // name still finds ZOLA Emile.
    ASSERT_TRUE(donnees->fetchFirst(donnees->findStatement(1, kAll),
                                    {store::frenchSortKey(QStringLiteral("zola emile"))}, kAll, &row));
    EXPECT_EQ(row.values[0].toString(), QStringLiteral("ZOLA Emile"));

    // A statement is prepared once per shape and kept while the table is open.
    EXPECT_EQ(&donnees->findStatement(1, kAll), &donnees->findStatement(1, kAll));
    EXPECT_NE(&donnees->findStatement(1, kAll), &donnees->findStatement(2, kAll));
    // A linked filter is a different shape from the default filter, so it gets a different
    // statement.
    EXPECT_NE(&donnees->findStatement(1, kAll), &donnees->findStatement(1, linked(1)));
}

TEST_P(TableSqlTest, EachFilterShowsItsRowsOnly)
{
    store::Table consult(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    consult.open();
    for (const double number : {1.0, 2.0}) {
        consult.insert();
        consult.setAsFloat(kNo, number);
        consult.setAsString(QStringLiteral("Consultation"), QStringLiteral("dossier %1").arg(number));
        consult.post();
    }
    TableSql sql(db(), def("CONSULT.DB"));
    sql.setOrder({kNo});
    auto firstOf = [&](const RowFilter &filter) {
        Row row;
        return sql.seekOne({}, "", false, filter, &row) ? row.values[2].toString() : QStringLiteral("aucun");
    };
    // The same statement serves every linked value; no rows and all rows have theirs.
    EXPECT_EQ(firstOf(linked(2)), QStringLiteral("dossier 2"));
    EXPECT_EQ(firstOf(kNothing), QStringLiteral("aucun"));
    EXPECT_EQ(firstOf(linked(1)), QStringLiteral("dossier 1"));
    EXPECT_EQ(firstOf(kAll), QStringLiteral("dossier 1"));
    EXPECT_EQ(firstOf(linked(7)), QStringLiteral("aucun"));

    EXPECT_EQ(sql.count(kAll), 2);
    EXPECT_EQ(sql.count(linked(2)), 1);
    EXPECT_EQ(sql.count(kNothing), 0);
    Row second;
    ASSERT_TRUE(sql.seekOne({}, "", true, kAll, &second));
    // Position is the rank of a place among the rows that pass the filter. The last row is 2nd of
    // all rows, 1st of those linked to 2, and 0 when nothing passes.
    EXPECT_EQ(sql.position(sql.orderKeys(second), kAll), 2);
    EXPECT_EQ(sql.position(sql.orderKeys(second), linked(2)), 1);
    EXPECT_EQ(sql.position(sql.orderKeys(second), kNothing), 0);
}

TEST_P(TableSqlTest, WritesKeepTheSortKeysWithTheValues)
{
    const store::TableDef &d = def("donnees.db");
    // Fields that are not set stay as null variants.
    QVector<QVariant> values(d.fields.size());
    auto set = [&](const char *field, const QVariant &v) { values[d.fieldIndex(QString::fromUtf8(field))] = v; };
    set("NomPrénom", QStringLiteral("ÉMERY Luc"));
    set("Nom", QStringLiteral("ÉMERY"));
    set("Prénom", QStringLiteral("Luc"));
    set("N°Dossier", 6.0);
    set("Année", 1960.0);
    Row readBack;
    bool found = false, readBackDone = false;
    // The new id is returned. readBack is filled only for a counter table.
    const qint64 id = donnees->insert(values, &readBack, &found, &readBackDone);
    EXPECT_FALSE(readBackDone) << "only a counter table reads its new row back itself";
    Row row;
    ASSERT_TRUE(donnees->readById(id, &row));
    for (int i = 0; i < d.fields.size(); ++i)
        EXPECT_EQ(row.values[i].isNull() ? QVariant() : row.values[i], values[i]) << d.fields[i].name.toStdString();
    // A key prefix of EM reaches ÉMERY, which shows the insert wrote the sort key with the name.
    EXPECT_EQ(seekNames({store::frenchSortKey(QStringLiteral("EM"))}, ">=", false, 1), QStringList{"ÉMERY Luc"});

    // An update writes the changed fields and their keys, and nothing else.
    QVector<bool> dirty(d.fields.size(), false);
    values[0] = QStringLiteral("AARON Luc");
    dirty[0] = true;
    // This change is not marked dirty, so the update must not write it.
    values[d.fieldIndex(QStringLiteral("Année"))] = 1999.0; // not marked: not written
    donnees->update(id, values, dirty);
    // AARON is now first, so the name's sort key was rewritten along with its value.
    EXPECT_EQ(seekNames({}, "", false, 1), QStringList{"AARON Luc"});
    ASSERT_TRUE(donnees->readById(id, &row));
    EXPECT_EQ(row.values[d.fieldIndex(QStringLiteral("Année"))].toDouble(), 1960.0);

    // A file number that another row has: the engine's key violation, nothing written.
    values[d.fieldIndex(kNo)] = 1.0;
    dirty[d.fieldIndex(kNo)] = true;
    try {
        donnees->update(id, values, dirty);
        ADD_FAILURE() << "a second row with file number 1";
    } catch (const store::EngineError &e) {
        EXPECT_EQ(e.message(), store::msg::keyViolation(d.name));
    }
    // The failed update wrote nothing, so the row can still be found under file number 6.
    EXPECT_EQ(rowOf(6).id, id);

    QString error;
    EXPECT_TRUE(donnees->remove(id, &error));
    EXPECT_FALSE(donnees->readById(id, &row));
    // Only the five patients from SetUp remain.
    EXPECT_EQ(donnees->count(kAll), 5);

    // A blob's text comes back exactly, bare CRs and all.
    TableSql arch(db(), def("ARCH.DB"));
    // The text mixes CR LF, a bare CR and a bare LF.
    const QString text = QStringLiteral("Collyre œil droit\r\n\rune goutte\n");
    // Values are given in field order, with the blob third.
    const qint64 archId = arch.insert({7.0, QStringLiteral("X"), text}, &readBack, &found, &readBackDone);
    ASSERT_TRUE(arch.readById(archId, &row));
    EXPECT_EQ(row.values[2].toString(), text);
}

TEST_P(TableSqlTest, ACounterTableTakesOneRowAndReadsItBackInItsTransaction)
{
    TableSql numero(db(), def("NUMERO.DB"));
    Row readBack;
    bool found = false, readBackDone = false;
    // A counter table reads its new row back itself, inside the insert's transaction.
    const qint64 id = numero.insert({1.0}, &readBack, &found, &readBackDone);
    EXPECT_TRUE(readBackDone);
    ASSERT_TRUE(found);
    EXPECT_EQ(readBack.id, id);
    EXPECT_EQ(readBack.values[0].toDouble(), 1.0);
    // A counter table takes only one row, so a second insert gets the lock error and the count
    // stays at 1.
    EXPECT_THROW(numero.insert({2.0}, &readBack, &found, &readBackDone), store::LockError);
    EXPECT_EQ(numero.count(kAll), 1);
}
