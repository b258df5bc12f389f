// Opening the consultation window on a patient of a 100,000-patient practice whose consultation
// memo holds 200 lines: the patient's row found, the date checked against every line, the memo
// shown; beside it, the bare store seek of that row, in the same run.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/dbcontrols.h"
#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/store/catalogue.h"
#include "platform/store/driver.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "tools/installer.h"
#include "workstation/consultation.h"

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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    makePractice();
    benchmark::RegisterBenchmark("Consultation/Open", Consultation_Open)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/SeekConsultation", Store_SeekConsultation)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    store::Engine::instance().reset();
    delete g_dir;
    return 0;
}
