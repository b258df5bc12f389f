/*
 * Drives the agenda main window (Tagenda) through Qt Test and GoogleTest against a freshly
 * installed 2024 practice, with a fixed clock, scripted dialogs and recorded program launches. The
 * AgendaWindow fixture builds the window only when a test calls open(). Its helpers type into slot
 * edits, press keys where the focus is, simulate absence drops and write the settings file. The
 * tests then check the day shown, the rows stored in CALEND.DB or absences.db, and the dialogs
 * that ScriptedDialogs recorded. Some tests start agenda_worker helper processes to hold or post
 * the same day from outside, and a few swap in the real Qt dialogs or an English system locale.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QLocale>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "agenda/agenda.h"
#include "agenda/dbcontrols.h"
#include "agenda/slots.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using agenda::DbEdit;
using agenda::Tagenda;
using platform::ShownDialog;
using store::Table;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Reads a field of one day through a Table of its own, so it sees only what the window has posted,
// not what an edit merely shows. A missing day gives "<no row>" rather than an empty string, so an
// absent row can never pass for an empty slot.
QString stored(const QDate &day, const QString &field, const QString &alias = QStringLiteral("Agenda"))
{
    Table t(alias, QStringLiteral("CALEND.DB"));
    t.setIndexFieldNames(QStringLiteral("Jour"));
    t.open();
    return t.findKey({day}) ? t.asString(field) : QStringLiteral("<no row>");
}

// Writes one field of an existing day straight into the store, before or beside the window.
// Because ASSERT_TRUE sits in a void helper, a missing day ends only this helper; the calling test
// goes on and then fails on its own checks.
void writeSlot(const QDate &day, const QString &field, const QString &text)
{
    Table t(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
    t.setIndexFieldNames(QStringLiteral("Jour"));
    t.open();
    ASSERT_TRUE(t.findKey({day}));
    t.edit();
    t.setAsString(field, text);
    t.post();
}

// The error text the tests expect whenever the day's record is held by another process; the worker
// prints the same text on one line, with its newline turned into a space.
const QString kLocked = QStringLiteral("Enregistrement verrouillé par un autre utilisateur.\nTable : CALEND.DB");

// Fixture for every test below: the clock is pinned, launches are recorded and program termination
// is turned into an exception. The window is not built until open(), so a test can first change
// the clock, the settings file or the store.
class AgendaWindow : public ::testing::Test {
protected:
    AgendaWindow()
    {
        // The clock is fixed at Wednesday 6 March 2024, 10:00. The "today" the tests expect
        // (EditJour, F9, the end of a scan) comes from this setting, and a test can move it before
        // open().
        m_desktop.programFolder(programDir.path()).clock(QDateTime(d(2024, 3, 6), QTime(10, 0))).recordLaunches();
        // The window may end the program, as it does without its database. Throwing ProgramEnded
        // instead of exiting lets a test catch it with EXPECT_THROW and keeps the test process
        // alive.
        platform::setTerminateHandler([](int code) { throw platform::ProgramEnded{code}; });
    }
    ~AgendaWindow() override
    {
        // The window is destroyed here, while the throwing handler is still installed. The handler
        // is cleared only afterwards; left to member destruction, the window would outlive the
        // reset.
        w.reset();
        platform::setTerminateHandler(nullptr);
    }

    // Builds, shows and activates a new window. Tests that call it more than once must reset w
    // first; make_unique replaces the old window anyway.
    void open()
    {
        w = std::make_unique<Tagenda>();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QCoreApplication::processEvents(); // the first activation
    }
    QDate shown() const { return w->moves.shownDay(); }
    // Finds a slot edit by its field name through its index in SlotFields(). The name must be one
    // of those fields, for example "10h15" or "9 h".
    DbEdit *slot(const QString &field) const { return w->slotEdits[agenda::SlotFields().indexOf(field)]; }
    // Sends the key where a user's key would go: to the focused widget when it belongs to the
    // window, otherwise to the window itself. Several tests depend on this to check that the
    // window sees a key before the control does.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != w.get())
            target = w.get();
        QTest::keyClick(target, key, mods);
    }
    void typeInto(QWidget *edit, const QString &text)
    {
        // The click first gives the edit the focus, so the keys reach it. It also makes the
        // previously focused control lose the focus, which the tests rely on to trigger a save.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, text);
    }
    QList<ShownDialog> shownOf(const QString &kind) const
    {
        QList<ShownDialog> out;
        for (const ShownDialog &s : dialogs.shown)
            if (s.kind == kind)
                out << s;
        return out;
    }
    // Simulates dragging an absence onto a slot with raw enter and drop events. It returns false
    // as soon as the enter event is refused (the lunch slot refuses), so the drop is never sent
    // there. Otherwise it reports whether the drop itself was accepted.
    bool drop(DbEdit *edit)
    {
        QMimeData mime;
        mime.setData(QLatin1String(agenda::kAbsenceMime), QByteArray("Absence"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &dropEvent);
        return dropEvent.isAccepted();
    }
    // Overwrites Agenda.ini in the program folder. The tests write its lines with CRLF endings, as
    // alias/user pairs followed by the agenda folder line.
    void writeIni(const QByteArray &text)
    {
        QFile f(QDir(programDir.path()).filePath(QStringLiteral("Agenda.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // The members are built in this order, so the practice and its aliases exist before the
    // desktop and the dialogs. The window w is declared last, and the destructor also resets it
    // explicitly.
    testing_kavio::Practice practice{testing_kavio::year2024()};
    QTemporaryDir programDir;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<Tagenda> w;
};

} // namespace

// With no settings file, the window starts on today with the "Sans nom" cabinet and the design
// alias "Agenda" for both tables. The lunch slot is disabled and its hour label hidden. Slot edits
// are named from 1 while slotEdits counts from 0, so index 16 is Edith17 and holds the "15h"
// field.
TEST_F(AgendaWindow, StartsOnTodayWithTheDefaultCabinet)
{
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agenda 2012 - Cabinet Médical: Sans nom"));
    EXPECT_EQ(w->Table1->aliasName(), QStringLiteral("Agenda"));
    EXPECT_EQ(w->Table3->aliasName(), QStringLiteral("Agenda"));
    EXPECT_EQ(shown(), d(2024, 3, 6));
    EXPECT_EQ(w->EditJour->text(), QStringLiteral("MERCREDI 06 MARS 2024"));
    EXPECT_EQ(w->DateTimePicker1->date(), d(2024, 3, 6));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(w->centralWidget()->size(), QSize(754, 534));
    EXPECT_TRUE(w->Panel3->isVisible());
    EXPECT_FALSE(w->Panel4->isVisible());
    EXPECT_FALSE(w->Button6->isEnabled());
    EXPECT_FALSE(slot(QStringLiteral("11h45"))->isEnabled()) << "the lunch line";
    EXPECT_FALSE(w->hourLabels[agenda::kLunchSlot]->isVisible());
    EXPECT_EQ(w->hourLabels[0]->text(), QStringLiteral("9 h"));
    EXPECT_EQ(w->slotEdits[16]->objectName(), QStringLiteral("Edith17"));
    EXPECT_EQ(w->slotEdits[16]->fieldName(), QStringLiteral("15h"));
    EXPECT_EQ(w->BitBtn4->text(), QStringLiteral("+ ? Jours"));
    EXPECT_EQ(w->Button5->toolTip(), QStringLiteral("date du jour:F9"));
    EXPECT_EQ(w->UpDown1->toolTip(), QStringLiteral("Choix Dossier"));
}

// On Sunday 10 March the window moves on to Monday 11 March and warns once. All slots stay
// read-only for the rest of the run, even on other days, but the notes can still be typed and are
// stored when the day changes.
TEST_F(AgendaWindow, SundayLocksTheSlotsForTheRunButNotTheNotes)
{
    platform::setClock(QDateTime(d(2024, 3, 10), QTime(9, 0)));
    open();
    EXPECT_EQ(shown(), d(2024, 3, 11));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("message"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Agenda"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Attention ! Vous ne pouvez pas modifier l'Agenda un Dimanche !!"));
    EXPECT_TRUE(w->sundayLock());

    typeInto(slot(QStringLiteral("10h")), QStringLiteral("DUPONT"));
    typeInto(w->MemoNotes, QStringLiteral("Ferme"));
    press(Qt::Key_F9); // today is Sunday: Monday again, no second message
    // Leaving 11 March for 12 March posts the notes typed before, which the stored() check below
    // reads back.
    press(Qt::Key_PageDown);
    EXPECT_EQ(shown(), d(2024, 3, 12));
    for (DbEdit *e : w->slotEdits)
        EXPECT_TRUE(e->isReadOnly());
    EXPECT_EQ(stored(d(2024, 3, 11), QStringLiteral("10h")), QString());
    EXPECT_EQ(stored(d(2024, 3, 11), QStringLiteral("Notes")), QStringLiteral("Ferme"));
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// Moving to another day posts the slot typed on the current day before the move, and a click on
// another slot also saves. The notes keep their line breaks as CRLF. Typed text stops at the
// field's 100 characters, so 120 typed x's store as 100 with no error box.
TEST_F(AgendaWindow, LeavingASlotSavesTheDayAndMovesPostFirst)
{
    open();
    typeInto(slot(QStringLiteral("10h15")), QStringLiteral("DUPONT"));
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton); // "+ 1 Jour"
    EXPECT_EQ(shown(), d(2024, 3, 7));
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("10h15")), QStringLiteral("DUPONT"));
    // BitBtn3 brings the page back to 6 March, where the posted text is read back from the store.
    QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(slot(QStringLiteral("10h15"))->text(), QStringLiteral("DUPONT"));

    typeInto(slot(QStringLiteral("10h30")), QStringLiteral("MARTIN"));
    QTest::mouseClick(slot(QStringLiteral("10h45")), Qt::LeftButton);
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("10h30")), QStringLiteral("MARTIN"));
    EXPECT_EQ(w->Table1->state(), Table::State::Edit) << "a save leaves the day in edit mode";

    typeInto(w->MemoNotes, QStringLiteral("ligne 1"));
    // Return in the notes starts a new line; the stored value holds it as "\r\n", as the check
    // below expects.
    QTest::keyClick(w->MemoNotes, Qt::Key_Return);
    QTest::keyClicks(w->MemoNotes, QStringLiteral("ligne 2"));
    QTest::mouseClick(slot(QStringLiteral("9 h")), Qt::LeftButton);
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("Notes")), QStringLiteral("ligne 1\r\nligne 2"));

    // Typing stops at the field's size.
    typeInto(slot(QStringLiteral("11h")), QString(120, u'x'));
    QTest::mouseClick(slot(QStringLiteral("9 h")), Qt::LeftButton);
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("11h")), QString(100, u'x'));
    EXPECT_TRUE(shownOf(QStringLiteral("error")).isEmpty());
}

// Dropping an absence appends " Absent(e)" to the slot and saves at once, then puts the focus on
// the Recherche edit. Worked example: a slot of 95 'n' plus the 10 characters of " Absent(e)"
// makes 105, cut to 100, which leaves " Abse". An empty slot gets the mark with its leading space.
// The lunch slot refuses the drop and stays empty.
TEST_F(AgendaWindow, AbsenceDropAppendsTheMarkAndSavesAtOnce)
{
    // Fills 9h15 before open() so the window loads the long value with the day.
    writeSlot(d(2024, 3, 6), QStringLiteral("9h15"), QString(95, u'n'));
    open();
    typeInto(slot(QStringLiteral("10h15")), QStringLiteral("DUPONT"));
    ASSERT_TRUE(drop(slot(QStringLiteral("10h15"))));
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("10h15")), QStringLiteral("DUPONT Absent(e)"));
    EXPECT_EQ(QApplication::focusWidget(), w->Recherche);

    ASSERT_TRUE(drop(slot(QStringLiteral("14h"))));
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("14h")), QStringLiteral(" Absent(e)"));
    ASSERT_TRUE(drop(slot(QStringLiteral("9h15"))));
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("9h15")), QString(95, u'n') + QStringLiteral(" Abse"))
        << "cut to the field's 100 characters";
    EXPECT_FALSE(drop(slot(QStringLiteral("11h45"))));
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("11h45")), QString());
}

// While agenda_worker holds the 6 March record, typed keys are undone and each attempt shows
// kLocked as an error, never as a plain message. A drop adds exactly one more error. Once the hold
// is cancelled, nothing typed earlier is found in the store.
TEST_F(AgendaWindow, ADayHeldByAnotherAgendaRefusesTypingAndSavesNothing)
{
    open();
    QProcess other;
    other.start(testing_kavio::helperPath(QStringLiteral("agenda_worker")),
                {practice.aliasesFile(), QStringLiteral("hold"), QStringLiteral("2024-03-06")});
    // The worker prints LOCKED once it holds the record; waiting for that line keeps the typing
    // from racing the lock. 10000 is in milliseconds.
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("LOCKED"));

    typeInto(slot(QStringLiteral("10h15")), QStringLiteral("AB"));
    EXPECT_EQ(slot(QStringLiteral("10h15"))->text(), QString()) << "the typing went back";
    ASSERT_FALSE(dialogs.errors().isEmpty());
    for (const QString &e : dialogs.errors())
        EXPECT_EQ(e, kLocked);
    EXPECT_TRUE(shownOf(QStringLiteral("message")).isEmpty());
    // The count is taken before the drop so the check measures that drop alone, whatever number of
    // errors the typing produced.
    const int errorsBefore = dialogs.errors().size();
    drop(slot(QStringLiteral("10h30")));
    ASSERT_EQ(dialogs.errors().size(), errorsBefore + 1);
    EXPECT_EQ(dialogs.errors().last(), kLocked);
    EXPECT_EQ(slot(QStringLiteral("10h30"))->text(), QString());

    other.write("cancel\n");
    ASSERT_TRUE(other.waitForFinished(10000));
    // One day forward and back reloads 6 March from the store, so the checks below see what was
    // really kept.
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("10h15")), QString());
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("10h30")), QString());
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("10h")), QString());

    // Now this copy saves the day and keeps it in edit: the other one is refused.
    typeInto(slot(QStringLiteral("10h15")), QStringLiteral("ZZ"));
    // Leaving 10h15 saves ZZ and, as the earlier test shows, leaves the day in edit mode. The
    // worker started next in "edit" mode is therefore refused and prints kLocked on one line.
    QTest::mouseClick(slot(QStringLiteral("10h30")), Qt::LeftButton);
    QProcess editor;
    editor.start(testing_kavio::helperPath(QStringLiteral("agenda_worker")),
                 {practice.aliasesFile(), QStringLiteral("edit"), QStringLiteral("2024-03-06")});
    ASSERT_TRUE(editor.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(editor.readAll()).trimmed(), QString(kLocked).replace(u'\n', u' '));
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("10h15")), QStringLiteral("ZZ"));
}

// Closing asks "Voulez-vous quitter l'Agenda ?". Cancel keeps the window open on the same day, and
// OK closes it. Text typed before an accepted quit is still posted, as the 16h check shows.
TEST_F(AgendaWindow, QuitQuestionAndTextTypedBeforeQuitting)
{
    open();
    dialogs.answer(platform::mrCancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("messageDlg"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Voulez-vous quitter l'Agenda ?"));
    EXPECT_EQ(shown(), d(2024, 3, 6));

    typeInto(slot(QStringLiteral("16h")), QStringLiteral("DERNIER"));
    // Each close attempt needs its own answer queued; the second question counts as the second
    // recorded dialog.
    dialogs.answer(platform::mrCancel);
    press(Qt::Key_Q, Qt::ControlModifier); // "&Fermer"
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(w->isVisible());
    dialogs.answer(platform::mrOk);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("16h")), QStringLiteral("DERNIER"));
}

// With a slot or the notes focused, PageDown and PageUp move exactly one day per press, and Escape
// then F9 come back to today. Keys the window does not use still reach the control: Left moves the
// cursor, so "ab" then Left then "X" gives "aXb".
TEST_F(AgendaWindow, KeysReachTheWindowOnceBeforeTheFocusedControl)
{
    open();
    QTest::mouseClick(slot(QStringLiteral("10h")), Qt::LeftButton);
    press(Qt::Key_PageDown);
    EXPECT_EQ(shown(), d(2024, 3, 7));
    // Two presses from 7 March reach 9 March; a key handled twice would have gone further.
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown);
    EXPECT_EQ(shown(), d(2024, 3, 9));
    press(Qt::Key_PageUp);
    EXPECT_EQ(shown(), d(2024, 3, 8));
    press(Qt::Key_Escape);
    press(Qt::Key_F9);
    EXPECT_EQ(shown(), d(2024, 3, 6));
    QTest::mouseClick(w->MemoNotes, Qt::LeftButton);
    press(Qt::Key_PageDown);
    EXPECT_EQ(shown(), d(2024, 3, 7));
    QTest::mouseClick(slot(QStringLiteral("10h")), Qt::LeftButton);
    QTest::keyClicks(slot(QStringLiteral("10h")), QStringLiteral("ab"));
    press(Qt::Key_Left);
    QTest::keyClicks(slot(QStringLiteral("10h")), QStringLiteral("X"));
    EXPECT_EQ(slot(QStringLiteral("10h"))->text(), QStringLiteral("aXb")) << "the control still gets its keys";
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// BitBtn5 asks a number of months, and the test expects 30 days per month. Worked example: "2"
// gives 60 days from 6 March, which is Sunday 5 May, so the page shows Monday 6 May. A non-integer
// for "+ ? Jours" shows a conversion error and keeps the day, and a cancelled prompt changes
// nothing.
TEST_F(AgendaWindow, TypedMovesDatePromptAndPicker)
{
    open();
    dialogs.answerInput(QStringLiteral("2"));
    w->BitBtn5->click();
    EXPECT_EQ(shown(), d(2024, 5, 6)) << "60 days is Sunday 5 May";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Nombre de mois:"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Tapez un nombre"));

    dialogs.answerInput(QStringLiteral("douze"));
    w->BitBtn4->click();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("'douze' n'est pas une valeur entière correcte")});
    EXPECT_EQ(shown(), d(2024, 5, 6));
    dialogs.cancelInput();
    w->PlusNJours1->trigger();
    EXPECT_EQ(shown(), d(2024, 5, 6));

    // Clearing the recorded dialogs makes the checks below index from the date prompt.
    dialogs.clear();
    dialogs.answerInput(QStringLiteral("31/13/24"));
    // The edition action asks for a date with the "Recherche" caption. "31/13/24" has no month 13,
    // so an error is shown and the day stays.
    w->edition->trigger();
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Recherche"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Rechercher en avant:"));
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("'31/13/24' n'est pas une date correcte")});

    // Setting the picker's date moves the page. When its pop-up calendar closes, the picker goes
    // back to 6 March, yet the page keeps 10 April.
    w->DateTimePicker1->setDate(d(2024, 4, 10)); // a date picked
    EXPECT_EQ(shown(), d(2024, 4, 10));
    w->DateTimePicker1->calendarWidget()->window()->show();
    w->DateTimePicker1->calendarWidget()->window()->hide(); // its calendar closes
    EXPECT_EQ(w->DateTimePicker1->date(), d(2024, 3, 6));
    EXPECT_EQ(shown(), d(2024, 4, 10));
}

// Agenda.ini names three cabinets and then the agenda folder. The first cabinet starts with its
// short caption; switching with UpDown1 posts the typed text first, then opens the next alias on
// its first row, not on today. An unknown alias closes Table1, empties the page and shows an
// error. The absences table (Table3) stays on "Agenda" throughout.
TEST_F(AgendaWindow, SettingsFileCabinetsAndTheirCaptions)
{
    // A second cabinet's agenda, named in the aliases file by the administrator.
    install::Options second = testing_kavio::year2024();
    second.dataFolder = practice.folder() + QStringLiteral("/cabinet2");
    // Installs a second practice under cabinet2, which gives the new alias its own CALEND table.
    install::installPractice(second);
    {
        QFile aliases(practice.aliasesFile());
        ASSERT_TRUE(aliases.open(QIODevice::Append));
        aliases.write(QStringLiteral("\n[Cabinet2]\ndriver=sqlite\npath=%1/agenda.sqlite\n").arg(second.dataFolder).toUtf8());
    }
    // Resetting the engine makes the next Table open read the aliases file again, with the section
    // just appended.
    store::Engine::instance().reset();
    {
        Table c2(QStringLiteral("cabinet2"), QStringLiteral("CALEND.DB"));
        c2.setIndexFieldNames(QStringLiteral("Jour"));
        c2.open();
        // No key is searched, so this edit changes the table's first row. The window later shows
        // that row, 1 January, when it switches to this cabinet.
        c2.edit();
        c2.setAsString(QStringLiteral("9 h"), QStringLiteral("CAB2"));
        c2.post();
    }
    // Three alias/user pairs (agenda, Cabinet2 and an alias that does not exist), then the program
    // folder as the agenda folder.
    writeIni("agenda\r\nDr A\r\nCabinet2\r\nDr B\r\nnosuch\r\nDr C\r\n" + programDir.path().toUtf8() + "\r\n");
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agenda 2012 - Cabinet Médical: Dr A"));
    EXPECT_EQ(w->Table1->aliasName(), QStringLiteral("agenda"));
    EXPECT_EQ(shown(), d(2024, 3, 6));

    // Text typed on cabinet 1 is written before the table goes to cabinet 2.
    typeInto(slot(QStringLiteral("10h15")), QStringLiteral("NON PERDU"));
    QTest::mouseClick(w->UpDown1->upButton(), Qt::LeftButton);
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("10h15")), QStringLiteral("NON PERDU"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agenda 2012 - Cabinet Médical N°2: Dr B - Alias :Cabinet2"));
    EXPECT_EQ(w->Table1->aliasName(), QStringLiteral("Cabinet2"));
    EXPECT_EQ(shown(), d(2024, 1, 1)) << "the first row, not today";
    EXPECT_EQ(slot(QStringLiteral("9 h"))->text(), QStringLiteral("CAB2"));
    EXPECT_EQ(w->Table3->aliasName(), QStringLiteral("Agenda"));

    QTest::mouseClick(w->UpDown1->upButton(), Qt::LeftButton);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agenda 2012 - Cabinet Médical N°3: Dr C - Alias :nosuch"));
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Alias inconnu : nosuch")});
    EXPECT_FALSE(w->Table1->isActive());
    EXPECT_EQ(w->EditJour->text(), QString());
    EXPECT_EQ(slot(QStringLiteral("9 h"))->text(), QString());
    // The positions run from 0 to 2 for the three cabinets; another up click at the third cabinet
    // keeps position 2.
    QTest::mouseClick(w->UpDown1->upButton(), Qt::LeftButton); // stays at 2
    EXPECT_EQ(w->UpDown1->position(), 2);

    QTest::mouseClick(w->UpDown1->downButton(), Qt::LeftButton);
    QTest::mouseClick(w->UpDown1->downButton(), Qt::LeftButton);
    // Back on the first cabinet the long caption is used, and the page shows the first row (1
    // January) again, where 10h15 is empty.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agenda 2012 - Cabinet Médical N°1: Dr A - Alias :agenda"));
    EXPECT_EQ(slot(QStringLiteral("10h15"))->text(), QString()) << "1 January";
    EXPECT_TRUE(w->Table1->isActive());
}

// Six lines with no folder line: reading the seventh line (index 6) fails with a list-index error.
// The title keeps its plain text and Table1 its design alias. The three cabinets read before the
// failure are kept, and the folder falls back to the program folder.
TEST_F(AgendaWindow, ShortSettingsFileShowsTheListErrorAndKeepsTheDesignAlias)
{
    writeIni("Cab1\r\nDr A\r\nCab2\r\nDr B\r\nCab3\r\nDr C\r\n");
    open();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Indice de liste hors limites (6)")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agenda 2012"));
    EXPECT_EQ(w->Table1->aliasName(), QStringLiteral("Agenda"));
    EXPECT_EQ(w->settings.cabinets[2].user, QStringLiteral("Dr C"));
    EXPECT_EQ(w->settings.folder, QDir::cleanPath(programDir.path()));
    EXPECT_EQ(shown(), d(2024, 3, 6));
}

TEST_F(AgendaWindow, SomethingElseThanAFileInPlaceOfTheSettingsFileIsToldAndNeverWaitedOn)
{
    // A FIFO (opening it to read would wait for a writer), a link to a device that never ends, a
    // folder: the agenda tells it and starts on its design alias.
    const QString path = QDir(programDir.path()).filePath(QStringLiteral("Agenda.ini"));
    // The window is rebuilt for each kind, and each kind is created at the same path. The window
    // is dropped before the FIFO, and the path is removed both as a file and as a folder, so the
    // next kind starts clean.
    for (const char *kind : {"FIFO", "/dev/zero", "folder"}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<testing_kavio::Fifo> fifo;
        if (QByteArray(kind) == "FIFO") {
            fifo = std::make_unique<testing_kavio::Fifo>(path);
            ASSERT_TRUE(fifo->made());
        } else if (QByteArray(kind) == "folder") {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        // The scripted dialogs keep earlier entries, so they are cleared before each open to
        // compare the error list exactly.
        dialogs.clear();
        open();
        EXPECT_EQ(dialogs.errors(),
                  QStringList{QStringLiteral("Impossible de lire le fichier %1").arg(QDir::toNativeSeparators(path))});
        EXPECT_EQ(w->Table1->aliasName(), QStringLiteral("Agenda"));
        EXPECT_EQ(shown(), d(2024, 3, 6));
        if (fifo) {
            EXPECT_FALSE(fifo->waitedOn()) << "the agenda waited on the FIFO";
        }
        w.reset();
        fifo.reset();
        QFile::remove(path);
        QDir().rmdir(path);
    }
}

// Every one of the six prompts is cancelled. Each offers its current value as the default
// ("agenda" for an alias, "Sans nom" for a user), and the window still ends on cabinet 3 while
// UpDown1 stays at 0. The settings are written back to agenda.ini, as three pairs and the cleaned
// folder path with CRLF endings.
TEST_F(AgendaWindow, ChoosingAliasesAsksSixTimesEndsOnCabinetThreeAndSaves)
{
    open();
    for (int i = 0; i < 6; ++i)
        dialogs.cancelInput();
    w->Choixdalias1->trigger();
    const QStringList captions{QStringLiteral("Choix d'alias N°1"), QStringLiteral("Nom de l'utilisateur N°1"),
                               QStringLiteral("Choix d'alias N°2"), QStringLiteral("Nom de l'utilisateur N°2"),
                               QStringLiteral("Choix d'alias N°3"), QStringLiteral("Nom de l'utilisateur N°3")};
    ASSERT_EQ(dialogs.shown.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dialogs.shown[i].title, captions[i]);
        EXPECT_EQ(dialogs.shown[i].detail, i % 2 ? QStringLiteral("Sans nom") : QStringLiteral("agenda"));
    }
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agenda 2012 - Cabinet Médical N°3: Sans nom - Alias :agenda"));
    EXPECT_EQ(w->cabinetInUse(), 3);
    EXPECT_EQ(w->UpDown1->position(), 0);
    QFile saved(QDir(programDir.path()).filePath(QStringLiteral("agenda.ini")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("agenda\r\nSans nom\r\nagenda\r\nSans nom\r\nagenda\r\nSans nom\r\n")
                                   + QDir::cleanPath(programDir.path()).toUtf8() + "\r\n");

    // Help is looked for in the agenda folder.
    QDir(programDir.path()).mkpath(QStringLiteral("aide"));
    QFile help(QDir(programDir.path()).filePath(QStringLiteral("aide/agenda.hlp")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    w->Aide1->trigger();
    ASSERT_EQ(platform::Launcher::records().size(), 1);
    EXPECT_EQ(platform::Launcher::records()[0].kind, QStringLiteral("help"));
    EXPECT_EQ(platform::Launcher::records()[0].target, help.fileName());
    EXPECT_EQ(platform::Launcher::records()[0].context, QString());
}

// "&Aide" shows the agenda folder's page (its WinHelp file as the page beside it), else the page
// that comes with the program; only when there is neither it says so.
TEST_F(AgendaWindow, HelpOpensTheHtmlPageWithOrWithoutAWinHelpFile)
{
    QTemporaryDir agendaDir;
    const struct {
        const char *what;
        bool otherFolder; // Agenda.ini names another agenda folder
        QStringList agendaFiles, programFiles;
        const char *shown; // "agenda:<file>", "program:<file>" or empty for the message
    } cases[] = {
        {"page alone", false, {"agenda.htm"}, {}, "agenda:agenda.htm"},
        {"page and WinHelp file", false, {"agenda.hlp", "Agenda.htm"}, {}, "agenda:Agenda.htm"},
        {"other folder without help", true, {}, {"agenda.htm"}, "program:agenda.htm"},
        {"other folder with its page", true, {"agenda.htm"}, {"agenda.htm"}, "agenda:agenda.htm"},
        {"nothing", true, {}, {"agenda.txt"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are emptied and given a fresh aide folder for each case. This also deletes
        // any Agenda.ini written by an earlier case, so the cases without otherFolder run with no
        // settings file.
        for (QDir dir : {QDir(programDir.path()), QDir(agendaDir.path())}) {
            dir.removeRecursively();
            dir.mkpath(QStringLiteral("aide"));
        }
        const QDir agendaFolder(c.otherFolder ? agendaDir.path() : programDir.path());
        if (c.otherFolder)
            writeIni("agenda\r\nDr A\r\nagenda\r\nDr B\r\nagenda\r\nDr C\r\n" + agendaDir.path().toUtf8() + "\r\n");
        for (const QString &name : c.agendaFiles) {
            // Opening a QFile for writing creates an empty file, which is enough for the help
            // lookup to find it.
            QFile f(agendaFolder.filePath(QStringLiteral("aide/") + name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        for (const QString &name : c.programFiles) {
            QFile f(QDir(programDir.path()).filePath(QStringLiteral("aide/") + name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        open();
        // The dialogs and launches are cleared after open() so only what "&Aide" does is checked.
        dialogs.clear();
        platform::Launcher::records().clear();
        w->Aide1->trigger();
        const QString shown = QString::fromUtf8(c.shown);
        if (shown.isEmpty()) {
            EXPECT_TRUE(platform::Launcher::records().isEmpty());
            EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Impossible d'ouvrir le fichier d'aide %1.")
                                                        .arg(QDir::toNativeSeparators(
                                                            agendaFolder.filePath(QStringLiteral("aide/agenda.hlp"))))});
        } else {
            // The launch target is rebuilt from the expected folder plus "aide/" and the file name
            // after the colon.
            const QDir folder(shown.startsWith(QStringLiteral("agenda:")) ? agendaFolder : QDir(programDir.path()));
            ASSERT_EQ(platform::Launcher::records().size(), 1);
            EXPECT_EQ(platform::Launcher::records()[0].kind, QStringLiteral("help"));
            EXPECT_EQ(platform::Launcher::records()[0].target,
                      folder.filePath(QStringLiteral("aide/") + shown.section(u':', 1)));
            EXPECT_TRUE(dialogs.errors().isEmpty());
        }
        // The window is dropped so the next case's open() reads its own settings.
        w.reset();
    }
}

// F5 asks for text and searches forward from today: "Dupont" finds "Mme DUPONT" at 16h on 6 March,
// so matching ignores case, and the message starts with the text in lower case. F3 goes on from
// the next day and F2 searches backward. When nothing more is found, "Pas de RV" is shown and the
// page returns to today. Button6 is enabled after F5 runs, even when its prompt is cancelled, and
// is disabled after a backward search that found nothing.
TEST_F(AgendaWindow, SearchesThroughKeysAndMenus)
{
    writeSlot(d(2024, 3, 6), QStringLiteral("16h"), QStringLiteral("Mme DUPONT"));
    writeSlot(d(2024, 3, 20), QStringLiteral("9 h"), QStringLiteral("dupont"));
    writeSlot(d(2024, 3, 21), QStringLiteral("14h"), QStringLiteral("vu le 12/03/24"));
    open();
    dialogs.answerInput(QStringLiteral("Dupont"));
    press(Qt::Key_F5);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Recherche"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Prochain RV <F3>:"));
    EXPECT_EQ(dialogs.shown[1].kind, QStringLiteral("message"));
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("dupont: RV à 16h"));
    EXPECT_TRUE(w->Button6->isEnabled());
    EXPECT_TRUE(w->Panel3->isVisible());
    EXPECT_FALSE(w->Panel4->isVisible());

    press(Qt::Key_F3);
    EXPECT_EQ(shown(), d(2024, 3, 20));
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("dupont: RV à 9h"));
    // The page follows the table again once the scan is over; the bar holds the days tested.
    EXPECT_EQ(w->EditJour->text(), QStringLiteral("MERCREDI 20 MARS 2024"));
    EXPECT_EQ(slot(QStringLiteral("9 h"))->text(), QStringLiteral("dupont"));
    EXPECT_EQ(slot(QStringLiteral("16h"))->text(), QString());
    // Worked numbers: the scan tested 7 to 20 March, which is 14 days. 20 March is day 80 of the
    // leap year 2024, so 366 - 80 + 1 counts days 80 to 366 inclusive.
    EXPECT_EQ(w->gauge1->value(), 14);
    EXPECT_EQ(w->gauge1->maximum(), 366 - 80 + 1);
    press(Qt::Key_F3);
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("Pas de RV"));
    EXPECT_EQ(shown(), d(2024, 3, 6)) << "nothing more: today's page";
    EXPECT_TRUE(w->Button6->isEnabled()) << "a continuation leaves the stop button alone";

    dialogs.clear();
    dialogs.answerInput(QStringLiteral("personne"));
    w->Rechercheenarrire1->trigger();
    EXPECT_EQ(testing_kavio::firstRecorded(dialogs.shown).text, QStringLiteral("Dernier RV <F2>:"));
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("Pas de RV"));
    EXPECT_FALSE(w->Button6->isEnabled());
    EXPECT_EQ(w->gauge1->value(), 0);

    dialogs.clear();
    dialogs.cancelInput();
    press(Qt::Key_F5);
    EXPECT_EQ(dialogs.shown.size(), 1) << "no text: no scan";
    EXPECT_TRUE(w->Button6->isEnabled());
    press(Qt::Key_F2);
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("Pas de RV"));

    // The date prompt's text is what F3 then looks for.
    dialogs.answerInput(QStringLiteral("12/03/24"));
    // The date prompt both moves to 12 March and becomes the search text, so the next F3 finds "vu
    // le 12/03/24" on 21 March.
    w->edition->trigger();
    EXPECT_EQ(shown(), d(2024, 3, 12));
    press(Qt::Key_F3);
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("12/03/24: RV à 14h"));
    EXPECT_EQ(shown(), d(2024, 3, 21));

    // Free slot from Friday 8 March: Saturday 9 at 9 h.
    w->DateTimePicker1->setDate(d(2024, 3, 8));
    // From Friday 8 March the free-slot key lands on Saturday 9 March at 9 h.
    press(Qt::Key_F6);
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("RV libre à 9h"));
    EXPECT_EQ(shown(), d(2024, 3, 9));
}

TEST_F(AgendaWindow, TheSearchesReadTheSlotsAsStoredAndASlotOfNoBytesIsFree)
{
    // A text holding U+FFFE, a character that is no letter, stored on Friday 8 March; the store
    // keeps it as its UTF-8 bytes.
    const QString odd = QStringLiteral("RV ") + QChar(0xFFFE) + QStringLiteral(" ANNE");
    writeSlot(d(2024, 3, 8), QStringLiteral("11h"), odd);
    // Checks the raw stored bytes with SQL, independently of the Table layer.
    EXPECT_EQ(practice
                  .execSql(QStringLiteral("Agenda"),
                           QStringLiteral("SELECT hex(\"11h\") FROM \"CALEND\" WHERE \"Jour\" = '2024-03-08'"))
                  .toString(),
              QStringLiteral("525620EFBFBE20414E4E45"));
    // Today, Wednesday 6 March: every slot taken but 14h, where another program left a value of
    // zero bytes, which the page shows empty.
    QStringList taken;
    // Builds one assignment per slot field, so every slot of 6 March becomes "pris" in a single
    // UPDATE.
    for (const QString &field : agenda::SlotFields())
        taken << QStringLiteral("\"%1\" = 'pris'").arg(field);
    practice.execSql(
        QStringLiteral("Agenda"),
        QStringLiteral("UPDATE \"CALEND\" SET %1 WHERE \"Jour\" = '2024-03-06'").arg(taken.join(QStringLiteral(", "))));
    // X'' is an empty blob: a value of zero bytes. The test expects the page to show it empty and
    // the free-slot search to treat it as free.
    practice.execSql(QStringLiteral("Agenda"),
                     QStringLiteral("UPDATE \"CALEND\" SET \"14h\" = X'' WHERE \"Jour\" = '2024-03-06'"));
    // Opened only after the SQL updates, so the window loads the altered day.
    open();
    EXPECT_EQ(slot(QStringLiteral("14h"))->text(), QString());
    EXPECT_EQ(slot(QStringLiteral("14h15"))->text(), QStringLiteral("pris"));

    press(Qt::Key_F6);
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("RV libre à 14h"));
    EXPECT_EQ(shown(), d(2024, 3, 6));

    // U+FFFD, the mark of a character that could not be read, is found nowhere; U+FFFE is found
    // where it stands, and the page shows the slot as it is stored.
    dialogs.answerInput(QString(QChar(0xFFFD)));
    press(Qt::Key_F5);
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("Pas de RV"));
    dialogs.answerInput(QString(QChar(0xFFFE)));
    press(Qt::Key_F5);
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QString(QChar(0xFFFE)) + QStringLiteral(": RV à 11h"));
    EXPECT_EQ(shown(), d(2024, 3, 8));
    EXPECT_EQ(slot(QStringLiteral("11h"))->text(), odd);
}

// The event pump is called once per day tested during a scan. On its second call, from the 3 June
// start, the page shows 4 June. A day button, F9 and close are all refused or deferred until the
// scan ends, and the stop button ends the scan before the next day. The deferred close then asks
// its question from the event loop.
TEST_F(AgendaWindow, StopButtonDuringAScanAndCommandsRefusedMeanwhile)
{
    open();
    int pumps = 0;
    QDate during;
    w->setEventPump([&] {
        if (++pumps != 2)
            return;
        during = shown();
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton); // refused while the scan runs
        w->FormKeyDown(Qt::Key_F9);
        w->close(); // waits for the end of the scan
        EXPECT_EQ(shown(), during);
        EXPECT_TRUE(w->Panel4->isVisible());
        EXPECT_FALSE(w->Panel3->isVisible());
        QTest::mouseClick(w->Button6, Qt::LeftButton); // "&Arrêter"
    });
    w->DateTimePicker1->setDate(d(2024, 6, 3));
    dialogs.answerInput(QStringLiteral("personne"));
    press(Qt::Key_F5);
    EXPECT_EQ(pumps, 2) << "stopped before the next day";
    EXPECT_EQ(during, d(2024, 6, 4));
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("Pas de RV"));
    EXPECT_EQ(shown(), d(2024, 3, 6));
    EXPECT_FALSE(w->Button6->isEnabled());
    EXPECT_TRUE(w->isVisible());
    // Cancel is queued before the events run, so the quit question left over from the scan is
    // answered and the window stays.
    dialogs.answer(platform::mrCancel);
    QCoreApplication::processEvents(); // the quit asked during the scan
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("Voulez-vous quitter l'Agenda ?"));
    EXPECT_TRUE(w->isVisible());

    // The free-slot scan stops the same way; a continuation does not.
    for (int day = 3; day <= 8; ++day)
        for (const QString &f : agenda::SlotFields())
            writeSlot(d(2024, 6, day), f, QStringLiteral("pris"));
    // 17h on 8 June is overwritten after the loop, so it is the only non-"pris" value in 3 to 8
    // June.
    writeSlot(d(2024, 6, 8), QStringLiteral("17h"), QStringLiteral("visée"));
    pumps = 0;
    w->setEventPump([&] {
        if (++pumps == 2)
            QTest::mouseClick(w->Button6, Qt::LeftButton);
    });
    // gotoDay moves the page without a date-picker change. ASSERT_TRUE stops the test if the day
    // cannot be shown.
    ASSERT_TRUE(w->moves.gotoDay(d(2024, 6, 3)));
    press(Qt::Key_F6);
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("Pas de RV libre"));

    w->searches.searchText = QStringLiteral("visée");
    ASSERT_TRUE(w->moves.gotoDay(d(2024, 6, 3)));
    pumps = 0;
    press(Qt::Key_F3);
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("visée: RV à 17h"));
    EXPECT_EQ(shown(), d(2024, 6, 8));
    // The pump still clicks the stop button on its second call, yet the F3 continuation runs to
    // the end. It tests 4 to 8 June, one pump per day, which makes 5.
    EXPECT_EQ(pumps, 5);
}

// The absences grid lists the rows sorted by name as "Nom|Absences". Typing in Recherche moves to
// the first name starting with the text: "DU" gives DUBOIS at row 1, and "DUR" gives DURAND.
// Clearing the text keeps the current row. A count edited in the grid is posted when the focus
// leaves it, and a new row left untouched is dropped.
TEST_F(AgendaWindow, AbsencesListSearchAndNewRows)
{
    {
        Table t(QStringLiteral("Agenda"), QStringLiteral("absences.db"));
        t.open();
        // Each name is inserted with a count of 1 and posted at once, in an unsorted order, so the
        // sort checked below comes from the grid.
        for (const char *name : {"MARTIN", "BERNARD", "DURAND", "DUBOIS"}) {
            t.insert();
            t.setAsString(QStringLiteral("Nom"), QString::fromUtf8(name));
            t.setAsFloat(QStringLiteral("Absences"), 1);
            t.post();
        }
    }
    open();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->DBGrid1->rowTexts(),
              (QStringList{QStringLiteral("BERNARD|1"), QStringLiteral("DUBOIS|1"), QStringLiteral("DURAND|1"),
                           QStringLiteral("MARTIN|1")}));
    typeInto(w->Recherche, QStringLiteral("DU"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Table3->asString(QStringLiteral("Nom")), QStringLiteral("DUBOIS"));
    EXPECT_EQ(w->DBGrid1->currentListRow(), 1);
    QTest::keyClick(w->Recherche, Qt::Key_R);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Table3->asString(QStringLiteral("Nom")), QStringLiteral("DURAND"));
    w->Recherche->clear();
    EXPECT_EQ(w->Table3->asString(QStringLiteral("Nom")), QStringLiteral("DURAND"));

    // Raising a count by hand, then leaving the grid posts it.
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                      w->DBGrid1->visualRect(w->DBGrid1->model()->index(2, 1)).center());
    // The cell text is changed after the click has selected row 2 (DURAND), column 1 (the count).
    w->DBGrid1->item(2, 1)->setText(QStringLiteral("2"));
    QTest::mouseClick(slot(QStringLiteral("9 h")), Qt::LeftButton);
    {
        Table t(QStringLiteral("Agenda"), QStringLiteral("absences.db"));
        t.setIndexFieldNames(QStringLiteral("Nom"));
        t.open();
        ASSERT_TRUE(t.findKey({QStringLiteral("DURAND")}));
        EXPECT_EQ(t.asInteger(QStringLiteral("Absences")), 2);
    }

    // A double click opens a new row at the end; leaving the untouched row drops it.
    QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                       w->DBGrid1->visualRect(w->DBGrid1->model()->index(0, 0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Table3->state(), Table::State::Insert);
    EXPECT_EQ(w->DBGrid1->rowCount(), 5);
    // The focus must be in the grid before the click on a slot, so that leaving it discards the
    // untouched insert row.
    w->DBGrid1->setFocus();
    QTest::mouseClick(slot(QStringLiteral("9 h")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->DBGrid1->rowCount(), 4);
    EXPECT_EQ(w->Table3->recordCount(), 4);
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
}

// After a day button has had the focus, the absences "+" puts the keyboard on the new last row,
// first column. Every typed key and Return then goes into that row and none reaches the day
// button. Leaving the grid stores the row, so the empty absences table ends with one name.
TEST_F(AgendaWindow, AfterThePlusButtonTheNameIsTypedIntoTheNewRow)
{
    open();
    const QDate day = shown();
    // The keyboard on a toolbar button (a day was just moved), then "+" of the absences.
    w->BitBtn3->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(w->DBNavigator1->insertButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->Table3->state(), Table::State::Insert);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == w->DBGrid1 || w->DBGrid1->isAncestorOf(focus)) << "the focus is not in the absences";
    EXPECT_EQ(w->DBGrid1->currentRow(), w->DBGrid1->rowCount() - 1);
    EXPECT_EQ(w->DBGrid1->currentColumn(), 0);
    // Each character is sent to whichever widget has the focus at that moment, so a move of the
    // focus while typing would show in the stored name.
    for (const QChar c : QStringLiteral("DUPONT Jean")) // each key where the focus is
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(shown(), day) << "a key pressed a day button";
    QTest::mouseClick(slot(QStringLiteral("9 h")), Qt::LeftButton); // leaving the grid stores the row
    QCoreApplication::processEvents();
    Table t(QStringLiteral("Agenda"), QStringLiteral("absences.db"));
    t.open();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.asString(QStringLiteral("Nom")), QStringLiteral("DUPONT Jean"));
}

// The aliases file names only "kavio", so the window's "Agenda" alias is unknown. After the error
// box the window ends the program, which the fixture's handler turns into ProgramEnded during
// construction.
TEST_F(AgendaWindow, WithoutItsDatabaseTheAgendaStopsAfterTheErrorBox)
{
    QTemporaryDir other;
    const QString aliases = QDir(other.path()).filePath(QStringLiteral("aliases.ini"));
    QFile f(aliases);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[kavio]\ndriver=sqlite\npath=%1\n").arg(practice.kavioFile()).toUtf8());
    f.close();
    store::Engine::instance().reset();
    store::Engine::instance().setAliasesFile(aliases);
    EXPECT_THROW(Tagenda window, platform::ProgramEnded);
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Alias inconnu : Agenda")});
}

TEST_F(AgendaWindow, AKeyWhoseHandlerRunsRealDialogsActsOnce)
{
    // The real dialogs, answered with real keys inside their own event loops (presses and releases).
    writeSlot(d(2024, 3, 6), QStringLiteral("16h"), QStringLiteral("Mme DUPONT"));
    // The real Qt dialogs replace the scripted ones. The scope guard puts the scripted ones back
    // even when an ASSERT leaves the test early.
    platform::QtDialogs real;
    platform::Dialogs::install(&real);
    const auto restore = qScopeGuard([this] { platform::Dialogs::install(&dialogs); });
    open();
    QStringList seen;
    // Answers each modal by its type. The first input dialog gets "dupont" and Return, any later
    // one gets Escape, and message boxes get Return. Everything shown is recorded in seen, so a
    // key handled twice would show a second prompt.
    testing_kavio::ModalAnswerer answerer([&](QWidget *modal) {
        if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            seen << input->labelText();
            auto *edit = input->findChild<QLineEdit *>();
            if (seen.size() == 1) {
                QTest::keyClicks(edit, QStringLiteral("dupont"));
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                QTest::keyClick(edit, Qt::Key_Escape);
            }
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    QTest::mouseClick(slot(QStringLiteral("10h")), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), slot(QStringLiteral("10h")));
    QTest::keyClick(slot(QStringLiteral("10h")), Qt::Key_F5);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Prochain RV <F3>:"), QStringLiteral("dupont: RV à 16h")}));

    // The date picker's own page step does not add to the window's day.
    seen.clear();
    w->DateTimePicker1->setFocus();
    // The picker's own page keys move the window by one day each, with no dialog: 7 March, then
    // two PageUp to 5 March.
    QTest::keyClick(w->DateTimePicker1, Qt::Key_PageDown);
    EXPECT_EQ(shown(), d(2024, 3, 7));
    QTest::keyClick(w->DateTimePicker1, Qt::Key_PageUp);
    QTest::keyClick(w->DateTimePicker1, Qt::Key_PageUp);
    EXPECT_EQ(shown(), d(2024, 3, 5));
    EXPECT_TRUE(seen.isEmpty());
}

// agenda_worker posts "WORKER" into 10h after this window has shown the slot empty. The first key
// typed reloads the stored text and shows changedElsewhereMessage once instead of typing over it.
// Text typed after that is appended and saved on leaving, with no further message.
TEST_F(AgendaWindow, ASlotBookedElsewhereSinceShownIsNotTypedOver)
{
    open();
    QProcess other; // another agenda books 10h on the day this one shows empty
    other.start(testing_kavio::helperPath(QStringLiteral("agenda_worker")),
                {practice.aliasesFile(), QStringLiteral("hold"), QStringLiteral("2024-03-06")});
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("LOCKED"));
    other.write("post\n");
    ASSERT_TRUE(other.waitForFinished(10000));
    ASSERT_EQ(slot(QStringLiteral("10h"))->text(), QString());

    typeInto(slot(QStringLiteral("10h")), QStringLiteral("Z"));
    EXPECT_EQ(slot(QStringLiteral("10h"))->text(), QStringLiteral("WORKER"));
    EXPECT_EQ(dialogs.texts(), QStringList{platform::changedElsewhereMessage()});
    QTest::keyClicks(slot(QStringLiteral("10h")), QStringLiteral(" (vu)"));
    QTest::mouseClick(slot(QStringLiteral("10h15")), Qt::LeftButton);
    EXPECT_EQ(stored(d(2024, 3, 6), QStringLiteral("10h")), QStringLiteral("WORKER (vu)"));
    EXPECT_EQ(dialogs.texts().size(), 1);
}

// With every CALEND row deleted, F6 reports no free slot. The printer setup action shows a
// printerSetup dialog. For assistive technology, each slot except the lunch one is named by its
// hour label's text, and each visible button showing only a picture is named by its tooltip.
TEST_F(AgendaWindow, AnAgendaWithoutDaysThePrinterSetUpAndNamesForAssistiveTechnology)
{
    practice.execSql(QStringLiteral("Agenda"), QStringLiteral("DELETE FROM \"CALEND\""));
    open();
    press(Qt::Key_F6);
    // value() gives an empty string when nothing was recorded, so the check fails rather than
    // reading out of range.
    EXPECT_EQ(dialogs.texts().value(dialogs.texts().size() - 1), QStringLiteral("Pas de RV libre"))
        << "no day: no free slot";

    dialogs.clear();
    w->ConfigurationImprimante1->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("printerSetup"));

    // Each slot is named by its hour; a button that shows only a picture by its hint.
    for (int i = 0; i < agenda::kSlotCount; ++i) {
        if (i == agenda::kLunchSlot)
            continue;
        QAccessibleInterface *slotInterface = QAccessible::queryAccessibleInterface(w->slotEdits[i]);
        ASSERT_TRUE(slotInterface);
        EXPECT_EQ(slotInterface->text(QAccessible::Name), w->hourLabels[i]->text());
    }
    int pictures = 0;
    // Picture buttons are taken as the visible buttons with no text but a tooltip. The EXPECT_GT
    // below makes sure at least one was checked.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || !b->text().isEmpty() || b->toolTip().isEmpty())
            continue;
        ++pictures;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), b->toolTip());
    }
    EXPECT_GT(pictures, 0);
}

// The checks run only in a child process started on an English system; anywhere else the test
// returns at once. useFrenchLocale then has to make the pop-up calendar and the window's dates
// French.
TEST_F(AgendaWindow, OnAnEnglishSystemTheDatePickersCalendarIsFrench)
{
    if (!testing_kavio::inChildOnEnglishSystem())
        return;
    ASSERT_EQ(QLocale::system().language(), QLocale::English);
    platform::useFrenchLocale(); // as the program does before its first window
    open();
    QDateEdit *picker = w->DateTimePicker1;
    // A click on its arrow opens the pop-up calendar.
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() - 6, picker->height() / 2));
    QCalendarWidget *calendar = picker->calendarWidget();
    ASSERT_TRUE(QTest::qWaitFor([calendar] { return calendar->isVisible(); }));

    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(month);
    EXPECT_EQ(month->text(), QStringLiteral("mars"));
    auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(days);
    QStringList header;
    // The header row is read from the calendar's model. Only the last seven columns are compared,
    // which leaves out any column before the weekdays.
    for (int column = 0; column < days->model()->columnCount(); ++column)
        header << days->model()->data(days->model()->index(0, column)).toString();
    EXPECT_EQ(header.mid(header.size() - 7),
              (QStringList{"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."}));
    // Escape closes the pop-up, and the wait keeps the text checks from running while it is still
    // shown.
    QTest::keyClick(calendar, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([calendar] { return !calendar->isVisible(); }));

    // The dates the window shows are French too.
    EXPECT_EQ(picker->text(), QStringLiteral("06/03/2024"));
    EXPECT_EQ(w->EditJour->text(), QStringLiteral("MERCREDI 06 MARS 2024"));
}
