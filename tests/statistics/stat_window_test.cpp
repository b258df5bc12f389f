/*
 * Drives the statistics window TForm1 against a practice installed fresh for each test. Rows are
 * written straight into the tables with SQL, then the window is opened and its commands run by
 * clicks, menu actions or direct calls, after which the chart's title, bars, colours and
 * percentage marks are compared. The fixture fixes the clock so ages depend only on the birth
 * years. It also turns program termination into a ProgramEnded exception, so a fatal error can be
 * caught. Tests that need to act halfway through a walk over the rows replace the window's event
 * pump, which the window calls once per row.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/printing/printer.h"
#include "platform/store/catalogue.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"
#include "statistics/stat.h"
#include "support/testsupport.h"

using statistics::ChartBar;
using statistics::TForm1;
using testing_kavio::DbEngine;

namespace {

// An expected bar as written in the test tables; expected() turns these into ChartBar so both
// sides go through describe.
struct Bar {
    const char *label;
    qint64 value;
    QColor colour;
};

// Renders each bar as "label=value #rrggbb", so a mismatch in the test output shows which bar and
// which colour differ. QColor::name() leaves out alpha, so only the RGB of a colour is compared.
std::vector<std::string> describe(const QList<ChartBar> &bars)
{
    std::vector<std::string> out;
    for (const ChartBar &b : bars)
        out.push_back(QStringLiteral("%1=%2 %3").arg(b.label).arg(b.value).arg(b.colour.name()).toStdString());
    return out;
}

// Goes through describe as well, so expected and actual bars are compared in the same text form.
std::vector<std::string> expected(const std::vector<Bar> &bars)
{
    QList<ChartBar> out;
    for (const Bar &b : bars)
        out << ChartBar{QString::fromUtf8(b.label), b.value, b.colour};
    return describe(out);
}

// The bar colours the charts are checked against, given as RGB. Some bars share one, such as kNavy
// for two ophthalmic bars and kGreen for two age classes.
const QColor kBlue(0, 0, 255), kGray(128, 128, 128), kRed(255, 0, 0), kGreen(0, 128, 0), kYellow(255, 255, 0),
    kAqua(0, 255, 255), kFuchsia(255, 0, 255), kWhite(255, 255, 255), kNavy(0, 0, 128), kSilver(192, 192, 192),
    kSkyBlue(166, 202, 240), kButtonFace(240, 240, 240), kWindow(255, 255, 255), kWindowFrame(100, 100, 100),
    kActiveBorder(180, 180, 180);

// Parameterised by database engine; StatisticsWindowSQLite is the same fixture instantiated for
// SQLite only.
class StatisticsWindow : public ::testing::TestWithParam<DbEngine> {
protected:
    StatisticsWindow()
    {
        m_desktop.clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        // Without this handler a fatal error would end the whole test process;
        // AMissingTableStopsTheProgramWithTheEnginesError relies on the throw.
        platform::setTerminateHandler([](int code) { throw platform::ProgramEnded{code}; });
    }
    ~StatisticsWindow() override
    {
        // The window is destroyed before the engine is reset, so it never outlives the databases
        // it reads. Writing is then allowed again, since TheProgramOnlyReads shows the window's
        // connection refusing writes, and the handler is removed last.
        w.reset();
        store::Engine::instance().reset();
        store::Engine::instance().setReadOnly(false);
        platform::setTerminateHandler(nullptr);
    }
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(GetParam());
        // The engine is checked before anything is installed, so an unavailable engine never
        // reaches the practice's constructor.
        practice = std::make_unique<testing_kavio::Practice>(GetParam());
    }

    // Register rows with these birth years (an invalid QVariant leaves the year empty).
    void addPatients(const QVariantList &years)
    {
        // Rows are numbered from 1: the nth year gets name 'NOMn' and file number n, so
        // addHistory(1, …) belongs to the first patient.
        int n = 0;
        for (const QVariant &year : years) {
            ++n;
            // Every value is an SQL literal pasted into the INSERT, so text carries its own
            // quotes, while a year stays a bare number or NULL.
            const QString name = QStringLiteral("'NOM%1'").arg(n);
            insert(QStringLiteral("donnees"),
                   {{"NomPrénom", name}, {"Nom", name}, {"Prénom", "'P'"}, {"N°Dossier", QString::number(n)},
                    {"Année", year.isValid() ? year.toString() : QStringLiteral("NULL")}});
        }
    }
    void addHistory(int file, const QString &medical, const QString &ophthalmic)
    {
        // Doubles any single quote and wraps the text in quotes. An empty QString becomes '' (an
        // empty text), never NULL, which is how patient 3 gets a history row with nothing in it.
        const auto text = [](const QString &s) { return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; };
        insert(QStringLiteral("ANTE"), {{"N°Dossier", QString::number(file)},
                                        {"Antécédents médicaux", text(medical)},
                                        {"Antécédents ophtalmo", text(ophthalmic)}});
    }
    // One row past the store: the key column of an indexed field takes the field's value.
    void insert(const QString &table, const QList<std::pair<const char *, QString>> &values)
    {
        // For each field that is part of one of the table's indexes, the catalogue's key column
        // for that field is also written with the same value. For example, an indexed "Nom" writes
        // 'NOM1' into both "Nom" and its key column.
        const store::TableDef *def = store::Catalogue::instance().table(table);
        QStringList columns, sql;
        for (const auto &[field, value] : values) {
            const QString name = QString::fromUtf8(field);
            columns << u'"' + name + u'"';
            sql << value;
            for (const QStringList &index : def->indexes)
                if (index.contains(name) && !columns.contains(u'"' + store::Catalogue::keyColumn(name) + u'"')) {
                    columns << u'"' + store::Catalogue::keyColumn(name) + u'"';
                    sql << value;
                }
        }
        // Goes through the practice on its own side connection, not through the window's store.
        practice->execSql(QStringLiteral("kavio"), QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                                       .arg(table, columns.join(u','), sql.join(u',')));
    }
    void open()
    {
        // The previous window goes first, and the engine is reset before the new one is built, so
        // the new window sees every row inserted since the last open.
        w.reset();
        store::Engine::instance().reset();
        w = std::make_unique<TForm1>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    // The title the window last put on the chart; it stays empty until a walk completes.
    QString title() const { return w->Chart1->contents().title; }
    // One percentage text per bar, in bar order, taken from the chart contents rather than from
    // the drawing.
    QStringList marks() const
    {
        QStringList out;
        for (int i = 0; i < w->Chart1->contents().bars.size(); ++i)
            out << w->Chart1->contents().markText(i);
        return out;
    }

    // Members are destroyed in reverse order after the destructor body: w, then the scripted
    // dialogs, then the desktop's clock, and last the practice with its files.
    std::unique_ptr<testing_kavio::Practice> practice;
    testing_kavio::TestDesktop m_desktop;
    // Stands in for every dialog the window opens; shown records them and answer() sets the reply
    // to the next one.
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> w;
};

using StatisticsWindowSQLite = StatisticsWindow;

} // namespace

TEST_P(StatisticsWindowSQLite, OpensAtTheTopLeftCornerWithItsSizeAndNoSearchPanel)
{
    open();
    // Lets queued events run before the position and size are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_EQ(w->size(), QSize(728, 578));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Satistiques"));
    EXPECT_FALSE(w->Panel1->isVisible());
    EXPECT_TRUE(title().isEmpty());
}

TEST_P(StatisticsWindowSQLite, AgeChartCountsEveryRegisterRowInItsClass)
{
    // Ages in 2026: 5, 6, 10, 11, 36, 80, 81, 2026 (no year), -4 (born in 2030).
    addPatients({2021, 2020, 2016, 2015, 1990, 1946, 1945, QVariant(), 2030});
    // The age chart is Button1; its title counts all nine register rows.
    open();
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_EQ(title(), QStringLiteral("Répartition en fonction de l'âge sur 9 dossiers"));
    EXPECT_EQ(describe(w->Chart1->contents().bars),
              expected({{"- de 6", 2, kBlue},
                        {"6-10", 2, kGray},
                        {"10-20", 1, kRed},
                        {"20-30", 0, kGreen},
                        {"30-40", 1, kYellow},
                        {"40-50", 0, kAqua},
                        {"50-60", 0, kFuchsia},
                        {"60-70", 0, kGreen},
                        {"70-80", 1, kWhite},
                        {"+ 80", 2, kNavy}}));
    // Each mark is the bar over the sum of all bars: 2/9 gives "22,22 %" and 1/9 gives "11,11 %".
    EXPECT_EQ(marks(), QStringList({"22,22 %", "22,22 %", "11,11 %", "0 %", "11,11 %", "0 %", "0 %", "0 %", "11,11 %",
                                    "22,22 %"}));
    EXPECT_FALSE(w->Panel1->isVisible());
    // No busy cursor is left after the walk, and no dialog appeared.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_P(StatisticsWindowSQLite, KeywordChartsCountTheirHistoryMemo)
{
    // Four register rows but only three history rows, the third one empty; every title below reads
    // "3 Patients sur 4", so the first number counts history rows, not rows with a keyword.
    addPatients({1950, 1960, 1970, 1980});
    // "occlusion veineuse" and "OVCR" are both keywords of the OVCR bar, so this one text gives it
    // 2; "Prostate" below gives PR its 1.
    addHistory(1, QStringLiteral("HTA, DID traité"), QStringLiteral("DMLA OD, occlusion veineuse OVCR"));
    addHistory(2, QStringLiteral("Prostate"), QStringLiteral("Phako OD puis laser yag"));
    addHistory(3, QString(), QString());
    open();
    const struct {
        std::function<void()> command;
        const char *title;
        std::vector<Bar> bars;
    } cases[] = {
        {[&] { QTest::mouseClick(w->Button2, Qt::LeftButton); },
         "Répartition des principales pathologies ophtalmologiques: 3 Patients sur 4",
         {{"DR", 0, kBlue},
          {"OVCR", 2, kRed},
          {"GAO", 0, kGreen},
          {"GFA", 0, kYellow},
          {"Herpes", 0, kAqua},
          {"Ambly.", 0, kGray},
          {"M>-15d", 0, kSilver},
          {"DMLA", 1, kSkyBlue},
          {"Leuco.", 0, kNavy},
          {"NORB", 0, kNavy},
          {"Aller.", 0, kButtonFace},
          {"Strab.", 0, kWindow},
          {"Plaie", 0, kWindowFrame},
          {"CEIO", 0, kActiveBorder}}},
        {[&] { QTest::mouseClick(w->Button4, Qt::LeftButton); },
         "Répartition des principales pathologies médicales: 3 Patients sur 4",
         {{"DID", 1, kBlue},
          {"DNID", 0, kRed},
          {"HTA", 1, kGreen},
          {"PR", 1, kYellow},
          {"RCH", 0, kAqua},
          {"SEP", 0, kGray},
          {"Cancers", 0, kSilver},
          {"PF", 0, kWindow},
          {"Tbles circ.", 0, kButtonFace},
          {"Horton", 0, kWhite}}},
        {[&] { w->Traitements1->trigger(); },
         "Répartition des traitements non-médicaux: 3 Patients sur 4",
         {{"Extra.", 0, kBlue},
          {"Phako.", 1, kRed},
          {"Laser", 1, kGreen},
          {"Trab.", 0, kYellow},
          {"laser gao", 0, kAqua},
          {"Strab.", 0, kGray},
          {"Greffe", 0, kSilver},
          {"Lasik", 0, kSkyBlue},
          {"yag", 1, kNavy},
          {"Irido.", 0, kNavy},
          {"PAN", 0, kButtonFace}}},
    };
    // Each command rebuilds the chart in place; bars, colours and title are compared after each
    // one.
    for (const auto &c : cases) {
        c.command();
        EXPECT_EQ(title(), QString::fromUtf8(c.title));
        EXPECT_EQ(describe(w->Chart1->contents().bars), expected(c.bars)) << c.title;
    }
    // The menu's ophthalmic item runs the same chart as its button.
    w->Ages1->trigger();
    w->PathologiesOphtalmo1->trigger();
    EXPECT_EQ(title(), QString::fromUtf8(cases[0].title));
    // The marks are shares of the bar sum, which is 3 here (OVCR 2, DMLA 1), not of the four
    // patients: 2/3 gives "66,67 %".
    EXPECT_EQ(marks().mid(0, 2), QStringList({"0 %", "66,67 %"}));
}

// On an empty practice every bar is 0 and percentText(0, 0) gives "0 %". grab() checks that
// drawing a chart whose total is zero still yields an image.
TEST_P(StatisticsWindowSQLite, WithEveryBarAtZeroTheMarksShowZeroPercent)
{
    open();
    for (QPushButton *button : {w->Button1, w->Button2}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(marks(), QStringList(w->Chart1->contents().bars.size(), QStringLiteral("0 %")));
        EXPECT_FALSE(w->Chart1->grab().isNull());
    }
    w->Button1->click();
    EXPECT_EQ(title(), QStringLiteral("Répartition en fonction de l'âge sur 0 dossiers"));
    // The ten age classes are shown even with no rows.
    EXPECT_EQ(w->Chart1->contents().bars.size(), 10);
}

// While a walk runs, the user's clicks and keys reach the window through the pump: the other
// commands and the print are refused, and the walk ends with every row counted.
TEST_P(StatisticsWindowSQLite, CommandsAreRefusedWhileAWalkRuns)
{
    // Forty rows, so the pump's action at the tenth row falls in the middle of the walk.
    QVariantList years;
    for (int i = 0; i < 40; ++i)
        years << 1950 + i;
    addPatients(years);
    addHistory(1, QString(), QStringLiteral("GAO"));
    open();
    int rows = 0;
    bool panelShown = false, buttonsDisabled = false, printRefused = false;
    // The pump replaces the window's own one; it still processes events, so the clicks and keys
    // sent from it are delivered while the walk runs.
    w->setEventPump([&] {
        QCoreApplication::processEvents();
        // Acts once, at the tenth row; later calls only count.
        if (++rows != 10)
            return;
        // The state is read here, during the walk, because after it returns the panel is hidden
        // and the commands enabled again.
        panelShown = w->Panel1->isVisible();
        buttonsDisabled = !w->Button2->isEnabled() && !w->Button3->isEnabled() && !w->Button4->isEnabled() &&
                          !w->Button1->isEnabled();
        printRefused = !w->Imprimer1->isEnabled() && !w->PathologiesOphtalmo1->isEnabled();
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        QTest::keyClick(w.get(), Qt::Key_O, Qt::AltModifier);
        w->PathologiesOphtalmo1->trigger();
        w->Imprimer1->trigger();
        w->Button1Click(); // even reached directly, the handler does not start a second walk
    });
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(buttonsDisabled);
    EXPECT_TRUE(printRefused);
    // Exactly 40 calls: no refused command started a second walk, and none cut this one short.
    EXPECT_EQ(rows, 40);
    EXPECT_EQ(title(), QStringLiteral("Répartition en fonction de l'âge sur 40 dossiers"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Once the walk ends, the commands and the print are enabled again and the panel is gone.
    EXPECT_TRUE(w->Button2->isEnabled());
    EXPECT_TRUE(w->Imprimer1->isEnabled());
    EXPECT_FALSE(w->Panel1->isVisible());
}

// "&Quitter" (button or menu) and closing the window stop a running walk; the window then closes.
TEST_P(StatisticsWindowSQLite, QuitDuringAWalkStopsItAndThenCloses)
{
    // Thirty rows and a quit at the fifth; each way of quitting gets a fresh window from open().
    QVariantList years;
    for (int i = 0; i < 30; ++i)
        years << 1950 + i;
    addPatients(years);
    const std::function<void(TForm1 &)> quits[] = {
        [](TForm1 &f) { QTest::mouseClick(f.Button5, Qt::LeftButton); },
        [](TForm1 &f) { f.Quitter1->trigger(); },
        [](TForm1 &f) { f.close(); },
    };
    for (const auto &quit : quits) {
        open();
        int rows = 0;
        w->setEventPump([&] {
            QCoreApplication::processEvents();
            // The pump runs the quit at the fifth row.
            if (++rows == 5)
                quit(*w);
        });
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        // The count stays at 5, so the walk stopped right after the quit instead of reading the
        // remaining rows.
        EXPECT_EQ(rows, 5);
        EXPECT_FALSE(w->walking());
        EXPECT_TRUE(title().isEmpty()); // no partial counts under a title
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The window closes only after the walk has unwound, so the test waits for it rather than
        // checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
    }
}

// With the application's own pump, a click waiting in the queue reaches the window during the walk.
TEST_P(StatisticsWindowSQLite, TheApplicationsPumpLetsTheUsersQuitThroughDuringAWalk)
{
    addPatients({1950, 1960, 1970});
    open();
    // The zero-delay timer is queued before the click that starts the walk, so it can only fire
    // from inside the walk, through the window's own event pump.
    QTimer::singleShot(0, w.get(), [&] { QTest::mouseClick(w->Button5, Qt::LeftButton); });
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_TRUE(title().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
}

// Runs on every engine; the other tests run on SQLite only.
TEST_P(StatisticsWindow, TheProgramOnlyReads)
{
    addPatients({1950});
    open();
    std::shared_ptr<store::Database> db = store::Engine::instance().database(QStringLiteral("kavio"));
    // The query uses the window's own connection, so the failed DELETE and INSERT show the engine
    // opened it for reading only.
    QSqlQuery q(db->sql());
    EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM \"donnees\"")));
    EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO \"ANTE\" (\"N°Dossier\") VALUES (7)")));
    // The store's tables refuse editing and inserting by throwing rather than failing silently.
    EXPECT_THROW(w->Table1->edit(), store::EngineError);
    EXPECT_THROW(w->Table2->insert(), store::EngineError);
    w->Button1->click();
    EXPECT_EQ(title(), QStringLiteral("Répartition en fonction de l'âge sur 1 dossiers"));
    // The count is read through the practice's side connection, outside the window's read-only
    // engine.
    EXPECT_EQ(practice->execSql(QStringLiteral("kavio"), QStringLiteral("SELECT COUNT(*) FROM \"donnees\"")).toInt(), 1);
}

TEST_P(StatisticsWindowSQLite, AMissingTableStopsTheProgramWithTheEnginesError)
{
    practice->execSql(QStringLiteral("kavio"), QStringLiteral("DROP TABLE \"ANTE\""));
    // The engine is reset so that the window's constructor opens the tables afresh and meets the
    // missing one.
    store::Engine::instance().reset();
    // The terminate handler installed by the fixture throws ProgramEnded, so the window's
    // constructor ends by throwing instead of ending the process.
    EXPECT_THROW(TForm1(), platform::ProgramEnded);
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains(QStringLiteral("ANTE"))) << dialogs.errors().first().toStdString();
}

TEST_P(StatisticsWindowSQLite, PrintShowsThePrintDialogAndPrintsTheChartOnlyWhenConfirmed)
{
    addPatients({1950, 2020});
    open();
    w->Button1->click();
    // Recording keeps print jobs in memory so their items can be inspected.
    platform::Printer::setRecording(true);
    // Only the first print dialog is cancelled; the second trigger below is not given a cancel.
    dialogs.answer(platform::mrCancel);
    w->Imprimer1->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first().kind, QStringLiteral("printDialog"));
    EXPECT_TRUE(platform::Printer::recordedJobs().isEmpty());

    w->Imprimer1->trigger(); // accepted
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 1);
    // The whole chart is printed as one image item.
    const QList<platform::CanvasItem> items = platform::Printer::recordedJobs().first().items;
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().kind, platform::CanvasItem::Image);
    // Within the page's margins, with the chart's proportions on screen.
    const platform::Printer &printer = platform::printer();
    const QRect page(0, 0, printer.pageWidth(), printer.pageHeight());
    const QRect drawn = items.first().rect;
    // The image lies inside the page, takes more than half its width, and keeps the on-screen
    // chart's width-to-height ratio within 0.01.
    EXPECT_TRUE(page.contains(drawn));
    EXPECT_GT(drawn.width(), page.width() / 2);
    EXPECT_NEAR(double(drawn.width()) / drawn.height(), double(w->Chart1->width()) / w->Chart1->height(), 0.01);
    platform::Printer::setRecording(false);
}

// The system's print dialog, cancelled by the user: nothing is printed.
TEST_P(StatisticsWindowSQLite, TheRealPrintDialogCancelledPrintsNothing)
{
    open();
    platform::Printer::setRecording(true);
    // Without scripted dialogs the system's print dialog really opens.
    platform::Dialogs::install(nullptr);
    bool seen = false;
    QTimer poll;
    // Every 20 ms, a modal window found is checked for the print dialog's title and closed with
    // Escape.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            seen = modal->windowTitle() == QStringLiteral("Imprimer");
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    poll.start(20);
    // The trigger blocks inside the dialog's own event loop, where the polling timer keeps firing.
    w->Imprimer1->trigger();
    poll.stop();
    // The scripted dialogs are put back before the fixture is destroyed.
    platform::Dialogs::install(&dialogs);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(platform::Printer::recordedJobs().isEmpty());
    platform::Printer::setRecording(false);
}

// StatisticsWindow runs on every engine and StatisticsWindowSQLite on SQLite alone; both name
// their instances through engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, StatisticsWindow, testing_kavio::allEngines(), testing_kavio::engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, StatisticsWindowSQLite, ::testing::Values(DbEngine::SQLite),
                         testing_kavio::engineParamName);
