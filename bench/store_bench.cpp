// The register's moves on a 100,000-patient practice, through the store and, beside each,
// the same operation with the bare SQLite library on the same file.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "platform/store/catalogue.h"
#include "platform/store/driver.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "tools/installer.h"

#include "patients.h"

namespace {

using benchdata::firstName;
using benchdata::surname;

// Lookups map their counter into 1..kPatients, which is the range of N°Dossier values written.
constexpr int kPatients = 100000;
// Semicolon-separated sort order for each store table; the bare queries order by the sort keys of
// these four fields in the same order, then by _rowid.
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");
// Kept on the heap so main can delete it, removing the practice folder, after the benchmarks have
// run.
QTemporaryDir *g_dir = nullptr;
QString g_file;



// Fills the register through the store's own driver, so the store and the bare library then read
// the same file.
void makePractice()
{
    g_dir = new QTemporaryDir;
    install::Options o;
    o.dataFolder = g_dir->path();
    install::installPractice(o);
    store::Engine::instance().setAliasesFile(g_dir->filePath(QStringLiteral("aliases.ini")));
    g_file = g_dir->filePath(QStringLiteral("kavio.sqlite"));
    auto db = store::Engine::instance().database(QStringLiteral("kavio"));
    store::Driver &driver = db->driver();
    // Each row holds the four ordered fields and, under the catalogue's key column names, their
    // sort keys; N°Dossier serves as its own key.
    const QStringList cols{QStringLiteral("NomPrénom"),     QStringLiteral("Nom"),
                           QStringLiteral("Prénom"),        QStringLiteral("N°Dossier"),
                           QStringLiteral("Année"),         store::Catalogue::keyColumn(QStringLiteral("NomPrénom")),
                           store::Catalogue::keyColumn(QStringLiteral("Nom")),
                           store::Catalogue::keyColumn(QStringLiteral("Prénom")),
                           store::Catalogue::keyColumn(QStringLiteral("N°Dossier"))};
    // All inserts share one write, committed once at the end rather than row by row.
    driver.beginWrite();
    for (int i = 1; i <= kPatients; ++i) {
        const QString nom = surname(i), prenom = firstName(i);
        const QString np = nom + u' ' + prenom;
        // Année cycles through 1950..2009: row 75 gets 1950 + 75 % 60 = 1965.
        driver.insertRow(QStringLiteral("donnees"), cols,
                         {np, nom, prenom, double(i), 1950.0 + i % 60, store::frenchSortKey(np),
                          store::frenchSortKey(nom), store::frenchSortKey(prenom), double(i)});
    }
    driver.commit();
    // ANALYZE gives SQLite's planner statistics on the filled table, so plans are chosen for
    // 100,000 rows.
    driver.exec(QStringLiteral("ANALYZE"));
}

// ---------------------------------------------------------------- the bare library

struct Bare {
    sqlite3 *db = nullptr;
    // Prepared once: next and prior take the current row's five-part position, nearest takes one
    // sort key, locate takes one N°Dossier and count takes nothing.
    sqlite3_stmt *next = nullptr, *prior = nullptr, *nearest = nullptr, *locate = nullptr, *count = nullptr;
    // Position of the current row, filled by take from the key columns and _rowid and bound back
    // by move.
    std::string k1, k2, k3;
    double k4 = 0;
    sqlite3_int64 id = 0;

    // 18 columns: _rowid at 0, the data at 1..13 and the four sort keys at 14..17, the indices
    // that take reads.
    static constexpr const char *cols =
        "SELECT _rowid, NomPrénom, Nom, Prénom, \"N°Dossier\", Téléphone, Adresse, Profession, \"Medecin traitant\", "
        "Jour, Mois, Année, Sexe, SS, _key_NomPrénom, _key_Nom, _key_Prénom, \"_key_N°Dossier\" FROM donnees ";
    Bare()
    {
        sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        auto prep = [&](const std::string &sql, sqlite3_stmt **st) {
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db));
        };
        // A row value compares column by column, so "> (?,?,?,?,?)" means after the current row in
        // sort order; with _rowid last, rows with equal keys still differ, so none is skipped or
        // repeated.
        const std::string order = "(_key_NomPrénom, _key_Nom, _key_Prénom, \"_key_N°Dossier\", _rowid)";
        prep(std::string(cols) + "WHERE " + order + " > (?,?,?,?,?) ORDER BY _key_NomPrénom, _key_Nom, _key_Prénom, "
                                                    "\"_key_N°Dossier\", _rowid LIMIT 1",
             &next);
        // The mirror of next: strictly before the current row, sorted descending so LIMIT 1 gives
        // the row just before it.
        prep(std::string(cols) + "WHERE " + order + " < (?,?,?,?,?) ORDER BY _key_NomPrénom DESC, _key_Nom DESC, "
                                                    "_key_Prénom DESC, \"_key_N°Dossier\" DESC, _rowid DESC LIMIT 1",
             &prior);
        // Compares only the first key, giving the first row whose NomPrénom key is at or after the
        // bound text.
        prep(std::string(cols) + "WHERE (_key_NomPrénom) >= (?) ORDER BY _key_NomPrénom, _key_Nom, _key_Prénom, "
                                 "\"_key_N°Dossier\", _rowid LIMIT 1",
             &nearest);
        prep(std::string(cols) + "WHERE \"N°Dossier\" = ? ORDER BY _key_NomPrénom, _key_Nom, _key_Prénom, "
                                 "\"_key_N°Dossier\", _rowid LIMIT 1",
             &locate);
        prep("SELECT COUNT(*) FROM donnees", &count);
    }
    ~Bare()
    {
        for (auto *st : {next, prior, nearest, locate, count})
            sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Reads the row the way a program would: every column.
    bool take(sqlite3_stmt *st)
    {
        // Any step result other than a row counts as not found.
        const bool found = sqlite3_step(st) == SQLITE_ROW;
        if (found) {
            id = sqlite3_column_int64(st, 0);
            // Columns 1..13 are read as text and thrown away, so each pass pays for reading a
            // whole row.
            for (int c = 1; c < 14; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            // The keys are copied out because the text pointers hold only until the reset below.
            k1 = reinterpret_cast<const char *>(sqlite3_column_text(st, 14));
            k2 = reinterpret_cast<const char *>(sqlite3_column_text(st, 15));
            k3 = reinterpret_cast<const char *>(sqlite3_column_text(st, 16));
            k4 = sqlite3_column_double(st, 17);
        }
        // The reset on both paths lets the statement run again; its bindings stay, so nearest can
        // be rerun as bound.
        sqlite3_reset(st);
        return found;
    }
    bool move(sqlite3_stmt *st)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, since take overwrites k1..k3 while the
        // statement still holds its bindings.
        sqlite3_bind_text(st, 1, k1.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, k2.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, k3.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, k4);
        // _rowid completes the position, so a move also gets past a row whose four keys equal the
        // current row's.
        sqlite3_bind_int64(st, 5, id);
        return take(st);
    }
};

// ---------------------------------------------------------------- benchmarks

void Store_Open(benchmark::State &state)
{
    for (auto _ : state) {
        store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        t.setIndexFieldNames(kOrder);
        t.open();
        benchmark::DoNotOptimize(t.rowId());
    }
}

// The store keeps one connection per alias for the whole program, so opening a table is
// preparing its statements and reading the first row; the baseline does the same on an open
// connection.
void Bare_Open(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        // Each pass prepares, steps to the first row in sort order and finalizes, so compiling the
        // statement is part of what is timed.
        sqlite3_prepare_v2(db,
                           (std::string(Bare::cols) + "ORDER BY _key_NomPrénom, _key_Nom, _key_Prénom, "
                                                      "\"_key_N°Dossier\", _rowid LIMIT 1")
                               .c_str(),
                           -1, &st, nullptr);
        benchmark::DoNotOptimize(sqlite3_step(st));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

void Store_NextPrior(benchmark::State &state, bool forward)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    t.findNearest({QStringLiteral("MOREAU")});
    for (auto _ : state) {
        forward ? t.next() : t.prior();
        // At either end the table goes back to first or last, so every timed pass is a move.
        if (forward ? t.eof() : t.bof())
            forward ? t.first() : t.last();
    }
}

void Bare_NextPrior(benchmark::State &state, bool forward)
{
    Bare b;
    sqlite3_bind_text(b.nearest, 1, "MOREAU", -1, SQLITE_STATIC);
    b.take(b.nearest);
    for (auto _ : state)
        if (!b.move(forward ? b.next : b.prior)) {
            sqlite3_bind_text(b.nearest, 1, "", -1, SQLITE_STATIC);
            b.take(b.nearest);
        }
}

void Store_Nearest(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    int i = 0;
    // The counter spreads the searches: pass 1 takes surname(7919), pass 2 takes surname(15838),
    // and the first five characters are searched as a prefix.
    for (auto _ : state)
        t.findNearest({surname(++i * 7919 % kPatients).left(5)});
}

void Bare_Nearest(benchmark::State &state)
{
    Bare b;
    int i = 0;
    for (auto _ : state) {
        // The bare query compares with the NomPrénom sort-key column, so the prefix is turned into
        // its sort key inside the timing.
        const QByteArray key = store::frenchSortKey(surname(++i * 7919 % kPatients).left(5)).toUtf8();
        sqlite3_bind_text(b.nearest, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
        b.take(b.nearest);
    }
}

void Store_Locate(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    // N°Dossier runs over 1..kPatients, so the +1 keeps each lookup on a written patient: pass 1
    // looks for 7920.
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.locate(QStringLiteral("N°Dossier"), double(++i * 7919 % kPatients + 1)));
}

void Bare_Locate(benchmark::State &state)
{
    Bare b;
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_double(b.locate, 1, double(++i * 7919 % kPatients + 1));
        benchmark::DoNotOptimize(b.take(b.locate));
    }
}

void Store_RecordCount(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(t.recordCount());
}

void Bare_RecordCount(benchmark::State &state)
{
    Bare b;
    for (auto _ : state) {
        // Stepped, read and reset on each pass, so the count query runs again every time.
        sqlite3_step(b.count);
        benchmark::DoNotOptimize(sqlite3_column_int(b.count, 0));
        sqlite3_reset(b.count);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    makePractice();
    benchmark::RegisterBenchmark("Store/Open", Store_Open)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bare/Open", Bare_Open)->Unit(benchmark::kMicrosecond);
    // The bool after the function is passed to it as forward, so one function serves both
    // directions.
    benchmark::RegisterBenchmark("Store/Next", Store_NextPrior, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bare/Next", Bare_NextPrior, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/Prior", Store_NextPrior, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bare/Prior", Bare_NextPrior, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/NearestPrefix", Store_Nearest)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bare/NearestPrefix", Bare_Nearest)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/LocateNumber", Store_Locate)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bare/LocateNumber", Bare_Locate)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/RecordCount", Store_RecordCount)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bare/RecordCount", Bare_RecordCount)->Unit(benchmark::kMicrosecond);
    // Initialize takes the benchmark flags, such as a name filter, from the command line.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The engine is reset before the folder that holds its database file is deleted.
    store::Engine::instance().reset();
    delete g_dir;
    return 0;
}
