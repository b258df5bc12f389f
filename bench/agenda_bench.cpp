// The agenda's scans over ten years of day rows (about 3,650 days, every slot taken): the text
// search (F5) that finds its name on the last day, and the next free slot (F6) that finds the one
// empty slot on the last day. Each runs through the agenda window's own handler, with the real
// event pump and the window's progress bar repainting (offscreen), and beside it the same walk
// over the rows with one query in the bare SQLite library on the same file.
#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

#include "agenda/agenda.h"
#include "agenda/slots.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/engine.h"
#include "tools/installer.h"

namespace {

// From this day through kLastDay is 3,653 days (ten years of 365 days plus the 29 Februaries of
// 2024, 2028 and 2032).
const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2033, 12, 31); // a Saturday: the free-slot scan tests it
// None of kNames contains "vasseur" once folded, so the search can only stop on the last day,
// where kSought fills slot 31 (18h45).
const char *const kSought = "VASSEUR Marc";
const char *const kSoughtTyped = "vasseur";

// These are created by makeAgenda and openWindow and deleted at the end of main.
QTemporaryDir *g_dir = nullptr;
QTemporaryDir *g_programDir = nullptr;
std::string g_file;
agenda::Tagenda *g_window = nullptr;
platform::ScriptedDialogs *g_dialogs = nullptr;

// There are 24 names, each non-empty, so no slot is free before the last day.
const char *const kNames[] = {"MARTIN Jean",   "Mme BERNARD",     "THOMAS Luc 06 12 34 56 78", "petit anne",
                              "ROBERT Paul",   "Richard Claire",  "DURAND Élise",              "DUBOIS Zoé",
                              "MOREAU Louis",  "LAURENT Pierre",  "SIMON Marie (urgence)",     "MICHEL",
                              "LEFÈVRE Annie", "LEROY tél 0145",  "ROUX Benoît",               "DAVID Chloé",
                              "BERTRAND Marc", "MOREL Odile",     "FOURNIER J.",               "GIRARD Hélène",
                              "BONNET André",  "DUPONT Josiane",  "LAMBERT Noël",              "FONTAINE Luc"};

// Throws SQLite's last error message when rc is not the expected code; a step passes SQLITE_DONE
// as want.
void check(int rc, sqlite3 *db, int want = SQLITE_OK)
{
    if (rc != want)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Builds a list such as , "9 h", "9h15", …: each name is quoted because it contains a space or
// begins with a digit.
std::string slotColumns()
{
    std::string cols;
    for (const QString &f : agenda::SlotFields())
        cols += ", \"" + f.toStdString() + '"';
    return cols;
}

// The agenda database of the installation tool, ten years of days, every slot taken except on
// the last day: its 18h45 holds the name the text search looks for, its 19h is the free slot.
void makeAgenda()
{
    g_dir = new QTemporaryDir;
    install::Options o;
    o.dataFolder = g_dir->path();
    o.today = kFirstDay;
    o.yearsBefore = 0;
    // 2033 - 2024 = 9 years after the first one, so the installer's rows reach kLastDay.
    o.yearsAfter = kLastDay.year() - kFirstDay.year();
    install::installPractice(o);
    // Points the store engine at the installed aliases before openWindow creates the window.
    store::Engine::instance().setAliasesFile(g_dir->filePath(QStringLiteral("aliases.ini")));
    g_file = g_dir->filePath(QStringLiteral("agenda.sqlite")).toStdString();

    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(g_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    std::string sets;
    for (const QString &f : agenda::SlotFields())
        sets += std::string(sets.empty() ? "" : ", ") + '"' + f.toStdString() + "\" = ?";
    sqlite3_stmt *st = nullptr;
    // Placeholders 1 to 33 are the slots in SlotFields order, and 34 is the day.
    check(sqlite3_prepare_v2(db, ("UPDATE CALEND SET " + sets + " WHERE Jour = ?").c_str(), -1, &st, nullptr), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    int n = 0;
    for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1)) {
        for (int s = 0; s < agenda::kSlotCount; ++s) {
            // n counts every slot written, so the names rotate by (n * 7 + s) % 24. On the first
            // day, s = 1 has n = 1, giving 8, "MOREAU Louis".
            const char *name = kNames[(n++ * 7 + s) % (sizeof kNames / sizeof *kNames)];
            if (day == kLastDay && s == agenda::kLastSlot - 1)
                name = kSought;
            // Slot 32 (19h) on the last day is bound to NULL: this is the only free slot.
            if (day == kLastDay && s == agenda::kLastSlot)
                sqlite3_bind_null(st, s + 1);
            else
                sqlite3_bind_text(st, s + 1, name, -1, SQLITE_STATIC);
        }
        const std::string iso = day.toString(Qt::ISODate).toStdString();
        // The day string dies with this iteration, so SQLite must copy it; the names are string
        // literals, so SQLITE_STATIC is enough for them.
        sqlite3_bind_text(st, agenda::kSlotCount + 1, iso.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(st), db, SQLITE_DONE);
        // Exactly one row must change. No change means the installer made no row for that day.
        check(sqlite3_changes(db) == 1 ? SQLITE_OK : SQLITE_ERROR, db);
        // Resets the statement so it can run again with the next day's bindings, which overwrite
        // all 34 values.
        sqlite3_reset(st);
    }
    // All the updates go into one transaction rather than one per day.
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Counts the paint events the progress bar gets during a scan.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Passes the event on (the base returns false), so the bar still paints while it is
        // counted.
        return QObject::eventFilter(watched, event);
    }
};

void openWindow()
{
    g_programDir = new QTemporaryDir;
    platform::setProgramFolder(g_programDir->path());
    // Sets the window's today to 9h on the first day.
    platform::setClock(QDateTime(kFirstDay, QTime(9, 0)));
    g_dialogs = new platform::ScriptedDialogs;
    g_window = new agenda::Tagenda;
    g_window->show();
    QApplication::setActiveWindow(g_window);
    // One pass may not deliver every show, activate and paint event, so ten are run.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(); // shown, activated, painted
}

// ---------------------------------------------------------------- through the agenda window

void scanInWindow(benchmark::State &state, bool textSearch)
{
    agenda::Tagenda &w = *g_window;
    PaintCounter counter;
    w.gauge1->installEventFilter(&counter);
    // The free slot is 32, which spokenTime spells "19h 00". The text search adds foundSuffix(31),
    // ": RV à 18h 45", to the lowered text "vasseur".
    const QString expected = textSearch ? QStringLiteral("vasseur: RV à 18h 45") : QStringLiteral("RV libre à 19h 00");
    int paints = 0;
    for (auto _ : state) {
        // Untimed setup: back to the first day, cleared dialogs and, for F5, the scripted answer
        // to the search prompt.
        state.PauseTiming();
        if (!w.moves.gotoDay(kFirstDay))
            state.SkipWithError("no first day");
        g_dialogs->clear();
        if (textSearch)
            g_dialogs->answerInput(QString::fromLatin1(kSoughtTyped));
        counter.paints = 0;
        state.ResumeTiming();

        if (textSearch)
            w.Rechercheenavant1Click(); // F5
        else
            w.ProchainRVLibre1Click(); // F6

        state.PauseTiming();
        paints += counter.paints;
        // A wrong day or message stops the benchmark instead of timing a wrong run.
        if (w.moves.shownDay() != kLastDay || g_dialogs->texts().value(textSearch ? 1 : 0) != expected) {
            state.SkipWithError("the scan did not end on its slot of the last day");
            break;
        }
        state.ResumeTiming();
    }
    w.gauge1->removeEventFilter(&counter);
    // 3,653 days.
    state.counters["days"] = kFirstDay.daysTo(kLastDay) + 1;
    // kAvgIterations divides the total by the number of iterations, giving the mean bar paints per
    // scan.
    state.counters["bar_paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
}

void Window_F5(benchmark::State &state)
{
    scanInWindow(state, true);
}

void Window_F6(benchmark::State &state)
{
    scanInWindow(state, false);
}

// ---------------------------------------------------------------- the bare library

// One query over the day rows from the first day on, read in key order; the slots are tested in
// the program: lower-cased A to Z and searched for the text, or tested for emptiness.
struct BareScan {
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    BareScan()
    {
        check(sqlite3_open_v2(g_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
        // strftime('%w') gives the weekday from 0 for Sunday, so "5" is Friday. Column 0 is the
        // day, column 1 the weekday, and the slots start at 2.
        const std::string sql = "SELECT Jour, strftime('%w', Jour)" + slotColumns()
                                + " FROM CALEND WHERE _key_Jour >= ? ORDER BY _key_Jour, _rowid";
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db);
    }
    ~BareScan()
    {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    void start()
    {
        // Rewinds the statement so each iteration reads from the first day again.
        sqlite3_reset(st);
        const std::string first = kFirstDay.toString(Qt::ISODate).toStdString();
        sqlite3_bind_text(st, 1, first.c_str(), -1, SQLITE_TRANSIENT);
    }
};

void Bare_F5(benchmark::State &state)
{
    BareScan scan;
    std::string lowered;
    for (auto _ : state) {
        scan.start();
        std::string foundDay;
        int foundSlot = -1;
        // The loop ends on the first match, or when a step returns anything but a row.
        while (foundSlot < 0 && sqlite3_step(scan.st) == SQLITE_ROW) {
            for (int s = 0; s < agenda::kSlotCount; ++s) {
                const unsigned char *text = sqlite3_column_text(scan.st, 2 + s);
                if (!text)
                    continue;
                // Folds A to Z byte by byte, as containsLowerAZ does; the UTF-8 bytes of accented
                // letters stay as they are.
                lowered.assign(reinterpret_cast<const char *>(text));
                for (char &c : lowered)
                    if (c >= 'A' && c <= 'Z')
                        c = char(c + 32);
                if (lowered.find(kSoughtTyped) != std::string::npos) {
                    foundSlot = s;
                    foundDay = reinterpret_cast<const char *>(sqlite3_column_text(scan.st, 0));
                    break;
                }
            }
        }
        if (foundSlot != agenda::kLastSlot - 1 || foundDay != kLastDay.toString(Qt::ISODate).toStdString()) {
            state.SkipWithError("not found on the last day");
            break;
        }
    }
    state.counters["days"] = kFirstDay.daysTo(kLastDay) + 1;
}

void Bare_F6(benchmark::State &state)
{
    BareScan scan;
    for (auto _ : state) {
        scan.start();
        std::string foundDay;
        int foundSlot = -1;
        while (foundSlot < 0 && sqlite3_step(scan.st) == SQLITE_ROW) {
            if (std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(scan.st, 1)), "5") == 0)
                continue; // Friday
            for (int s = 0; s < agenda::kSlotCount; ++s) {
                if (s == agenda::kLunchSlot)
                    continue;
                const unsigned char *text = sqlite3_column_text(scan.st, 2 + s);
                // A NULL or an empty text counts as a free slot.
                if (!text || !*text) {
                    foundSlot = s;
                    foundDay = reinterpret_cast<const char *>(sqlite3_column_text(scan.st, 0));
                    break;
                }
            }
        }
        if (foundSlot != agenda::kLastSlot || foundDay != kLastDay.toString(Qt::ISODate).toStdString()) {
            state.SkipWithError("no free slot on the last day");
            break;
        }
    }
    state.counters["days"] = kFirstDay.daysTo(kLastDay) + 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Runs offscreen unless a platform is already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    makeAgenda();
    openWindow();
    benchmark::RegisterBenchmark("Window/F5_text_search_10_years", Window_F5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bare/F5_text_search_10_years", Bare_F5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Window/F6_next_free_10_years", Window_F6)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bare/F6_next_free_10_years", Bare_F6)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes first, then the dialogs, the clock, the program folder and the engine. The
    // temporary folders, which delete their files when destroyed, go last.
    delete g_window;
    delete g_dialogs;
    platform::setClock(QDateTime());
    platform::setProgramFolder(QString());
    store::Engine::instance().reset();
    delete g_programDir;
    delete g_dir;
    return 0;
}
