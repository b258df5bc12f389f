// The frame the clinical windows share, on a real practice: the patient's row found or created at
// each activation from another window, the date question, the commit on close, help, sound and
// launches; the memo's lines and the archive append in one transaction; the archive viewer.
#include <QApplication>
#include <QLayout>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <gtest/gtest.h>

#include "platform/system/clipboard.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/store/errors.h"
#include "platform/system/environment.h"
#include "platform/widgets/memolines.h"
#include "platform/system/sound.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/common/acuitearch.h"
#include "workstation/common/archives.h"
#include "workstation/common/clinicalframe.h"
#include "workstation/common/forms.h"
#include "workstation/common/statusbar.h"

using platform::mrNo;
using platform::mrYes;
using store::Table;
using testing_kavio::DbEngine;

namespace {

// The tests drive clinical windows against the kavio database held by each fixture's Practice.
// Frame also pins the desktop clock, records launches and sounds in the program folder, answers
// questions through ScriptedDialogs, and keeps a plain 'main' widget as the program's other
// window. Each window test calls setPatientContext and then activateFromOther. It then reads the
// result through static helpers that open their own Table, so they see only what reached the store
// and never the window's pending edit. FindOrCreate and ArchiveAppend repeat their cases for every
// storage engine that testing_kavio can run.
const QString kNo = QStringLiteral("N°Dossier");
// Today's date as the frame writes it for the clock that SetUp fixes; memo text expectations are
// built from it.
const QString kToday = QStringLiteral("06/03/2026");

// A clinical window on CONSULT.DB with its memo, and ACUITE.DB that it only reads.
class FrameWindow : public kavio::ClinicalFrame {
public:
    // Both tables are indexed on the file number and opened before the memo and the binding, so
    // the memo starts on an open table.
    FrameWindow() : ClinicalFrame(kavio::ClinicalKind::Consultation, QStringLiteral("frame"))
    {
        // Parented to the window, the tables are deleted with it.
        own = new Table(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"), this);
        read = new Table(QStringLiteral("kavio"), QStringLiteral("ACUITE.DB"), this);
        own->setIndexFieldNames(kNo);
        read->setIndexFieldNames(kNo);
        own->open();
        read->open();
        // The memo edits the Consultation field of CONSULT.DB; the frame's row handling decides
        // which row that is.
        memo = new platform::DbMemo(own, QStringLiteral("Consultation"), this);
        setCentralWidget(memo);
        command = new QPushButton(QStringLiteral("Idem"), this);
        // Registered as a patient command: without a patient context it is disabled, and
        // setPatientContext enables it (see AnEmptyContextBindsNoRow...).
        addPatientCommand(command);
        // ACUITE.DB is listed with the window's own table, yet the close tests check that it never
        // receives a row.
        bindFrame(own, memo, {read, own});
        resize(400, 300);
    }
    using ClinicalFrame::ensurePatientRow;
    Table *own;
    Table *read;
    platform::DbMemo *memo;
    QPushButton *command;
};

// Window tests share one practice, a temporary program folder, the desktop services and the
// scripted dialogs, all rebuilt for each test.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixed clock is what the date question compares memo lines against; recorded launches
        // and sounds feed Launcher::records() and soundRecords().
        m_desktop.programFolder(m_program.path())
            .clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)))
            .recordLaunches()
            .recordSounds();
        // The second top-level window whose activation precedes the clinical window's, so that
        // window counts as activated from elsewhere in the program.
        other.setWindowTitle(QStringLiteral("main"));
        other.resize(200, 100);
    }

    static int rows(const char *table)
    {
        // A fresh Table sees only rows that reached the store, not a window's unposted edit.
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        return t.recordCount();
    }
    // The stored memo of a patient; "<none>" without the row.
    static QString stored(const char *table, double number, const char *field)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        // Found by file number; a missing row gives the marker rather than an empty string, so 'no
        // row' and 'empty memo' stay apart.
        return t.locate(kNo, number) ? t.asString(QString::fromUtf8(field)) : QStringLiteral("<none>");
    }
    static void setStored(const char *table, double number, const char *field, const QString &value)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        // Inserts the row with its file number when missing, otherwise edits it, so setup can seed
        // any table in either case.
        if (t.locate(kNo, number))
            t.edit();
        else {
            t.insert();
            t.setValue(kNo, number);
        }
        t.setAsString(QString::fromUtf8(field), value);
        t.post();
    }

    void activate(QWidget *w)
    {
        w->show();
        w->activateWindow();
        // As an ASSERT inside a helper, a failure ends only this helper.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The window becomes active coming from another window of the program; its queued steps run.
    void activateFromOther(FrameWindow &w)
    {
        // Activating the other window first is what makes the clinical window's activation count
        // as coming from another window of the program.
        activate(&other);
        activate(&w);
        settle();
    }
    static void settle()
    {
        // Several passes, so that steps queued by the activation, and steps they queue in turn,
        // run before the test checks anything.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Each date question shows as a task dialog recorded by the scripted dialogs, so this counts
    // the questions asked.
    int questions() const { return int(m_dialogs.tasks.size()); }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_program;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs m_dialogs;
    // Owned by the fixture so it outlives each test's window.
    QWidget other;
};

TEST_F(Frame, TheDateQuestionComesOncePerActivationAndYesStoresTheRowWithThreeLines)
{
    FrameWindow w;
    w.setPatientContext({QStringLiteral("12"), QStringLiteral("MARTIN Paul")});
    // The answer is queued before activation because the question is asked during the activation's
    // queued steps.
    m_dialogs.answer(mrYes);
    activateFromOther(w);

    ASSERT_EQ(questions(), 1);
    // The question is a task dialog; these checks pin each of its texts, buttons and icons.
    const platform::TaskDialogSpec &q = m_dialogs.tasks[0];
    EXPECT_EQ(q.title, QStringLiteral("Kavio 2006"));
    EXPECT_EQ(q.instruction, QStringLiteral("Date du jour ?"));
    EXPECT_EQ(q.content, QStringLiteral("Cliquez sur 'Oui' pour ajouter la date en cours"));
    EXPECT_EQ(q.expandedText, QStringLiteral("Rajoute automatiquement la date du jour."));
    EXPECT_EQ(q.buttons, (QList<int>{mrYes, mrNo}));
    EXPECT_EQ(q.defaultButton, mrYes);
    EXPECT_EQ(q.mainIcon, platform::TaskIcon::Question);
    EXPECT_EQ(q.footerIcon, platform::TaskIcon::Shield);
    EXPECT_FALSE(q.footer.isEmpty());

    // Yes stores an empty line, the date, and an empty line, each ending with CRLF; the memo shows
    // the same text with LF line ends.
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), QStringLiteral("\r\n") + kToday + QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(stored("CONSULT.DB", 12, "Nomprénom"), QStringLiteral("MARTIN Paul"));
    EXPECT_EQ(w.memo->toPlainText(), QStringLiteral("\n") + kToday + QStringLiteral("\n\n"));
    // The first status bar panel shows the patient's name from the context.
    EXPECT_EQ(w.StatusBar1->panelText(0), QStringLiteral("Nom: MARTIN Paul"));
    // What the doctor types next goes below the date.
    QTest::keyClicks(w.memo, QStringLiteral("Vu"));
    // The cursor was left after the last line end, so typing lands on the new line below the date.
    EXPECT_EQ(w.memo->toPlainText(), QStringLiteral("\n") + kToday + QStringLiteral("\n\nVu"));

    // The date is there now: the next activation asks nothing.
    activateFromOther(w);
    // The stored memo now holds today's date as a whole line, so the second activation asks
    // nothing.
    EXPECT_EQ(questions(), 1);
    // The second activation found the existing row instead of adding one.
    EXPECT_EQ(rows("CONSULT.DB"), 1);
}

TEST_F(Frame, NoStoresTheNewRowAloneAndAsksAgainAtTheNextActivationOnly)
{
    FrameWindow w;
    w.setPatientContext({QStringLiteral("7"), QStringLiteral("PETIT Luc")});
    m_dialogs.answer(mrNo);
    activateFromOther(w);
    EXPECT_EQ(questions(), 1);
    // Answering No still creates the row at once, with the name and an empty memo.
    EXPECT_EQ(stored("CONSULT.DB", 7, "Consultation"), QString()) << "the row is stored at once, without a date";
    EXPECT_EQ(stored("CONSULT.DB", 7, "Nomprénom"), QStringLiteral("PETIT Luc"));

    // Coming back to the window from its own dialog, or from another program, asks nothing.
    QDialog own(&w);
    // A modal child of the window: returning from it is an activation from the window's own
    // dialog, which must not ask.
    own.setModal(true);
    activate(&own);
    own.close();
    activate(&w);
    settle();
    EXPECT_EQ(questions(), 1);

    // Only an activation coming from another window of the program asks again; the row still lacks
    // the date.
    m_dialogs.answer(mrNo);
    activateFromOther(w);
    EXPECT_EQ(questions(), 2);
}

TEST_F(Frame, TheRealQuestionAnsweredNoIsNotAskedAgainWhenItGivesTheActivationBack)
{
    // Uninstalling the scripted dialogs makes the frame show its real question dialog; the last
    // line installs them again.
    platform::Dialogs::install(nullptr);
    FrameWindow w;
    w.setPatientContext({QStringLiteral("7"), QStringLiteral("PETIT Luc")});
    int shown = 0;
    QTimer answerer;
    QPointer<QWidget> last;
    // Polls every 10 ms for a modal widget it has not handled yet; 'last' stops the same dialog
    // from being counted or answered twice.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == last)
            return;
        last = modal;
        ++shown;
        // Neither Escape nor the close box dismisses the question.
        QTest::keyClick(modal, Qt::Key_Escape);
        // Close is refused as Escape was; the check on visibility proves the dialog survived both.
        modal->close();
        EXPECT_TRUE(modal->isVisible());
        // The only way out is the No button, found by its text.
        for (QPushButton *b : modal->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("&Non"))
                b->click();
    });
    answerer.start(10);
    activate(&other);
    activate(&w);
    // Waits until the question has been answered and no modal widget remains.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 1 && !QApplication::activeModalWidget(); }));
    // The question gives the activation back to the window; nothing is asked again.
    if (!w.isActiveWindow())
        activate(&w);
    settle();
    // activating() stays true while the frame is still inside its activation step; waiting for it
    // to end lets a second question show if one were coming.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.activating(); }));
    settle();
    EXPECT_EQ(shown, 1);
    // No leaves the created row with an empty memo, as with the scripted dialogs.
    EXPECT_EQ(stored("CONSULT.DB", 7, "Consultation"), QString());
    platform::Dialogs::install(&m_dialogs);
}

TEST_F(Frame, OpenedAgainTheWindowShowsNoOtherPatientsTextOnTheWayToItsPatientsRow)
{
    // The table's first row is another patient's.
    const QString others = QStringLiteral("06/03/2026\r\nautre patient");
    const QString own = QStringLiteral("06/03/2026\r\nOdt 10/10");
    // Number 1 comes first in the table, so a window that passed through the table's first row
    // would briefly display this text.
    setStored("CONSULT.DB", 1, "Consultation", others);
    setStored("CONSULT.DB", 12, "Consultation", own);
    FrameWindow w;
    QStringList shown;
    // Records every text the memo displays, including intermediate ones, so a brief display of
    // another patient's memo would be caught.
    QObject::connect(w.memo, &QPlainTextEdit::textChanged, [&] { shown << w.memo->toPlainText(); });
    struct Opening {
        const char *number;
        QString text; // what the memo ends on
        bool asks;    // a new row has no date: the question comes, answered "No"
    };
    // Number 12 has a row whose memo starts with today's date, so it asks nothing; number 13 has
    // no row, so the activation creates it and asks.
    const Opening openings[] = {{"12", platform::DbMemo::displayOf(own), false}, {"13", QString(), true}};
    for (const Opening &o : openings) {
        // Closing closes the window's table, as the assertion below checks; each reopening starts
        // with the table closed.
        w.close(); // the table is closed; the next activation opens it
        ASSERT_FALSE(w.own->isActive());
        shown.clear();
        if (o.asks)
            m_dialogs.answer(mrNo);
        w.setPatientContext({QString::fromUtf8(o.number), QStringLiteral("MARTIN Paul")});
        activateFromOther(w);
        EXPECT_EQ(w.own->asString(kNo), QString::fromUtf8(o.number));
        EXPECT_EQ(w.memo->toPlainText(), o.text);
        // The memo's stored text matches the row the table stands on, so an edit would go to that
        // row.
        EXPECT_EQ(w.memo->storedText(), w.own->asString(QStringLiteral("Consultation")));
        // The memo never showed the first row's text, even transiently.
        EXPECT_FALSE(shown.join(u'|').contains(QStringLiteral("autre patient"))) << shown.join(u'|').toStdString();
    }
    // Only the activation for the new number 13 asked.
    EXPECT_EQ(questions(), 1);

    // Typed text goes to the patient's row, created by the activation.
    w.memo->setFocus();
    QTest::keyClicks(w.memo, QStringLiteral("Vu"));
    w.close();
    // The typed text reached row 13, which the activation created, and row 1 kept its text.
    EXPECT_EQ(stored("CONSULT.DB", 13, "Consultation"), QStringLiteral("Vu"));
    EXPECT_EQ(stored("CONSULT.DB", 1, "Consultation"), others);
}

// A window that grows just after it is shown races with the window manager placing it (seen:
// the consultation thrown to the screen's corner): shown with its patient, the window keeps the
// size it was shown with.
TEST_F(Frame, AWindowShownForTheFirstTimeKeepsTheSizeItWasShownWith)
{
    FrameWindow w;
    // Sized by its contents, as the clinical windows are.
    w.memo->setFixedSize(400, 250);
    w.layout()->setSizeConstraint(QLayout::SetFixedSize);
    QSize shownWith;
    // Captures the window's size at the moment it is shown, before any later resize.
    struct ShowSize : QObject {
        QSize *size = nullptr;
        bool eventFilter(QObject *o, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                *size = static_cast<QWidget *>(o)->size();
            // Returning false lets the Show event reach the window unchanged.
            return false;
        }
    } watch;
    watch.size = &shownWith;
    w.installEventFilter(&watch);
    w.setPatientContext({QStringLiteral("12"), QStringLiteral("MARTIN Paul")});
    w.setAge(QStringLiteral("66"));
    activateFromOther(w);
    ASSERT_TRUE(shownWith.isValid());
    // Setting the context and age before showing must not change the size after the window is
    // shown.
    EXPECT_EQ(w.size(), shownWith);
    EXPECT_EQ(w.StatusBar1->panelText(0), QStringLiteral("Nom: MARTIN Paul"));
}

TEST(FrameLines, ALineCountsAsTodaysDateOnlyAsAWholeLineInAnyLetterCase)
{
    // The cases cover CRLF, no line end at all, lone CR separators, a line that only starts with
    // the date, an empty memo, and a line that differs only in letter case.
    struct Case {
        const char *memo;
        const char *line;
        bool has;
    } cases[] = {
        {"Motif\r\n06/03/2026\r\n", "06/03/2026", true},
        {"06/03/2026", "06/03/2026", true},
        {"a\r06/03/2026\rb", "06/03/2026", true},
        {"06/03/2026 controle", "06/03/2026", false},
        {"", "06/03/2026", false},
        {"x\r\nMARS 2026", "mars 2026", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kavio::memoHasLine(QString::fromUtf8(c.memo), QString::fromUtf8(c.line)), c.has) << c.memo;
}

TEST_F(Frame, AnEmptyContextBindsNoRowAsksNothingAndWritesNothing)
{
    // Without a patient context, the window is activated with nothing to bind.
    FrameWindow w;
    activateFromOther(w);
    EXPECT_EQ(questions(), 0);
    // The table is not even opened, so neither table gets a row, not even at close.
    EXPECT_FALSE(w.own->isActive());
    EXPECT_TRUE(w.memo->isReadOnly());
    EXPECT_FALSE(w.command->isEnabled());
    EXPECT_FALSE(w.ensurePatientRow());
    w.close();
    EXPECT_EQ(rows("CONSULT.DB"), 0);
    EXPECT_EQ(rows("ACUITE.DB"), 0);

    // The command follows the context at once, but the memo stays read-only until an activation
    // opens the table and stands on the row.
    w.setPatientContext({QStringLiteral("3"), QStringLiteral("DURAND Anne")});
    EXPECT_TRUE(w.command->isEnabled());
    // Its table closed, the memo takes typing once the window shown again stands on the row.
    EXPECT_TRUE(w.memo->isReadOnly());
    // Number 3 has no row, so the activation creates it and asks the date question.
    m_dialogs.answer(mrNo);
    activateFromOther(w);
    EXPECT_TRUE(w.own->isActive());
    EXPECT_FALSE(w.memo->isReadOnly());
}

TEST_F(Frame, CloseStoresOnlyAPendingChangeOfThePatientsOwnRow)
{
    // Seeded with a memo that already has today's date as a line, so this activation asks nothing.
    setStored("CONSULT.DB", 12, "Consultation", QStringLiteral("\r\n06/03/2026\r\n\r\n"));
    FrameWindow w;
    w.setPatientContext({QStringLiteral("12"), QStringLiteral("MARTIN Paul")});
    activateFromOther(w);
    EXPECT_EQ(questions(), 0);

    // Nothing changed here: another program's text written meanwhile stays, and the table the
    // window only reads gets no row.
    const QString other = QStringLiteral("06/03/2026\r\nautre poste");
    // Written behind the window's back; the window has no pending change, so its close must leave
    // this text alone.
    setStored("CONSULT.DB", 12, "Consultation", other);
    w.close();
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), other);
    EXPECT_EQ(rows("ACUITE.DB"), 0);
    // Closing closes the table; the next activation opens it again and reads the other program's
    // text.
    EXPECT_FALSE(w.own->isActive()) << "closed; the next activation opens it again";

    // Typed text is stored by the close.
    activateFromOther(w);
    w.memo->setFocus();
    // Moves to the end first so the typing extends the stored text.
    w.memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.memo, QStringLiteral(" OD"));
    // Typing alone stores nothing; only the close posts it.
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), other);
    w.close();
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), other + QStringLiteral(" OD"));

    // Quitting the program with the window shown stores its typed text as well.
    activateFromOther(w);
    w.memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.memo, QStringLiteral("G"));
    // Commits pending text in every clinical window still open, as quitting the program does,
    // without closing this one.
    kavio::commitOpenClinicalWindows();
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), other + QStringLiteral(" ODG"));
    // Each reopening found the date line already there.
    EXPECT_EQ(questions(), 0);
}

TEST_F(Frame, HelpSoundAndLaunchesGoThroughTheDesktopServices)
{
    FrameWindow w;
    // The window has no patient context; help and launches do not need one.
    activate(&w);
    // F1 and openHelpPage each add one launch record: the help file first, then the HTML page,
    // both under the program folder's aide directory.
    QTest::keyClick(&w, Qt::Key_F1);
    w.openHelpPage();
    const QString folder = m_program.path();
    // A long path with blanks, which must reach the program as one argument.
    const QString longArgument = folder + QStringLiteral("/dessins du patient/") + QString(90, u'x') + QStringLiteral(".bmp");
    EXPECT_TRUE(kavio::LaunchFile(QStringLiteral("/usr/bin/dessin"), longArgument));
    const QList<platform::LaunchRecord> &r = platform::Launcher::records();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].kind, QStringLiteral("help"));
    EXPECT_EQ(r[0].target, folder + QStringLiteral("/aide/consultation.hlp"));
    EXPECT_EQ(r[0].context, QString());
    EXPECT_EQ(r[1].kind, QStringLiteral("document"));
    EXPECT_EQ(r[1].target, folder + QStringLiteral("/aide/Consultation.htm"));
    EXPECT_EQ(r[2].kind, QStringLiteral("program"));
    EXPECT_EQ(r[2].arguments, QStringList{longArgument}) << "one argument, whatever its length and blanks";

    // The click sound looks for clic.wav in the program folder; without it no sound is recorded.
    kavio::clic();
    EXPECT_TRUE(platform::soundRecords().isEmpty()) << "silent without clic.wav";
    // An empty file is enough for the sound to be recorded under the file's path.
    QFile wav(folder + QStringLiteral("/clic.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    kavio::clic();
    EXPECT_EQ(platform::soundRecords(), QStringList{wav.fileName()});
}

// Runs its cases once for each storage engine.
class FindOrCreate : public ::testing::TestWithParam<DbEngine> {};

// Also inside a transaction (the archive append), where the refused insert must not spoil it.
TEST_P(FindOrCreate, MakesOneRowWhenTwoWindowsCreateItAtTheSameMoment)
{
    // Skips an engine that cannot be run here.
    KAVIO_REQUIRE_ENGINE(GetParam());
    testing_kavio::Practice practice(GetParam());
    // The second round repeats the race inside a transaction; it uses another file number so that
    // each round creates its own row.
    for (const bool inTransaction : {false, true}) {
        std::optional<store::Transaction> transaction;
        if (inTransaction)
            transaction.emplace(QStringLiteral("kavio"));
        Table first(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
        Table second(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
        const kavio::PatientContext patient{inTransaction ? QStringLiteral("43") : QStringLiteral("42"),
                                            QStringLiteral("MARTIN Paul")};
        // The second window creates the row between the first one's seek and its insert.
        bool raced = false;
        // Entering Insert state is the moment between the first table's search and its insert, so
        // the second table creates the row right then, once only.
        QObject::connect(&first, &Table::stateChanged, [&] {
            if (first.state() == Table::State::Insert && !raced) {
                raced = true;
                // Returns true for the table that created the row.
                EXPECT_TRUE(kavio::FindOrCreatePatientRow(second, patient));
            }
        });
        // False: the first table's insert is refused and it settles on the row the second table
        // made.
        EXPECT_FALSE(kavio::FindOrCreatePatientRow(first, patient)) << "the first window takes the second's row";
        EXPECT_TRUE(raced);
        // In the transaction round, number 42's row from the first round is counted as well, hence
        // 2.
        EXPECT_EQ(first.recordCount(), inTransaction ? 2 : 1);
        EXPECT_EQ(first.rowId(), second.rowId());
        EXPECT_EQ(first.asString(QStringLiteral("Nomprénom")), QStringLiteral("MARTIN Paul"));
        // A second call finds the row and creates nothing.
        EXPECT_FALSE(kavio::FindOrCreatePatientRow(first, patient));
        if (transaction)
            transaction->commit();
    }
    Table all(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    all.open();
    // Both rounds' rows remain after the commit: one per number.
    EXPECT_EQ(all.recordCount(), 2) << "one row for each of the two file numbers";
}

INSTANTIATE_TEST_SUITE_P(Engines, FindOrCreate, testing_kavio::allEngines(), testing_kavio::engineParamName);

// ---------------------------------------------------------------- lines and archives

TEST(MemoLines, AppendingALineFollowsOneRule)
{
    // The cases show the rule: the text gets a CRLF first unless it is empty or already ends with
    // CRLF, and the new line always ends with CRLF. A lone CR at the end or inside the text is
    // kept as it is.
    const QString crlf = QStringLiteral("\r\n");
    EXPECT_EQ(platform::appendMemoLine(QString(), QStringLiteral("a")), QStringLiteral("a") + crlf);
    EXPECT_EQ(platform::appendMemoLine(QStringLiteral("x\r\n"), QStringLiteral("a")), QStringLiteral("x\r\na\r\n"));
    EXPECT_EQ(platform::appendMemoLine(QStringLiteral("x"), QStringLiteral("a")), QStringLiteral("x\r\na\r\n"));
    EXPECT_EQ(platform::appendMemoLine(QStringLiteral("x\r"), QStringLiteral("a")), QStringLiteral("x\r\r\na\r\n"));
    EXPECT_EQ(platform::appendMemoLine(QStringLiteral("Laf:RAS\rToc:Nle\r\n"), QStringLiteral("a")),
              QStringLiteral("Laf:RAS\rToc:Nle\r\na\r\n"));
}

TEST(MemoLines, ScreenLinesCutAtLineEndsAndWrapALineLongerThanTheMemo)
{
    // A fixed pixel font makes the wrapping independent of the platform's default font.
    QPlainTextEdit memo;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    memo.setFont(font);
    const QString longLine = QStringLiteral("Cataracte nucléaire débutante des deux yeux, pression normale, fond d'oeil "
                                            "sans particularité, papilles bien colorées, macula normale");
    // Mixes CR, CRLF, an empty line and LF with one line too long for the width given.
    const QString text = QStringLiteral("Laf:RAS\rToc:Nle\r\n\r\n") + longLine + QStringLiteral("\nfin");
    const QStringList lines = platform::screenLines(memo, text, 300);
    ASSERT_GE(lines.size(), 6);
    // Each of CR, CRLF and LF ends a line; the empty line between CRLFs is kept.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"Laf:RAS", "Toc:Nle", ""}));
    EXPECT_EQ(lines.last(), QStringLiteral("fin"));
    const QStringList wrapped = lines.mid(3, lines.size() - 4);
    EXPECT_GE(wrapped.size(), 2) << "the long line stands on several lines";
    // Joined back, the wrapped pieces give the long line exactly, with no character lost or added.
    EXPECT_EQ(wrapped.join(QString()), longLine);
    const QFontMetricsF metrics(font);
    for (const QString &l : wrapped)
        EXPECT_LE(metrics.horizontalAdvance(l.trimmed()), platform::memoTextWidth(memo, 300)) << l.toStdString();
    // Wrapping the same text again yields the same lines.
    EXPECT_EQ(platform::screenLines(memo, text, 300), lines) << "the same text gives the same lines";
}

TEST(Archives, TheOldArchiveIsCutIntoLinesAndEveryLineEndsWithCrLf)
{
    struct Case {
        const char *archive;
        QStringList lines;
        const char *result;
    } cases[] = {
        {"", {"a", "b"}, "a\r\nb\r\n"},
        {"old", {"a"}, "old\r\na\r\n"},
        {"old\r\n", {"a"}, "old\r\na\r\n"},
        {"x\ry\nz", {}, "x\r\ny\r\nz\r\n"},
        {"", {}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kavio::archiveWithLines(QString::fromUtf8(c.archive), c.lines), QString::fromUtf8(c.result)) << c.archive;
}

class ArchiveAppend : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override
    {
        // Skips an engine that cannot be run here.
        KAVIO_REQUIRE_ENGINE(GetParam());
        m_practice = std::make_unique<testing_kavio::Practice>(GetParam());
        own = std::make_unique<Table>(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
        archive = std::make_unique<Table>(QStringLiteral("kavio"), QStringLiteral("CONSARCH.DB"));
        // Creates patient 12's CONSULT.DB row before the memo is bound, so every test starts on
        // that row.
        kavio::FindOrCreatePatientRow(*own, patient);
        memo = std::make_unique<platform::DbMemo>(own.get(), QStringLiteral("Consultation"));
    }
    void setMemo(const QString &text)
    {
        own->edit();
        own->setValue(QStringLiteral("Consultation"), text);
        // Posted, so the text is stored and not pending.
        own->post();
    }
    QString archived()
    {
        Table t(QStringLiteral("kavio"), QStringLiteral("CONSARCH.DB"));
        t.open();
        return t.locate(kNo, 12) ? t.asString(QStringLiteral("Archive")) : QStringLiteral("<none>");
    }
    QString consultation()
    {
        Table t(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
        t.open();
        t.locate(kNo, 12);
        // A null field shows as '<null>', which is how an emptied memo appears after an append.
        return t.isNull(QStringLiteral("Consultation")) ? QStringLiteral("<null>") : t.asString(QStringLiteral("Consultation"));
    }
    // With the default empty question the append runs without asking.
    bool append(const QString &question = QString())
    {
        return kavio::AppendMemoToArchive(question, *archive, patient,
                                          {memo.get(), 400, own.get(), QStringLiteral("Consultation")});
    }

    std::unique_ptr<testing_kavio::Practice> m_practice;
    platform::ScriptedDialogs m_dialogs;
    const kavio::PatientContext patient{QStringLiteral("12"), QStringLiteral("MARTIN Paul")};
    std::unique_ptr<Table> own;
    std::unique_ptr<Table> archive;
    std::unique_ptr<platform::DbMemo> memo;
};

TEST_P(ArchiveAppend, MovesTheMemoBelowTheArchiveAndEmptiesItTogether)
{
    setMemo(QStringLiteral("premier"));
    EXPECT_TRUE(append());
    // The memo's text is appended as a CRLF-ended line, and the memo field is left null.
    EXPECT_EQ(archived(), QStringLiteral("premier\r\n"));
    EXPECT_EQ(consultation(), QStringLiteral("<null>"));

    // Typed text not yet stored goes along; an archive without a last line end gets one.
    {
        Table t(QStringLiteral("kavio"), QStringLiteral("CONSARCH.DB"));
        t.open();
        t.locate(kNo, 12);
        t.edit();
        // Archive text with a lone CR and no final line end.
        t.setAsString(QStringLiteral("Archive"), QStringLiteral("a\rb"));
        t.post();
    }
    own->edit();
    // Left in edit without a post: the append must take this pending text along.
    own->setValue(QStringLiteral("Consultation"), QStringLiteral("second\rRAS"));
    EXPECT_TRUE(append());
    // Both the old archive's and the memo's lines are cut at CR, and every line ends with CRLF.
    EXPECT_EQ(archived(), QStringLiteral("a\r\nb\r\nsecond\r\nRAS\r\n"));
    EXPECT_EQ(consultation(), QStringLiteral("<null>"));

    Table rows(QStringLiteral("kavio"), QStringLiteral("CONSARCH.DB"));
    rows.open();
    // Appending again added to the same archive row instead of adding a second one.
    EXPECT_EQ(rows.recordCount(), 1);
}

TEST_P(ArchiveAppend, AFailedEmptyingLeavesTheArchiveUnchangedAndTheMemoItsText)
{
    setMemo(QStringLiteral("à garder"));
    // Read-only makes the engine reject emptying the memo, which happens after the archive write.
    own->setReadOnly(true); // the engine refuses the emptying
    EXPECT_THROW(append(), store::EngineError);
    // The archive row created in the same append is gone too: both writes fail together.
    EXPECT_EQ(archived(), QStringLiteral("<none>")) << "nothing archived, not even the new row";
    EXPECT_EQ(consultation(), QStringLiteral("à garder"));
    // Neither the stored field nor the displayed memo lost its text.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("à garder"));

    own->setReadOnly(false);
    EXPECT_TRUE(append());
    // Retried once the table is writable, the text is archived a single time.
    EXPECT_EQ(archived(), QStringLiteral("à garder\r\n")) << "archived once";
}

TEST_P(ArchiveAppend, TheQuestionAndAMissingFileNumberStopIt)
{
    setMemo(QStringLiteral("texte"));
    // The question is shown as a message dialog, and No stops the append before anything is
    // written.
    m_dialogs.answer(mrNo);
    EXPECT_FALSE(append(QStringLiteral("Voulez-vous ajouter le champ consultation aux archives?")));
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].title, QStringLiteral("Information"));
    EXPECT_EQ(archived(), QStringLiteral("<none>"));
    EXPECT_EQ(consultation(), QStringLiteral("texte"));

    // An empty patient context stops the append without asking.
    EXPECT_FALSE(kavio::AppendMemoToArchive(QString(), *archive, {}, {memo.get(), 400, own.get(), QStringLiteral("Consultation")}));
    EXPECT_EQ(archived(), QStringLiteral("<none>"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveAppend, testing_kavio::allEngines(), testing_kavio::engineParamName);

TEST_F(Frame, TheViewerShowsOnePatientsArchiveAndCreatesNothing)
{
    setStored("CONSARCH.DB", 12, "Archive", QStringLiteral("ligne 1\r\nligne 2\r\n"));
    Tacuitearch viewer;
    // Registered in the forms so OpenArchiveViewer uses this instance; reset at the end so no
    // dangling pointer remains.
    kavio::forms().acuitearch = &viewer;
    struct Case {
        QString number;
        QString text;
    } cases[] = {{QStringLiteral("12"), QStringLiteral("ligne 1\nligne 2\n")}, {QStringLiteral("13"), QString()}, {QString(), QString()}};
    for (const Case &c : cases) {
        QString shown;
        // The zero-delay timer runs in the event loop while the viewer is shown, reads its text,
        // then calls the copy and colour-button handlers.
        QTimer::singleShot(0, &viewer, [&] {
            shown = viewer.acuarch->toPlainText();
            viewer.Copier1Click();
            viewer.ColorButton1Click();
        });
        // The table name's letter case differs from the one the other tests use.
        kavio::OpenArchiveViewer(QStringLiteral("Consarch.db"), QStringLiteral("archive"),
                                 QStringLiteral("Archive Consultation"), c.number, QStringLiteral("MARTIN Paul"));
        EXPECT_EQ(shown, c.text) << c.number.toStdString();
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Archive Consultation"));
        EXPECT_EQ(viewer.StatusBar1->panelText(0), QStringLiteral("Nom: MARTIN Paul"));
        EXPECT_TRUE(viewer.acuarch->isReadOnly());
        if (c.number == QStringLiteral("12")) {
            // Copy puts the whole stored archive on the clipboard with its CRLF line ends, not the
            // displayed text.
            EXPECT_EQ(platform::clipboardText(), QStringLiteral("ligne 1\r\nligne 2\r\n")) << "the whole archive";
        }
    }
    // Opening the viewer for number 13 left no new row behind.
    EXPECT_EQ(rows("CONSARCH.DB"), 1) << "no row for the patient without archive";
    kavio::forms().acuitearch = nullptr;
}

} // namespace
