#include "workstation/common/clinicalframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWindow>
#include <utility>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/focuskeeper.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/memolines.h"
#include "platform/system/sound.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "platform/store/textfile.h"
#include "shared/fields.h"
#include "shared/product.h"
#include "workstation/common/statusbar.h"

namespace kavio {

namespace {

const QString &kNo = kavio::fields::kFileNumber;

UtilitiesFiller &utilitiesFiller()
{
    static UtilitiesFiller filler;
    return filler;
}

QList<ClinicalFrame *> &frames()
{
    static QList<ClinicalFrame *> list;
    return list;
}

// Follows which window of the program is active, to tell a window that becomes active whether it
// comes from another window of the program (a main or clinical window) rather than from one of its
// own dialogs, a menu, or another program.
class ActivationTracker : public QObject {
    Q_OBJECT
public:
    static ActivationTracker &instance()
    {
        static ActivationTracker *tracker = new ActivationTracker(qGuiApp);
        return *tracker;
    }

Q_SIGNALS:
    void activated(QWindow *window, bool fromProgramWindow);

private:
    explicit ActivationTracker(QObject *parent) : QObject(parent)
    {
        m_current = QGuiApplication::focusWindow();
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ActivationTracker::changed);
    }
    static bool dialogLike(const QWindow *w)
    {
        switch (w->type()) {
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Popup:
        case Qt::Tool:
        case Qt::ToolTip:
        case Qt::SplashScreen:
            return true;
        default:
            return w->modality() != Qt::NonModal;
        }
    }
    void changed(QWindow *now)
    {
        // While another program is active no window of the program has the focus: the window that
        // had it last is the one the program comes back from. Coming back to that same window is
        // no activation; coming to another one is, as when both were active in turn.
        if (!now)
            return;
        const QPointer<QWindow> old = m_current;
        m_current = now;
        if (old == now)
            return;
        Q_EMIT activated(now, old && !dialogLike(old));
    }

    QPointer<QWindow> m_current;
};

double fileNumberValue(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw platform::ConversionError(QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte").arg(text));
    return v;
}

} // namespace

const ClinicalConfig &clinicalConfig(ClinicalKind kind)
{
    using Q = QuestionParent;
    static const ClinicalConfig configs[] = {
        // consultation
        {QStringLiteral("CONSULT.DB"), QStringLiteral("Consultation"),
         {QStringLiteral("ACUITE.DB"), QStringLiteral("CONSULT.DB")}, {}, QStringLiteral("aide/Consultation.htm"),
         QStringLiteral("aide/consultation.hlp"), Q::Application, true, QStringLiteral("Nom: ")},
        // acuity
        {QStringLiteral("ACUITE.DB"), QStringLiteral("Avodtgche"), {QStringLiteral("ACUITE.DB"), QStringLiteral("VERRES.DB")},
         {QStringLiteral("VERRES.DB")}, QStringLiteral("aide/Acuite.htm"), QStringLiteral("aide/acuite.hlp"), Q::Window, true,
         QStringLiteral("Nom: ")},
        // glasses
        {QStringLiteral("VERRES.DB"), QStringLiteral("Antécédents verres"),
         {QStringLiteral("VERRES.DB"), QStringLiteral("CONSULT.DB"), QStringLiteral("VERARCH.DB")}, {},
         QStringLiteral("aide/Verres.htm"), QStringLiteral("aide/Verres.hlp"), Q::Window, false, QStringLiteral("Nom: ")},
        // contact lenses
        {QStringLiteral("LENTILLE.DB"), QStringLiteral("Lentilles"), {QStringLiteral("LENTILLE.DB")}, {},
         QStringLiteral("aide/Lentilles.htm"), QStringLiteral("aide/lentilles.hlp"), Q::Window, true, QStringLiteral("Nom:")},
        // history
        {QStringLiteral("ANTE.DB"), QString(), {QStringLiteral("ANTE.DB")}, {}, QString(), QString(), Q::None, false,
         QStringLiteral("Nom: ")},
        // treatments
        {QStringLiteral("TTT.DB"), QString(), {QStringLiteral("TTT.DB")}, {QStringLiteral("TTT.DB")}, QString(), QString(),
         Q::None, false, QStringLiteral("Nom: ")},
    };
    return configs[int(kind)];
}

// ---------------------------------------------------------------- steps without a window

bool seekPatientRow(store::Table &table, const QString &fileNumber)
{
    if (table.indexFieldNames().compare(kNo, Qt::CaseInsensitive) != 0)
        table.setIndexFieldNames(kNo);
    if (!table.isActive())
        table.open();
    table.checkBrowseMode();
    return table.findKey({fileNumberValue(fileNumber)});
}

bool FindOrCreatePatientRow(store::Table &table, const PatientContext &context)
{
    if (seekPatientRow(table, context.fileNumber))
        return false;
    table.insert();
    table.setValue(kNo, fileNumberValue(context.fileNumber));
    table.setAsString(QStringLiteral("Nomprénom"), context.name);
    try {
        // In a savepoint of its own, so that a refused insert leaves a surrounding transaction
        // usable on every engine.
        store::Transaction insert(table.aliasName());
        table.post();
        insert.commit();
    } catch (const store::EngineError &) {
        // Another window or program made the row meanwhile: take it.
        table.cancel();
        if (!table.findKey({fileNumberValue(context.fileNumber)}))
            throw;
        return false;
    }
    return true;
}

void appendMemoLines(store::Table &table, const QString &field, const QStringList &lines)
{
    table.edit();
    QString text = table.asString(field);
    for (const QString &line : lines)
        text = platform::appendMemoLine(text, line);
    table.setValue(field, text);
    table.post();
}

bool memoHasLine(const QString &text, const QString &line)
{
    const QStringList lines = platform::splitLines(text);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString &l) { return l.compare(line, Qt::CaseInsensitive) == 0; });
}

platform::TaskDialogSpec todayDateQuestion(QWidget *parent)
{
    platform::TaskDialogSpec spec;
    spec.title = QStringLiteral("Kavio 2006");
    spec.instruction = QStringLiteral("Date du jour ?");
    spec.content = QStringLiteral("Cliquez sur 'Oui' pour ajouter la date en cours");
    spec.expandedText = QStringLiteral("Rajoute automatiquement la date du jour.");
    spec.footer = QStringLiteral("Kavio 2006 - dossier médical du cabinet d'ophtalmologie");
    spec.mainIcon = platform::TaskIcon::Question;
    spec.footerIcon = platform::TaskIcon::Shield;
    spec.buttons = {platform::mrYes, platform::mrNo};
    spec.defaultButton = platform::mrYes;
    spec.parent = parent;
    return spec;
}

bool OfferTodayDate(store::Table &table, const QString &field, QWidget *parent)
{
    const QString today = platform::shortDate(platform::today());
    if (memoHasLine(table.asString(field), today))
        return false;
    if (platform::Dialogs::current().taskDialog(todayDateQuestion(parent)) != platform::mrYes)
        return false;
    appendMemoLines(table, field, {QString(), today, QString()});
    return true;
}

bool LaunchFile(const QString &file, const QString &parameters, const QString &folder)
{
    if (file.isEmpty())
        return false;
    const QString program = platform::Launcher::resolveProgram(file);
    const QFileInfo info(program);
    if (!parameters.isEmpty() || (info.isFile() && info.isExecutable()))
        return platform::Launcher::startProgram(file, parameters.isEmpty() ? QStringList() : QStringList{parameters},
                                                folder);
    return platform::Launcher::openDocument(file);
}

namespace {
// Where the click sound lies beside the program, as last found, and when the program folder had
// changed then: the folder is looked through again only once a file in it was added, removed or
// renamed, or the sound switch renamed the sound.
struct ClickSound {
    bool known = false;
    QString folder;
    QDateTime folderChanged;
    QString path;
    bool exists = false;
};
ClickSound &clickSound()
{
    static ClickSound sound;
    return sound;
}
} // namespace

void clic()
{
    ClickSound &sound = clickSound();
    const QString folder = platform::programFolder();
    const QDateTime changed = QFileInfo(folder).lastModified();
    if (!sound.known || sound.folder != folder || sound.folderChanged != changed) {
        sound.path = platform::programFile(QStringLiteral("clic.wav"));
        sound.exists = QFileInfo(sound.path).isFile();
        sound.folder = folder;
        sound.folderChanged = changed;
        sound.known = true;
    }
    if (sound.exists)
        platform::playSoundAsync(sound.path);
}

void forgetClickSound()
{
    clickSound().known = false;
}

void setUtilitiesFiller(UtilitiesFiller filler)
{
    utilitiesFiller() = std::move(filler);
}

void commitOpenClinicalWindows()
{
    for (ClinicalFrame *frame : frames())
        if (frame->isVisible())
            platform::guarded([frame] { frame->FormClose(); }, frame);
}

// ---------------------------------------------------------------- the frame

ClinicalFrame::ClinicalFrame(ClinicalKind kind, const QString &objectName, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_kind(kind)
{
    setObjectName(objectName);
    frames() << this;
    m_focus = new platform::FocusKeeper(this);
    StatusBar1 = new PanelStatusBar({200, 70, 50}, this);
    StatusBar1->setPanelText(0, QStringLiteral("Nom:"));
    StatusBar1->setPanelText(1, QStringLiteral("Age:"));
    setStatusBar(StatusBar1);
    connect(&ActivationTracker::instance(), &ActivationTracker::activated, this,
            [this](QWindow *window, bool fromProgramWindow) {
                // A window just shown runs its steps when it first becomes active, wherever the
                // focus comes from (it may have been shown while another program was active).
                if (!(fromProgramWindow || m_stepsDue) || window != windowHandle() || m_activating ||
                    m_activationQueued)
                    return;
                m_activationQueued = true;
                QMetaObject::invokeMethod(this, &ClinicalFrame::runActivation, Qt::QueuedConnection);
            });
}

ClinicalFrame::~ClinicalFrame()
{
    frames().removeAll(this);
}

void ClinicalFrame::bindFrame(store::Table *own, platform::DbMemo *memo, const QList<store::Table *> &tables)
{
    m_own = own;
    m_memo = memo;
    if (m_memo)
        m_memo->setInsertsWhenEmpty(false);
    if (m_own)
        connect(m_own, &store::Table::stateChanged, this, &ClinicalFrame::updateMemoEditable);
    m_commit.clear();
    for (const QString &name : config().commitTables)
        for (store::Table *t : tables)
            if (t->tableName().compare(name, Qt::CaseInsensitive) == 0 && !m_commit.contains(t))
                m_commit << t;
    updatePatientCommands();
}

void ClinicalFrame::setPatientContext(const PatientContext &context)
{
    KeptPatient::setPatientContext(context);
    setStatusPanel(0, config().namePrefix + context.name);
    updatePatientCommands();
}

void ClinicalFrame::setAge(const QString &text)
{
    KeptPatient::setAge(text);
    setStatusPanel(1, QStringLiteral("Age: ") + text);
}

void ClinicalFrame::setStatusPanel(int index, const QString &text)
{
    KeptPatient::setStatusPanel(index, text);
    StatusBar1->setPanelText(index, text);
}

void ClinicalFrame::addPatientCommand(QObject *command)
{
    m_patientCommands << command;
    updatePatientCommands();
}

void ClinicalFrame::updatePatientCommands()
{
    const bool on = hasPatient();
    for (const QPointer<QObject> &c : std::as_const(m_patientCommands)) {
        if (auto *a = qobject_cast<QAction *>(c.data()))
            a->setEnabled(on);
        else if (auto *w = qobject_cast<QWidget *>(c.data()))
            w->setEnabled(on);
    }
    updateMemoEditable();
}

void ClinicalFrame::updateMemoEditable()
{
    // The memo takes typing only while it shows the row it writes to: typed on a closed table,
    // the text would be lost at the close.
    const bool editable = hasPatient() && m_own && m_own->isActive();
    if (m_memo && m_memo->isReadOnly() == editable)
        m_memo->setReadOnly(!editable);
}

bool ClinicalFrame::bindPatientRow()
{
    updatePatientCommands();
    if (!m_own)
        return false;
    if (!hasPatient()) {
        // No current patient: no row is shown, nothing can be written.
        if (m_own->isActive()) {
            m_own->checkBrowseMode();
            m_own->close();
        }
        return false;
    }
    findOrCreateOwnRow();
    updateMemoEditable(); // opened without telling
    return true;
}

bool ClinicalFrame::ensurePatientRow()
{
    if (!hasPatient() || !m_own)
        return false;
    if (!m_own->isActive() || m_own->isEmpty() || m_own->asString(kNo) != patientContext.fileNumber)
        findOrCreateOwnRow();
    updateMemoEditable(); // opened without telling
    return true;
}

void ClinicalFrame::findOrCreateOwnRow()
{
    if (m_own->isActive()) {
        FindOrCreatePatientRow(*m_own, patientContext);
        return;
    }
    // Opening stands on the table's first row, another patient's: the controls on the table hear
    // of the patient's row only, and never lay out another patient's text on the way. When no move
    // follows the opening, they are told of the row it stands on, as the opening tells them.
    {
        const QSignalBlocker quiet(m_own);
        m_own->open();
    }
    bool told = false;
    const QMetaObject::Connection heard = connect(m_own, &store::Table::afterScroll, this, [&told] { told = true; });
    try {
        FindOrCreatePatientRow(*m_own, patientContext);
    } catch (...) {
        disconnect(heard);
        if (!told && m_own->isActive())
            m_own->refresh();
        throw;
    }
    disconnect(heard);
    if (!told)
        m_own->refresh();
}

void ClinicalFrame::offerTodayDate()
{
    const ClinicalConfig &c = config();
    if (!m_own || c.dateField.isEmpty() || !hasPatient() || !m_own->isActive())
        return;
    // The question is placed on the window: Qt gives the activation back to it when it closes.
    if (!OfferTodayDate(*m_own, c.dateField, this))
        return;
    // The date opens today's notes: what is typed next goes after it, as after the other lines
    // the window's commands append.
    for (platform::DbMemo *memo : findChildren<platform::DbMemo *>())
        if (memo->table() == m_own && store::sameName(memo->fieldName(), c.dateField))
            memo->moveCursor(QTextCursor::End);
}

void ClinicalFrame::FormActivate()
{
    if (bindPatientRow())
        offerTodayDate();
}

void ClinicalFrame::runActivation()
{
    m_activationQueued = false;
    if (m_activating || !isVisible())
        return;
    m_activating = true;
    const bool opened = std::exchange(m_stepsDue, false);
    platform::guarded([this] { FormActivate(); }, this);
    m_activating = false;
    // A window opened again shows its notes afresh: the keys go on at their end, where the notes
    // grow, not before the first line. Coming back to an open window keeps the caret as left.
    if (opened && m_own && m_own->isActive() && hasPatient())
        for (platform::DbMemo *memo : findChildren<platform::DbMemo *>())
            if (memo->table() == m_own)
                memo->moveCursor(QTextCursor::End);
    // The steps may have reopened the table under the memo, which moves the focus on.
    m_focus->giveBack();
}

void ClinicalFrame::placeActivationFocus(QWidget *w)
{
    // Given back whenever the window is active again, also once the date question has closed,
    // which gives the activation back after these steps.
    m_focus->keep(w);
    w->setFocus(Qt::OtherFocusReason);
}

void ClinicalFrame::setFirstFocus(QWidget *w)
{
    // Given at the first activation, as the control the keyboard goes back to. Setting the focus
    // now would not hold: the controls that need a patient are disabled until the first one.
    if (!m_focus->kept())
        m_focus->keep(w);
}

void ClinicalFrame::typeOnAtTheEnd(platform::DbMemo *memo, bool focus)
{
    if (focus)
        memo->setFocus(Qt::OtherFocusReason);
    memo->moveCursor(QTextCursor::End);
}

void ClinicalFrame::FormClose()
{
    const ClinicalConfig &c = config();
    for (store::Table *t : std::as_const(m_commit)) {
        if (t->isActive() && t->isEditing()) {
            // A pending change is stored on the row it was typed in, whichever patient is current
            // now (the main window may have moved since); a row not yet stored is not inserted here.
            if (t->state() == store::Table::State::Edit)
                t->checkBrowseMode();
            else
                t->cancel();
        }
        if (!c.keptOpen.contains(t->tableName(), Qt::CaseInsensitive))
            t->close();
    }
}

bool ClinicalFrame::FormKeyDown(int key)
{
    if (key == Qt::Key_F1 && !config().helpFile.isEmpty()) {
        platform::Launcher::openHelp(platform::programFile(config().helpFile), QString());
        return true;
    }
    return false;
}

void ClinicalFrame::openHelpPage()
{
    if (!config().helpPage.isEmpty())
        LaunchFile(platform::programFile(config().helpPage));
}

void ClinicalFrame::addHelpCommand()
{
    connect(menuBar()->addAction(QStringLiteral("&?")), &QAction::triggered, this,
            [this] { platform::guarded([this] { openHelpPage(); }, this); });
}

void ClinicalFrame::Copier1Click()
{
    if (m_memo)
        m_memo->copy();
}

void ClinicalFrame::Coller1Click()
{
    if (!m_memo || !ensurePatientRow())
        return;
    m_memo->setFocus(Qt::OtherFocusReason);
    m_memo->paste();
}

QAction *ClinicalFrame::addItem(QMenu *menu, const QString &caption, std::function<void()> handler,
                                const QKeySequence &key)
{
    QAction *a = menu->addAction(caption);
    if (!key.isEmpty())
        a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler)] { platform::guarded(handler, this); });
    return a;
}

QToolButton *ClinicalFrame::addButton(QWidget *bar, const QString &name, const QString &hint, const QIcon &icon,
                                      std::function<void()> handler)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(40, 40));
    b->setFixedSize(50, 50);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, handler = std::move(handler)] { platform::guarded(handler, this); });
    return b;
}

void ClinicalFrame::fillUtilities()
{
    if (!Utilitaires1 || !config().utilities)
        return;
    if (const UtilitiesFiller &fill = utilitiesFiller())
        fill(*Utilitaires1, platform::programFile(QStringLiteral("utilitaires")));
}

void ClinicalFrame::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    const int key = event->key();
    platform::guarded([&] { handled = FormKeyDown(key); }, this);
    if (handled)
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

void ClinicalFrame::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        centreOn(this, parentWidget());
    }
    if (!event->spontaneous()) {
        m_stepsDue = true;
        bindShownRow();
    }
    QMainWindow::showEvent(event);
}

void ClinicalFrame::bindShownRow()
{
    // The window is painted before its activation steps run, and long before them when it was
    // shown while another program is active: its table would stand on the row it was left on
    // (another patient's, or the first row of the table opened at start-up), or be closed, with
    // an empty memo whose typing no row takes. The patient's row is found now, without the
    // question; the activation finds it again, asks and reports what fails here.
    if (m_activating || !m_own)
        return;
    try {
        bindPatientRow();
    } catch (const std::exception &) {
        updateMemoEditable();
    }
}

void ClinicalFrame::closeEvent(QCloseEvent *event)
{
    platform::guarded([this] { FormClose(); }, this);
    QMainWindow::closeEvent(event);
}

} // namespace kavio

#include "clinicalframe.moc"
