// The register: one keystroke of the search dialog's incremental search on a 100,000-patient
// practice (from the typed key to the highlighted row painted in its grid), beside the bare store
// operation it rests on; and Page Down in the real main window on practices of 1,000, 100,000
// and 1,000,000 patients, beside the same rows read with the bare SQLite library, in the same run
// and also in turn with it.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/catalogue.h"
#include "platform/store/driver.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "shared/rechercher.h"
#include "shared/tedbedit.h"
#include "tools/installer.h"
#include "workstation/main/kavio.h"
#include "workstation/main/startup.h"

#include "patients.h"

namespace {

using benchdata::firstName;
using benchdata::surname;

constexpr int kPatients = 100000;
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");
const QString kNo = QStringLiteral("N°Dossier");

// A practice of each size, made once; the main window and its 21 other windows are created on
// the practice of the benchmark that runs, and kept while the next one runs on the same size.
struct SizedPractice {
    QTemporaryDir dir;
    std::string file;
};
std::map<int, std::unique_ptr<SizedPractice>> g_practices;
int g_currentSize = 0;
std::unique_ptr<kavio::Workstation> g_workstation;
QTemporaryDir *g_keys = nullptr;

void usePractice(int patients)
{
    if (g_currentSize == patients)
        return;
    g_workstation.reset();
    store::Engine::instance().reset();
    auto &p = g_practices[patients];
    if (!p) {
        p = std::make_unique<SizedPractice>();
        install::Options o;
        o.dataFolder = p->dir.path();
        install::installPractice(o);
        store::Engine::instance().setAliasesFile(p->dir.filePath(QStringLiteral("aliases.ini")));
        benchdata::fillPractice(patients);
        p->file = p->dir.filePath(QStringLiteral("kavio.sqlite")).toStdString();
        store::Engine::instance().reset();
    }
    store::Engine::instance().setAliasesFile(p->dir.filePath(QStringLiteral("aliases.ini")));
    g_currentSize = patients;
}

// The search texts a user types, one character at a time.
QStringList searchNames()
{
    QStringList names;
    for (int k = 1; k <= 64; ++k) {
        const int i = k * 7919 % kPatients + 1;
        names << surname(i) + u' ' + firstName(i).left(2);
    }
    return names;
}

// Walks the names one character at a time: the text after each keystroke.
class Typist {
public:
    Typist() : m_names(searchNames()) {}
    // The next keystroke: the character typed, and whether it starts a new name (it then
    // replaces the whole text).
    std::pair<QChar, bool> next()
    {
        const QString &name = m_names[m_name];
        const QChar c = name[m_pos];
        const bool first = m_pos == 0;
        if (++m_pos == name.size()) {
            m_pos = 0;
            m_name = (m_name + 1) % m_names.size();
        }
        return {c, first};
    }
    QString textAfter(QChar c, bool first)
    {
        m_text = first ? QString(c) : m_text + c;
        return m_text;
    }

private:
    QStringList m_names;
    int m_name = 0;
    int m_pos = 0;
    QString m_text;
};

void typeKey(QWidget *w, QChar c)
{
    const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
}

// ---------------------------------------------------------------- one keystroke of the search

void Register_SearchKeystroke(benchmark::State &state)
{
    usePractice(kPatients);
    platform::ScriptedDialogs dialogs;
    TRechercher dialog;
    dialog.show();
    QApplication::processEvents();
    dialog.Recherche->setFocus();
    Typist typist;
    for (auto _ : state) {
        const auto [c, first] = typist.next();
        if (first)
            dialog.Recherche->selectAll();
        typeKey(dialog.Recherche, c);       // the search runs on the text change
        QCoreApplication::sendPostedEvents(); // the grid reads the rows around the highlighted one
        dialog.DBGrid1->viewport()->repaint();
    }
    if (!dialogs.errors().isEmpty())
        state.SkipWithError(dialogs.errors().first().toStdString().c_str());
    state.counters["rows shown"] = dialog.DBGrid1->rowCount();
}

// The store's part of it: refresh the cursor and seek the nearest compound name.
void Store_RefreshNearest(benchmark::State &state)
{
    usePractice(kPatients);
    store::Table t(QStringLiteral("kavio"), QStringLiteral("Donnees.DB"));
    t.setIndexFieldNames(kOrder);
    t.open();
    t.setIndexFieldNames(QStringLiteral("Nomprénom"));
    Typist typist;
    for (auto _ : state) {
        const auto [c, first] = typist.next();
        const QString text = typist.textAfter(c, first);
        t.refresh();
        t.findNearest({text});
        benchmark::DoNotOptimize(t.rowId());
    }
}

// ---------------------------------------------------------------- next file in the main window

TKavio *mainWindow(int patients)
{
    usePractice(patients);
    if (!g_workstation) {
        g_workstation = std::make_unique<kavio::Workstation>();
        g_workstation->create();
        TKavio *k = g_workstation->mainWindow();
        k->show();
        QApplication::setActiveWindow(k);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents(); // shown, activated, painted
    }
    return g_workstation->mainWindow();
}

// One Page Down, pressed and released where the keyboard is (the surname field at first).
void pageDown(TKavio *k)
{
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : k->EditNom;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
}

// Page Down in the surname field of the real main window: the click sound, the register
// refreshed and moved on, the identity panel, the four clinical memos, the insurance type, the
// hidden histories and the lamps following it, and the file number handed to the seven patient
// windows. At the last file the register goes back to the names starting with M, untimed. The
// second argument 1 repaints the window after each move, timed; 0 repaints it every 64 moves,
// untimed.
void Kavio_NextFile(benchmark::State &state)
{
    platform::ScriptedDialogs dialogs;
    TKavio *k = mainWindow(int(state.range(0)));
    k->EditNom->setFocus();
    QApplication::processEvents();
    k->Table1->findNearest({QStringLiteral("M")});
    QString last;
    int moved = 0;
    int keys = 0;
    const int repaintEvery = state.range(1) ? 1 : 64;
    for (auto _ : state) {
        pageDown(k);
        if (++keys % repaintEvery == 0) {
            // The repaints the moves asked for: timed after each move when the benchmark asks for
            // it, otherwise untimed after 64 moves, so that what a move reads and updates is
            // timed, not the drawing of the window (at most once per frame of the screen in use).
            if (repaintEvery > 1)
                state.PauseTiming();
            QCoreApplication::sendPostedEvents();
            if (repaintEvery > 1)
                state.ResumeTiming();
        }
        if (k->EditNDossier->text() != last) {
            last = k->EditNDossier->text();
            ++moved;
        } else {
            state.PauseTiming();
            k->Table1->findNearest({QStringLiteral("M")});
            state.ResumeTiming();
        }
    }
    if (!dialogs.errors().isEmpty())
        state.SkipWithError(dialogs.errors().first().toStdString().c_str());
    if (moved * 2 < state.iterations())
        state.SkipWithError("Page Down did not move the register");
    if (k->DBMemoConsultation->toPlainText().isEmpty())
        state.SkipWithError("the consultation memo does not follow the register");
}

// The bare library on the same file: the rows a move reads, once each. The current register row
// read again by its identity, the next one in the register's order, and the patient's rows of
// the four clinical tables, the insurance and the histories by their file number; every field
// read as text.
class BareRegister {
public:
    explicit BareRegister(const std::string &file)
    {
        check(sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr));
        const store::TableDef *donnees = store::Catalogue::instance().table(QStringLiteral("donnees.db"));
        const QString order = QStringLiteral("\"_key_NomPrénom\", \"_key_Nom\", \"_key_Prénom\", \"_key_N°Dossier\", \"_rowid\"");
        const QString cols = columns(*donnees) + QStringLiteral(", ") + order;
        m_byId = prepare(QStringLiteral("SELECT %1 FROM donnees WHERE _rowid = ?").arg(cols));
        m_next = prepare(QStringLiteral("SELECT %1 FROM donnees WHERE (%2) > (?, ?, ?, ?, ?) ORDER BY %2 LIMIT 1")
                             .arg(cols, order));
        m_first = prepare(QStringLiteral("SELECT %1 FROM donnees WHERE \"_key_NomPrénom\" >= ? ORDER BY %2 LIMIT 1")
                              .arg(cols, order));
        for (const char *name : {"CONSULT.DB", "ACUITE.DB", "LENTILLE.DB", "VERRES.DB", "am.db", "ANTE.DB"}) {
            const store::TableDef *t = store::Catalogue::instance().table(QString::fromLatin1(name));
            m_details.push_back(prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"N°Dossier\" = ? "
                                                       "ORDER BY \"_key_N°Dossier\", _rowid LIMIT 1")
                                            .arg(columns(*t), t->sqlName())));
        }
        m_fields = donnees->fields.size();
        m_number = donnees->fieldIndex(QStringLiteral("N°Dossier"));
        seekM();
    }
    ~BareRegister()
    {
        for (sqlite3_stmt *st : m_details)
            sqlite3_finalize(st);
        for (sqlite3_stmt *st : {m_byId, m_next, m_first})
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    // False at the last row.
    bool next()
    {
        sqlite3_bind_int64(m_byId, 1, m_rowId);
        if (sqlite3_step(m_byId) != SQLITE_ROW)
            throw std::runtime_error("the current row went away");
        readAll(m_byId);
        sqlite3_reset(m_byId);
        for (int i = 0; i < 5; ++i)
            bindSame(m_next, i + 1, m_byIdKeys[i]);
        const bool moved = sqlite3_step(m_next) == SQLITE_ROW;
        if (moved) {
            take(m_next);
            readDetails();
        }
        sqlite3_reset(m_next);
        return moved;
    }
    void seekM()
    {
        sqlite3_bind_text(m_first, 1, "M", -1, SQLITE_STATIC);
        if (sqlite3_step(m_first) != SQLITE_ROW)
            throw std::runtime_error("no name from M on");
        take(m_first);
        sqlite3_reset(m_first);
    }
    std::size_t bytes = 0;

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    static QString columns(const store::TableDef &t)
    {
        QStringList cols;
        for (const store::FieldDef &f : t.fields)
            cols << u'"' + f.name + u'"';
        return cols.join(QLatin1String(", "));
    }
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr));
        return st;
    }
    void readAll(sqlite3_stmt *st)
    {
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            bytes += sqlite3_column_bytes(st, i);
        }
    }
    // The found row becomes the current one: its identity, its number and its keys kept.
    void take(sqlite3_stmt *st)
    {
        readAll(st);
        m_rowId = sqlite3_column_int64(st, m_fields + 4);
        m_numberValue = sqlite3_column_double(st, m_number);
        for (int i = 0; i < 5; ++i) {
            const int c = m_fields + i;
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                m_byIdKeys[i] = {true, reinterpret_cast<const char *>(sqlite3_column_text(st, c)), 0};
            else
                m_byIdKeys[i] = {false, {}, sqlite3_column_double(st, c)};
        }
    }
    struct Key {
        bool text = false;
        std::string s;
        double d = 0;
    };
    static void bindSame(sqlite3_stmt *st, int i, const Key &k)
    {
        if (k.text)
            sqlite3_bind_text(st, i, k.s.c_str(), int(k.s.size()), SQLITE_STATIC);
        else if (i == 5)
            sqlite3_bind_int64(st, i, qint64(k.d));
        else
            sqlite3_bind_double(st, i, k.d);
    }
    void readDetails()
    {
        for (sqlite3_stmt *st : m_details) {
            sqlite3_bind_double(st, 1, m_numberValue);
            if (sqlite3_step(st) == SQLITE_ROW)
                readAll(st);
            sqlite3_reset(st);
        }
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_byId = nullptr, *m_next = nullptr, *m_first = nullptr;
    std::vector<sqlite3_stmt *> m_details;
    int m_fields = 0;
    int m_number = 0;
    qint64 m_rowId = 0;
    double m_numberValue = 0;
    Key m_byIdKeys[5];
};

void Bare_NextFile(benchmark::State &state)
{
    usePractice(int(state.range(0)));
    BareRegister bare(g_practices[int(state.range(0))]->file);
    for (auto _ : state) {
        if (!bare.next()) {
            state.PauseTiming();
            bare.seekM();
            state.ResumeTiming();
        }
    }
    if (bare.bytes == 0)
        state.SkipWithError("nothing read");
}

// Page Down in the main window and the same move with the bare library, in turn, on the same
// rows: each timed alone, and the ratio of the window's time to the bare one's over the run
// (counters window_us, bare_us, ratio; the time shown is that of both). The machine's speed
// changes from one moment to the next with what else it runs, and the window's move (close to
// three times the instructions of the bare reads, spread over its widgets, fonts and tables)
// feels that far more than the bare reads do: Kavio/NextFile and Bare/NextFile, measured one
// after the other, can each meet another machine. Taken in turn, both meet the same one.
// Repaints as in Kavio/NextFile, every 64 moves.
void Kavio_NextFileBesideBare(benchmark::State &state)
{
    platform::ScriptedDialogs dialogs;
    const int patients = int(state.range(0));
    TKavio *k = mainWindow(patients);
    BareRegister bare(g_practices[patients]->file);
    k->EditNom->setFocus();
    QApplication::processEvents();
    k->Table1->findNearest({QStringLiteral("M")});
    using Clock = std::chrono::steady_clock;
    Clock::duration window{}, bareReads{};
    QString last;
    int moved = 0;
    int keys = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        pageDown(k);
        const Clock::time_point between = Clock::now();
        const bool bareMoved = bare.next();
        window += between - start;
        bareReads += Clock::now() - between;
        if (++keys % 64 == 0)
            QCoreApplication::sendPostedEvents();
        // At the last file both go back to the names starting with M.
        if (k->EditNDossier->text() != last) {
            last = k->EditNDossier->text();
            ++moved;
        } else {
            k->Table1->findNearest({QStringLiteral("M")});
        }
        if (!bareMoved)
            bare.seekM();
    }
    if (!dialogs.errors().isEmpty())
        state.SkipWithError(dialogs.errors().first().toStdString().c_str());
    if (moved * 2 < state.iterations())
        state.SkipWithError("Page Down did not move the register");
    const double n = double(state.iterations());
    state.counters["window_us"] = std::chrono::duration<double, std::micro>(window).count() / n;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareReads).count() / n;
    state.counters["ratio"] = double(window.count()) / double(bareReads.count());
}

// The store's part: the register refreshed and moved on, without details or controls.
void Store_RefreshNext(benchmark::State &state)
{
    usePractice(int(state.range(0)));
    benchdata::storeRefreshMove(state, true);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    g_keys = new QTemporaryDir;
    platform::SettingsKey::setFolder(g_keys->path());
    benchmark::RegisterBenchmark("Register/SearchKeystroke", Register_SearchKeystroke)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/RefreshNearest", Store_RefreshNearest)->Unit(benchmark::kMicrosecond);
    for (const int patients : {1000, 100000, 1000000}) {
        benchmark::RegisterBenchmark("Kavio/NextFile", Kavio_NextFile)->Args({patients, 0})->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Kavio/NextFileRepainted", Kavio_NextFile)
            ->Args({patients, 1})
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Bare/NextFile", Bare_NextFile)->Arg(patients)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Kavio/NextFileBesideBare", Kavio_NextFileBesideBare)
            ->Arg(patients)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Store/RefreshNext", Store_RefreshNext)->Arg(patients)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_workstation.reset();
    store::Engine::instance().reset();
    g_practices.clear();
    delete g_keys;
    return 0;
}
