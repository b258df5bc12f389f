/*
 * Routes every message box, question, input box and file chooser through one replaceable object:
 * Dialogs::current() returns the installed implementation, or a static QtDialogs when none is
 * installed. QtDialogs builds modal Qt dialogs with French captions, shows their texts as plain
 * text and widens each dialog so that its whole title fits the title bar. ScriptedDialogs installs
 * itself when constructed and records each request in shown, with full task and file specs in
 * tasks and fileDialogs. It answers from FIFO queues that the test fills beforehand. The
 * application title, kept in a file-wide variable, captions the plain message box and the Custom
 * message type.
 */
#include "dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

namespace {
// Set by install(); while it is null, current() falls back to the real dialogs. It is not owned
// here.
Dialogs *g_installed = nullptr;
QString g_title = QStringLiteral("Kavio 2007");

// The caption of one modal result's button, where '&' marks the mnemonic letter. mrNone and any
// unknown value give an empty caption.
QString buttonCaption(int b)
{
    switch (b) {
    case mrYes:
        return QStringLiteral("&Oui");
    case mrNo:
        return QStringLiteral("&Non");
    case mrOk:
        return QStringLiteral("OK");
    case mrCancel:
        return QStringLiteral("Annuler");
    case mrAbort:
        return QStringLiteral("&Abandonner");
    case mrRetry:
        return QStringLiteral("&Réessayer");
    case mrIgnore:
        return QStringLiteral("&Ignorer");
    default:
        return QString();
    }
}

// Custom, and any value not listed, shows no icon.
QMessageBox::Icon boxIcon(MsgType type)
{
    switch (type) {
    case MsgType::Warning:
        return QMessageBox::Warning;
    case MsgType::Error:
        return QMessageBox::Critical;
    case MsgType::Information:
        return QMessageBox::Information;
    case MsgType::Confirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// None, Question and any unlisted value all give the question pixmap; the footer checks for None
// before it calls this, so a footer with None gets no icon at all.
QStyle::StandardPixmap taskPixmap(TaskIcon icon)
{
    switch (icon) {
    case TaskIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case TaskIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case TaskIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case TaskIcon::Shield:
        return QStyle::SP_VistaShield;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

// Every label of the task dialog is made here, so '<' and '&' in the texts show exactly as
// written.
QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The width a window needs for its whole title in its title bar: the title in a bold face of the
// title-bar font, and room for the bar's icon and its three buttons.
int titleBarWidth(const QString &title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Worked example: a title 300 px wide, with a 16 px line height, asks for 300 + 8 × 16 = 428
    // px.
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

// A dialog at least as wide as its title needs: shown at its own size otherwise.
void fitTitle(QDialog &dialog)
{
    // adjustSize runs first to get the layout's own width, so a dialog that is already wider than
    // its title keeps that width.
    dialog.adjustSize();
    const int wanted = titleBarWidth(dialog.windowTitle());
    // When the dialog is widened, a layout with word-wrapped labels takes the height those labels
    // need at the new width, so wrapped lines are neither clipped nor padded.
    if (dialog.width() < wanted)
        dialog.resize(wanted, dialog.hasHeightForWidth() ? dialog.heightForWidth(wanted) : dialog.height());
}

// The message box fixes its own size each time it is shown or laid out, from its texts and a
// narrower room for its title: widened afterwards.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        // The base handler runs first because it is what sets the box's size; widening before it
        // would be undone.
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
            widen();
        return done;
    }

private:
    void widen()
    {
        // Only the width grows, and the height the base class computed is kept.
        const int wanted = titleBarWidth(windowTitle());
        if (width() < wanted)
            setFixedSize(wanted, height());
    }
};

int runBox(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
           const QList<int> &buttons, int defaultButton)
{
    // Without a parent, the active window becomes the owner, so the box blocks the window in use.
    // The text is set after the plain-text format, so the format applies to it.
    MessageBox box(icon, title, QString(), QMessageBox::NoButton, parent ? parent : QApplication::activeWindow());
    // The texts hold what users and patients typed: never read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // Pairs each created button with the modal result it stands for, since clickedButton() only
    // gives back the button.
    QList<QPair<QAbstractButton *, int>> map;
    for (int b : buttons) {
        // No and Cancel take the reject role; every other button takes the accept role.
        QPushButton *pb = box.addButton(buttonCaption(b),
                                        b == mrNo || b == mrCancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        map << qMakePair(static_cast<QAbstractButton *>(pb), b);
        if (b == defaultButton)
            box.setDefaultButton(pb);
    }
    box.exec();
    for (const auto &p : map)
        if (box.clickedButton() == p.first)
            return p.second;
    // Reached when the clicked button is none of those added. It returns Cancel when offered, else
    // No when offered, else Cancel. Example: {mrYes, mrNo} gives mrNo, and {mrOk} gives mrCancel.
    return buttons.contains(mrCancel) ? mrCancel : (buttons.contains(mrNo) ? mrNo : mrCancel);
}
} // namespace

Dialogs &Dialogs::current()
{
    // Built on the first call and kept for the program's life, so it still exists while a test
    // implementation is installed and after it is removed.
    static QtDialogs real;
    return g_installed ? *g_installed : real;
}

void Dialogs::install(Dialogs *dialogs)
{
    // Stores the pointer only: its lifetime stays with the caller, and nullptr brings back the
    // real dialogs.
    g_installed = dialogs;
}

void Dialogs::setApplicationTitle(const QString &title)
{
    g_title = title;
}

QString Dialogs::applicationTitle()
{
    return g_title;
}

// Custom, and any value not listed, takes the application title as it is at the time of the call.
QString Dialogs::captionOf(MsgType type)
{
    switch (type) {
    case MsgType::Warning:
        return QStringLiteral("Avertissement");
    case MsgType::Error:
        return QStringLiteral("Erreur");
    case MsgType::Information:
        return QStringLiteral("Information");
    case MsgType::Confirmation:
        return QStringLiteral("Confirmation");
    default:
        return g_title;
    }
}

// The base versions choose nothing: an empty path or false, with the out-parameter left untouched.
QString Dialogs::chooseFile(FileChoice, const QString &, const QString &, const QString &, QWidget *)
{
    return QString();
}

bool Dialogs::openFile(const FileDialogSpec &, QString *)
{
    return false;
}

bool Dialogs::chooseFolder(const QString &, QString *, QWidget *)
{
    return false;
}

// ---------------------------------------------------------------- real dialogs

void QtDialogs::showError(const QString &text, QWidget *parent)
{
    // The error box has the "Erreur" caption, the critical icon and a single OK that is also the
    // default.
    runBox(parent, captionOf(MsgType::Error), text, QMessageBox::Critical, {mrOk}, mrOk);
}

void QtDialogs::showMessage(const QString &text, QWidget *parent)
{
    // Titled with the application title as it stands now, with no icon.
    runBox(parent, g_title, text, QMessageBox::NoIcon, {mrOk}, mrOk);
}

int QtDialogs::messageDlg(const QString &text, MsgType type, const QList<int> &buttons, int defaultButton,
                          QWidget *parent)
{
    // A default of mrNone means the first listed button. Example: {mrYes, mrNo} with mrNone makes
    // "&Oui" the default. With no buttons, the default stays mrNone and no button is marked.
    return runBox(parent, captionOf(type), text, boxIcon(type), buttons,
                  defaultButton == mrNone && !buttons.isEmpty() ? buttons.first() : defaultButton);
}

int QtDialogs::taskDialog(const TaskDialogSpec &spec)
{
    // Without a Cancel button neither Escape nor the close box dismisses the question.
    class TaskDialog : public QDialog {
    public:
        TaskDialog(QWidget *parent, bool cancellable) : QDialog(parent), m_cancellable(cancellable) {}
        void reject() override
        {
            if (m_cancellable)
                QDialog::reject();
        }

    private:
        bool m_cancellable;
    };
    // The dialog can be dismissed without a button exactly when Cancel is among the buttons.
    TaskDialog dlg(spec.parent ? spec.parent : QApplication::activeWindow(), spec.buttons.contains(mrCancel));
    dlg.setWindowTitle(spec.title);
    // Every widget ends up parented to dlg through these layouts, so all of them go away with the
    // dialog held on the stack.
    auto *outer = new QVBoxLayout(&dlg);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(dlg.style()->standardIcon(taskPixmap(spec.mainIcon)).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto *texts = new QVBoxLayout;
    auto *instruction = plainLabel(spec.instruction);
    QFont big = instruction->font();
    // The instruction is drawn at 1.3 times the dialog font: for example, 9 pt becomes 11.7 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    instruction->setFont(big);
    instruction->setStyleSheet(QStringLiteral("color: #003399"));
    instruction->setWordWrap(true);
    texts->addWidget(instruction);
    if (!spec.content.isEmpty()) {
        auto *content = plainLabel(spec.content);
        content->setWordWrap(true);
        texts->addWidget(content);
    }
    // Stays null without expanded text, and that decides below whether the "En savoir plus" toggle
    // is made at all.
    QLabel *expanded = nullptr;
    if (!spec.expandedText.isEmpty()) {
        expanded = plainLabel(spec.expandedText);
        expanded->setWordWrap(true);
        // Hidden until the toggle is checked.
        expanded->setVisible(false);
        texts->addWidget(expanded);
    }
    top->addLayout(texts, 1);
    outer->addLayout(top);

    auto *buttonRow = new QHBoxLayout;
    if (expanded) {
        auto *more = new QToolButton;
        more->setText(QStringLiteral("En savoir plus"));
        more->setCheckable(true);
        // The lambda holds raw pointers to widgets owned by dlg, and dlg is the connection's
        // context, so the connection ends with them.
        QObject::connect(more, &QToolButton::toggled, &dlg, [more, expanded](bool on) {
            expanded->setVisible(on);
            more->setText(on ? QStringLiteral("Cacher") : QStringLiteral("En savoir plus"));
        });
        buttonRow->addWidget(more);
    }
    buttonRow->addStretch();
    // The answer when the dialog closes without a button press, which only a cancellable dialog
    // allows: No when offered, else Cancel. Example: {mrYes, mrNo, mrCancel} closed by Escape
    // gives mrNo.
    int result = spec.buttons.contains(mrNo) ? mrNo : mrCancel;
    for (int b : spec.buttons) {
        auto *pb = new QPushButton(buttonCaption(b));
        // Only the default button stays auto-default, so Enter presses it even when another button
        // has the focus.
        if (b == spec.defaultButton) {
            pb->setDefault(true);
            pb->setFocus();
        } else {
            pb->setAutoDefault(false);
        }
        // result and dlg are captured by reference; both live until the function returns, after
        // exec() below has finished.
        QObject::connect(pb, &QPushButton::clicked, &dlg, [&dlg, &result, b] {
            result = b;
            // accept() closes the dialog for every button, Cancel included. The answer travels in
            // result, not in the dialog's result code.
            dlg.accept();
        });
        buttonRow->addWidget(pb);
    }
    outer->addLayout(buttonRow);
    if (!spec.footer.isEmpty()) {
        auto *footer = new QHBoxLayout;
        if (spec.footerIcon != TaskIcon::None) {
            auto *fi = new QLabel;
            // The footer icon is 16 px, against 32 px for the main icon.
            fi->setPixmap(dlg.style()->standardIcon(taskPixmap(spec.footerIcon)).pixmap(16, 16));
            footer->addWidget(fi);
        }
        footer->addWidget(plainLabel(spec.footer), 1);
        outer->addLayout(footer);
    }
    // Sized only after every widget is in place, so the title width is measured against the
    // finished layout.
    fitTitle(dlg);
    dlg.exec();
    // Either the value a button's lambda set, or the fallback chosen above.
    return result;
}

bool QtDialogs::inputQuery(const QString &caption, const QString &prompt, QString *value, QWidget *parent)
{
    QInputDialog dlg(parent ? parent : QApplication::activeWindow());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    // This runs after setLabelText so that the prompt's label exists; the prompt then shows as
    // written, markup included.
    for (QLabel *label : dlg.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // value must point to a string: it seeds the box, and it receives the text only on OK.
    dlg.setTextValue(*value);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Annuler"));
    fitTitle(dlg);
    // On "Annuler" or the close box, *value keeps what the caller put in.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *value = dlg.textValue();
    return true;
}

namespace {
// Caption texts for the file dialog, which accepts them only in its widget form; each chooser sets
// DontUseNativeDialog before calling this.
void frenchLabels(QFileDialog &dlg)
{
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Regarder dans :"));
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("&Ouvrir"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
}
} // namespace

QString QtDialogs::chooseFile(FileChoice choice, const QString &caption, const QString &folder, const QString &fileName,
                              QWidget *parent)
{
    QFileDialog dlg(parent ? parent : QApplication::activeWindow(), caption, folder);
    // The widget-based dialog is needed for the French labels set below.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(choice == FileChoice::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save accepts a name that does not exist yet; Open accepts only an existing file.
    dlg.setFileMode(choice == FileChoice::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The caller asks before it replaces a file.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    // No filter: every file is listed, those without an extension too.
    dlg.setNameFilter(QStringLiteral("*"));
    // A pattern such as "*.*" goes into the name box as given, and it is caught after exec.
    if (!fileName.isEmpty())
        dlg.selectFile(fileName);
    frenchLabels(dlg);
    // This must come after frenchLabels, which set "&Ouvrir"; Save replaces it.
    if (choice == FileChoice::Save)
        dlg.setLabelText(QFileDialog::Accept, QStringLiteral("&Enregistrer"));
    // A cancel, or an accept with nothing selected, chooses nothing.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dlg.selectedFiles().first();
    // Closed with the pattern still in the name box: no file was named.
    const QString name = QFileInfo(chosen).fileName();
    // Only the name part is checked. Example: a selection ending in "*.*" returns empty, while a
    // '*' in a folder part of the path does not count.
    if (name.contains(u'*') || name.contains(u'?'))
        return QString();
    return chosen;
}

bool QtDialogs::openFile(const FileDialogSpec &spec, QString *chosen)
{
    QFileDialog dlg(spec.parent ? spec.parent : QApplication::activeWindow(), spec.title, spec.folder);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // readOnly keeps the listed files from being changed from inside the chooser.
    dlg.setOption(QFileDialog::ReadOnly, spec.readOnly);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // A pattern in the name box lists the files that match it, as it does when typed there.
    const bool pattern = spec.fileName.contains(u'*') || spec.fileName.contains(u'?');
    dlg.setNameFilter(pattern ? spec.fileName : (spec.filter.isEmpty() ? QStringLiteral("*") : spec.filter));
    if (!pattern && !spec.fileName.isEmpty())
        dlg.selectFile(spec.fileName);
    frenchLabels(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    *chosen = QDir::cleanPath(dlg.selectedFiles().first());
    return true;
}

bool QtDialogs::chooseFolder(const QString &title, QString *folder, QWidget *parent)
{
    // A path that is not an existing folder falls back to the file-system root.
    const QString start = QFileInfo(*folder).isDir() ? *folder : QDir::rootPath();
    QFileDialog dlg(parent ? parent : QApplication::activeWindow(), title, start);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // Folders only; the accept button takes the folder that is open or selected.
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setFileMode(QFileDialog::Directory);
    frenchLabels(dlg);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("&Choisir"));
    // On cancel, *folder is left as it was.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    *folder = QDir::cleanPath(dlg.selectedFiles().first());
    return true;
}

// ---------------------------------------------------------------- scripted dialogs

ScriptedDialogs::ScriptedDialogs()
{
    // Remembers the implementation installed before, so nested scripts restore one another in
    // reverse order.
    m_previous = g_installed;
    install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Restores only while this object is still the installed one, so a later install() is not
    // overwritten.
    if (g_installed == this)
        install(m_previous);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    // Covers every kind, in the order shown, and only the text field: the instruction of a task
    // dialog, the start folder of a chooser.
    for (const ShownDialog &d : shown)
        out << d.text;
    return out;
}

QStringList ScriptedDialogs::errors() const
{
    QStringList out;
    for (const ShownDialog &d : shown)
        if (d.kind == QLatin1String("error"))
            out << d.text;
    return out;
}

int ScriptedDialogs::nextAnswer(int fallback)
{
    // Answers are taken from the front, one per question, and the queue is shared by messageDlg,
    // taskDialog and answerShown. An empty queue gives the fallback.
    return m_answers.isEmpty() ? fallback : m_answers.takeFirst();
}

void ScriptedDialogs::showError(const QString &text, QWidget *)
{
    shown << ShownDialog{QStringLiteral("error"), captionOf(MsgType::Error), text, {}, mrOk};
}

void ScriptedDialogs::showMessage(const QString &text, QWidget *)
{
    shown << ShownDialog{QStringLiteral("message"), g_title, text, {}, mrOk};
}

int ScriptedDialogs::messageDlg(const QString &text, MsgType type, const QList<int> &buttons, int defaultButton,
                                QWidget *)
{
    // Same default rule as the real box. The default is recorded and is the answer when the queue
    // is empty, or mrOk when there is none: buttons {} with mrNone give mrOk.
    const int def = defaultButton == mrNone && !buttons.isEmpty() ? buttons.first() : defaultButton;
    shown << ShownDialog{QStringLiteral("messageDlg"), captionOf(type), text, {}, def};
    return nextAnswer(def == mrNone ? mrOk : def);
}

int ScriptedDialogs::taskDialog(const TaskDialogSpec &spec)
{
    // Content and expanded text are joined by a newline, so empty content makes the detail begin
    // with that newline.
    QString detail = spec.content;
    if (!spec.expandedText.isEmpty())
        detail += u'\n' + spec.expandedText;
    shown << ShownDialog{QStringLiteral("task"), spec.title, spec.instruction, detail, spec.defaultButton};
    tasks << spec;
    // A scripted answer is returned as given, even when it is not one of spec.buttons.
    return nextAnswer(spec.defaultButton);
}

bool ScriptedDialogs::inputQuery(const QString &caption, const QString &prompt, QString *value, QWidget *)
{
    // The prompt is recorded in text, and the value the box starts with in detail.
    shown << ShownDialog{QStringLiteral("input"), caption, prompt, *value, mrOk};
    // answerInput and cancelInput always append to both lists together, so an empty m_inputs means
    // "Annuler". chooseFile consumes from the same queue.
    if (m_inputs.isEmpty())
        return false;
    const QString text = m_inputs.takeFirst();
    // A cancelled entry is consumed all the same, and *value is left unchanged.
    if (!m_inputOk.takeFirst())
        return false;
    *value = text;
    return true;
}

bool ScriptedDialogs::nextPath(QString *path)
{
    // openFile and chooseFolder share this queue in call order. An empty queue or a cancelPath
    // entry returns false and leaves *path as it was.
    if (m_paths.isEmpty())
        return false;
    const QString answer = m_paths.takeFirst();
    if (!m_pathOk.takeFirst())
        return false;
    *path = answer;
    return true;
}

bool ScriptedDialogs::openFile(const FileDialogSpec &spec, QString *chosen)
{
    shown << ShownDialog{QStringLiteral("openFile"), spec.title, spec.folder, spec.fileName, mrOk};
    fileDialogs << spec;
    return nextPath(chosen);
}

bool ScriptedDialogs::chooseFolder(const QString &title, QString *folder, QWidget *)
{
    shown << ShownDialog{QStringLiteral("chooseFolder"), title, *folder, {}, mrOk};
    // *folder is both the start folder recorded and the answer, which replaces it only on a
    // scripted path.
    return nextPath(folder);
}

QString ScriptedDialogs::chooseFile(FileChoice, const QString &caption, const QString &folder, const QString &fileName,
                                    QWidget *)
{
    // title and text both hold the caption, and detail holds the start folder; the FileChoice is
    // not recorded.
    shown << ShownDialog{QStringLiteral("file"), caption, caption, folder, mrOk};
    FileDialogSpec spec;
    spec.title = caption;
    spec.folder = folder;
    spec.fileName = fileName;
    fileDialogs << spec;
    // Answered from the input queue, not the path queue, so answerInput calls must be ordered
    // together with those meant for input boxes.
    if (m_inputs.isEmpty())
        return QString();
    const QString text = m_inputs.takeFirst();
    // A cancelled entry returns empty, like a chooser closed without a file.
    return m_inputOk.takeFirst() ? text : QString();
}

int ScriptedDialogs::answerShown(const ShownDialog &dialog)
{
    // Takes its place in shown among this interface's dialogs and consumes the next scripted
    // answer, as messageDlg does.
    shown << dialog;
    return nextAnswer(dialog.defaultButton);
}

} // namespace platform
