#pragma once
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "workstation/common/patient_window.h"
#include "platform/widgets/dialogs.h"

class QAction;
class QMenu;
class QToolButton;
class PanelStatusBar;
namespace platform {
class DbMemo;
class FocusKeeper;
}
namespace store {
class Table;
}

namespace kavio {

// The windows that share the clinical frame.
enum class ClinicalKind { Consultation, Acuite, Verres, Lentilles, Atcds, Traitement };

// Where the date question is placed.
enum class QuestionParent { None, Application, Window };

// What differs from one clinical window to the next.
struct ClinicalConfig {
    QString ownTable;         // the table whose row is found or created at each activation
    QString dateField;        // the memo field offered today's date; empty: no question
    QStringList commitTables; // the tables the commit on close looks at, in this order
    QStringList keptOpen;     // the tables the commit leaves open
    QString helpPage;         // the HTML page of "&?", relative to the program folder; empty: none
    QString helpFile;         // the help file of F1, relative to the program folder; empty: none
    QuestionParent questionParent = QuestionParent::None;
    bool utilities = false;   // the window has the "&Utilitaires" menu
    QString namePrefix;       // status panel 0: the prefix of the name
};
const ClinicalConfig &clinicalConfig(ClinicalKind kind);

// ---------------------------------------------------------------- steps without a window

// Sets the table's order to the file number, opens it when closed, stores a pending change and
// seeks the file number. False when the patient has no row (the position is then unchanged).
bool seekPatientRow(store::Table &table, const QString &fileNumber);

// The patient's row of a per-patient table: sought, and created at once when missing, holding the
// file number and the name. Two windows or two programs doing it at the same moment make one row:
// the one whose insert the store refuses takes the other's row. True when the row was created.
bool FindOrCreatePatientRow(store::Table &table, const PatientContext &context);

// Appends lines to a memo field of the current row: edit, append each line, post.
void appendMemoLines(store::Table &table, const QString &field, const QStringList &lines);

// True when one line of the text (cut at CR LF, CR or LF) is the given text, letter case aside.
bool memoHasLine(const QString &text, const QString &line);

// The date question: "Date du jour ?", Yes and No, Yes the default, placed on `parent`.
platform::TaskDialogSpec todayDateQuestion(QWidget *parent);

// Offers today's date as a new line of the memo field of the table's current row: nothing when a
// line of the memo is today's date already; otherwise asks, and on Yes appends an empty line, the
// date and an empty line and posts. True when the lines were appended.
bool OfferTodayDate(store::Table &table, const QString &field, QWidget *parent);

// Starts a program, or opens a document with its program: `parameters` is handed to the program
// as one argument (none when empty), never read by a shell; `folder` is its working folder.
// Returns false when nothing could be started.
bool LaunchFile(const QString &file, const QString &parameters = QString(), const QString &folder = QString());

// The click sound: the program folder's "clic.wav", played without waiting; silent without it.
void clic();
// The click sound is looked for again at the next click (its file was renamed).
void forgetClickSound();

// Fills the "&Utilitaires" menu from a folder; set by the directory scanner. Without it the menu
// stays empty.
using UtilitiesFiller = std::function<void(QMenu &menu, const QString &folder)>;
void setUtilitiesFiller(UtilitiesFiller filler);

// Runs the commit on close of every clinical window that is shown (the program is quitting).
void commitOpenClinicalWindows();

// ---------------------------------------------------------------- the frame

// The frame of the consultation, acuity, glasses and contact-lens windows (and of the history and
// treatments windows in part): the patient's row found or created at each activation from another
// window of the program, the date question, the commit on close, the click sound, help, copy and
// paste on the memo, the utilities menu and the status panels. Window classes create their
// tables and controls, then call bindFrame().
class ClinicalFrame : public QMainWindow, public KeptPatient {
    Q_OBJECT
public:
    ClinicalFrame(ClinicalKind kind, const QString &objectName, QWidget *parent = nullptr);
    ~ClinicalFrame() override;

    ClinicalKind kind() const { return m_kind; }
    const ClinicalConfig &config() const { return clinicalConfig(m_kind); }

    // The patient context and what follows from it: the status panels, and the commands that need
    // a patient enabled only with one.
    void setPatientContext(const PatientContext &context) override;
    void setAge(const QString &text) override;
    void setStatusPanel(int index, const QString &text) override;
    bool hasPatient() const { return !patientContext.fileNumber.isEmpty(); }

    // The activation steps: the patient's row, then the date question. Run queued after the
    // window became active coming from another window of the program; a window may add steps.
    virtual void FormActivate();
    // The commit on close: the pending change in each table of the list is stored on the row it
    // was typed in, whichever patient is current now; nothing is inserted, no row that was only
    // read is written; the tables are closed except those kept open.
    virtual void FormClose();
    // F1: the window's help file.
    virtual bool FormKeyDown(int key);

    // "&?": the window's HTML page.
    void openHelpPage();
    // The menu bar's "&?", a command of its own that opens that page.
    void addHelpCommand();
    // "&Copier" and "C&oller" on the memo.
    void Copier1Click();
    void Coller1Click();
    void Clic() { clic(); }

    PanelStatusBar *StatusBar1 = nullptr;
    QMenu *Utilitaires1 = nullptr; // the "&Utilitaires" menu, in the windows that have it
    // True while the activation steps run (tests and the window's own steps read it).
    bool activating() const { return m_activating; }

protected:
    // Names the tables and the memo the frame works on; tables are the window's own components.
    // Commit tables not named here are looked up by name among `tables`.
    void bindFrame(store::Table *own, platform::DbMemo *memo, const QList<store::Table *> &tables);
    // The patient's row of the own table: found or created; with no patient nothing is bound (the
    // table is closed and the memo shows nothing). False when no row is bound.
    bool bindPatientRow();
    // Before a command writes: true when the own table stands on the current patient's row
    // (found or created now when the context changed since the last activation).
    bool ensurePatientRow();
    // Runs the date question on the memo of the bound row.
    void offerTodayDate();
    // The control the window's activation steps leave the keyboard in; it wins over the control
    // that had the focus before the steps (or before the date question), which the window would
    // otherwise give back.
    void placeActivationFocus(QWidget *w);
    // The control that has the keyboard when the window opens the first time (later, the keyboard
    // is where the person left it).
    void setFirstFocus(QWidget *w);
    // A command that wrote lines into a memo, or whose step gives the memo the keyboard: the caret
    // goes after the last line, where the record grows and the person goes on typing (setting the
    // field's text leaves it at the start); with `focus`, the memo gets the keyboard too.
    static void typeOnAtTheEnd(platform::DbMemo *memo, bool focus = true);
    // A control or a menu item that needs a patient: disabled while there is none.
    void addPatientCommand(QObject *command);
    void updatePatientCommands();

    // Builders with the guard around each handler.
    QAction *addItem(QMenu *menu, const QString &caption, std::function<void()> handler, const QKeySequence &key = {});
    QToolButton *addButton(QWidget *bar, const QString &name, const QString &hint, const QIcon &icon,
                           std::function<void()> handler);
    // Fills "&Utilitaires" from the program folder's "utilitaires" (windows that have it).
    void fillUtilities();

    store::Table *ownTable() const { return m_own; }
    platform::DbMemo *frameMemo() const { return m_memo; }

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The first showing places the window on the middle of the main window.
    void showEvent(QShowEvent *event) override;

private:
    // The patient's row of the own table, found or created; a closed table is opened on it.
    void findOrCreateOwnRow();
    // Shown by an opener: the memo shows the patient's row from the first paint on.
    void bindShownRow();
    void updateMemoEditable();
    void runActivation();

    ClinicalKind m_kind;
    store::Table *m_own = nullptr;
    platform::DbMemo *m_memo = nullptr;
    QList<store::Table *> m_commit;
    QList<QPointer<QObject>> m_patientCommands;
    // The control the keyboard goes back to when the window is active again.
    platform::FocusKeeper *m_focus = nullptr;
    bool m_activating = false;
    bool m_activationQueued = false;
    bool m_stepsDue = false; // shown, and not active since: the next activation runs the steps
    bool m_placed = false;
};

} // namespace kavio
