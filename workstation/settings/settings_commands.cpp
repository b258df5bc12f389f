/*
 * Each command copies settings fields into its dialog's widgets, runs the dialog modally, and
 * copies back whatever the widgets then hold. It then writes a list of key names through a fresh
 * SettingsStore and calls push only when that write succeeds. messaging differs: it compares each
 * value with the one it showed and writes only the changed names, in messagingDialogOrder order. A
 * password typed there goes to the secret store rather than into that list.
 */
#include "workstation/settings/settings_commands.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>

#include "workstation/settings/marges.h"
#include "workstation/settings/ordonnance.h"
#include "workstation/settings/paramessage.h"
#include "platform/widgets/dialogs.h"
#include "workstation/common/settings.h"
#include "workstation/common/settings_secrets.h"
#include "workstation/settings/ttttexte.h"

namespace kavio {

using workstation::SettingsStore;

namespace {
// The stored forms of the yes/no switches; any stored text other than "oui" reads as off.
const QString kYes = QStringLiteral("oui");
const QString kNo = QStringLiteral("non");

// The start of each warning; the caller appends the reason.
QString noSecretService()
{
    return QStringLiteral("Le service de mots de passe du système ne répond pas : ");
}
} // namespace

SettingsCommands::SettingsCommands(workstation::PracticeSettings &settings, workstation::SecretStore &secrets,
                                   QString keyName, std::function<void()> push, QWidget *dialogParent)
    : m_settings(settings), m_secrets(secrets), m_keyName(std::move(keyName)), m_push(std::move(push)),
      m_parent(dialogParent)
{
}

bool SettingsCommands::write(const QStringList &names)
{
    // A new SettingsStore is built for each write over the same secret store and key name; the
    // names choose which values are written.
    return SettingsStore(m_secrets, m_keyName).write(m_settings, names);
}

void SettingsCommands::folders(Tttttexte &dialog)
{
    workstation::PracticeSettings &s = m_settings;
    dialog.extension->setText(s.lettersExtension);
    dialog.courriers->setText(s.lettersFolder);
    dialog.examens->setText(s.examsFolder);
    dialog.angiocv->setText(s.angioFolder);
    dialog.dessins->setText(s.drawingProgram);
    dialog.agenda->setText(s.agendaProgram);
    dialog.exec();
    s.lettersExtension = dialog.extension->text();
    s.lettersFolder = dialog.courriers->text();
    s.examsFolder = dialog.examens->text();
    s.angioFolder = dialog.angiocv->text();
    s.drawingProgram = dialog.dessins->text();
    s.agendaProgram = dialog.agenda->text();
    if (write(workstation::foldersDialogOrder()))
        m_push();
}

void SettingsCommands::practiceName()
{
    QString name = m_settings.practiceName;
    // A cancelled query returns before anything changes, so nothing is written or pushed.
    if (!platform::Dialogs::current().inputQuery(QStringLiteral("Nom de l'utilisateur"), QString(), &name, m_parent))
        return;
    m_settings.practiceName = name;
    // Stored at once: a quit before the next settings dialog must not lose it.
    if (write({QStringLiteral("Cabinet 1")}))
        m_push();
}

void SettingsCommands::letterhead(Tordonnance &dialog)
{
    workstation::PracticeSettings &s = m_settings;
    workstation::LetterheadLines &l = s.letterhead;
    // Entry i is the field shown in dialog.edits[i], in the order of Tordonnance::edits.
    QString *lines[8] = {&l.name, &l.diploma, &l.registration, &l.free1, &l.free2, &l.town, &l.street, &l.telephone};
    for (int i = 0; i < 8; ++i)
        dialog.edits[i]->setText(*lines[i]);
    // Out-of-range flags are clamped by the dialog: past the last item checks the last, and a
    // negative value checks none.
    dialog.setAgaIndex(s.agaFlag);
    dialog.setEnteteIndex(s.letterheadFlag);
    dialog.exec();
    for (int i = 0; i < 8; ++i)
        *lines[i] = dialog.edits[i]->text();
    // -1, when no button is checked, is stored as it is.
    s.agaFlag = dialog.agaIndex();
    s.letterheadFlag = dialog.enteteIndex();
    if (write(workstation::letterheadDialogOrder()))
        m_push();
}

void SettingsCommands::margins(TMarges &dialog)
{
    workstation::PrintLayout &p = m_settings.layout;
    // The order matches TMarges::Bar, which the reads below rely on.
    dialog.setValues({p.leftMargin, p.rightMargin, p.bottomMargin, p.horizontalScale, p.verticalScale});
    dialog.exec();
    // A close without OK leaves results as setValues put them, so the unchanged values are written
    // back.
    p.leftMargin = dialog.results[TMarges::LeftMargin];
    p.rightMargin = dialog.results[TMarges::RightMargin];
    p.bottomMargin = dialog.results[TMarges::BottomMargin];
    p.horizontalScale = dialog.results[TMarges::HorizontalScale];
    p.verticalScale = dialog.results[TMarges::VerticalScale];
    if (write(workstation::marginsDialogOrder()))
        m_push();
}

void SettingsCommands::messaging(Tparamessage &dialog)
{
    workstation::PracticeSettings &s = m_settings;
    SettingsStore store(m_secrets, m_keyName);
    platform::Dialogs &dialogs = platform::Dialogs::current();

    // A password an older version left in clear in the settings file leaves it now, or the user
    // is told why it cannot.
    if (store.moveClearSmtpPassword() == SettingsStore::ClearPassword::StoreUnavailable)
        dialogs.messageDlg(noSecretService() +
                               QStringLiteral("le mot de passe SMTP reste dans le fichier de réglages tant qu'il ne "
                                              "peut pas y être placé."),
                           platform::MsgType::Warning, {platform::mrOk}, platform::mrOk, m_parent);

    // What each value shows; a value is written only when the user changed it, so that merely
    // looking at the dialog changes nothing that is stored.
    struct Field {
        QString name;
        QString *setting;
        QLineEdit *edit;
    };
    // Each name is both the entry added to the changed list and the key it is written under.
    const Field fields[] = {
        {QStringLiteral("Email"), &s.email, dialog.email},
        {QStringLiteral("IdMessagerie"), &s.smtpLogin, dialog.idmessagerie},
        {QStringLiteral("Serveur"), &s.smtpServer, dialog.serveur},
        {QStringLiteral("Port"), &s.smtpPort, dialog.port},
        {QStringLiteral("Apicrypt"), &s.apicryptId, dialog.cle},
        {QStringLiteral("Boîte Apicrypt"), &s.apicryptMailbox, dialog.routage},
    };
    for (const Field &f : fields)
        f.edit->setText(*f.setting);
    // Only the placeholder reflects the stored password; its text never reaches the field.
    dialog.setPasswordStored(!s.smtpPassword.isEmpty());
    const bool encrypting = s.encryption == kYes;
    dialog.cryptage->setChecked(encrypting);
    // Enabled once, from the Apicrypt identifier stored when the dialog opens.
    dialog.cryptage->setEnabled(!s.apicryptId.isEmpty());
    const bool insecure = s.smtpInsecure == kYes;
    dialog.nonChiffre->setChecked(insecure);

    dialog.exec();

    // An emptied routing mailbox is the service's own again, as at the next start.
    if (dialog.routage->text().trimmed().isEmpty())
        dialog.routage->setText(workstation::kDefaultApicryptMailbox);
    QStringList changed;
    for (const Field &f : fields) {
        // An exact comparison, so added spaces count as a change.
        if (f.edit->text() != *f.setting) {
            *f.setting = f.edit->text();
            changed << f.name;
        }
    }
    if (dialog.cryptage->isChecked() != encrypting) {
        s.encryption = dialog.cryptage->isChecked() ? kYes : kNo;
        changed << QStringLiteral("Cryptage");
    }
    if (dialog.nonChiffre->isChecked() != insecure) {
        s.smtpInsecure = dialog.nonChiffre->isChecked() ? kYes : kNo;
        changed << QStringLiteral("SMTP non chiffré");
    }
    const QString typed = dialog.passe->text();
    // The typed text leaves the widget at once, so it is not there at the next opening.
    dialog.passe->clear();
    if (!typed.isEmpty()) {
        // smtpPasswordLost is set when the secret store refuses, and smtpPassword then keeps its
        // old value; the password name is never added to changed.
        s.smtpPasswordLost = !store.writeSmtpPassword(typed);
        if (!s.smtpPasswordLost)
            s.smtpPassword = typed;
        else
            dialogs.messageDlg(noSecretService() +
                                   QStringLiteral("le nouveau mot de passe SMTP n'a pas été enregistré."),
                               platform::MsgType::Warning, {platform::mrOk}, platform::mrOk, m_parent);
    }
    // The names follow messagingDialogOrder's order, and a changed name absent from it is not
    // written.
    QStringList names;
    for (const QString &name : workstation::messagingDialogOrder())
        if (changed.contains(name))
            names << name;
    if (write(names))
        m_push();
}

} // namespace kavio
