// The four statistics commands over 100,000 patients and 100,000 history rows whose two memos
// hold 0 to 4 KB each (about 300 bytes on average). Each command runs through the statistics
// window's own handler, with the real event pump once per row and the chart drawn offscreen;
// beside each, one pass over the same rows with one query in the bare SQLite library, counting
// in the same way. The peak memory each command adds is reported: the rows stream, so it stays
// flat whatever the size of the tables.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/engine.h"
#include "statistics/counts.h"
#include "statistics/stat.h"
#include "tools/installer.h"

#include "patients.h"

namespace {

// Each patient gets exactly one history row, so both tables hold this many rows; barePass rejects
// a pass that returns any other count, and the counters report it.
constexpr int kPatients = 100000;
// The window's clock is set in this year and the bare age pass subtracts birth years from it, so
// both sides count ages against the same year.
constexpr int kYear = 2026;

QTemporaryDir *g_dir = nullptr;
std::string g_file;
statistics::TForm1 *g_window = nullptr;
platform::ScriptedDialogs *g_dialogs = nullptr;
// Total size of both memos over all history rows, reported by each window command as memo_MB.
qint64 g_memoBytes = 0;

// Throws with the connection's last error message when rc is not the expected code; inserts pass
// SQLITE_DONE, since a finished step does not return SQLITE_OK.
void check(int rc, sqlite3 *db, int want = SQLITE_OK)
{
    if (rc != want)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A history of 0 to 4 KB, about 300 bytes on average: dated lines of words, some of them the
// charts' keywords.
std::string history(std::mt19937 &random)
{
    static const char *const words[] = {
        "RAS",      "myopie",   "DMLA",   "GAO",     "occlusion", "OVCR",   "Phako",   "laser",  "yag",
        "strabisme", "HTA",     "DID ",   "DNID",    "prostate",  "Horton", "allergie", "cataracte", "suivi",
        "fond",     "d'oeil",   "normal", "tension", "oculaire",  "à",      "contrôler", "Kératite", "OD",
        "OG",       "depuis",   "2019",   "sous",    "collyre",   "greffe", "lasik",   "irido",  "PAN"};
    // Lengths are drawn with a mean of 375 bytes; with one history in five left empty, the average
    // is about 0.8 × 375 = 300 bytes, the 4096 cap removing almost nothing.
    std::exponential_distribution<double> length(1.0 / 375);
    if (random() % 5 == 0)
        return {};
    // A draw below 1 gives a target of 0, so the loop below never runs and the history comes back
    // empty.
    const size_t target = std::min<size_t>(4096, size_t(length(random)));
    std::string text;
    while (text.size() < target) {
        text += "12/03/2024 ";
        // Up to eight words per line, stopping as soon as the target is reached.
        for (int w = 0; w < 8 && text.size() < target; ++w) {
            text += words[random() % (sizeof words / sizeof *words)];
            text += ' ';
        }
        text += "\r\n";
    }
    // Cuts the last word or line break partway so the length is exactly the target.
    text.resize(target);
    return text;
}

void makePractice()
{
    g_dir = new QTemporaryDir;
    install::Options o;
    o.dataFolder = g_dir->path();
    o.yearsBefore = 0;
    o.yearsAfter = 0;
    install::installPractice(o);
    // Points the store engine at this practice, so the window opened later reads the same database
    // that the bare passes open through g_file.
    store::Engine::instance().setAliasesFile(g_dir->filePath(QStringLiteral("aliases.ini")));
    g_file = g_dir->filePath(QStringLiteral("kavio.sqlite")).toStdString();

    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(g_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    sqlite3_stmt *patient = nullptr, *ante = nullptr;
    // ?1 to ?4 are reused for the key columns, so each key holds the same value as its field.
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO donnees (\"NomPrénom\", \"Nom\", \"Prénom\", \"N°Dossier\", \"Année\", "
                             "\"_key_NomPrénom\", \"_key_Nom\", \"_key_Prénom\", \"_key_N°Dossier\") "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?1, ?2, ?3, ?4)",
                             -1, &patient, nullptr),
          db);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO ANTE (\"N°Dossier\", \"Nomprénom\", \"Antécédents médicaux\", "
                             "\"Antécédents ophtalmo\", \"_key_N°Dossier\") VALUES (?1, ?2, ?3, ?4, ?1)",
                             -1, &ante, nullptr),
          db);
    // A fixed seed, so every run builds the same years and histories.
    std::mt19937 random(2012);
    // One transaction around all 200,000 inserts rather than one per statement.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (int i = 1; i <= kPatients; ++i) {
        const std::string nom = benchdata::surname(i).toStdString(), prenom = benchdata::firstName(i).toStdString();
        const std::string np = nom + ' ' + prenom;
        sqlite3_bind_text(patient, 1, np.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(patient, 2, nom.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(patient, 3, prenom.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(patient, 4, i);
        // Every 50th patient has no birth year (2,000 rows); the others fall in 1920 to 2025. The
        // bare pass reads a missing year as 0.0.
        if (i % 50 == 0)
            sqlite3_bind_null(patient, 5);
        else
            sqlite3_bind_double(patient, 5, 1920 + random() % 106);
        check(sqlite3_step(patient), db, SQLITE_DONE);
        sqlite3_reset(patient);

        // The two declarators run in order, so the medical history is always drawn before the
        // ophthalmic one for the same patient.
        const std::string medical = history(random), ophthalmic = history(random);
        g_memoBytes += qint64(medical.size() + ophthalmic.size());
        sqlite3_bind_double(ante, 1, i);
        sqlite3_bind_text(ante, 2, np.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ante, 3, medical.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ante, 4, ophthalmic.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(ante), db, SQLITE_DONE);
        sqlite3_reset(ante);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(patient);
    sqlite3_finalize(ante);
    sqlite3_close(db);
}

void openWindow()
{
    // Same clock as kYear, so the window's ages match the bare ones.
    platform::setClock(QDateTime(QDate(kYear, 6, 15), QTime(9, 0)));
    g_dialogs = new platform::ScriptedDialogs;
    g_window = new statistics::TForm1;
    g_window->show();
    // Several passes of the event loop let the window show and paint before anything is timed.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(); // shown and painted
}

// ---------------------------------------------------------------- memory

qint64 statusKb(const char *field)
{
    // Linux only; where the file cannot be opened the size is -1.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The peak memory from now on, measured from what the process holds now.
class PeakMemory {
public:
    PeakMemory()
    {
        // Must run before the start size is read, so the peak counts only what the command adds.
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly))
            f.write("5"); // resets the peak to the current size
        m_start = statusKb("VmRSS:");
    }
    // Where /proc is missing both reads give -1, so the growth shows 0.
    qint64 growthKb() const { return statusKb("VmHWM:") - m_start; }

private:
    qint64 m_start;
};

// ---------------------------------------------------------------- through the window

void command(benchmark::State &state, void (statistics::TForm1::*handler)(), const char *titleStart)
{
    statistics::TForm1 &w = *g_window;
    PeakMemory peak;
    for (auto _ : state) {
        (w.*handler)();
        QCoreApplication::processEvents(); // the chart drawn
        // A chart whose title lacks the expected prefix, or any dialog the handler raised, ends
        // the run early as an error.
        if (!w.Chart1->contents().title.startsWith(QString::fromUtf8(titleStart)) || !g_dialogs->shown.isEmpty()) {
            state.SkipWithError("the command did not show its chart");
            break;
        }
    }
    state.counters["rows"] = kPatients;
    state.counters["peak_growth_kB"] = double(peak.growthKb());
    state.counters["memo_MB"] = double(g_memoBytes) / 1e6;
}

void Window_Ages(benchmark::State &state)
{
    // Each command pairs a button's handler with the start of the title its chart must show;
    // Button3 gives the treatments chart and Button4 the general one.
    command(state, &statistics::TForm1::Button1Click, "Répartition en fonction de l'âge sur 100000 dossiers");
}

void Window_Ophthalmic(benchmark::State &state)
{
    command(state, &statistics::TForm1::Button2Click, "Répartition des principales pathologies ophtalmologiques: 100000");
}

void Window_General(benchmark::State &state)
{
    command(state, &statistics::TForm1::Button4Click, "Répartition des principales pathologies médicales: 100000");
}

void Window_Treatments(benchmark::State &state)
{
    command(state, &statistics::TForm1::Button3Click, "Répartition des traitements non-médicaux: 100000");
}

// ---------------------------------------------------------------- the bare library

// One query over the rows in record order, counted in the program: the birth year's class, or
// the keywords found in the lower-cased text.
void barePass(benchmark::State &state, const char *sql, const std::function<void(sqlite3_stmt *)> &countRow)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(g_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt *st = nullptr;
    // Prepared once and reset after each pass, so only stepping and counting are timed.
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            countRow(st);
            ++rows;
        }
        sqlite3_reset(st);
        // A pass that does not return one row per patient stops the benchmark.
        if (rows != kPatients) {
            state.SkipWithError("not every row");
            break;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.counters["rows"] = kPatients;
}

void Bare_Ages(benchmark::State &state)
{
    std::vector<int> counts(10);
    barePass(state, "SELECT \"Année\" FROM donnees ORDER BY _rowid", [&](sqlite3_stmt *st) {
        // The year is stored as a double, so it is rounded before the subtraction; a missing year
        // counts as age kYear.
        ++counts[statistics::ageClass(kYear - qint64(std::nearbyint(sqlite3_column_double(st, 0))))];
    });
    benchmark::DoNotOptimize(counts.data());
}

void bareKeywords(benchmark::State &state, const char *sql, const statistics::KeywordChart &chart)
{
    // Each bar's keywords, converted to UTF-8 once, outside the timed loop.
    std::vector<std::vector<std::string>> keywords;
    for (const statistics::BarDef &bar : chart.bars) {
        keywords.emplace_back();
        for (const QString &k : bar.keywords)
            keywords.back().push_back(k.toStdString());
    }
    std::vector<int> counts(keywords.size());
    std::string lowered;
    barePass(state, sql, [&](sqlite3_stmt *st) {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        // A missing memo comes back as a null pointer and is read as empty text.
        lowered.assign(text ? text : "");
        // Only ASCII capitals are lowered; the bytes of accented letters are left as they are.
        for (char &c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        // Every keyword of a bar that occurs in the row adds one to that bar's count.
        for (size_t b = 0; b < keywords.size(); ++b)
            for (const std::string &k : keywords[b])
                if (lowered.find(k) != std::string::npos)
                    ++counts[b];
    });
    benchmark::DoNotOptimize(counts.data());
}

void Bare_Ophthalmic(benchmark::State &state)
{
    bareKeywords(state, "SELECT \"Antécédents ophtalmo\" FROM ANTE ORDER BY _rowid", statistics::ophthalmicChart());
}

void Bare_General(benchmark::State &state)
{
    bareKeywords(state, "SELECT \"Antécédents médicaux\" FROM ANTE ORDER BY _rowid", statistics::generalChart());
}

void Bare_Treatments(benchmark::State &state)
{
    // Reads the ophthalmic memo, like Bare_Ophthalmic, but with the treatments chart's keywords.
    bareKeywords(state, "SELECT \"Antécédents ophtalmo\" FROM ANTE ORDER BY _rowid", statistics::treatmentsChart());
}

} // namespace

int main(int argc, char **argv)
{
    // Without a display set, the windows draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The practice is filled before the window opens, so the window reads the full tables.
    makePractice();
    openWindow();
    const auto add = [](const char *name, void (*fn)(benchmark::State &)) {
        // At least two seconds per benchmark, with times shown in milliseconds.
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    };
    add("Window/Ages_100000_patients", Window_Ages);
    add("Bare/Ages_100000_patients", Bare_Ages);
    add("Window/Ophthalmic_100000_histories", Window_Ophthalmic);
    add("Bare/Ophthalmic_100000_histories", Bare_Ophthalmic);
    add("Window/General_100000_histories", Window_General);
    add("Bare/General_100000_histories", Bare_General);
    add("Window/Treatments_100000_histories", Window_Treatments);
    add("Bare/Treatments_100000_histories", Bare_Treatments);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes first, then the scripted dialogs it used; the engine is reset before its
    // temporary folder is deleted.
    delete g_window;
    delete g_dialogs;
    platform::setClock(QDateTime());
    store::Engine::instance().reset();
    delete g_dir;
    return 0;
}
