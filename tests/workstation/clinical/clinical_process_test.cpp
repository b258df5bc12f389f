// The clinical windows beside another workstation on one practice, on SQLite and on the PostgreSQL
// server: the other workstation is a real process running the program's windows.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/system/sound.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/refraction/acuite.h"
#include "workstation/clinical/consultation.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/main/practice_startup.h"
#include "workstation/main/startup.h"
#include "workstation/refraction/verres.h"

using platform::mrNo;
using platform::mrYes;
using store::Table;
using testing_kavio::DbEngine;

namespace {

// The key field that locates the patient's row; every read and write in this file uses patient
// number 1, the patient added in SetUp and passed to the worker as "1".
const QString kNo = QStringLiteral("N°Dossier");

// A window with "Ajout archives": how the main window opens it, its memo and its button, where
// its memo is stored and archived, and whether it asks before archiving.
struct ArchivingWindow {
    // Passed to the worker process to choose the window it opens, and appended to each test
    // instance's name.
    const char *name; // as the worker names it
    // A TKavio member called directly on the main window, as (k->*w.opener)(), rather than through
    // a click on its button.
    void (TKavio::*opener)();
    std::function<platform::DbMemo *()> memo;
    const char *button;
    const char *table;
    const char *field;
    const char *archive;
    // When true, appendToArchive queues a "Oui" for the archive question, and the second click
    // must record exactly one dialog text; when false, it must record none.
    bool asks;
};

// Indexed by the second test parameter: the Range at the end of the file yields one index per
// entry.
const ArchivingWindow kWindows[] = {
    {"consultation", &TKavio::BitBtn7Click, [] { return kavio::forms().consultation->consul; }, "IEButton5",
     "CONSULT.DB", "Consultation", "CONSARCH.DB", true},
    {"acuity", &TKavio::BitBtn8Click, [] { return kavio::forms().acuite->avodtgche; }, "IEButton2", "ACUITE.DB",
     "Avodtgche", "ACUARCH.DB", true},
    {"glasses", &TKavio::BitBtn9Click, [] { return kavio::forms().Verres->atcd; }, "SpeedButton14", "VERRES.DB",
     "Antécédents verres", "VERARCH.DB", true},
    {"lenses", &TKavio::BitBtn11Click, [] { return kavio::forms().lentilles->presc; }, "SpeedButton2", "LENTILLE.DB",
     "Lentilles", "LENTARCH.DB", false},
};

class ArchiveBesideAnotherStation : public ::testing::TestWithParam<std::tuple<DbEngine, int>> {
protected:
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(std::get<0>(GetParam()));
        m_practice = std::make_unique<testing_kavio::Practice>(std::get<0>(GetParam()));
        m_desktop.programFolder(m_program.path())
            .windowsFolder(m_program.path())
            .settingsFolder(m_keys.path())
            .recordLaunches()
            .recordSounds();
        // Reset here and again in TearDown, so no test starts or ends with the practice values
        // another test left behind.
        kavio::practice() = kavio::Practice();
        testing_kavio::addPatient(QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1);
    }
    void TearDown() override
    {
        m_ws.reset();
        kavio::practice() = kavio::Practice();
    }
    const ArchivingWindow &window() const { return kWindows[std::get<1>(GetParam())]; }

    static QString stored(const char *table, const char *field)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        return t.locate(kNo, 1) ? t.asString(QString::fromUtf8(field)) : QStringLiteral("<none>");
    }
    // Inserts a new row rather than editing one, so it is used before anything else has written
    // patient 1's row in that table.
    static void setStored(const char *table, const char *field, const QString &value)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        t.insert();
        t.setValue(kNo, 1);
        t.setAsString(QString::fromUtf8(field), value);
        t.post();
    }
    // The other workstation opens the same window on the file, types a line and closes it.
    void otherStationTypes(const QString &line)
    {
        // A separate process on the same practice: it must finish within 60 seconds, exit with 0
        // and print exactly "SAVED" after trimming; on failure its error output is shown.
        QProcess worker;
        worker.setProgram(testing_kavio::helperPath(QStringLiteral("frontdesk_worker")));
        worker.setArguments({m_practice->aliasesFile(), m_otherFolder.path(), QStringLiteral("workstation"),
                             QStringLiteral("clinical"), QStringLiteral("1"), QString::fromUtf8(window().name), line});
        worker.start();
        ASSERT_TRUE(worker.waitForFinished(60000));
        ASSERT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
        ASSERT_EQ(worker.readAllStandardOutput().trimmed(), QByteArray("SAVED"));
    }
    // "Ajout archives" clicked, its question (when the window asks) answered "Oui".
    void appendToArchive()
    {
        // The answer is queued before the click, because the question comes while the click is
        // being handled.
        if (window().asks)
            m_dialogs.answer(mrYes);
        // Looked up under the memo's top-level window by object name, so m_memo must be set first,
        // as it is once the window opens.
        QToolButton *b = m_memo->window()->findChild<QToolButton *>(QString::fromUtf8(window().button));
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    std::unique_ptr<testing_kavio::Practice> m_practice;
    QTemporaryDir m_program;
    QTemporaryDir m_keys;
    testing_kavio::TestDesktop m_desktop;
    QTemporaryDir m_otherFolder;
    platform::ScriptedDialogs m_dialogs;
    std::unique_ptr<kavio::Workstation> m_ws;
    platform::DbMemo *m_memo = nullptr;
};

} // namespace

TEST_P(ArchiveBesideAnotherStation, ALineSavedOnTheOtherStationIsNeverLost)
{
    const ArchivingWindow &w = window();
    const QString older = QStringLiteral("ligne ancienne\r\n");
    setStored(w.table, w.field, older);

    // This workstation shows the patient's memo, the date question answered "Non".
    m_ws = std::make_unique<kavio::Workstation>();
    m_ws->create();
    TKavio *k = m_ws->mainWindow();
    k->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    // "Non" keeps the date line out of the memo, so its text still equals `older` and the
    // comparison just below holds.
    m_dialogs.answer(mrNo);
    (k->*w.opener)();
    m_memo = w.memo();
    auto *frame = qobject_cast<kavio::ClinicalFrame *>(m_memo->window());
    ASSERT_TRUE(frame && QTest::qWaitForWindowActive(frame));
    // A single answered dialog means the date question came; the wait also covers the end of the
    // activation steps, so nothing they do can follow the checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialogs.tasks.size() == 1 && !frame->activating(); })); // the date question came
    EXPECT_EQ(m_memo->storedText(), older);

    // The other workstation saves a line; this one, still showing the older text, archives.
    const QString theirs = QStringLiteral("ligne du poste A");
    otherStationTypes(theirs);
    const QString saved = stored(w.table, w.field);
    ASSERT_TRUE(saved.contains(theirs)) << saved.toStdString();
    // Cleared so that lastRecorded reads only what this click shows.
    m_dialogs.clear();
    appendToArchive();
    // The shown text is older than the stored one: the click must report the change instead of
    // archiving, leave the stored field as it is and reload the memo with the saved text.
    EXPECT_EQ(testing_kavio::lastRecorded(m_dialogs.texts()), platform::changedElsewhereMessage());
    EXPECT_EQ(stored(w.archive, "Archive"), QStringLiteral("<none>")) << "nothing archived on the older text";
    EXPECT_EQ(stored(w.table, w.field), saved);
    EXPECT_EQ(m_memo->storedText(), saved) << "the fresh text is shown";

    // Confirmed again on the text now shown: everything goes to the archive.
    m_dialogs.clear();
    appendToArchive();
    // Now the shown text matches the stored one, so no changed-elsewhere message comes: at most
    // the archive question.
    EXPECT_EQ(m_dialogs.texts().size(), w.asks ? 1 : 0) << m_dialogs.texts().join(u'|').toStdString();
    const QString archived = stored(w.archive, "Archive");
    // The archive holds both lines, the older one first, and both the field and the memo end up
    // empty.
    EXPECT_TRUE(archived.startsWith(QStringLiteral("ligne ancienne\r\n"))) << archived.toStdString();
    EXPECT_TRUE(archived.contains(theirs)) << archived.toStdString();
    EXPECT_EQ(stored(w.table, w.field), QString());
    EXPECT_EQ(m_memo->storedText(), QString());
}

// One instance per engine and window: for example, with two engines and four windows, eight
// instances.
INSTANTIATE_TEST_SUITE_P(
    Windows, ArchiveBesideAnotherStation,
    ::testing::Combine(testing_kavio::allEngines(), ::testing::Range(0, int(std::size(kWindows)))),
    [](const ::testing::TestParamInfo<std::tuple<DbEngine, int>> &info) {
        // The engine's part of the name takes info.index, the running index over the whole
        // combination, and the window's name follows it, for example "..._glasses".
        return testing_kavio::engineParamName({std::get<0>(info.param), info.index}) + "_"
               + kWindows[std::get<1>(info.param)].name;
    });
