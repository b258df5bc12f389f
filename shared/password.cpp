#include "password.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidgetAction>

#include "password_hash.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/hourglass.h"
#include "platform/store/table.h"

using lockpassword::Program;

namespace {
constexpr int kClientWidth = 218;
constexpr int kClientHeight = 110;
constexpr int kEditLeft = 40;
constexpr int kEditWidth = 138;
constexpr int kEditHeight = 21;
constexpr int kLabelHeight = 13;

// Masked fields show "*" for each character, whatever the style draws by default.
const QString kMaskStyle = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");
} // namespace

Tmotdepasse::Tmotdepasse(Program program, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint),
      m_program(program), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("motdepasse"));
    setWindowTitle(program == Program::Secretary ? QStringLiteral("Kavio 2006") : QStringLiteral("Kavio 2012"));
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Choisissez votre mot de passe:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setGeometry(0, 0, kClientWidth, kLabelHeight);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(kEditLeft, 16, kEditWidth, kEditHeight);

    Label2 = new QLabel(QStringLiteral("Confirmez votre mot de passe:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setGeometry(0, 40, kClientWidth, kLabelHeight);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(kEditLeft, 56, kEditWidth, kEditHeight);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry((kClientWidth - 75) / 2, 80, 75, 25);

    // A chosen password is never shown in clear.
    for (QLineEdit *edit : {Edit1, Edit2}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(kMaskStyle);
        edit->installEventFilter(this);
    }
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Edit1->setFocus();
}

void Tmotdepasse::setCheckLayout(std::function<bool(const QString &)> check)
{
    m_check = std::move(check);
    // The stored password never goes into a widget: the hidden first field stays empty.
    Edit1->clear();
    Edit1->hide();
    Label1->hide();
    Label2->setText(QStringLiteral("Mot de Passe"));
    Label2->move(Label2->x(), 16);
    Edit2->move(Edit2->x(), 40);
    Edit2->setFocus();
}

QString Tmotdepasse::chosenPassword() const
{
    return m_confirmed && !m_check ? Edit1->text() : QString();
}

void Tmotdepasse::clearTexts()
{
    Edit1->clear();
    Edit2->clear();
}

void Tmotdepasse::place()
{
    const QSize size = this->size();
    QRect area;
    if (m_program == Program::Secretary && m_mainWindow) {
        area = m_mainWindow->frameGeometry();
    } else {
        QScreen *screen = m_mainWindow && m_mainWindow->screen() ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
        if (screen)
            area = screen->geometry();
    }
    if (area.isValid())
        move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void Tmotdepasse::Button1Click()
{
    if (m_endRequested)
        return;
    bool match = false;
    if (m_check) {
        // Checking against the slow hash takes a moment.
        const platform::Hourglass wait;
        match = m_check(Edit2->text());
    } else {
        match = Edit2->text() == Edit1->text();
    }
    if (match) {
        m_confirmed = true;
        accept();
        return;
    }
    Edit2->clear();
    ++m_mismatches;
    if (m_mismatches > 3) {
        endProgram();
        return;
    }
    // Enter on OK left the focus there: the next try is typed into the emptied field.
    Edit2->setFocus(Qt::OtherFocusReason);
}

void Tmotdepasse::endProgram()
{
    m_endRequested = true;
    clearTexts();
    done(QDialog::Rejected);
}

bool Tmotdepasse::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            focusNextPrevChild(true);
            return true;
        case Qt::Key_Up:
            focusNextPrevChild(false);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tmotdepasse::closeEvent(QCloseEvent *event)
{
    if (!m_confirmed && !m_endRequested)
        endProgram();
    event->accept();
}

void Tmotdepasse::keyPressEvent(QKeyEvent *event)
{
    // The dialog has no Cancel: Escape does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tmotdepasse::reject()
{
    if (!m_confirmed && !m_endRequested)
        endProgram();
    else
        QDialog::reject();
}

namespace lockpassword {

namespace {
// While the lock is up, every other window of the program is disabled, and so is every command
// they hold: neither the keyboard nor the desktop's accessibility interface (which presses
// buttons and menu items without going through the keyboard) reaches them. Passing the lock
// enables again exactly what was enabled, and nothing else: a command disabled by its own rule
// (a button that waits for text) stays disabled.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(QWidget *lock)
    {
        auto insideLock = [lock](QObject *o) {
            for (; o; o = o->parent())
                if (o == lock)
                    return true;
            return false;
        };
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (insideLock(window))
                continue;
            for (QAction *action : window->findChildren<QAction *>()) {
                // A tool bar's button stands behind an action of its own: enabling that action
                // again would enable the button whatever its state was. The button is disabled
                // with its window.
                if (qobject_cast<QWidgetAction *>(action))
                    continue;
                if (action->isEnabled() && !insideLock(action)) {
                    action->setEnabled(false);
                    m_actions << action;
                }
            }
            if (window->isEnabled()) {
                window->setEnabled(false);
                m_windows << window;
            }
        }
        // A dialog is disabled with the window it belongs to.
        lock->setEnabled(true);
    }
    ~OtherWindowsDisabled()
    {
        for (const QPointer<QWidget> &window : m_windows)
            if (window)
                window->setEnabled(true);
        for (const QPointer<QAction> &action : m_actions)
            if (action)
                action->setEnabled(true);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled &) = delete;
    OtherWindowsDisabled &operator=(const OtherWindowsDisabled &) = delete;

private:
    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QAction>> m_actions;
};

QString registryWriteError(const QString &name)
{
    return QStringLiteral("Impossible de définir les données de '%1'").arg(name);
}

// Whether the practice holds a patient file: its register (alias "kavio") has a row. A register
// that cannot be read may hold some.
bool practiceHasPatientFiles()
{
    try {
        store::Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        donnees.setReadOnly(true);
        donnees.open();
        return !donnees.isEmpty();
    } catch (const std::exception &) {
        return true;
    }
}

// Ends the program after the error box: the settings cannot tell whether a password guards it.
void endOnDamage(const QString &message)
{
    platform::Dialogs::current().showError(message + QStringLiteral("\nLe programme va s'arrêter."));
    platform::terminateProgram(kExitDamagedValue);
}

// Shows the dialog modally and ends the program when it was not passed.
bool passDialog(Tmotdepasse &dialog)
{
    dialog.place();
    dialog.exec();
    if (dialog.confirmed())
        return true;
    dialog.clearTexts();
    platform::terminateProgram(kExitLockNotPassed);
    return false;
}
} // namespace

QString cipherKey(const QString &keyName)
{
    const QString stored = platform::SettingsKey(keyName).read(kCipherKeyValueName);
    return stored.isEmpty() ? kDefaultCipherKey : stored;
}

StepOutcome runPasswordStep(Tmotdepasse &dialog, const QString &keyName)
{
    const OtherWindowsDisabled disabled(&dialog);
    platform::SettingsKey key(keyName);
    // A first start only when the key is absent, or sound and truly without the value: a key
    // that cannot be read or parsed would read as empty.
    // Never a first start where the settings may have lost a password: that would let anyone
    // choose a new one and open every patient file.
    const platform::SettingsKey::Condition condition = key.condition();
    const QString file = QDir::toNativeSeparators(key.filePath());
    if (condition != platform::SettingsKey::Condition::Absent && condition != platform::SettingsKey::Condition::Sound) {
        endOnDamage(QStringLiteral("Le fichier des réglages %1 est illisible ou endommagé : le mot de passe "
                                   "enregistré ne peut pas être lu.")
                        .arg(file));
        return StepOutcome::NotStored;
    }
    // No writer leaves the settings without a value: an empty file beside a practice that has
    // patient files was cut short by a crash or a full disk.
    if (key.holdsNoValue() && practiceHasPatientFiles()) {
        endOnDamage(QStringLiteral("Le fichier des réglages %1 est vide alors que le cabinet a des dossiers de "
                                   "patients : il est endommagé et le mot de passe enregistré est perdu.")
                        .arg(file));
        return StepOutcome::NotStored;
    }
    const QString stored = key.read(kStoredValueName);
    const QString cipher = cipherKey(keyName);
    // The programs never write an empty value: one that is there but empty was cut short.
    const StoredKind kind
        = stored.isEmpty() && key.hasValue(kStoredValueName) ? StoredKind::Damaged : classify(stored, cipher);
    if (kind == StoredKind::Damaged) {
        endOnDamage(QStringLiteral("Le mot de passe enregistré dans le fichier des réglages %1 est illisible ou "
                                   "endommagé.")
                        .arg(file));
        return StepOutcome::NotStored;
    }

    if (kind != StoredKind::None) {
        dialog.setCheckLayout([stored, cipher](const QString &typed) { return verify(stored, cipher, typed); });
        if (!passDialog(dialog))
            return StepOutcome::NotStored;
        const QString typed = dialog.Edit2->text();
        dialog.clearTexts();
        if (kind == StoredKind::Scrambled)
            key.write(kStoredValueName, hashPassword(typed), false);
        return StepOutcome::Unlocked;
    }

    if (!passDialog(dialog))
        return StepOutcome::NotStored;
    const QString chosen = dialog.chosenPassword();
    dialog.clearTexts();
    if (chosen.isEmpty())
        return StepOutcome::NothingChosen;
    if (!key.write(kStoredValueName, hashPassword(chosen), true)) {
        // A password that is not kept would leave the programs open to anyone at the next start.
        platform::Dialogs::current().showError(registryWriteError(kStoredValueName));
        platform::terminateProgram(kExitNotStored);
        return StepOutcome::NotStored;
    }
    return StepOutcome::Chosen;
}

} // namespace lockpassword
