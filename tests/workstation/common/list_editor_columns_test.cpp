// The list editor opened on a drug list from the prescription window's "&Médicaments" shows every
// drug's name whole in its "Marque" column, the posology in the rest of the grid; on a word list
// its one column takes the whole grid.
#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "support/windowcontract.h"
#include "workstation/common/forms.h"
#include "workstation/common/listeditor.h"
#include "workstation/main/kavio.h"
#include "workstation/main/startup.h"
#include "workstation/prescription/presc.h"

using namespace testing_kavio;

namespace {

// Each call adds one row to BETA.DB with its name and posology. It must run before the workstation
// is created, so that the list editor's grid holds these rows when it opens.
void addDrug(const QString &name, const QString &posology)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("BETA.DB"));
    t.open();
    t.insert();
    t.setAsString(QStringLiteral("Marque"), name);
    t.setAsString(QStringLiteral("Posologie"), posology);
    t.post();
}

} // namespace

TEST(ListEditorColumns, ADrugsNameShowsWholeAndThePosologyHasTheRest)
{
    testing_kavio::Practice practice;
    QTemporaryDir program, keys;
    testing_kavio::TestDesktop desktop;
    // The program and settings folders are temporary directories, so the drugs and windows start
    // from an empty practice.
    desktop.practiceDay(program.path(), keys.path()).recordSounds();
    platform::ScriptedDialogs dialogs;
    // Routes every message box to the scripted dialogs instead of a blocking window. It is
    // uninstalled only after the workstation's scope has ended.
    platform::Dialogs::install(&dialogs);
    const QStringList names = {QStringLiteral("Géltim LP 1 mg/ml collyre en récipient unidose"),
                               QStringLiteral("Timoptol 0,50 % collyre en solution"), QStringLiteral("Betoptic")};
    // The three names differ in length and share one posology, so the name column's width has to
    // follow the longest name.
    for (const QString &name : names)
        addDrug(name, QStringLiteral("1 goutte matin et soir dans chaque oeil"));
    {
        // The workstation lives in this inner scope, so its windows are destroyed before the
        // dialogs are uninstalled.
        kavio::Workstation ws;
        ws.create();
        TKavio *main = ws.mainWindow();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        // The tenth lower button opens the prescription window, which must become active before
        // its menu can be driven.
        main->BitBtn10Click();
        Tpresc *presc = kavio::forms().presc;
        ASSERT_TRUE(QTest::qWaitForWindowActive(presc));

        int seen = 0;
        // The callback runs on the modal dialog that the menu choice opens. Closing it at the end
        // lets choose() return. A failed ASSERT here only leaves the callback, and the seen count
        // then shows it.
        ModalAnswerer person([&](QWidget *dialog) {
            auto *editor = qobject_cast<Tbetablocants *>(dialog);
            ASSERT_NE(editor, nullptr);
            ++seen;
            QTableView *grid = editor->DBGrid1;
            QAbstractItemModel *model = grid->model();
            // When grid lines are drawn, a column needs one extra pixel beyond its content's size
            // hint. For example, a hint of 180 requires a width of at least 181.
            const int gridLine = grid->showGrid() ? 1 : 0;
            ASSERT_EQ(model->columnCount(), 2);
            ASSERT_EQ(model->rowCount(), names.size());
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex name = model->index(row, 0);
                EXPECT_GE(grid->columnWidth(0), grid->sizeHintForIndex(name).width() + gridLine)
                    << "cut: " << model->data(name).toString().toStdString();
            }
            // The posology keeps the rest of the grid, and at least a third of it.
            EXPECT_GE(grid->columnWidth(1), grid->viewport()->width() / 3);
            // Together the two columns must fill the viewport, with one pixel allowed for
            // rounding.
            EXPECT_GE(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width() - 1);
            dialog->close();
        });
        choose(presc, {QStringLiteral("&Médicaments"), QStringLiteral("&BétaBlocants")});
        // Exactly one editor must have opened from the menu path.
        EXPECT_EQ(seen, 1);
        // Hides every window before the workstation is destroyed.
        for (QWidget *w : ws.windows())
            w->hide();
    }
    platform::Dialogs::install(nullptr);
}
