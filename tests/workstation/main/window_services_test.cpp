// The main window's services on a real practice and a fixture tree of patient files: the browse
// commands and the dispatcher, the program starts, the whole-record report and the sound switch.
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/printing/printer.h"
#include "platform/system/sound.h"
#include "platform/store/table.h"
#include "platform/store/textfile.h"
#include "support/testsupport.h"
#include "workstation/main/courrier.h"
#include "workstation/main/kavio.h"
#include "workstation/main/practice_startup.h"
#include "workstation/main/startup.h"
#include "workstation/common/forms.h"
#include "workstation/main/record_report.h"
#include "workstation/main/register_commands.h"
#include "workstation/main/services.h"
#include "workstation/common/settings.h"

using kavio::BrowseCommand;
using platform::LaunchRecord;

namespace {

// A register host whose only effect is to count requests to focus the identity panel. The browse
// tests read the count to tell whether a browse went as far as opening a file: it stays 0 when
// every chooser is cancelled, and it reaches 4 after four opened files.
class Host : public kavio::RegisterHost {
public:
    void focusIdentityPanel() override { ++focused; }
    int focused = 0;
};

// Creates the parent folders first, so fixture paths can name subfolders that do not exist yet. A
// failed open ends only this helper, not the calling test, because a fatal assertion in a void
// helper just returns from it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Flattens the recorded launches into one string each: the kind, the target and the arguments
// joined by '|'. For example, a program launch of the drawing program with the chosen image as its
// one argument reads "program /usr/bin/pinta <path>".
QStringList launches()
{
    QStringList out;
    for (const LaunchRecord &r : platform::Launcher::records())
        out << r.kind + u' ' + r.target + (r.arguments.isEmpty() ? QString() : u' ' + r.arguments.join(u'|'));
    return out;
}

// A program folder with the letters, examinations and angiography folders of patient 12, and a
// practice whose settings are the defaults of that folder.
class WindowServices : public ::testing::Test {
protected:
    // The desktop is pointed at a fresh program folder and given a fixed clock, which sets the
    // date the record report prints in its heading. Launches and printing are recorded instead of
    // done.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        prog = m_dir.filePath(QStringLiteral("prog"));
        QDir().mkpath(prog);
        m_desktop.programFolder(prog)
            .windowsFolder(m_dir.filePath(QStringLiteral("windows")))
            .clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)))
            .recordLaunches()
            .recordPrinting();
        // A drawing program is set so that the visual-field command has a program to start on
        // images.
        settings = workstation::defaultSettings();
        settings.drawingProgram = QStringLiteral("/usr/bin/pinta");
        // Every file for patient 12 starts with "12-". The "120-" file checks that the "12-*"
        // pattern does not also catch another patient. The file with no extension and the desktop
        // launcher check how files without a dot and files that would run are handled.
        writeFile(prog + QStringLiteral("/Courrier/12-lettre du Dr Martin.txt"),
                  "Cher confr\xe8re,\r\nVoici le bilan.\r\n");
        writeFile(prog + QStringLiteral("/Courrier/12-sans extension"), "Courrier\r\n");
        writeFile(prog + QStringLiteral("/Courrier/120-autre patient.txt"), "Autre\r\n");
        writeFile(prog + QStringLiteral("/Courrier/12-lanceur.desktop"), "[Desktop Entry]\nExec=xterm\n");
        writeFile(prog + QStringLiteral("/Angios/12-champ visuel.jpg"), "\xff\xd8\xff\xe0");
        writeFile(prog + QStringLiteral("/Examens/12-bilan.txt"), "Bilan orthoptique\r\n");
    }
    // The tests put a stack-allocated letter viewer into the shared forms, so the forms are reset
    // to keep a later test from reaching a destroyed viewer.
    void TearDown() override
    {
        kavio::forms() = kavio::Forms();
    }
    // Joins a path relative to the program folder, e.g. file("Courrier/12-bilan.txt") gives prog +
    // "/Courrier/12-bilan.txt".
    QString file(const char *name) const { return prog + u'/' + QString::fromUtf8(name); }

    QTemporaryDir m_dir;
    testing_kavio::TestDesktop m_desktop;
    QString prog;
    workstation::PracticeSettings settings;
    Host host;
    platform::ScriptedDialogs dialogs;
};

// The scripted dialogs have no answer queued, so each chooser comes back cancelled. With the
// default settings, the exams command browses the letters folder. Each command must open exactly
// one read-only chooser on the patient's pattern and remember its folder.
TEST_F(WindowServices, EachBrowseCommandOpensTheReadOnlyChooserOnThePatientsFilesOfItsFolder)
{
    kavio::WindowServices services(settings, host);
    const struct {
        BrowseCommand command;
        const char *folder;
    } cases[] = {
        {BrowseCommand::VisualField, "/Angios"},
        {BrowseCommand::Exams, "/Courrier"},
        {BrowseCommand::LettersSent, "/Courrier"},
        {BrowseCommand::LettersReceived, "/Courrier"},
    };
    for (const auto &c : cases) {
        // Emptied each round, so the size check counts only the chooser opened by this command.
        dialogs.fileDialogs.clear();
        services.browse(c.command, QStringLiteral("12")); // cancelled: nothing more happens
        ASSERT_EQ(dialogs.fileDialogs.size(), 1);
        const platform::FileDialogSpec &spec = dialogs.fileDialogs[0];
        EXPECT_EQ(spec.title, QStringLiteral("Fichiers"));
        EXPECT_EQ(spec.folder, prog + QString::fromUtf8(c.folder));
        EXPECT_EQ(spec.fileName, QStringLiteral("12-*"));
        EXPECT_TRUE(spec.readOnly);
        EXPECT_EQ(services.lastBrowseFolder(), spec.folder);
    }
    // Because every chooser was cancelled, nothing was started and the identity panel never got
    // the focus.
    EXPECT_TRUE(platform::Launcher::records().isEmpty());
    EXPECT_EQ(host.focused, 0);
}

// Runs the real file dialog. browse() blocks in the dialog's modal loop, so a 10 ms timer running
// inside that loop finds the dialog, reads its list and clicks Open. A 10 s deadline rejects a
// dialog that is still open, or stops polling if none ever appeared.
TEST_F(WindowServices, TheRealChooserListsThePatientsFilesWithOrWithoutADot)
{
    platform::Dialogs::install(nullptr); // the real dialogs
    kavio::WindowServices services(settings, host);
    QStringList listed;
    QString title;
    // The chooser is answered once it is up, and closed whatever happens by a deadline.
    QTimer poll;
    QDeadlineTimer deadline(10000);
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!chooser) {
            if (deadline.hasExpired()) // the chooser never came, or never closed
                poll.stop();
            return;
        }
        if (deadline.hasExpired()) {
            chooser->reject();
            return;
        }
        auto *view = chooser->findChild<QListView *>(QStringLiteral("listView"));
        // The row count stays 0 until the dialog's file model has read the folder in the
        // background, and 3 is the number of "12-" files in the letters folder.
        const int rows = view ? view->model()->rowCount(view->rootIndex()) : 0;
        // A non-empty list means this poll has already answered the dialog, so later ticks leave
        // it alone.
        if (rows < 3 || !listed.isEmpty())
            return; // the folder is read in the background
        // The title is read while the dialog is still up, because it is checked after browse()
        // returns.
        title = chooser->windowTitle();
        QModelIndex chosen;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            listed << index.data().toString();
            if (index.data().toString() == QStringLiteral("12-sans extension"))
                chosen = index;
        }
        // Chosen in the list, then "Ouvrir", as a user does.
        view->setCurrentIndex(chosen);
        // Both the current index and the selected row are set, so that Open acts on this file as
        // it would after a user's click.
        view->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        auto *buttons = chooser->findChild<QDialogButtonBox *>();
        // A failed assertion here leaves only the timer's lambda; the deadline still closes the
        // dialog.
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Open)->click();
    });
    poll.start();
    // Returns only once the dialog is closed, either by Open or by the deadline's reject.
    services.browse(BrowseCommand::LettersReceived, QStringLiteral("12"));
    // The scripted dialogs are put back for the rest of the test and its teardown.
    platform::Dialogs::install(&dialogs);
    // Sorted, so the comparison does not depend on the order the view lists files in.
    listed.sort();
    EXPECT_EQ(title, QStringLiteral("Fichiers"));
    // The "120-" file is absent and the dotless file is present, so the pattern is matched as a
    // prefix and does not require an extension.
    EXPECT_EQ(listed, (QStringList{"12-lanceur.desktop", "12-lettre du Dr Martin.txt", "12-sans extension"}));
    // The chosen file is remembered and, in the default letters folder, handed to the desktop as a
    // document.
    EXPECT_EQ(services.chosenFile(), file("Courrier/12-sans extension"));
    EXPECT_EQ(launches(), QStringList{QStringLiteral("document ") + file("Courrier/12-sans extension")});
}

// A letter viewer is installed, but with the default folders no command uses it. Letters and exams
// are opened as documents, and the visual field is passed to the drawing program as an argument.
// Each opened file also moves the focus once, which gives 4 at the end.
TEST_F(WindowServices, WithTheDefaultFoldersFilesAreOpenedWithTheirProgramOrTheDrawingProgram)
{
    TCourrier viewer;
    kavio::forms().Courrier = &viewer;
    kavio::WindowServices services(settings, host);
    const struct {
        BrowseCommand command;
        const char *chosen;
        QString launched;
    } cases[] = {
        {BrowseCommand::LettersReceived, "Courrier/12-lettre du Dr Martin.txt", "document "},
        {BrowseCommand::LettersSent, "Courrier/12-lettre du Dr Martin.txt", "document "},
        {BrowseCommand::Exams, "Courrier/12-lettre du Dr Martin.txt", "document "},
        {BrowseCommand::VisualField, "Angios/12-champ visuel.jpg", "program /usr/bin/pinta "},
    };
    for (const auto &c : cases) {
        // Cleared each case, so exactly one launch is expected per command.
        platform::Launcher::records().clear();
        // Queues the chooser's answer that the next browse() consumes.
        dialogs.answerPath(file(c.chosen));
        services.browse(c.command, QStringLiteral("12"));
        EXPECT_EQ(launches(), QStringList{c.launched + file(c.chosen)}) << c.chosen;
    }
    EXPECT_EQ(host.focused, 4);
    // "Courriers" is the viewer's text before any file is loaded, so an unchanged text shows that
    // the viewer was never filled.
    EXPECT_EQ(viewer.Courriers->toPlainText(), QStringLiteral("Courriers")); // never used
}

// With the letters and exams folders written with a trailing slash, the chosen file is shown in
// the modal letter viewer. A received letter is then also opened as a document, while an exam is
// only shown.
TEST_F(WindowServices, AFolderWrittenAsTheFixedTextsShowsTheFileAndMayAlsoStartIt)
{
    settings.lettersFolder = prog + QStringLiteral("/Courrier/");
    settings.examsFolder = prog + QStringLiteral("/Examens/");
    TCourrier viewer;
    kavio::forms().Courrier = &viewer;
    kavio::WindowServices services(settings, host);
    QStringList shown;
    // The viewer runs its own modal loop inside browse(), so the closing step has to be queued
    // before browse() is called. A zero-delay timer then runs it once that loop spins. It records
    // the title and text only if the viewer is really the active modal window, then closes it with
    // its button.
    auto closeViewer = [&] {
        // The viewer is the timer's context object, so the queued call is dropped if the viewer no
        // longer exists.
        QTimer::singleShot(0, &viewer, [&] {
            if (QApplication::activeModalWidget() == &viewer)
                shown << viewer.windowTitle() << viewer.Courriers->toPlainText();
            viewer.BitBtn1->click();
        });
    };

    closeViewer();
    dialogs.answerPath(file("Courrier/12-lettre du Dr Martin.txt"));
    services.browse(BrowseCommand::LettersReceived, QStringLiteral("12"));
    // The CRLF breaks became single line breaks and the final break was dropped, and the accented
    // letter came through intact.
    EXPECT_EQ(shown, (QStringList{"Courrier reçu", "Cher confrère,\nVoici le bilan."}));
    EXPECT_EQ(launches(), QStringList{QStringLiteral("document ") + file("Courrier/12-lettre du Dr Martin.txt")});

    shown.clear();
    platform::Launcher::records().clear();
    closeViewer();
    dialogs.answerPath(file("Examens/12-bilan.txt"));
    services.browse(BrowseCommand::Exams, QStringLiteral("12"));
    EXPECT_EQ(shown, (QStringList{"Examens Médicaux", "Bilan orthoptique"}));
    EXPECT_TRUE(launches().isEmpty());

    // A file gone in the meantime: said so, no viewer and nothing started.
    shown.clear();
    // Forgets the dialogs shown so far and any queued answers.
    dialogs.clear();
    QFile::remove(file("Examens/12-bilan.txt"));
    // The file is clicked directly, without a chooser, after it was removed. The only result is
    // one message naming the file.
    services.filelistClick(file("Examens/12-bilan.txt"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(launches().isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("« 12-bilan.txt » n'est pas un fichier : il ne peut pas être ouvert."));
}

// A desktop launcher is refused by every command, including the visual field, which would
// otherwise start the drawing program. Each round shows the chooser and then one messageDlg naming
// the file, which makes two dialogs.
TEST_F(WindowServices, AFileThatRunsIsRefusedInEveryBrowseCommand)
{
    // Every folder is the letters folder, where a launcher has arrived from outside.
    settings.lettersFolder = prog + QStringLiteral("/Courrier/");
    // All three folders are the same, so every command's chooser reaches the launcher.
    settings.examsFolder = settings.lettersFolder;
    settings.angioFolder = settings.lettersFolder;
    TCourrier viewer;
    kavio::forms().Courrier = &viewer;
    kavio::WindowServices services(settings, host);
    for (BrowseCommand command : {BrowseCommand::VisualField, BrowseCommand::Exams, BrowseCommand::LettersSent,
                                  BrowseCommand::LettersReceived}) {
        dialogs.clear();
        dialogs.answerPath(file("Courrier/12-lanceur.desktop"));
        services.browse(command, QStringLiteral("12"));
        ASSERT_EQ(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.shown[1].kind, QStringLiteral("messageDlg"));
        EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("12-lanceur.desktop")));
    }
    EXPECT_TRUE(launches().isEmpty());
    EXPECT_EQ(viewer.Courriers->toPlainText(), QStringLiteral("Courriers"));
}

// The test accepts any of six calculator names as the program's file name, started with no
// arguments.
TEST_F(WindowServices, TheCalculatorIsTheDesktopsCalculatorProgram)
{
    kavio::WindowServices services(settings, host);
    services.startCalculator();
    const QList<LaunchRecord> &r = platform::Launcher::records();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].kind, QStringLiteral("program"));
    EXPECT_TRUE(r[0].arguments.isEmpty());
    EXPECT_TRUE((QStringList{"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"})
                    .contains(QFileInfo(r[0].target).fileName()))
        << r[0].target.toStdString();
}

TEST_F(WindowServices, TheSoundSwitchMakesTheFilesMatchTheCaptionInEachState)
{
    kavio::WindowServices services(settings, host);
    const QString on = file("clic.wav"), off = file("clic1.wav");
    const QString onCaption = kavio::WindowServices::soundOnCaption();
    const QString offCaption = kavio::WindowServices::soundOffCaption();
    const struct {
        const char *state;
        bool clic, clic1;
        QString caption; // as the start gives it: from the presence of clic.wav
        bool after, after1;
        QString captionAfter;
        bool fails;
    } cases[] = {
        {"sound on", true, false, onCaption, false, true, offCaption, false},
        {"sound off", false, true, offCaption, true, false, onCaption, false},
        {"both files", true, true, onCaption, false, true, offCaption, false},
        {"no file", false, false, offCaption, false, false, offCaption, true},
    };
    // Sounds are recorded by file name instead of played, so the click can be checked.
    platform::setSoundRecording(true);
    for (const auto &c : cases) {
        QFile::remove(on);
        QFile::remove(off);
        if (c.clic)
            writeFile(on, "RIFF-on");
        if (c.clic1)
            writeFile(off, "RIFF-off");
        // The switch reads the state from this action's caption and rewrites it.
        QAction item(c.caption);
        bool failed = false;
        try {
            services.switchSound(&item);
        } catch (const platform::Error &e) {
            failed = true;
            EXPECT_EQ(e.message(), QStringLiteral("Impossible d'ouvrir le fichier ") + off) << c.state;
        }
        EXPECT_EQ(failed, c.fails) << c.state;
        EXPECT_EQ(QFileInfo::exists(on), c.after) << c.state;
        EXPECT_EQ(QFileInfo::exists(off), c.after1) << c.state;
        EXPECT_EQ(item.text(), c.captionAfter) << c.state;
        // The click follows the switch at once.
        platform::soundRecords().clear();
        // A click plays only if clic.wav exists after the switch.
        services.clic();
        EXPECT_EQ(platform::soundRecords(), c.after ? QStringList{on} : QStringList()) << c.state;
        // With both files present, the content of clic.wav, the sound that was playing, ends up in
        // clic1.wav.
        if (c.clic && c.clic1) { // the sound that played replaces the other
            QFile kept(off);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("RIFF-on"));
        }
    }
    platform::setSoundRecording(false);
}

// The whole-record report on a real practice.
class RecordReport : public WindowServices {
protected:
    // Upserts one memo field in the row keyed by the record number. An existing row is edited and
    // a missing one inserted. Two calls on the same table and number therefore fill two fields of
    // one row, as the two history memos of record 7 do.
    static void addMemo(const char *table, double number, const char *field, const QString &text)
    {
        store::Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        if (t.locate(QStringLiteral("N°Dossier"), number))
            t.edit();
        else
            t.insert();
        t.setAsFloat(QStringLiteral("N°Dossier"), number);
        t.setAsString(QString::fromUtf8(field), text);
        t.post();
    }
    // A section heading is the title indented by 32 spaces, an underline of the given length at
    // the same indent and a blank line. For example, heading("Consultations:", 14) gives three
    // lines.
    static QStringList heading(const char *title, int underscores)
    {
        return {QString(32, u' ') + QString::fromUtf8(title), QString(32, u' ') + QString(underscores, u'_'), QString()};
    }
    // The letterhead lines come from the default settings. The report title carries the report
    // date and the patient's name, under 64 stars.
    QStringList top() const
    {
        return {QStringLiteral("identifiant: Docteur Prénom NOM"), QStringLiteral("Adresse: 00000 VILLE"),
                QStringLiteral("télephone: Tél : 00 00 00 00 00"), QString(),
                QString(32, u' ') + QStringLiteral("Compte Rendu du Dossier en date du 06/03/2026 de Mr(e) DURAND Anne"),
                QString(32, u' ') + QString(64, u'*'), QString()};
    }

    testing_kavio::Practice m_practice;
};

// One rule covers every memo: one final line break is dropped, the rest is split at line breaks,
// and an empty memo gives one empty line. Then follows one blank line, two for the ophthalmic
// history and none for the lenses. So "Cataracte OD 2019\r\n" gives the line plus two blanks, and
// the consultation's "...\r\n\r\n" keeps one empty line plus one blank.
TEST_F(RecordReport, LinesOfAFullAndOfAnEmptyRecordFollowOneRuleForMemos)
{
    addMemo("ANTE.DB", 7, "Antécédents médicaux", QStringLiteral("HTA\r\nDiabète")); // no final break
    addMemo("ANTE.DB", 7, "Antécédents ophtalmo", QStringLiteral("Cataracte OD 2019\r\n"));
    addMemo("CONSULT.DB", 7, "Consultation", QStringLiteral("06/03/2026\r\nFO normal\r\n\r\n"));
    addMemo("ACUITE.DB", 7, "Avodtgche", QStringLiteral("AV Odt: 10/10"));
    addMemo("VERRES.DB", 7, "Antécédents verres", QStringLiteral("Odt  = +1.00"));
    addMemo("LENTILLE.DB", 7, "Lentilles", QStringLiteral("Souples\r\n"));
    kavio::RecordReport report;
    report.identifiant = settings.letterhead.name;
    report.ville = settings.letterhead.town;
    report.telephone = settings.letterhead.telephone;
    report.date = QDate(2026, 3, 6);
    report.surname = QStringLiteral("DURAND");
    report.firstName = QStringLiteral("Anne");
    // The memos are read from the tables for record 7, and the letterhead fields are copied from
    // the same settings that top() expects.
    report.memos = kavio::readRecordMemos(QStringLiteral("7"));
    const QStringList full = top() + heading("Antécédents Médicaux:", 14) + QStringList{"HTA", "Diabète", ""} +
                             heading("Antécédents Ophtalmo:", 14) + QStringList{"Cataracte OD 2019", "", ""} +
                             heading("Consultations:", 14) + QStringList{"06/03/2026", "FO normal", "", ""} +
                             heading("Acuitées trouvées", 16) + QStringList{"AV Odt: 10/10", ""} +
                             heading("Verres Prescrits", 16) + QStringList{"Odt  = +1.00", ""} +
                             heading("Lentilles Prescrites", 20) + QStringList{"Souples"};
    EXPECT_EQ(kavio::recordReportLines(report), full);

    // No rows at all: every section has its headings and one empty line.
    report.memos = kavio::readRecordMemos(QStringLiteral("8"));
    EXPECT_EQ(report.memos, kavio::RecordMemos());
    const QStringList empty = top() + heading("Antécédents Médicaux:", 14) + QStringList{"", ""} +
                              heading("Antécédents Ophtalmo:", 14) + QStringList{"", "", ""} +
                              heading("Consultations:", 14) + QStringList{"", ""} +
                              heading("Acuitées trouvées", 16) + QStringList{"", ""} +
                              heading("Verres Prescrits", 16) + QStringList{"", ""} +
                              heading("Lentilles Prescrites", 20) + QStringList{""};
    EXPECT_EQ(kavio::recordReportLines(report), empty);
}

TEST_F(RecordReport, PrintsWhatTheTablesHoldNowAsPlainTextAndLeavesNothingBehind)
{
    // The markup must come out as literal text, which shows that the memo is printed as plain
    // text.
    addMemo("CONSULT.DB", 7, "Consultation", QStringLiteral("<b>FO</b> normal"));
    // 60 copies of the 8-letter word joined by spaces make 539 characters, too long for one
    // printed line.
    const QString longLine = QStringList(QList<QString>(60, QStringLiteral("pression"))).join(u' ');
    addMemo("ACUITE.DB", 7, "Avodtgche", longLine);
    QTextEdit imprime;
    kavio::WindowServices services(settings, host);

    // Answering No to the question must print nothing. The question's wording, icon and default
    // button are checked below.
    dialogs.answer(platform::mrNo);
    services.printRecord(QStringLiteral("7"), QStringLiteral("DURAND"), QStringLiteral("Anne"), &imprime);
    EXPECT_TRUE(platform::Printer::recordedJobs().isEmpty());
    ASSERT_EQ(dialogs.tasks.size(), 1);
    EXPECT_EQ(dialogs.tasks[0].instruction, QStringLiteral("Voulez-vous imprimer un compte rendu du dossier?"));
    EXPECT_EQ(dialogs.tasks[0].content, QStringLiteral("Cliquez sur 'Oui' pour imprimer le dossier en cours"));
    EXPECT_EQ(dialogs.tasks[0].expandedText, QStringLiteral("Le dossier complet en cours sera imprimé"));
    EXPECT_EQ(dialogs.tasks[0].mainIcon, platform::TaskIcon::Question);
    EXPECT_EQ(dialogs.tasks[0].defaultButton, platform::mrYes);

    // Another program changes the consultation: the report prints the new text.
    addMemo("CONSULT.DB", 7, "Consultation", QStringLiteral("<b>FO</b> normal\r\nTonus 14"));
    // The tables are read again at each print, so the second report carries the changed
    // consultation. With no answer queued, this second question still leads to a print.
    services.printRecord(QStringLiteral("7"), QStringLiteral("DURAND"), QStringLiteral("Anne"), &imprime);
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 1);
    const platform::RecordedJob &job = platform::Printer::recordedJobs()[0];
    EXPECT_EQ(job.title, QString());
    const QStringList texts = job.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("<b>FO</b> normal")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Tonus 14")));
    // The pieces of the long line, joined back with nothing between them, give the whole line, so
    // the wrapping loses no character.
    EXPECT_TRUE(texts.join(QString()).contains(longLine)); // a long line goes on over the next lines
    EXPECT_FALSE(texts.contains(longLine));
    EXPECT_EQ(job.items[0].font.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(job.items[0].font.size, 9);
    // The edit used to lay out the text is emptied again after printing.
    EXPECT_TRUE(imprime.toPlainText().isEmpty());

    // A print that cannot start: the error goes up, and no text is left for the next patient.
    platform::printer().beginDoc(QStringLiteral("occupée"));
    EXPECT_THROW(services.printRecord(QStringLiteral("7"), QStringLiteral("DURAND"), QStringLiteral("Anne"), &imprime),
                 platform::Error);
    platform::printer().abort();
    EXPECT_TRUE(imprime.toPlainText().isEmpty());
    EXPECT_EQ(platform::Printer::recordedJobs().size(), 1);
}

// Recording is turned off so that a real PDF is written to a temporary folder. The pdftotext tool
// then reads the PDF back with its layout, within 20 s, and each expected line is searched for.
TEST_F(RecordReport, APdfOfTheReportReadsBackWithItsLines)
{
    platform::Printer &printer = platform::printer();
    ASSERT_TRUE(printer.isPdf());
    platform::Printer::setRecording(false);
    QTemporaryDir out;
    printer.setPdfFolder(out.path());
    addMemo("ANTE.DB", 7, "Antécédents médicaux", QStringLiteral("Glaucome familial"));
    addMemo("LENTILLE.DB", 7, "Lentilles", QStringLiteral("Rigides OD"));
    kavio::WindowServices services(settings, host);
    services.printRecord(QStringLiteral("7"), QStringLiteral("DURAND"), QStringLiteral("Anne"), nullptr);
    // The PDF folder is reset, so later prints do not write into this temporary folder.
    printer.setPdfFolder(QString());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printer.lastOutputFile(), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    ASSERT_EQ(pdftotext.exitCode(), 0);
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char *expected : {"identifiant: Docteur Prénom NOM", "Compte Rendu du Dossier en date du 06/03/2026 de Mr(e) DURAND Anne",
                                 "Antécédents Médicaux:", "Glaucome familial", "Lentilles Prescrites", "Rigides OD"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// The services on the main window's menus, toolbars and keys, with their click sounds.
class ServicesOnTheMainWindow : public RecordReport {
protected:
    // The workstation is destroyed first, while the practice and forms it may use still exist.
    // Then the practice is reset, sound recording is turned off and the base teardown resets the
    // forms.
    void TearDown() override
    {
        m_ws.reset();
        kavio::practice() = kavio::Practice();
        platform::setSoundRecording(false);
        RecordReport::TearDown();
    }
    // Searches every top-level menu for an item with this exact caption, mnemonic '&' included. A
    // missing caption is reported as a test failure and yields nullptr.
    QAction *item(const QString &caption) const
    {
        for (QAction *top : k->menuBar()->actions())
            for (QAction *a : top->menu()->actions())
                if (a->text() == caption)
                    return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    std::unique_ptr<kavio::Workstation> m_ws;
    TKavio *k = nullptr;
};

// Patient 12 is put in the identity table with a consultation. The programs the commands start are
// created as scripts, and clic.wav is created so the sound starts on. The workstation's settings
// are replaced after creation by the fixture's defaults.
TEST_F(ServicesOnTheMainWindow, EachCommandRunsItsServiceAfterItsClick)
{
    addMemo("CONSULT.DB", 12, "Consultation", QStringLiteral("FO normal"));
    {
        store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        t.open();
        t.insert();
        t.setAsString(QStringLiteral("Nom"), QStringLiteral("DURAND"));
        t.setAsString(QStringLiteral("Prénom"), QStringLiteral("Anne"));
        t.setAsString(QStringLiteral("NomPrénom"), QStringLiteral("DURAND Anne"));
        t.setAsFloat(QStringLiteral("N°Dossier"), 12);
        t.setAsFloat(QStringLiteral("Année"), 1980);
        t.post();
    }
    for (const char *name : {"calendrier", "Kavio_secretariat", "equival", "kavio_2000"})
        writeFile(file(name), "#!/bin/sh\n");
    writeFile(file("clic.wav"), "RIFF");
    m_ws = std::make_unique<kavio::Workstation>();
    m_ws->create();
    k = m_ws->mainWindow();
    kavio::practice().settings = settings;
    platform::setSoundRecording(true);
    k->show();
    k->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));

    // Toolbar buttons and the lower browse buttons click once, and so does the lens tool menu
    // item. The other menu items, F1 and the report button play no click.
    const struct {
        const char *what;
        std::function<void()> run;
        int clicks;
        QString outcome; // the launch, the chooser's folder or the question
    } cases[] = {
        {"toolbar Agenda", [&] { k->upperButtons[7]->click(); }, 1, "program " + file("calendrier")},
        {"menu &Agenda", [&] { item(QStringLiteral("&Agenda"))->trigger(); }, 0, "program " + file("calendrier")},
        {"toolbar read window", [&] { k->upperButtons[9]->click(); }, 1, "program " + file("Kavio_secretariat")},
        {"menu read window", [&] { item(QStringLiteral("Nou&velle fenêtre en lecture"))->trigger(); }, 0,
         "program " + file("Kavio_secretariat")},
        {"menu new window", [&] { item(QStringLiteral("&Ouvrir une nouvelle fenêtre"))->trigger(); }, 0,
         "program " + file("kavio_2000")},
        {"menu lens tool", [&] { item(QStringLiteral("&Equivalent Lentilles"))->trigger(); }, 1,
         "program " + file("equival")},
        {"menu help", [&] { item(QStringLiteral("&Généralités"))->trigger(); }, 0,
         "document " + file("aide/Generalites.htm")},
        {"F1", [&] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : k, Qt::Key_F1); }, 0,
         "document " + file("aide/Saisie.htm")},
        {"Champ Visuel", [&] { k->lowerButtons[2]->click(); }, 1, "chooser " + file("Angios")},
        {"Examens reçus", [&] { k->lowerButtons[3]->click(); }, 1, "chooser " + file("Courrier")},
        {"Courier Envoyé", [&] { k->lowerButtons[4]->click(); }, 1, "chooser " + file("Courrier")},
        {"Courier reçu", [&] { k->lowerButtons[5]->click(); }, 1, "chooser " + file("Courrier")},
        {"record report", [&] { k->upperButtons[8]->click(); }, 0,
         "question Voulez-vous imprimer un compte rendu du dossier?"},
    };
    // Launches, chooser folders and questions all go into one outcome string. A chooser reads
    // "chooser <folder>|<pattern>", so each chooser's expected outcome gets "|12-*" added.
    for (const auto &c : cases) {
        platform::soundRecords().clear();
        platform::Launcher::records().clear();
        dialogs.clear();
        // No is queued so the report's question prints nothing.
        if (c.outcome.startsWith(QLatin1String("question")))
            dialogs.answer(platform::mrNo);
        c.run();
        QString outcome = launches().join(u',');
        for (const platform::ShownDialog &d : dialogs.shown)
            outcome += (d.kind == QLatin1String("openFile") ? QStringLiteral("chooser ") + d.text + u'|' + d.detail
                                                            : QStringLiteral("question ") + d.text);
        EXPECT_EQ(outcome, c.outcome + (c.outcome.startsWith(QLatin1String("chooser")) ? QStringLiteral("|12-*")
                                                                                        : QString()))
            << c.what;
        EXPECT_EQ(platform::soundRecords().size(), c.clicks) << c.what;
    }

    // The report prints the current patient's record; the switch turns the sound off.
    dialogs.answer(platform::mrYes);
    k->upperButtons[8]->click();
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 1);
    EXPECT_TRUE(platform::Printer::recordedJobs()[0].texts().contains(QStringLiteral("FO normal")));
    EXPECT_EQ(k->Activerleclicsonore1->text(), QStringLiteral("&Désactiver le clic sonore"));
    k->Activerleclicsonore1->trigger();
    EXPECT_EQ(k->Activerleclicsonore1->text(), QStringLiteral("&Activer le clic sonore"));
    platform::soundRecords().clear();
    // After the switch the sound is off, so the Agenda button plays nothing.
    k->upperButtons[7]->click();
    EXPECT_TRUE(platform::soundRecords().isEmpty());
}

} // namespace

// The click the build puts beside the programs: a PCM wave whose header matches its samples.
TEST(ShippedClick, IsAPcmWaveFileOfAFewMilliseconds)
{
    // Reads the click wave file placed in the build's program folder.
    QFile wav(QStringLiteral(KAVIO_BUILD_PROGRAM_FOLDER "/clic.wav"));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << wav.fileName().toStdString();
    const QByteArray data = wav.readAll();
    // 44 bytes is the size of the RIFF, fmt and data headers read below.
    ASSERT_GE(data.size(), 44);
    // Fields are little-endian: the low byte comes first, and a 32-bit field is two 16-bit halves.
    auto u16 = [&](int at) { return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8); };
    auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    EXPECT_EQ(data.mid(0, 4), "RIFF");
    // The RIFF size counts everything after its own 8-byte tag and size.
    EXPECT_EQ(u32(4), quint32(data.size() - 8));
    EXPECT_EQ(data.mid(8, 4), "WAVE");
    EXPECT_EQ(data.mid(12, 4), "fmt ");
    // A 16-byte format chunk is the plain PCM form, with no extension.
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1); // PCM
    const int channels = u16(22), bits = u16(34);
    const quint32 rate = u32(24);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(bits, 16);
    // The byte rate must match the format; for example, 44100 Hz mono 16-bit gives 88200 bytes per
    // second.
    EXPECT_EQ(u32(28), rate * channels * bits / 8);
    EXPECT_EQ(u16(32), channels * bits / 8);
    EXPECT_EQ(data.mid(36, 4), "data");
    const quint32 bytes = u32(40);
    // The data chunk must run to the end of the file, right after the 44-byte header.
    EXPECT_EQ(bytes, quint32(data.size() - 44));
    // The duration is the data bytes over the byte rate; for example, 4410 bytes at 88200 bytes/s
    // is 0.05 s, between the 0.005 and 0.2 bounds.
    const double seconds = double(bytes) / (rate * channels * bits / 8);
    EXPECT_GT(seconds, 0.005);
    EXPECT_LT(seconds, 0.2);
    // Not silence.
    int loudest = 0;
    // Each sample is a signed 16-bit value, and the loudest must pass 8000 out of a maximum of
    // 32767.
    for (int at = 44; at + 1 < data.size(); at += 2)
        loudest = std::max(loudest, std::abs(int(qint16(u16(at)))));
    EXPECT_GT(loudest, 8000);
}

// Switching off moves the click aside so that clic.wav is gone, and switching on brings it back
// byte for byte, with no clic1.wav left behind and no error either way.
TEST_F(ServicesOnTheMainWindow, TheShippedClickIsSwitchedOffAndOnByTheMenu)
{
    QFile::remove(file("clic.wav"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVIO_BUILD_PROGRAM_FOLDER "/clic.wav"), file("clic.wav")));
    QFile shipped(file("clic.wav"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray sound = shipped.readAll();
    shipped.close();
    platform::setSoundRecording(true);
    m_ws = std::make_unique<kavio::Workstation>();
    m_ws->create();
    k = m_ws->mainWindow();
    QAction *off = item(QStringLiteral("&Désactiver le clic sonore"));
    ASSERT_NE(off, nullptr);
    off->trigger();
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file("clic.wav")));
    EXPECT_EQ(k->Activerleclicsonore1->text(), QStringLiteral("&Activer le clic sonore"));
    k->Activerleclicsonore1->trigger();
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file("clic1.wav")));
    EXPECT_EQ(k->Activerleclicsonore1->text(), QStringLiteral("&Désactiver le clic sonore"));
    QFile back(file("clic.wav"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), sound);
    // The Agenda program must exist for its button to launch it, and the click recorded is the
    // restored clic.wav.
    writeFile(file("calendrier"), "#!/bin/sh\n");
    platform::soundRecords().clear();
    k->upperButtons[7]->click(); // "Agenda"
    EXPECT_EQ(platform::soundRecords(), QStringList{file("clic.wav")});
}
