// Help in the program's real windows: F1 and the "?" menu of each window open its HTML page of the
// program folder's "aide", also where no WinHelp file lies beside it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/printing/printer.h"
#include "platform/sound.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/acuite.h"
#include "workstation/consultation.h"
#include "workstation/forms.h"
#include "workstation/kavio.h"
#include "workstation/lentilles.h"
#include "workstation/practice.h"
#include "workstation/presc.h"
#include "workstation/startup.h"
#include "workstation/verres.h"

namespace {

// SetUp points the program, Windows and settings folders into temporary directories and fixes the
// clock. It records launches, sounds and print jobs instead of performing them, resets the
// practice, adds one patient record, writes the help pages and shows the main window. TearDown
// destroys the workstation first, then undoes every setting.
class HelpCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setProgramFolder(m_program.path());
        platform::setWindowsFolder(m_program.path());
        platform::SettingsKey::setFolder(m_keys.path());
        // A fixed clock makes dates independent of when the test runs.
        platform::setClock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));
        // Help pages are recorded as launch records instead of being opened. launched() reads them
        // back.
        platform::Launcher::setRecording(true);
        platform::setSoundRecording(true);
        platform::Printer::setRecording(true);
        kavio::practice() = kavio::Practice();
        store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        t.open();
        t.insert();
        t.setValue(QStringLiteral("N°Dossier"), 1.0);
        t.setValue(QStringLiteral("Nom"), QStringLiteral("MARTIN"));
        t.setValue(QStringLiteral("Prénom"), QStringLiteral("Paul"));
        t.setValue(QStringLiteral("NomPrénom"), QStringLiteral("MARTIN Paul"));
        t.setValue(QStringLiteral("Année"), 1950.0);
        t.post();
        // Only the HTML pages, as the build ships them: no WinHelp file.
        QDir(m_program.path()).mkpath(QStringLiteral("aide"));
        // Only the files' presence at page_() paths matters. Their minimal HTML content is never
        // checked.
        for (const char *page : {"Saisie.htm", "Generalites.htm", "Consultation.htm", "Acuite.htm", "Verres.htm",
                                 "Lentilles.htm", "Presc.htm"}) {
            QFile f(page_(page));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"></head></html>");
        }
        m_ws = std::make_unique<kavio::Workstation>();
        m_ws->create();
        k = m_ws->mainWindow();
        k->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    }
    void TearDown() override
    {
        m_ws.reset();
        kavio::practice() = kavio::Practice();
        platform::setProgramFolder(QString());
        platform::setWindowsFolder(QString());
        platform::SettingsKey::setFolder(QString());
        platform::setClock(QDateTime());
        platform::Launcher::setRecording(false);
        platform::setSoundRecording(false);
        platform::Printer::setRecording(false);
    }

    // The absolute path inside the temporary program folder, in the same form the recorded launch
    // targets are compared against.
    QString page_(const char *name) const { return m_program.filePath(QStringLiteral("aide/") + QString::fromUtf8(name)); }

    // The item of a menu bar's menu; a bar item without a menu is its own item.
    static QAction *menuItem(QMainWindow *w, const QString &menu, const QString &item)
    {
        for (QAction *a : w->menuBar()->actions()) {
            if (a->text() != menu)
                continue;
            if (!a->menu())
                return a;
            for (QAction *i : a->menu()->actions())
                if (i->text() == item)
                    return i;
        }
        return nullptr;
    }
    static void pressF1(QWidget *window)
    {
        // F1 goes to the focused widget when it belongs to the window, otherwise to the window
        // itself, so it reaches the widget that would normally receive the key.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_F1);
    }
    // Each record is formatted as "kind target", for example "document" followed by the path of
    // aide/Saisie.htm.
    static QStringList launched()
    {
        QStringList out;
        for (const platform::LaunchRecord &r : platform::Launcher::records())
            out << r.kind + u' ' + r.target;
        return out;
    }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_program;
    QTemporaryDir m_keys;
    platform::ScriptedDialogs m_dialogs;
    std::unique_ptr<kavio::Workstation> m_ws;
    TKavio *k = nullptr;
};

} // namespace

TEST_F(HelpCommands, EveryWindowOpensItsPageWithF1AndTheQuestionMarkMenu)
{
    // The main window: F1 and "&Saisie des données" give the data-entry page, "&Généralités" the overview.
    platform::Launcher::records().clear();
    // In the main window, both F1 and the menu items record "document" launches, in the order
    // pressed: data-entry page, overview, data-entry page.
    pressF1(k);
    menuItem(k, QStringLiteral("&?"), QStringLiteral("&Généralités"))->trigger();
    menuItem(k, QStringLiteral("&?"), QStringLiteral("&Saisie des données"))->trigger();
    EXPECT_EQ(launched(), QStringList({QStringLiteral("document ") + page_("Saisie.htm"),
                                       QStringLiteral("document ") + page_("Generalites.htm"),
                                       QStringLiteral("document ") + page_("Saisie.htm")}));

    const kavio::Forms &f = kavio::forms();
    // Each case maps a lower-toolbar button to the window it opens and that window's help page.
    const struct {
        const char *caption;
        int button; // of the main window's lower toolbar
        QMainWindow *window;
        const char *page;
    } cases[] = {
        {"Lentilles", 6, static_cast<QMainWindow *>(f.lentilles), "Lentilles.htm"},
        {"Verres", 7, static_cast<QMainWindow *>(f.Verres), "Verres.htm"},
        {"Acuité", 8, static_cast<QMainWindow *>(f.acuite), "Acuite.htm"},
        {"Consultation", 9, static_cast<QMainWindow *>(f.consultation), "Consultation.htm"},
        {"Prescriptions", 10, static_cast<QMainWindow *>(f.presc), "Presc.htm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        // Checks the tooltip first, so that a shifted button index fails here rather than opening
        // the wrong window.
        ASSERT_EQ(k->lowerButtons[c.button]->toolTip(), QString::fromUtf8(c.caption));
        QTest::mouseClick(k->lowerButtons[c.button], Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
        platform::Launcher::records().clear();
        pressF1(c.window);
        QAction *question = menuItem(c.window, QStringLiteral("&?"), QStringLiteral("&?"));
        ASSERT_TRUE(question);
        question->trigger();
        // In child windows, F1 records a "help" launch and the "&?" item a "document" launch for
        // the same page.
        EXPECT_EQ(launched(), QStringList({QStringLiteral("help ") + page_(c.page),
                                           QStringLiteral("document ") + page_(c.page)}));
        // Closing the window and reactivating the main window lets the next button click and key
        // press reach the main window.
        c.window->close();
        k->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    }
}
