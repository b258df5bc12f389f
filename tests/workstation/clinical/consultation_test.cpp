// The consultation window in the program's real windows on a real practice: what each command
// appends, the acuity summary, the text search, the archive, the openers and the hand-over of the
// current patient, quitting with typed text, and the start-up rules of its tables.
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/printing/printer.h"
#include "platform/system/sound.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/refraction/acuite.h"
#include "workstation/common/acuitearch.h"
#include "workstation/clinical/atcds.h"
#include "workstation/common/listeditor.h"
#include "workstation/clinical/consultation.h"
#include "workstation/clinical/cornee.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/messaging/messageeditor.h"
#include "workstation/main/practice_startup.h"
#include "workstation/prescription/presc.h"
#include "workstation/main/startup.h"
#include "workstation/common/statusbar.h"
#include "workstation/refraction/verres.h"
#include "workstation/common/wordlists.h"

using platform::mrNo;
using platform::mrYes;
using store::Table;

namespace {

// Every row lookup in this file goes through this field: stored() locates a patient's row by it,
// and addRow() sets it only when given a file number.
const QString kNo = QStringLiteral("N°Dossier");
// Each expected consultation text in these tests starts with this prefix, and each appended
// command line follows it with its own "\r\n".
const QString kDate = QStringLiteral("\r\n06/03/2026\r\n\r\n"); // what "Oui" to the date question writes

// Every test gets fresh temporary program and key folders, a desktop that records launches and
// sounds, and scripted dialog answers. The workstation itself is built only by open() or by the
// test.
class Consultation : public ::testing::Test {
protected:
    // Members are constructed in declaration order, so m_practice, the two folders and the desktop
    // all exist before this body runs.
    void SetUp() override
    {
        // Launches and sounds are recorded so that the tests can read
        // platform::Launcher::records() and platform::soundRecords() instead of starting programs
        // or playing sounds.
        m_desktop.practiceDay(m_program.path(), m_keys.path())
            .recordLaunches()
            .recordSounds();
        // Practice settings are global, and a test may change them, for example the drawing
        // program set in DrawingsAndHelpGoToTheDesktop. Resetting them here and in TearDown keeps
        // a change from reaching the next test.
        kavio::practice() = kavio::Practice();
        // File 1 is inserted before file 5, so the main window starts on MARTIN Paul, and PageDown
        // or its next-file button moves to PETIT Luc. Later tests rely on that order.
        addPatient("MARTIN", "Paul", 1, 1950, "12");
        addPatient("PETIT", "Luc", 5, 2001, "3");
        // The words are inserted out of order and one starts in lower case. The list is expected
        // to show atrophie, Blépharite, Cornée claire, which is an order that ignores letter case;
        // a plain code-point sort would put "atrophie" last.
        for (const char *word : {"Cornée claire", "atrophie", "Blépharite"})
            addRow("LAF.DB", "Laf", word);
        // Each list gets exactly one row, so row 0 is always a known word. Timabak is the drug
        // that the prescription's drug line picks later.
        addRow("MOTIF.DB", "Motif", "Contrôle");
        addRow("FO.DB", "Fo", "Papille normale");
        addRow("BETA.DB", "Marque", "Timabak");
    }
    void TearDown() override
    {
        // The workstation and its windows go first and the global practice is reset after, the
        // reverse of SetUp.
        m_ws.reset();
        kavio::practice() = kavio::Practice();
    }

    // Born on that day of April.
    static void addPatient(const char *nom, const char *prenom, double number, double year, const char *day)
    {
        // The month is always 4 and the day comes from the caller, so the birth date reads
        // day/04/year. PETIT Luc, with day "3" and year 2001, comes back as "03/04/01" in the
        // prescription test.
        testing_kavio::addPatient(QString::fromUtf8(nom), QString::fromUtf8(prenom), number, year,
                                  {{QStringLiteral("Jour"), QString::fromUtf8(day)}, {QStringLiteral("Mois"), QStringLiteral("4")}});
    }
    // A negative number leaves N°Dossier unset. Word-list rows pass none, and patient rows pass
    // their file number.
    static void addRow(const char *table, const char *field, const char *value, double number = -1)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        t.insert();
        // This is skipped for word-list rows, which belong to no patient.
        if (number >= 0)
            t.setAsFloat(kNo, number);
        t.setAsString(QString::fromUtf8(field), QString::fromUtf8(value));
        t.post();
    }
    static QString stored(const char *table, double number, const char *field)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        return t.locate(kNo, number) ? t.asString(QString::fromUtf8(field)) : QStringLiteral("<none>");
    }
    // With no argument it reads patient 1, MARTIN Paul, who is the patient open() opens the window
    // on.
    static QString consultation(double number = 1) { return stored("CONSULT.DB", number, "Consultation"); }

    // The program's windows, the consultation opened on MARTIN Paul from the main window, the date
    // question answered.
    Tconsultation *open(int answer = mrYes)
    {
        // Any earlier workstation in m_ws is destroyed by this assignment, so k and c always point
        // into the current one.
        m_ws = std::make_unique<kavio::Workstation>();
        m_ws->create();
        k = m_ws->mainWindow();
        k->show();
        activate(k);
        c = kavio::forms().consultation;
        // The answer has to be queued before the click, because the question is asked during the
        // click itself.
        m_dialogs.answer(answer);
        k->BitBtn7Click();
        EXPECT_TRUE(QTest::qWaitForWindowActive(c));
        // Focus changes and deferred work posted while the window came up are drained before the
        // test starts.
        settle();
        return c;
    }
    static void activate(QWidget *w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static void settle()
    {
        // Three rounds are run so that events posted while earlier events were handled also get
        // processed.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // This returns null for an unknown name. The tests click through it directly, so a wrong name
    // crashes the test rather than failing it.
    QToolButton *button(const char *name) const { return c->findChild<QToolButton *>(QString::fromUtf8(name)); }
    // Matching is on the exact caption, including the '&' mnemonic. A miss records a failure but
    // still returns null.
    QAction *menuItem(QMenu *menu, const QString &caption) const
    {
        for (QAction *a : menu->actions())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    // Only one level below the menu bar is searched, and the first submenu holding the caption
    // wins.
    QAction *mainItem(const QString &caption) const
    {
        for (QAction *top : c->menuBar()->actions())
            if (top->menu())
                for (QAction *a : top->menu()->actions())
                    if (a->text() == caption)
                        return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    // The single click selects the row and gives the list focus before the double click arrives,
    // so the double click acts on the intended row.
    static void doubleClickRow(QListWidget *list, int row)
    {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // An absent text gives -1, and list->item(-1) then yields null in doubleClickRow.
    static int row(QListWidget *list, const char *text)
    {
        const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        return found.isEmpty() ? -1 : list->row(found.first());
    }

    // The practice database every Table("kavio", ...) call works on during the test.
    testing_kavio::Practice m_practice;
    QTemporaryDir m_program;
    QTemporaryDir m_keys;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs m_dialogs;
    // k and c are borrowed from this object and dangle once it is reset.
    std::unique_ptr<kavio::Workstation> m_ws;
    TKavio *k = nullptr;
    Tconsultation *c = nullptr;
};

TEST_F(Consultation, EachCommandAppendsItsLine)
{
    open();
    // With mrYes the memo holds only the date prefix before any command runs.
    ASSERT_EQ(consultation(), kDate);
    // Each case runs one command. The loop checks the whole stored field after each one, so a
    // command that wrote twice, or wrote over an earlier line, would fail.
    struct Case {
        const char *what;
        std::function<void()> run;
        const char *line;
    } cases[] = {
        {"Rien à signaler", [&] { button("IEButton1")->click(); }, "Laf:RAS\rToc:Nle\rFo:RAS"},
        {"&Idem", [&] { mainItem(QStringLiteral("&Idem"))->trigger(); }, "examen idem"},
        {"couleurs normales", [&] { button("couleurnl")->click(); }, "Vision des Couleurs:Nle"},
        {"couleurs anormales", [&] { button("couleuranl")->click(); }, "Vision des Couleurs:Anormale"},
        {"à revoir", [&] { doubleClickRow(c->arevoir, row(c->arevoir, "1 an 1/2")); }, "A revoir dans:1 an 1/2"},
        {"Toc droit", [&] { doubleClickRow(c->Tocdt, row(c->Tocdt, "16")); }, "Toc Dte:16"},
        {"Toc gauche", [&] { doubleClickRow(c->Tocgche, row(c->Tocgche, "18")); }, "Toc Gche:18"},
        {"motif par Espace",
         [&] {
             // Space acts on the focused list's current row, so the list needs both focus and a
             // current row.
             c->motif->setFocus();
             c->motif->setCurrentRow(0);
             QTest::keyClick(c->motif, Qt::Key_Space);
         },
         "Contrôle"},
        {"laf par le menu",
         [&] {
             c->laf->setCurrentRow(row(c->laf, "Blépharite"));
             mainItem(QStringLiteral("&Laf"))->trigger();
         },
         "Blépharite"},
        {"fo par son cadre",
         [&] {
             c->fo->setCurrentRow(0);
             // The click at (3,3) lands on the frame around the list, not on the list, and appends
             // the list's current row.
             QTest::mouseClick(c->fo->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
         },
         "Papille normale"},
    };
    // After the first case, for example, the expected text is kDate +
    // "Laf:RAS\rToc:Nle\rFo:RAS\r\n". The bare \r inside the line is stored as typed, with only
    // the final \r\n added.
    QString expected = kDate;
    // This loop variable k hides the fixture's main-window pointer k within the loop.
    for (const Case &k : cases) {
        k.run();
        expected += QString::fromUtf8(k.line) + QStringLiteral("\r\n");
        EXPECT_EQ(consultation(), expected) << k.what;
    }
    // Only the "à revoir" list is checked here, after its double click.
    EXPECT_TRUE(c->arevoir->selectedItems().isEmpty()) << "the choice is cleared after the append";
    // After every command the keyboard is expected back in the memo, so typing can go on.
    EXPECT_EQ(QApplication::focusWidget(), c->consul);

    // The word lists show their rows in alphabetical order.
    QStringList laf;
    for (int i = 0; i < c->laf->count(); ++i)
        laf << c->laf->item(i)->text();
    EXPECT_EQ(laf, (QStringList{"atrophie", "Blépharite", "Cornée claire"}));

    // "&Toc" appends both eyes; without a choice nothing is appended, but the click sounds.
    c->Tocdt->setCurrentRow(0);
    c->Tocgche->setCurrentRow(1);
    // Clicking the group box that holds both Toc lists appends one line for each eye in a single
    // step.
    QTest::mouseClick(c->GroupBox8, Qt::LeftButton, {}, QPoint(3, 3));
    expected += QStringLiteral("Toc Dte:10\r\nToc Gche:12\r\n");
    EXPECT_EQ(consultation(), expected);
    // An empty clic.wav is written into the program folder so the click sound has a file to play.
    QFile wav(m_program.path() + QStringLiteral("/clic.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    // The record is cleared so that only the sound made by the command below is counted.
    platform::soundRecords().clear();
    c->motif->clearSelection();
    // With no motif selected nothing is appended, yet exactly one sound is recorded.
    c->motifDblClick();
    EXPECT_EQ(consultation(), expected);
    EXPECT_EQ(platform::soundRecords().size(), 1);
}

TEST_F(Consultation, TheAcuitySummaryReadsThePatientsAcuityRow)
{
    open();
    // Patient 1 has no acuity row yet, so the command must neither append a line nor create a row.
    c->SpeedButton3Click();
    EXPECT_EQ(consultation(), kDate) << "no acuity row: nothing appended";
    EXPECT_EQ(stored("ACUITE.DB", 1, "Av1odt"), QStringLiteral("<none>")) << "and none created";

    // With only Av1odt filled in, one line is appended; empty fields give no lines.
    addRow("ACUITE.DB", "Av1odt", "10/10", 1);
    c->SpeedButton3Click();
    EXPECT_EQ(consultation(), kDate + QStringLiteral("AV Odt:10/10 corr.\r\n"));

    // edit() works on the current row, and that is patient 1's only acuity row.
    Table a(QStringLiteral("kavio"), QStringLiteral("ACUITE.DB"));
    a.open();
    a.edit();
    for (const auto &[f, v] : {std::pair{"Av2odt", "8/10"}, {"Av3odt", "9/10"}, {"Av1ogche", "7/10"},
                               {"Av2ogche", "5/10"}, {"Av3ogche", "6/10"}})
        a.setAsString(QString::fromUtf8(f), QString::fromUtf8(v));
    a.post();
    // The menu command gives the same summary as SpeedButton3. The summary is rebuilt from the
    // whole row each time, so the "10/10 corr." line appears a second time. Field suffix 1 gives
    // "corr.", suffix 2 gives "sc" and suffix 3 gives "l*", first for the right eye and then for
    // the left.
    menuItem(c->PopupMenu1, QStringLiteral("AV"))->trigger();
    EXPECT_EQ(consultation(), kDate + QStringLiteral("AV Odt:10/10 corr.\r\nAV Odt:10/10 corr.\r\nAV Odt:8/10 sc\r\n"
                                                     "AV Odt:9/10 l*\r\nAV Ogche:7/10 corr.\r\nAV Ogche:5/10 sc\r\n"
                                                     "AV Ogche:6/10 l*\r\n"));
    // Closing the window must not add an acuity row, so the count stays at 1.
    c->close();
    Table acuite(QStringLiteral("kavio"), QStringLiteral("ACUITE.DB"));
    acuite.open();
    EXPECT_EQ(acuite.recordCount(), 1);
}

TEST_F(Consultation, TheTextSearchFollowsItsLineRules)
{
    open(mrNo);
    Table t(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    t.open();
    t.edit();
    // Bare \r also splits lines in the memo. The text becomes blocks 0 "Cataracte", 1 "Laf:RAS", 2
    // "Toc:Nle", 3 "suivi cataracte" and 4 "Cataracte OD", and the block numbers expected below
    // count that way.
    t.setAsString(QStringLiteral("Consultation"), QStringLiteral("Cataracte\r\nLaf:RAS\rToc:Nle\r\nsuivi cataracte\r\nCataracte OD"));
    t.post();
    // The memo only shows the new field value after the table is refreshed.
    c->Table2->refresh();
    QTest::keyClick(c, Qt::Key_F3);
    ASSERT_TRUE(c->FindDialog1->isVisible());
    // The lambda returns the block number of the found text, or -1 when the memo cursor holds no
    // selection.
    auto find = [&](const char *text) {
        c->FindText->setText(QString::fromUtf8(text));
        c->FindDialog1Find();
        const QTextCursor cursor = c->consul->textCursor();
        return cursor.hasSelection() ? cursor.block().blockNumber() : -1;
    };
    EXPECT_EQ(find("ras"), -1) << "letter case counts";
    // This command restarts the search. The match in block 0 is passed over, so the first hit is
    // block 4.
    c->IEButton8Click();
    EXPECT_EQ(find("Cataracte"), 4) << "the first line is not searched after the command";
    EXPECT_EQ(c->consul->textCursor().selectedText(), QStringLiteral("Cataracte OD"));
    c->IEButton8Click();
    EXPECT_EQ(find("cataracte"), 3);
    // "RAS" lies only in block 1, which is before the current match. The search looks forward
    // only, so nothing is found and block 3 stays selected.
    EXPECT_EQ(find("RAS"), 3) << "nothing further: the selection stays";
    c->IEButton8Click();
    EXPECT_EQ(find("RAS"), 1);
}

TEST_F(Consultation, ArchiveAppendAndViewer)
{
    open();
    // The answer No to the archive question is expected to leave both the consultation field and
    // the archive table untouched.
    m_dialogs.answer(mrNo);
    button("IEButton5")->click();
    EXPECT_EQ(testing_kavio::lastRecorded(m_dialogs.shown).text, QStringLiteral("Voulez-vous ajouter le champ consultation aux archives?"));
    EXPECT_EQ(consultation(), kDate);
    EXPECT_EQ(stored("CONSARCH.DB", 1, "Archive"), QStringLiteral("<none>"));

    m_dialogs.answer(mrYes);
    // The menu's "Aj&out" is the same command as the IEButton5 button. With Yes, the memo moves
    // into the archive under the patient's name and the consultation field is emptied.
    mainItem(QStringLiteral("Aj&out"))->trigger();
    EXPECT_EQ(stored("CONSARCH.DB", 1, "Archive"), QStringLiteral("\r\n06/03/2026\r\n\r\n"));
    EXPECT_EQ(stored("CONSARCH.DB", 1, "NomPrénom"), QStringLiteral("MARTIN Paul"));
    EXPECT_EQ(consultation(), QString());
    EXPECT_EQ(c->consul->toPlainText(), QString());

    QString shown;
    // The viewer is shown modally, so the button click only returns after the viewer closes. The
    // zero-delay timer reads the viewer's text and closes it from inside that modal loop.
    QTimer::singleShot(0, [&] {
        shown = kavio::forms().acuitearch->acuarch->toPlainText();
        kavio::forms().acuitearch->close();
    });
    button("IEButton4")->click();
    // The viewer shows the archived text with each "\r\n" turned into "\n".
    EXPECT_EQ(shown, QStringLiteral("\n06/03/2026\n\n"));
    EXPECT_EQ(kavio::forms().acuitearch->windowTitle(), QStringLiteral("Archive Consultation"));
}

// The archive viewer closes by its picture button (or its close box), never by Return: the
// keyboard never rests on "Fermer", wherever Tab takes it.
TEST_F(Consultation, ReturnInTheArchiveViewerLeavesItOpen)
{
    open();
    // The answerer below asserts that the only modal window to appear is this viewer.
    Tacuitearch *viewer = kavio::forms().acuitearch;
    int returns = 0, stillOpen = 0;
    QStringList focused;
    // The callback runs while the viewer is modal. Each of up to four rounds presses Return on
    // whatever has focus, notes whether the viewer is still visible, and then tabs on. The picture
    // button finally closes it.
    testing_kavio::ModalAnswerer answerer([&](QWidget *dialog) {
        ASSERT_EQ(dialog, viewer);
        for (int i = 0; i < 4; ++i) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            focused << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Return);
            QCoreApplication::processEvents();
            ++returns;
            // The bool adds 1 for each round the viewer survived, so stillOpen equal to returns
            // means Return never closed it.
            stillOpen += viewer->isVisible();
            if (!viewer->isVisible())
                return;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::mouseClick(viewer->IEButton1, Qt::LeftButton);
    });
    QTest::mouseClick(button("IEButton4"), Qt::LeftButton);
    EXPECT_EQ(returns, 4);
    EXPECT_EQ(stillOpen, returns);
    // The joined names show where the focus was in each round if this fails.
    EXPECT_FALSE(focused.contains(QStringLiteral("IEButton1"))) << focused.join(u',').toStdString();
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(Consultation, OpenersHandTheirWindowsThePatient)
{
    open();
    menuItem(c->PopupMenu1, QStringLiteral("&Acuité Visuelle"))->trigger();
    Tacuite *a = kavio::forms().acuite;
    EXPECT_TRUE(a->isVisible());
    // The acuity window gets the file number as text and the name as "surname first name".
    EXPECT_EQ(a->patientContext, (kavio::PatientContext{"1", "MARTIN Paul"}));
    // 76 follows from the 1950 birth year and the practice day's date. The same value appears in
    // the window's second status panel.
    EXPECT_EQ(a->age, QStringLiteral("76"));
    EXPECT_EQ(a->statusPanels[1], QStringLiteral("Age: 76"));

    // The history window takes the name of the consultation row.
    Table t(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    t.open();
    t.edit();
    // The history opener takes the name from the consultation row's own name field, not from the
    // patient table, so changing that field shows up in the history window.
    t.setAsString(QStringLiteral("Nomprénom"), QStringLiteral("MARTIN Paul (ancien)"));
    t.post();
    c->Table2->refresh();
    menuItem(c->PopupMenu1, QStringLiteral("A&ntécédents"))->trigger();
    EXPECT_EQ(kavio::forms().atcds->patientContext, (kavio::PatientContext{"1", "MARTIN Paul (ancien)"}));
    EXPECT_EQ(kavio::forms().atcds->statusPanels[0], QStringLiteral("Nom: MARTIN Paul (ancien)"));

    // After a move in the main window the prescription opener hands the new patient's identity.
    activate(k);
    k->SpeedButton4Click(); // next file: PETIT Luc
    // The open consultation follows the main window's move, updating its patient context and both
    // status panels. PETIT Luc, born in 2001, is 25.
    EXPECT_EQ(c->patientContext, (kavio::PatientContext{"5", "PETIT Luc"}));
    EXPECT_EQ(c->StatusBar1->panelText(0), QStringLiteral("Nom: PETIT Luc"));
    EXPECT_EQ(c->StatusBar1->panelText(1), QStringLiteral("Age: 25"));
    // Activating the consultation on PETIT Luc asks the date question again; No keeps his memo
    // unchanged.
    m_dialogs.answer(mrNo);
    activate(c);
    settle();
    menuItem(c->PopupMenu1, QStringLiteral("&Prescription"))->trigger();
    EXPECT_EQ(kavio::forms().presc->patientContext.fileNumber, QStringLiteral("5"));
    EXPECT_EQ(kavio::forms().frmMessageEditor->identity.surname, QStringLiteral("PETIT"));
    // The prescription opener also fills the message editor's identity, with the birth date
    // written as day/month/two-digit year.
    EXPECT_EQ(kavio::forms().frmMessageEditor->identity.birthDate, QStringLiteral("03/04/01"));
}

TEST_F(Consultation, BackFromAWindowItOpenedTypingGoesOnInTheMemo)
{
    open();
    // The click puts the keyboard in the memo, which each round below must give back.
    QTest::mouseClick(c->consul->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(QApplication::focusWidget(), c->consul);
    // Each entry holds a popup caption, the object name of the window it opens, and the name of
    // that window's own quit button.
    const struct {
        QString command;
        const char *window;
        const char *quit;
    } openers[] = {
        {QStringLiteral("&Acuité Visuelle"), "acuite", "IEButton5"},
        {QStringLiteral("&Verres"), "Verres", "ColorButton4"},
        {QStringLiteral("&Prescription"), "presc", "ColorButton4"},
    };
    for (const auto &o : openers) {
        SCOPED_TRACE(o.window);
        menuItem(c->PopupMenu1, o.command)->trigger();
        QWidget *w = nullptr;
        // The window is found among the top-level widgets by object name. If two have the same
        // name, the last one wins.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QString::fromUtf8(o.window))
                w = top;
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        settle();
        // Typed there, then closed with its own button.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        if (Tpresc *p = qobject_cast<Tpresc *>(w)) {
            // A drug line: the drug is noted in the consultation too.
            p->beta->setCurrentIndex(p->beta->findText(QStringLiteral("Timabak")));
            QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        }
        QToolButton *quit = w->findChild<QToolButton *>(QString::fromUtf8(o.quit));
        ASSERT_TRUE(quit);
        QTest::mouseClick(quit, Qt::LeftButton);
        // Waiting first for the window to hide, then for the consultation to become active, lets
        // focus settle before it is checked.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == static_cast<QWidget *>(c); }));
        settle();
        EXPECT_EQ(QApplication::focusWidget(), c->consul);
        // Counting before and after makes the check independent of any text earlier rounds left in
        // the memo.
        const qsizetype before = c->consul->toPlainText().count(QStringLiteral("Vu ce jour"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Vu ce jour"));
        EXPECT_EQ(c->consul->toPlainText().count(QStringLiteral("Vu ce jour")), before + 1);
        c->consul->setFocus(); // the next round starts from the memo whatever happened
    }
}

// The list editor as a person meets it from "&Listes": whatever had the keyboard when it last
// closed (OK pressed with the mouse), it opens with the keyboard in its grid, in a new row's cell
// when the list is empty, so that a word typed at once lands in the list and never in the
// patient's memo; its top stays put from one opening to the next.
TEST_F(Consultation, TheListEditorOpensWithTheKeyboardInItsGridAndStaysAtItsPlace)
{
    {
        // The scope ends this Table before open(), and the loop leaves LAF with no rows, so the
        // Laf editor opens on an empty list.
        Table laf(QStringLiteral("kavio"), QStringLiteral("LAF.DB"));
        laf.open();
        while (!laf.isEmpty())
            laf.deleteRecord();
    }
    open();
    const QString memoBefore = consultation();
    // Focus is looked up again for each character, so the keys follow the keyboard wherever the
    // editor moves it while typing.
    auto typeKeys = [](const QString &text) {
        for (const QChar ch : text)
            if (QWidget *focus = QApplication::focusWidget())
                testing_kavio::typeCharacter(focus, ch);
    };
    struct Opening {
        QPoint place;
        bool keyboardInGrid = false;
        bool inACell = false;
        int row = -1;
    };
    QList<Opening> openings;
    // This runs once for each list editor. It records where the editor opened and where the
    // keyboard was, then acts on it by its title.
    testing_kavio::ModalAnswerer answerer([&](QWidget *dialog) {
        auto *e = qobject_cast<Tbetablocants *>(dialog);
        ASSERT_TRUE(e) << dialog->windowTitle().toStdString();
        Opening o;
        o.place = e->pos();
        QWidget *focus = QApplication::focusWidget();
        // A grid cell's editor is a child of the grid, so focus in either one counts as keyboard
        // in the grid, and only the child counts as in a cell.
        o.keyboardInGrid = focus && (focus == e->DBGrid1 || e->DBGrid1->isAncestorOf(focus));
        o.inACell = o.keyboardInGrid && focus != e->DBGrid1;
        o.row = e->DBGrid1->currentIndex().row();
        openings << o;
        if (e->windowTitle() == QStringLiteral("Motif")) {
            // In the Motif editor a row is inserted, the word is typed and posted, and OK is
            // pressed, so "Kératite" must then appear in the consultation's motif list.
            QTest::mouseClick(e->insertButton, Qt::LeftButton);
            typeKeys(QStringLiteral("Kératite"));
            QTest::mouseClick(e->postButton, Qt::LeftButton);
            QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
        } else if (e->windowTitle() == QStringLiteral("Laf")) {
            // No insert is pressed here. The word lands in the list only if the empty list opened
            // in its new row's cell. OK is clicked only if the typing left the editor open.
            typeKeys(QStringLiteral("Cornée claire"));
            if (e->isVisible())
                QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
        } else {
            QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
        }
    });
    auto backInTheConsultation = [&] {
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == static_cast<QWidget *>(c); });
    };
    // The "&Listes" menu is found by its top-level caption. The assertion below stops the test if
    // it is missing.
    QMenu *lists = nullptr;
    for (QAction *top : c->menuBar()->actions())
        if (top->text() == QStringLiteral("&Listes"))
            lists = top->menu();
    ASSERT_NE(lists, nullptr);
    // The order Motif, Laf, Fo fixes the indexes below: openings[1] is the emptied Laf list and
    // openings[2] is Fo, which has one row.
    for (const char *list : {"&Motif", "&Laf", "&Fo"}) {
        SCOPED_TRACE(list);
        menuItem(lists, QString::fromUtf8(list))->trigger();
        ASSERT_TRUE(backInTheConsultation());
        settle();
    }

    ASSERT_EQ(openings.size(), 3);
    for (const Opening &o : openings)
        EXPECT_TRUE(o.keyboardInGrid);
    EXPECT_TRUE(openings[1].inACell) << "the empty list opens in its new row's cell";
    EXPECT_EQ(openings[1].row, 0);
    EXPECT_FALSE(openings[2].inACell) << "a list with rows opens on its current row";
    EXPECT_EQ(openings[2].row, 0);
    // The editor is expected to open at the same height each time, and its third opening at a
    // fixed horizontal place.
    EXPECT_EQ(openings[1].place.y(), openings[0].place.y());
    EXPECT_EQ(openings[2].place.y(), openings[0].place.y());
    EXPECT_EQ(openings[2].place.x(), 237);

    Table laf(QStringLiteral("kavio"), QStringLiteral("LAF.DB"));
    laf.open();
    QStringList lafWords;
    // The isEmpty() check ends the loop on an empty table as well as at its end.
    for (laf.first(); !laf.eof() && !laf.isEmpty(); laf.next())
        lafWords << laf.asString(QStringLiteral("Laf"));
    EXPECT_EQ(lafWords, QStringList{QStringLiteral("Cornée claire")});
    EXPECT_GE(row(c->motif, "Kératite"), 0);
    // The memo's stored text is unchanged and the typed word never reached the memo.
    EXPECT_EQ(consultation(), memoBefore);
    EXPECT_FALSE(c->consul->toPlainText().contains(QStringLiteral("claire")));
    // Any error box shown along the way is listed in the failure message.
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'\n').toStdString();
}

TEST_F(Consultation, EditorsAndViewersStayAboveTheWindowThatOpenedThem)
{
    open();
    QStringList captions;
    QList<QWindow *> owners;
    // Each modal window's caption and transient parent are recorded, and Escape then closes it so
    // the next step can run.
    testing_kavio::ModalAnswerer answerer([&](QWidget *dialog) {
        captions << dialog->windowTitle();
        owners << dialog->windowHandle()->transientParent();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    mainItem(QStringLiteral("&Motif"))->trigger(); // the list editor
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == static_cast<QWidget *>(c); }));
    QTest::mouseClick(button("IEButton4"), Qt::LeftButton); // the archive viewer
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == static_cast<QWidget *>(c); }));
    menuItem(c->PopupMenu1, QStringLiteral("&Prescription"))->trigger();
    Tpresc *p = kavio::forms().presc;
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    settle();
    // This button opens the last-treatment window from the prescription. The window is expected to
    // be owned by the prescription, while the list editor and the archive viewer are owned by the
    // consultation.
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("SpeedButton6")), Qt::LeftButton);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Motif"), QStringLiteral("Archive Consultation"),
                                     QStringLiteral("Dernier Traitement")}));
    const QList<QWindow *> expected{c->windowHandle(), c->windowHandle(), p->windowHandle()};
    EXPECT_EQ(owners, expected);
}

TEST_F(Consultation, ThePrescriptionOpensOnTheMiddleOfTheMainWindow)
{
    open();
    menuItem(c->PopupMenu1, QStringLiteral("&Prescription"))->trigger();
    Tpresc *p = kavio::forms().presc;
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    settle();
    const QPoint off = p->frameGeometry().center() - k->frameGeometry().center();
    // Up to 2 pixels in total are allowed between the two centres, which allows for rounding when
    // halving sizes.
    EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
    // As the consultation is.
    EXPECT_LE((c->frameGeometry().center() - k->frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(Consultation, QuittingTheProgramKeepsTypedText)
{
    // With No to the date question the stored field starts empty, so the check below compares
    // against the typed text alone.
    open(mrNo);
    c->consul->setFocus();
    QTest::keyClicks(c->consul, QStringLiteral("Patient vu"));
    // Typing alone leaves the row unposted.
    EXPECT_EQ(consultation(), QString()) << "not stored yet";
    m_dialogs.answer(mrYes); // "Quitter Kavio 2012?"
    // The quit question answered Yes makes the program store the pending text before it ends.
    k->close();
    EXPECT_EQ(consultation(), QStringLiteral("Patient vu"));
}

TEST_F(Consultation, TypedTextIsStoredOnItsOwnPatientsRowAfterAMoveToAnother)
{
    // The workstation is built without open(), so no consultation is opened on MARTIN Paul and no
    // date question is asked.
    m_ws = std::make_unique<kavio::Workstation>();
    m_ws->create();
    k = m_ws->mainWindow();
    k->show();
    activate(k);
    // PageDown in the main window moves to the next file, and the assertion confirms it is PETIT
    // Luc.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    ASSERT_EQ(k->Table1->asString(kNo), QStringLiteral("5")) << "PETIT Luc";

    // Each window opened on PETIT Luc from the main window, a line typed and left there.
    struct Typed {
        const char *window;
        void (TKavio::*opener)();
        std::function<platform::DbMemo *()> memo;
        const char *table;
        const char *field;
    };
    // Each entry holds the main-window opener, a getter for the window's memo (looked up after
    // opening), and the table and field where the text must end up.
    const QList<Typed> windows{
        {"consultation", &TKavio::BitBtn7Click, [] { return kavio::forms().consultation->consul; }, "CONSULT.DB",
         "Consultation"},
        {"acuity", &TKavio::BitBtn8Click, [] { return kavio::forms().acuite->avodtgche; }, "ACUITE.DB", "Avodtgche"},
        {"glasses", &TKavio::BitBtn9Click, [] { return kavio::forms().Verres->atcd; }, "VERRES.DB",
         "Antécédents verres"},
        {"lenses", &TKavio::BitBtn11Click, [] { return kavio::forms().lentilles->presc; }, "LENTILLE.DB", "Lentilles"},
        {"history", &TKavio::Image7Click, [] { return kavio::forms().atcds->med(); }, "ANTE.DB",
         "Antécédents médicaux"},
    };
    for (const Typed &w : windows) {
        activate(k);
        (k->*w.opener)();
        // The memo's top-level window is the one the opener activated.
        QWidget *window = w.memo()->window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << w.window;
        settle();
        w.memo()->setFocus();
        // Typing at the end makes the text a suffix of the stored field, which the endsWith check
        // below relies on.
        w.memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.memo(), QStringLiteral("Vu %1").arg(QString::fromUtf8(w.window)));
    }

    // Back to MARTIN Paul; the consultation is closed by its "Quitter", the others by quitting.
    activate(k);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == k; }));
    // Moving back to MARTIN Paul while the windows are still open is the case under test. Each
    // window's typed text must stay on PETIT Luc's row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    ASSERT_EQ(k->Table1->asString(kNo), QStringLiteral("1"));
    // The consultation is closed with its own button, and the others stay open until the program
    // quits.
    kavio::forms().consultation->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_FALSE(kavio::forms().consultation->isVisible());
    m_dialogs.answer(mrYes); // "Quitter Kavio 2012?"
    k->close();

    for (const Typed &w : windows) {
        SCOPED_TRACE(w.window);
        const QString typed = QStringLiteral("Vu %1").arg(QString::fromUtf8(w.window));
        // Patient 5's row must end with the typed line, and patient 1's row must not contain it.
        EXPECT_TRUE(stored(w.table, 5, w.field).endsWith(typed)) << stored(w.table, 5, w.field).toStdString();
        EXPECT_FALSE(stored(w.table, 1, w.field).contains(typed));
    }
}

TEST_F(Consultation, LinesOtherWindowsNoteJoinTheTextTypedHere)
{
    // Prescription, glasses and lens data for patient 1, so those windows have something to choose
    // and print.
    addRow("GLAUC.DB", "Marque", "Xalatan");
    addRow("VERRES.DB", "Correctiondroite", "-2.50", 1);
    addRow("LENTILLE.DB", "Lentdroite", "Acuvue D:14", 1);
    addRow("CONSULT.DB", "Consultation", "06/03/2026\r\n", 1); // today's date: no question at each activation
    // Print jobs are recorded instead of printed, so their number can be checked.
    platform::Printer::setRecording(true);
    open(mrNo);
    // Each call activates the consultation and appends at the memo's end. It asserts the row is
    // still in edit state, so the lines other windows add have to merge with unposted typing.
    auto type = [this](const char *text) {
        activate(c);
        settle();
        c->consul->setFocus();
        c->consul->moveCursor(QTextCursor::End);
        QTest::keyClicks(c->consul, QString::fromUtf8(text));
        ASSERT_TRUE(c->Table2->isEditing()) << "typed, not stored yet";
    };
    // What the consultation shows and what is stored are the same text.
    auto shownAndStored = [this] {
        // storedText() of the memo is compared with the field read back from the table; they must
        // match.
        EXPECT_EQ(c->consul->storedText(), consultation());
        return consultation();
    };

    // A drug chosen and validated in the prescription opened from the consultation.
    type("Vu ce jour");
    menuItem(c->PopupMenu1, QStringLiteral("&Prescription"))->trigger();
    Tpresc *p = kavio::forms().presc;
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    settle();
    p->glauc->setFocus();
    // The combo is set one entry before Xalatan and then moved down, so the choice is made by the
    // keyboard.
    p->glauc->setCurrentIndex(p->glauc->findText(QStringLiteral("Xalatan")) - 1);
    QTest::keyClick(p->glauc, Qt::Key_Down);
    p->valider->click();
    // The typed line gets its own line end and the validated drug follows on the next line.
    EXPECT_EQ(shownAndStored(), QStringLiteral("06/03/2026\r\nVu ce jour\r\nXalatan\r\n"));
    activate(c);
    settle();
    EXPECT_EQ(shownAndStored(), QStringLiteral("06/03/2026\r\nVu ce jour\r\nXalatan\r\n")) << "back in the consultation";

    // The glasses print and the lens print note what they prescribed.
    type("Refraction");
    menuItem(c->PopupMenu1, QStringLiteral("&Verres"))->trigger();
    TVerres *v = kavio::forms().Verres;
    ASSERT_TRUE(QTest::qWaitForWindowActive(v));
    settle();
    // A composition is chosen before printing, so the glasses print has a prescription to note.
    QTest::mouseClick(v->CompositionButtons[int(kavio::glasses::Command::FarRight)], Qt::LeftButton);
    QTest::mouseClick(v->Imprimer, Qt::LeftButton);
    // Exactly one job is recorded, and the consultation gains the "=>Verres Prescrits" line after
    // the typed "Refraction".
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 1);
    EXPECT_EQ(shownAndStored(), QStringLiteral("06/03/2026\r\nVu ce jour\r\nXalatan\r\nRefraction\r\n=>Verres Prescrits\r\n"));

    type("Lentilles");
    menuItem(c->PopupMenu1, QStringLiteral("&Lentilles"))->trigger();
    Tlentilles *l = kavio::forms().lentilles;
    ASSERT_TRUE(QTest::qWaitForWindowActive(l));
    settle();
    QTest::mouseClick(l->Impression, Qt::LeftButton);
    // The lens print is the second job and adds "Lentilles Prescrites" after the typed
    // "Lentilles".
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 2);
    const QString all = QStringLiteral("06/03/2026\r\nVu ce jour\r\nXalatan\r\nRefraction\r\n=>Verres Prescrits\r\nLentilles\r\n"
                                       "Lentilles Prescrites\r\n");
    EXPECT_EQ(shownAndStored(), all);

    // Closing the consultation writes nothing over them.
    activate(c);
    settle();
    // Closing posts the memo, and the stored text must still hold every line other windows added.
    c->close();
    EXPECT_EQ(consultation(), all);
    platform::Printer::setRecording(false);
}

TEST_F(Consultation, DrawingsAndHelpGoToTheDesktop)
{
    // A drawing program is configured so that the two drawing buttons have something to launch.
    kavio::practice().copies.consultation.drawingProgram = QStringLiteral("/usr/bin/kolourpaint");
    open();
    button("IEButton9")->click();
    button("IEButton10")->click();
    QTest::keyClick(c, Qt::Key_F1);
    const QList<platform::LaunchRecord> &r = platform::Launcher::records();
    // The two drawing buttons and F1 are expected to launch in that order. The drawings open the
    // fundus and cornea bitmaps from the program folder, and F1 makes a help launch.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].arguments, QStringList{m_program.path() + QStringLiteral("/fo/fo.bmp")});
    EXPECT_EQ(r[1].arguments, QStringList{m_program.path() + QStringLiteral("/cornee/cornee.bmp")});
    EXPECT_EQ(r[2].kind, QStringLiteral("help"));
}

TEST_F(Consultation, PicturesOfferOnlyThisPatientsDrawingsAndShowTheChosenOne)
{
    open();
    // Both picture folders are made inside the temporary program folder, which is where the
    // buttons look.
    const QString fo = m_program.path() + QStringLiteral("/fo");
    const QString cornee = m_program.path() + QStringLiteral("/cornee");
    ASSERT_TRUE(QDir().mkpath(fo) && QDir().mkpath(cornee));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The files named 10, 11 and 100 share the leading "1" with patient 1's files, so they test
    // that the filter does not take another patient's file by its prefix.
    for (const char *name : {"1.bmp", "1-2.bmp", "10.bmp", "11.bmp", "100.bmp"})
        ASSERT_TRUE(picture.save(fo + u'/' + QString::fromUtf8(name), "BMP"));

    // Cancelled: nothing is shown.
    button("IEButton11")->click();
    ASSERT_EQ(m_dialogs.fileDialogs.size(), 1);
    const platform::FileDialogSpec spec = m_dialogs.fileDialogs[0];
    EXPECT_EQ(spec.folder, fo);
    // The dialog's file-name filter, split on spaces, is applied to the folder. It keeps only
    // 1-2.bmp and 1.bmp, in that order, because '-' sorts before '.'.
    EXPECT_EQ(QDir(fo).entryList(spec.fileName.split(u' '), QDir::Files, QDir::Name), (QStringList{"1-2.bmp", "1.bmp"}))
        << "files 10, 11 and 100 are other patients'";
    TCornee *viewer = kavio::forms().Cornee;
    EXPECT_FALSE(viewer->isVisible());

    // Chosen: the viewer shows it at its size, captioned for the fundus.
    m_dialogs.answerPath(fo + QStringLiteral("/1-2.bmp"));
    QString title;
    QSize size;
    // The viewer is modal. The timer, tied to the viewer, reads its caption and picture size from
    // inside its display and then closes it with its button.
    QTimer::singleShot(0, viewer, [&] {
        title = viewer->windowTitle();
        size = viewer->Image1->pixmap().size();
        viewer->BitBtn1->click();
    });
    button("IEButton11")->click();
    EXPECT_EQ(title, QStringLiteral("Fond d'oeil"));
    // The 4 by 3 bitmap comes back at 4 by 3, so the viewer does not scale it.
    EXPECT_EQ(size, QSize(4, 3));

    // A file that is not a picture: the error box, no viewer.
    QFile bad(cornee + QStringLiteral("/1.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A file with the right name but no image data has to give exactly one error box and no
    // viewer.
    bad.write("pas une image");
    bad.close();
    m_dialogs.answerPath(bad.fileName());
    button("IEButton6")->click();
    EXPECT_EQ(m_dialogs.errors().size(), 1);
    // The cornea button opens its file dialog in the cornea folder.
    EXPECT_EQ(m_dialogs.fileDialogs.last().folder, cornee);
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(Consultation, AnEmptyWordListShowsOneEmptyEntryWhoseSpaceAppendsAnEmptyLine)
{
    // The three word tables are emptied with SQL before the window is built.
    for (const char *table : {"LAF", "MOTIF", "FO"})
        m_practice.execSql(QStringLiteral("kavio"), QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
    open();
    for (QListWidget *list : {c->laf, c->motif, c->fo}) {
        // An empty table still gives its list one empty entry.
        ASSERT_EQ(list->count(), 1) << list->objectName().toStdString();
        EXPECT_EQ(list->item(0)->text(), QString()) << list->objectName().toStdString();
    }
    // The empty entry clicked, then Space.
    QTest::mouseClick(c->fo->viewport(), Qt::LeftButton, {}, c->fo->visualItemRect(c->fo->item(0)).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Space on that entry appends an empty line, so kDate is followed by a bare "\r\n".
    EXPECT_EQ(consultation(), kDate + QStringLiteral("\r\n"));
}

TEST(ConsultationStartup, TheWindowsTablesFollowTheTwoStartupRules)
{
    platform::ScriptedDialogs dialogs;
    // Ending the program is turned into a thrown ProgramEnded, so a fatal start-up error can be
    // caught by EXPECT_THROW.
    platform::setTerminateHandler([](int code) { throw platform::ProgramEnded{code}; });
    {
        testing_kavio::Practice practice;
        // Dropping LAF makes the word list fail to load. The error is shown, the window is still
        // created, and the later lists stay empty.
        practice.execSql(QStringLiteral("kavio"), QStringLiteral("DROP TABLE \"LAF\""));
        Tconsultation w;
        EXPECT_EQ(dialogs.errors().size(), 1) << "the word list's error, and start-up goes on";
        EXPECT_EQ(w.laf->count(), 0);
        EXPECT_EQ(w.fo->count(), 0) << "the rest of the creation handler is skipped";
    }
    {
        testing_kavio::Practice practice;
        Tconsultation w;
        // With an intact practice the "à revoir" and right Toc lists are expected to hold 11 and
        // 17 entries.
        EXPECT_EQ(w.arevoir->count(), 11);
        EXPECT_EQ(w.Tocdt->count(), 17);
    }
    {
        testing_kavio::Practice practice;
        // Without the CONSULT table, creating the window ends the program.
        practice.execSql(QStringLiteral("kavio"), QStringLiteral("DROP TABLE \"CONSULT\""));
        EXPECT_THROW(Tconsultation w, platform::ProgramEnded);
    }
    // The default terminate handler is put back so the throwing handler does not outlive this
    // test.
    platform::setTerminateHandler({});
}

} // namespace
