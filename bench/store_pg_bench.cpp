// The register's moves on a 100,000-patient practice on a PostgreSQL server, through the
// store and, beside each, the same statements through the bare libpq library in the same run.
//
// It needs a server: the one named by KAVIO_TEST_PGHOST, KAVIO_TEST_PGPORT and KAVIO_TEST_PGUSER
// (a role that may create databases). To start a throw-away one:
//   source tools/pg-test-server.sh && pg_start && build/bench/store_pg_bench; pg_stop
// Without those variables it says so and ends without measuring.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/catalogue.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "tools/installer.h"

#include "patients.h"

namespace {

using benchdata::firstName;
using benchdata::surname;

// Lookups map their counter into 1..kPatients, which is the range of N°Dossier values copied in.
constexpr int kPatients = 100000;
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");
QTemporaryDir *g_dir = nullptr;
// The name of this run's own database; it is set before the database is created, so a setup that
// fails can still drop it.
std::string g_database;



// An unset variable reads as empty, so a missing port or user becomes an empty quoted value.
std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

// libpq keyword/value connection text of a database of the server; values are quoted.
std::string conninfo(const std::string &database)
{
    // Each value is wrapped in single quotes, and any quote or backslash inside it is escaped, as
    // libpq's keyword/value text reads it: a'b becomes 'a\'b'.
    auto quoted = [](const std::string &v) {
        std::string out = "'";
        for (char c : v) {
            if (c == '\'' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "'";
    };
    return "host=" + quoted(env("KAVIO_TEST_PGHOST")) + " port=" + quoted(env("KAVIO_TEST_PGPORT"))
           + " user=" + quoted(env("KAVIO_TEST_PGUSER")) + " dbname=" + quoted(database);
}

PGconn *connectTo(const std::string &database)
{
    PGconn *c = PQconnectdb(conninfo(database).c_str());
    if (PQstatus(c) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(c));
    return c;
}

void run(PGconn *c, const std::string &sql)
{
    PGresult *r = PQexec(c, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    // The message is copied before PQclear, which frees the text it points into.
    const std::string error = PQresultErrorMessage(r);
    PQclear(r);
    // Both command and row results pass, so run serves SET, VACUUM and SELECT alike.
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + error);
}

void makePractice()
{
    // Twelve hex characters of a fresh UUID give each run its own database; Id128 has no braces or
    // dashes.
    g_database = "kavio_bench_" + QUuid::createUuid().toString(QUuid::Id128).left(12).toStdString();
    {
        // The database is created through the server's postgres database, since the new one can't
        // be connected to before it exists.
        PGconn *admin = connectTo("postgres");
        // template0 lets the new database be UTF8 whatever encoding template1 has.
        run(admin, "CREATE DATABASE \"" + g_database + "\" TEMPLATE template0 ENCODING 'UTF8'");
        PQfinish(admin);
    }
    g_dir = new QTemporaryDir;
    install::Options o;
    o.yearsAfter = 1; // the agenda's calendar is not measured here
    o.dataFolder = g_dir->path();
    // The store is configured with the same connection text that the bare side uses.
    install::usePostgres(o, QString::fromStdString(conninfo(g_database)));
    install::installPractice(o);
    store::Engine::instance().setAliasesFile(g_dir->filePath(QStringLiteral("aliases.ini")));

    // The register is loaded with COPY: the same rows and sort keys a program would write.
    PGconn *c = connectTo(g_database);
    // The register is named without a schema, so kavio goes on the search path here and on each
    // Bare connection.
    run(c, "SET search_path TO kavio");
    PGresult *copy = PQexec(c, "COPY donnees (\"NomPrénom\", \"Nom\", \"Prénom\", \"N°Dossier\", \"Année\", \"_key_NomPrénom\", \"_key_Nom\", "
           "\"_key_Prénom\", \"_key_N°Dossier\") FROM STDIN");
    // Only PGRES_COPY_IN means the server is waiting for rows; anything else is an error already
    // set on the connection.
    const bool copying = PQresultStatus(copy) == PGRES_COPY_IN;
    PQclear(copy);
    if (!copying)
        throw std::runtime_error(PQerrorMessage(c));
    for (int i = 1; i <= kPatients; ++i) {
        const QString nom = surname(i), prenom = firstName(i);
        const QString np = nom + u' ' + prenom;
        const QStringList fields{np,
                                 nom,
                                 prenom,
                                 QString::number(i),
                                 QString::number(1950 + i % 60),
                                 store::frenchSortKey(np),
                                 store::frenchSortKey(nom),
                                 store::frenchSortKey(prenom),
                                 QString::number(i)};
        // COPY's text format: tab-separated fields and one row per line, in UTF-8 as the database
        // was created.
        const QByteArray line = fields.join(u'\t').toUtf8() + '\n';
        if (PQputCopyData(c, line.constData(), line.size()) != 1)
            throw std::runtime_error(PQerrorMessage(c));
    }
    if (PQputCopyEnd(c, nullptr) != 1)
        throw std::runtime_error(PQerrorMessage(c));
    // The COPY's own outcome comes as a result after PQputCopyEnd, and the results are then
    // drained to null, as libpq needs before the next command.
    PGresult *r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        throw std::runtime_error(PQresultErrorMessage(r));
    PQclear(r);
    while ((r = PQgetResult(c)))
        PQclear(r);
    // VACUUM ANALYZE gives the planner statistics and updates the visibility map on the freshly
    // loaded table before timing starts.
    run(c, "VACUUM ANALYZE donnees");
    PQfinish(c);
}

void dropPractice()
{
    // The engine is reset before the drop; WITH (FORCE) ends any session still connected to the
    // database.
    store::Engine::instance().reset();
    PGconn *admin = connectTo("postgres");
    run(admin, "DROP DATABASE IF EXISTS \"" + g_database + "\" WITH (FORCE)");
    PQfinish(admin);
    delete g_dir;
}

// ---------------------------------------------------------------- the bare library

const char *const kColumns =
    "SELECT _rowid, \"NomPrénom\", \"Nom\", \"Prénom\", \"N°Dossier\", \"Téléphone\", \"Adresse\", \"Profession\", "
    "\"Medecin traitant\", \"Jour\", \"Mois\", \"Année\", \"Sexe\", \"SS\", \"_key_NomPrénom\", \"_key_Nom\", "
    "\"_key_Prénom\", \"_key_N°Dossier\" FROM donnees ";
// The same order as the store's kOrder, with _rowid last so that equal keys still have one order.
const char *const kAscending = " ORDER BY \"_key_NomPrénom\", \"_key_Nom\", \"_key_Prénom\", \"_key_N°Dossier\", _rowid LIMIT 1";
const char *const kDescending = " ORDER BY \"_key_NomPrénom\" DESC, \"_key_Nom\" DESC, \"_key_Prénom\" DESC, "
                                "\"_key_N°Dossier\" DESC, _rowid DESC LIMIT 1";
// The row value of the current position; compared with > or <, it finds the row just after or just
// before it in that order.
const char *const kTuple = "(\"_key_NomPrénom\", \"_key_Nom\", \"_key_Prénom\", \"_key_N°Dossier\", _rowid)";

// One connection with server-side prepared statements, text parameters and results: what a
// program written straight on libpq would do.
struct Bare {
    PGconn *c = nullptr;
    // The current row's keys and _rowid as text, as the server sent them, passed back unchanged as
    // move's five parameters.
    std::string k1, k2, k3, k4, id;

    Bare()
    {
        c = connectTo(g_database);
        run(c, "SET search_path TO kavio");
        // Statements are prepared once per connection, by name; their parameter types are left for
        // the server to infer.
        prepare("next", std::string(kColumns) + "WHERE " + kTuple + " > ($1, $2, $3, $4, $5)" + kAscending, 5);
        prepare("prior", std::string(kColumns) + "WHERE " + kTuple + " < ($1, $2, $3, $4, $5)" + kDescending, 5);
        prepare("nearest", std::string(kColumns) + "WHERE (\"_key_NomPrénom\") >= ($1)" + kAscending, 1);
        prepare("locate", std::string(kColumns) + "WHERE \"N°Dossier\" = $1" + kAscending, 1);
        prepare("count", "SELECT COUNT(*) FROM donnees", 0);
        // Advisory-lock calls on two integer keys, used by the edit benchmark; the try form
        // returns at once instead of waiting.
        prepare("lock", "SELECT pg_try_advisory_lock($1, $2)", 2);
        prepare("unlock", "SELECT pg_advisory_unlock($1, $2)", 2);
        prepare("byid", std::string(kColumns) + "WHERE _rowid = $1", 1);
    }
    ~Bare() { PQfinish(c); }

    void prepare(const char *name, const std::string &sql, int params)
    {
        PGresult *r = PQprepare(c, name, sql.c_str(), params, nullptr);
        // A PREPARE that fails, for example on a misnamed column, ends construction with the
        // server's message.
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok)
            throw std::runtime_error(error);
    }

    // Runs a prepared statement and reads the row the way a program would: every column.
    bool take(const char *name, const std::vector<std::string> &params)
    {
        // The pointers stay valid because params outlives the call; all values go as text, and
        // results come back as text.
        std::vector<const char *> values;
        for (const std::string &p : params)
            values.push_back(p.c_str());
        PGresult *r = PQexecPrepared(c, name, int(values.size()), values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(r));
        const bool found = PQntuples(r) > 0;
        // Only the row queries return 18 fields; count and the lock calls return one, and only
        // that field is read.
        if (found && PQnfields(r) == 18) {
            id = PQgetvalue(r, 0, 0);
            for (int f = 1; f < 14; ++f)
                benchmark::DoNotOptimize(PQgetvalue(r, 0, f));
            k1 = PQgetvalue(r, 0, 14);
            k2 = PQgetvalue(r, 0, 15);
            k3 = PQgetvalue(r, 0, 16);
            k4 = PQgetvalue(r, 0, 17);
        } else if (found) {
            benchmark::DoNotOptimize(PQgetvalue(r, 0, 0));
        }
        PQclear(r);
        return found;
    }
    // The current position becomes the five parameters of next or prior, in tuple order.
    bool move(const char *name) { return take(name, {k1, k2, k3, k4, id}); }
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
    Bare b;
    for (auto _ : state) {
        // Each pass prepares under the name first, reads the row and deallocates, since preparing
        // a name that still exists fails and would throw.
        b.prepare("first", std::string(kColumns) + kAscending, 0);
        benchmark::DoNotOptimize(b.take("first", {}));
        run(b.c, "DEALLOCATE first");
    }
}

void Store_NextPrior(benchmark::State &state, bool forward)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    t.findNearest({QStringLiteral("MOREAU")});
    for (auto _ : state) {
        forward ? t.next() : t.prior();
        // At an end the table goes back to first or last, so every timed pass is a move.
        if (forward ? t.eof() : t.bof())
            forward ? t.first() : t.last();
    }
}

void Bare_NextPrior(benchmark::State &state, bool forward)
{
    Bare b;
    b.take("nearest", {"MOREAU"});
    for (auto _ : state)
        if (!b.move(forward ? "next" : "prior"))
            b.take("nearest", {""});
}

void Store_Nearest(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    int i = 0;
    for (auto _ : state)
        t.findNearest({surname(++i * 7919 % kPatients).left(5)});
}

void Bare_Nearest(benchmark::State &state)
{
    Bare b;
    int i = 0;
    for (auto _ : state)
        b.take("nearest", {store::frenchSortKey(surname(++i * 7919 % kPatients).left(5)).toStdString()});
}

void Store_Locate(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.locate(QStringLiteral("N°Dossier"), double(++i * 7919 % kPatients + 1)));
}

void Bare_Locate(benchmark::State &state)
{
    Bare b;
    int i = 0;
    // The N°Dossier goes as decimal text (pass 1 sends 7920), and the server converts it to the
    // column's type.
    for (auto _ : state)
        benchmark::DoNotOptimize(b.take("locate", {std::to_string(++i * 7919 % kPatients + 1)}));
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
    for (auto _ : state)
        benchmark::DoNotOptimize(b.take("count", {}));
}

// Edit then Cancel of one row: the row lock that other workstations see, the re-read, the release.
void Store_EditCancel(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    t.findNearest({QStringLiteral("MOREAU")});
    for (auto _ : state) {
        // Edit and cancel are timed as a pair, which leaves the row as it was for the next pass.
        t.edit();
        t.cancel();
    }
}

void Bare_EditCancel(benchmark::State &state)
{
    Bare b;
    b.take("nearest", {"MOREAU"});
    // The row found once is reused, so each pass locks and re-reads the same row.
    const std::string row = b.id;
    for (auto _ : state) {
        b.take("lock", {"12345", row});
        b.take("byid", {row});
        b.take("unlock", {"12345", row});
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Only the host variable is checked; without it the run says nothing was measured and exits
    // with 0.
    if (env("KAVIO_TEST_PGHOST").empty()) {
        std::printf("store_pg_bench: no PostgreSQL server given (KAVIO_TEST_PGHOST, KAVIO_TEST_PGPORT, "
                    "KAVIO_TEST_PGUSER); nothing measured.\n"
                    "Start a throw-away one with: source tools/pg-test-server.sh && pg_start\n");
        return 0;
    }
    try {
        makePractice();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "store_pg_bench: %s\n", e.what());
        // The database is dropped only if its name was set, and an error while dropping is
        // ignored, so the first error sets exit code 1.
        if (!g_database.empty())
            try {
                dropPractice();
            } catch (const std::exception &) {
            }
        return 1;
    }
    // Store and libpq versions are registered in pairs, so each reading sits beside its baseline.
    benchmark::RegisterBenchmark("Store/Open", Store_Open)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Libpq/Open", Bare_Open)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/Next", Store_NextPrior, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Libpq/Next", Bare_NextPrior, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/Prior", Store_NextPrior, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Libpq/Prior", Bare_NextPrior, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/NearestPrefix", Store_Nearest)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Libpq/NearestPrefix", Bare_Nearest)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/LocateNumber", Store_Locate)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Libpq/LocateNumber", Bare_Locate)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/RecordCount", Store_RecordCount)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Libpq/RecordCount", Bare_RecordCount)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/EditCancel", Store_EditCancel)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Libpq/EditCancel", Bare_EditCancel)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dropPractice();
    return 0;
}
