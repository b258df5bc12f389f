#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// Answers of questions, with their numeric values (a Yes is 6, a No 7).
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

enum class MsgType { Warning, Error, Information, Confirmation, Custom };
enum class FileChoice { Save, Open };
enum class TaskIcon { None, Question, Warning, Shield, Information, Error };

// A task dialog: title, instruction, content, an expandable detail ("En savoir plus" / "Cacher"),
// a footer line with its icon, and its buttons (Yes and No unless told otherwise).
struct TaskDialogSpec {
    QString title;
    QString instruction;
    QString content;
    QString expandedText;
    QString footer;
    TaskIcon mainIcon = TaskIcon::Question;
    TaskIcon footerIcon = TaskIcon::None;
    QList<int> buttons{mrYes, mrNo};
    int defaultButton = mrYes;
    QWidget *parent = nullptr;
};

// A file chooser: title, start folder, the name or pattern its name box starts with ("12-*" lists the
// files that match), the filter ("*" when empty) and whether it only reads (no renaming or deleting).
struct FileDialogSpec {
    QString title;
    QString folder;
    QString fileName;
    QString filter;
    bool readOnly = false;
    QWidget *parent = nullptr;
};

// What a dialog showed, as the tests read it back.
struct ShownDialog {
    QString kind; // "error", "message", "messageDlg", "task", "input", "openFile", "chooseFolder"
    QString title;
    QString text;   // the message, the instruction of a task dialog, the start folder of a chooser
    QString detail; // content + expanded text of a task dialog, prompt of an input box, name of a file chooser
    int defaultButton = mrNone;
};

// Every message box, question, input box and file chooser goes through here (the printer's set-up
// and print dialogs go through platform/printing/printdialogs.h). The real implementation shows
// French Qt dialogs; tests install a scripted one.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The error box (caption "Erreur", one "OK").
    virtual void showError(const QString &text, QWidget *parent = nullptr) = 0;
    // The plain message box titled with the application title, one "OK".
    virtual void showMessage(const QString &text, QWidget *parent = nullptr) = 0;
    // The typed message box: captions "Avertissement", "Erreur", "Information", "Confirmation";
    // buttons "&Oui", "&Non", "OK", "Annuler".
    virtual int messageDlg(const QString &text, MsgType type, const QList<int> &buttons, int defaultButton = mrNone,
                           QWidget *parent = nullptr)
        = 0;
    virtual int taskDialog(const TaskDialogSpec &spec) = 0;
    // An input box with OK and Annuler; returns false on Annuler and leaves the value unchanged.
    virtual bool inputQuery(const QString &caption, const QString &prompt, QString *value, QWidget *parent = nullptr)
        = 0;
    // The file chooser: a file to save (or to open) in `folder`, with the title `caption`, no filter
    // and no default extension, its name box starting with `fileName` (a pattern there, such as
    // "*.*", names no file: every file of the folder is listed). Returns the chosen path, or an
    // empty text when nothing was chosen (cancelled, or closed while the name is still a pattern).
    virtual QString chooseFile(FileChoice choice, const QString &caption, const QString &folder,
                               const QString &fileName, QWidget *parent = nullptr);
    // A file chooser; true with the chosen file's full path, false when cancelled.
    virtual bool openFile(const FileDialogSpec &spec, QString *chosen);
    // A folder chooser over the whole file system, opened on `*folder` when it exists; true with
    // the chosen folder's full path (no trailing separator), false when cancelled.
    virtual bool chooseFolder(const QString &title, QString *folder, QWidget *parent = nullptr);

    static Dialogs &current();
    // Installs another implementation (tests); nullptr restores the real one. Not owned.
    static void install(Dialogs *dialogs);

    static void setApplicationTitle(const QString &title);
    static QString applicationTitle();
    static QString captionOf(MsgType type);
};

// The real dialogs, in French.
class QtDialogs : public Dialogs {
public:
    void showError(const QString &text, QWidget *parent) override;
    void showMessage(const QString &text, QWidget *parent) override;
    int messageDlg(const QString &text, MsgType type, const QList<int> &buttons, int defaultButton,
                   QWidget *parent) override;
    int taskDialog(const TaskDialogSpec &spec) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString *value, QWidget *parent) override;
    QString chooseFile(FileChoice choice, const QString &caption, const QString &folder, const QString &fileName,
                       QWidget *parent) override;
    bool openFile(const FileDialogSpec &spec, QString *chosen) override;
    bool chooseFolder(const QString &title, QString *folder, QWidget *parent) override;
};

// Answers from a script and records every text shown. An empty script answers each question
// with its default button (or mrOk), and input boxes with Annuler.
// While it is installed, the print dialogs are recorded and answered here too.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void answer(int modalResult) { m_answers << modalResult; }
    void answerInput(const QString &text)
    {
        m_inputs << text;
        m_inputOk << true;
    }
    void cancelInput()
    {
        m_inputs << QString();
        m_inputOk << false;
    }
    // Answers of the file and folder choosers, in order; without one a chooser is cancelled.
    void answerPath(const QString &path)
    {
        m_paths << path;
        m_pathOk << true;
    }
    void cancelPath()
    {
        m_paths << QString();
        m_pathOk << false;
    }

    QList<ShownDialog> shown;
    QList<TaskDialogSpec> tasks;       // every task dialog in full (icons, footer, buttons)
    QList<FileDialogSpec> fileDialogs; // every file chooser in full
    QStringList texts() const;         // every text shown, in order
    QStringList errors() const;
    void clear() { shown.clear(); }

    void showError(const QString &text, QWidget *parent) override;
    void showMessage(const QString &text, QWidget *parent) override;
    int messageDlg(const QString &text, MsgType type, const QList<int> &buttons, int defaultButton,
                   QWidget *parent) override;
    int taskDialog(const TaskDialogSpec &spec) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString *value, QWidget *parent) override;
    // Recorded as "file" (title, folder in the detail) and in fileDialogs; answered from the input
    // script: a text is the chosen path, a cancelled input chooses nothing.
    QString chooseFile(FileChoice choice, const QString &caption, const QString &folder, const QString &fileName,
                       QWidget *parent) override;
    bool openFile(const FileDialogSpec &spec, QString *chosen) override;
    bool chooseFolder(const QString &title, QString *folder, QWidget *parent) override;
    // Records a dialog shown outside this interface (the print dialogs of platform/printing) in its
    // place among the others and answers it from the script: its default button when the script
    // is empty.
    int answerShown(const ShownDialog &dialog);

private:
    int nextAnswer(int fallback);
    bool nextPath(QString *path);
    QStringList m_paths;
    QList<bool> m_pathOk;
    QList<int> m_answers;
    QStringList m_inputs;
    QList<bool> m_inputOk;
    Dialogs *m_previous = nullptr;
};

} // namespace platform
