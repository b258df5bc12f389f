// Opening the consultation window on a patient of a 100,000-patient practice whose consultation
// memo holds 200 lines: the patient's row found, the date checked against every line, the memo
// shown. Once on the window already shown, and once as a person does it, from the main window:
// the window shown, activated, its activation steps run and painted (offscreen). Beside them, the
// store's seek of that row and the same row read with the bare SQLite library, in the same run.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/catalogue.h"
#include "platform/store/driver.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "tools/installer.h"
#include "workstation/clinical/consultation.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/main/startup.h"

#include "patients.h"

namespace {

constexpr int kPatients = 100000;
constexpr int kOpened = 64; // the patients the benchmark opens in turn
const QString kNo = QStringLiteral("N°Dossier");
QTemporaryDir *g_dir = nullptr;

int openedPatient(int k)
{
    return k * 1543 % kPatients + 1;
}

// The register and a consultation row for every patient: 200 lines for the patients opened,
// already holding today's date among them, a few lines for the others.
void makePractice()
{
    g_dir = new QTemporaryDir;
    install::Options o;
    o.dataFolder = g_dir->path();
    install::installPractice(o);
    store::Engine::instance().setAliasesFile(g_dir->filePath(QStringLiteral("aliases.ini")));
    auto db = store::Engine::instance().database(QStringLiteral("kavio"));
    store::Driver &driver = db->driver();
    const QString keyNo = store::Catalogue::keyColumn(kNo);
    QString longMemo;
    for (int line = 0; line < 200; ++line)
        longMemo += line == 150 ? platform::shortDate(platform::today()) + QStringLiteral("\r\n")
                                : QStringLiteral("Ligne %1 : Odt 8/10 P2, OGche 10/10 P2, LAF RAS, FO RAS\r\n").arg(line);
    const QString shortMemo = QStringLiteral("12/03/2024\r\nMotif: baisse de vision\r\n");
    QSet<int> opened;
    for (int k = 0; k < kOpened; ++k)
        opened << openedPatient(k);
    driver.beginWrite();
    for (int i = 1; i <= kPatients; ++i) {
        const QString nom = benchdata::surname(i), prenom = benchdata::firstName(i);
        const QString np = nom + u' ' + prenom;
        driver.insertRow(QStringLiteral("donnees"),
                         {QStringLiteral("NomPrénom"), QStringLiteral("Nom"), QStringLiteral("Prénom"), kNo,
                          QStringLiteral("Année"), store::Catalogue::keyColumn(QStringLiteral("NomPrénom")),
                          store::Catalogue::keyColumn(QStringLiteral("Nom")),
                          store::Catalogue::keyColumn(QStringLiteral("Prénom")), keyNo},
                         {np, nom, prenom, double(i), 1950.0, store::frenchSortKey(np), store::frenchSortKey(nom),
                          store::frenchSortKey(prenom), double(i)});
        driver.insertRow(QStringLiteral("CONSULT"), {kNo, QStringLiteral("Nomprénom"), QStringLiteral("Consultation"), keyNo},
                         {double(i), np, opened.contains(i) ? longMemo : shortMemo, double(i)});
    }
    driver.commit();
    driver.exec(QStringLiteral("ANALYZE"));
}

// The window as the program has it, shown; each opening hands it the next patient and runs its
// activation steps and the memo's display.
void Consultation_Open(benchmark::State &state)
{
    platform::ScriptedDialogs dialogs;
    Tconsultation w;
    w.show();
    QApplication::processEvents();
    int k = 0;
    for (auto _ : state) {
        const int i = openedPatient(k++ % kOpened);
        w.setPatientContext({QString::number(i), benchdata::surname(i) + u' ' + benchdata::firstName(i)});
        w.FormActivate();
        QApplication::processEvents();
    }
    if (!dialogs.shown.isEmpty())
        state.SkipWithError("a question was asked: the memo should hold today's date");
    if (w.consul->document()->blockCount() < 200)
        state.SkipWithError("the memo does not show the patient's 200 lines");
}

// The store's part: the seek of the patient's row and the read of its memo.
void Store_SeekConsultation(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    t.setIndexFieldNames(kNo);
    t.open();
    int k = 0;
    for (auto _ : state) {
        t.findKey({double(openedPatient(k++ % kOpened))});
        benchmark::DoNotOptimize(t.asString(QStringLiteral("Consultation")));
    }
}

// The click on "Consultation" in the main window, from the moment it is handled until the window
// is active, its activation steps have run and its memo has been painted holding the patient's
// lines (the window's first paint may come before its activation steps, with the memo still
// empty: that paint does not count). The main window stands on the next patient before each click
// and is active again, untimed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const QPlainTextEdit *memo) : m_memo(memo) {}
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_memo->document()->blockCount() >= 200)
            painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    const QPlainTextEdit *m_memo;
};

void Consultation_OpenFromMainWindow(benchmark::State &state)
{
    platform::ScriptedDialogs dialogs;
    QTemporaryDir keys;
    platform::SettingsKey::setFolder(keys.path());
    kavio::Workstation ws;
    ws.create();
    TKavio *k = ws.mainWindow();
    Tconsultation *w = kavio::forms().consultation;
    k->show();
    k->activateWindow();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    PaintWatch watch(w->consul);
    w->consul->viewport()->installEventFilter(&watch);
    int k2 = 0;
    // Where the time goes: the click's handler (hand-over and show), the window's activation and
    // its steps, the paint.
    QElapsedTimer clock;
    double handler = 0, activation = 0, paint = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->close();
        k->Table1->locate(kNo, double(openedPatient(k2++ % kOpened)));
        k->activateWindow();
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        watch.painted = false;
        state.ResumeTiming();

        clock.start();
        k->BitBtn7Click();
        const qint64 t1 = clock.nsecsElapsed();
        while (!w->isActiveWindow() || w->consul->document()->blockCount() < 200)
            QApplication::processEvents();
        // The activation steps run queued after the activation, also when the memo showed the
        // patient's lines before them.
        QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
        const qint64 t2 = clock.nsecsElapsed();
        while (!watch.painted)
            QApplication::processEvents();
        const qint64 t3 = clock.nsecsElapsed();
        handler += t1 / 1e6;
        activation += (t2 - t1) / 1e6;
        paint += (t3 - t2) / 1e6;
    }
    state.counters["handler_ms"] = benchmark::Counter(handler, benchmark::Counter::kAvgIterations);
    state.counters["activation_ms"] = benchmark::Counter(activation, benchmark::Counter::kAvgIterations);
    state.counters["paint_ms"] = benchmark::Counter(paint, benchmark::Counter::kAvgIterations);
    w->consul->viewport()->removeEventFilter(&watch);
    w->close();
    if (!dialogs.shown.isEmpty())
        state.SkipWithError("a question was asked: the memo should hold today's date");
    platform::SettingsKey::setFolder(QString());
}

// The same row read with the bare library: the seek by file number and the memo's text.
void Bare_SeekConsultation(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    const std::string file = g_dir->filePath(QStringLiteral("kavio.sqlite")).toStdString();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT * FROM CONSULT WHERE \"N°Dossier\" = ? ORDER BY \"_key_N°Dossier\", _rowid LIMIT 1",
                           -1, &st, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(st);
    int k = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        sqlite3_bind_double(st, 1, double(openedPatient(k++ % kOpened)));
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                bytes += sqlite3_column_bytes(st, c);
            }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (bytes == 0)
        state.SkipWithError("nothing read");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    makePractice();
    benchmark::RegisterBenchmark("Consultation/Open", Consultation_Open)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/SeekConsultation", Store_SeekConsultation)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Consultation/OpenFromMainWindow", Consultation_OpenFromMainWindow)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Bare/SeekConsultation", Bare_SeekConsultation)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    store::Engine::instance().reset();
    delete g_dir;
    return 0;
}
