// The front desk on a 100,000-patient practice: previous, next, locate by number and a new file
// through the window's own commands, with everything the window shows following the register; a
// switch between two cabinets of that size. Beside each, the bare store operations it rests on, in
// the same run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"
#include "platform/widgets/updown.h"
#include "secretary/kavio.h"
#include "secretary/startup.h"
#include "tools/installer.h"

#include "patients.h"

namespace {

constexpr int kPatients = 100000;
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");
const QString kNo = QStringLiteral("N°Dossier");
const QString kCabinetB = QStringLiteral("cabB");

struct Fixture {
    QTemporaryDir a, b, keys;
    std::unique_ptr<secretary::Secretariat> desk;
    platform::ScriptedDialogs dialogs;
};
Fixture *g = nullptr;

// Two practices of 100,000 patients each, the second under the alias "cabB"; the front desk's
// windows created on the first, its cabinet 2 on the second.
void makePractices()
{
    g = new Fixture;
    for (QTemporaryDir *dir : {&g->a, &g->b}) {
        install::Options o;
        o.dataFolder = dir->path();
        install::installPractice(o);
        store::Engine::instance().reset();
        store::Engine::instance().setAliasesFile(QDir(dir->path()).filePath(QStringLiteral("aliases.ini")));
        benchdata::fillPractice(kPatients);
    }
    store::Aliases aliases = store::Aliases::load(QDir(g->a.path()).filePath(QStringLiteral("aliases.ini")));
    aliases.add(install::sqliteTarget(kCabinetB, QDir(g->b.path()).filePath(QStringLiteral("kavio.sqlite"))));
    const QString file = QDir(g->keys.path()).filePath(QStringLiteral("aliases.ini"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(aliases.toText().toUtf8());
    out.close();
    store::Engine::instance().reset();
    store::Engine::instance().setAliasesFile(file);
    platform::setProgramFolder(g->keys.path());
    platform::SettingsKey::setFolder(g->keys.path());
    platform::SettingsKey(QStringLiteral("Kavio 20xx")).write(QStringLiteral("Alias 1"), kCabinetB);
    g->desk = std::make_unique<secretary::Secretariat>();
    g->desk->setSplashMilliseconds(0);
    g->desk->create();
    g->desk->mainWindow()->show();
    QApplication::processEvents();
}

secretary::TKavio &window()
{
    return *g->desk->mainWindow();
}

void stopOnErrors(benchmark::State &state)
{
    if (!g->dialogs.errors().isEmpty())
        state.SkipWithError(g->dialogs.errors().first().toStdString().c_str());
}

// ---------------------------------------------------------------- moves

void FrontDesk_Next(benchmark::State &state)
{
    secretary::TKavio &k = window();
    k.Table1->findNearest({QStringLiteral("M")});
    for (auto _ : state) {
        k.SpeedButton4Click();
        if (k.Table1->eof())
            k.Table1->first();
    }
    stopOnErrors(state);
}

void FrontDesk_Previous(benchmark::State &state)
{
    secretary::TKavio &k = window();
    k.Table1->findNearest({QStringLiteral("M")});
    for (auto _ : state) {
        k.SpeedButton5Click();
        if (k.Table1->bof())
            k.Table1->last();
    }
    stopOnErrors(state);
}

// The store's part: the register's refresh and move alone.
void Store_RefreshNext(benchmark::State &state)
{
    benchdata::storeRefreshMove(state, true);
}

void Store_RefreshPrior(benchmark::State &state)
{
    benchdata::storeRefreshMove(state, false);
}

// ---------------------------------------------------------------- locate by number

void FrontDesk_LocateByNumber(benchmark::State &state)
{
    secretary::TKavio &k = window();
    int i = 0;
    for (auto _ : state) {
        i = (i + 7919) % kPatients;
        g->dialogs.answerInput(QString::number(i + 1));
        k.Chercherparn1Click();
    }
    stopOnErrors(state);
}

void Store_Locate(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    int i = 0;
    for (auto _ : state) {
        i = (i + 7919) % kPatients;
        benchmark::DoNotOptimize(t.locate(kNo, double(i + 1)));
    }
}

// ---------------------------------------------------------------- new file

// The question answered, the refresh, the new row and the next number from the counter; the row
// is then dropped so that every round starts alike.
void FrontDesk_NewFile(benchmark::State &state)
{
    secretary::TKavio &k = window();
    for (auto _ : state) {
        g->dialogs.answer(platform::mrYes);
        k.SpeedButton7Click();
        k.Table1->cancel();
    }
    stopOnErrors(state);
}

// The store's part: the counter reopened, incremented and posted.
void Store_CounterIncrement(benchmark::State &state)
{
    store::Table numero(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
    for (auto _ : state) {
        numero.close();
        numero.open();
        numero.edit();
        numero.setAsFloat(kNo, numero.asFloat(kNo) + 1);
        numero.post();
    }
}

// ---------------------------------------------------------------- cabinet switch

// Cabinet 1 and cabinet 2 in turn: every table of the cabinet checked, then reopened, the register
// on its first row with its details.
void FrontDesk_SwitchCabinet(benchmark::State &state)
{
    secretary::TKavio &k = window();
    int p = 0;
    for (auto _ : state) {
        p = 1 - p;
        k.UpDown1->setPosition(p);
        k.UpDown1Click();
    }
    k.UpDown1->setPosition(0);
    k.UpDown1Click();
    stopOnErrors(state);
}

// The store's part: the register closed and opened again on its first row.
void Store_ReopenRegister(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    for (auto _ : state) {
        t.close();
        t.open();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    makePractices();
    using Bench = std::pair<const char *, void (*)(benchmark::State &)>;
    for (auto [name, fn] : std::initializer_list<Bench>{{"FrontDesk/Next", FrontDesk_Next}, {"Store/RefreshNext", Store_RefreshNext},
                            {"FrontDesk/Previous", FrontDesk_Previous}, {"Store/RefreshPrior", Store_RefreshPrior},
                            {"FrontDesk/LocateByNumber", FrontDesk_LocateByNumber}, {"Store/Locate", Store_Locate},
                            {"FrontDesk/NewFile", FrontDesk_NewFile}, {"Store/CounterIncrement", Store_CounterIncrement},
                            {"FrontDesk/SwitchCabinet", FrontDesk_SwitchCabinet},
                            {"Store/ReopenRegister", Store_ReopenRegister}})
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g->desk.reset();
    store::Engine::instance().reset();
    delete g;
    return 0;
}
