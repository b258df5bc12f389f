/*
 * Carries out the patient-register commands apart from the window. RegisterCommands works on the
 * register row it inherits from PatientRegister and asks each confirmation through the current
 * dialogs interface, using a spec built by the host. After a move, a search that finds a row or a
 * deletion, broadcast hands the row to the receivers. The host supplies the dialog parent, focus
 * moves, status panels, age and identity, and when none is given a built-in RegisterHost with
 * empty defaults stands in. HealthCardClipboard cuts the card text into fields at fixed positions,
 * and readHistoryLamps keeps the history table open between readings.
 */
#include "workstation/main/register_commands.h"

#include <QScopeGuard>

#include "platform/system/clipboard.h"
#include "platform/store/errors.h"
#include "platform/store/table.h"
#include "platform/store/textfile.h"
#include "shared/fields.h"

namespace kavio {

namespace {
const QString &kNo = kavio::fields::kFileNumber;
const QString &kNom = kavio::fields::kSurname;
const QString &kPrenom = kavio::fields::kFirstName;
const QString &kNomPrenom = kavio::fields::kCompoundName;
} // namespace

// ---------------------------------------------------------------- health card

bool HealthCardClipboard::isCard(const QStringList &lines)
{
    return lines.value(0).contains(QLatin1String("Nom"), Qt::CaseSensitive);
}

// QStringList::value gives an empty string for a missing line, and mid past the end gives an empty
// result, so a short card text yields empty fields rather than an error.
QString HealthCardClipboard::surname(const QStringList &lines)
{
    return lines.value(0).mid(7);
}

QString HealthCardClipboard::firstName(const QStringList &lines)
{
    return lines.value(1).mid(10);
}

QString HealthCardClipboard::day(const QStringList &lines)
{
    return lines.value(5).mid(13, 2);
}

QString HealthCardClipboard::month(const QStringList &lines)
{
    return lines.value(5).mid(16, 2);
}

QString HealthCardClipboard::year(const QStringList &lines)
{
    return lines.value(5).mid(19, 4);
}

// ---------------------------------------------------------------- host, lamps, insurance

platform::TaskDialogSpec RegisterHost::question(const QString &instruction, const QString &content,
                                                const QString &detail, platform::TaskIcon icon,
                                                int defaultButton) const
{
    platform::TaskDialogSpec spec;
    spec.title = QStringLiteral("Kavio 2012");
    spec.instruction = instruction;
    spec.content = content;
    spec.expandedText = detail;
    spec.mainIcon = icon;
    spec.footer = QStringLiteral("Kavio 2012 - dossier médical du cabinet d'ophtalmologie");
    spec.footerIcon = platform::TaskIcon::Shield;
    spec.buttons = {platform::mrYes, platform::mrNo};
    spec.defaultButton = defaultButton;
    // The parent comes through the virtual call, so the built-in host places its dialogs with no
    // parent.
    spec.parent = dialogParent();
    return spec;
}

HistoryLamps historyLampsOf(const store::Table &ante)
{
    // Each lamp reads the row the table stands on now; a history holding only a line break still
    // counts as not empty.
    return {!ante.asString(QStringLiteral("Antécédents médicaux")).isEmpty(),
            !ante.asString(QStringLiteral("Antécédents ophtalmo")).isEmpty()};
}

HistoryLamps readHistoryLamps(store::Table &ante, const QString &fileNumberText)
{
    HistoryLamps lamps;
    try {
        // The table is opened only once, ordered on the file number, so findKey matches that
        // number's text exactly.
        if (!ante.isActive()) {
            ante.setIndexFieldNames(kNo);
            ante.open();
        }
        // An empty number text skips the seek and leaves both lamps off, and so does a number that
        // has no row.
        if (!fileNumberText.isEmpty() && ante.findKey({fileNumberText}))
            lamps = historyLampsOf(ante);
    } catch (...) {
        ante.close(); // opened again, and checked, at the next reading
        throw;
    }
    return lamps;
}

// ---------------------------------------------------------------- commands

RegisterCommands::RegisterCommands(store::Table *donnees, store::Table *numero, RegisterHost *host, QObject *parent)
    : PatientRegister(donnees, numero, parent), m_donnees(donnees), m_host(host ? host : &m_noHost)
{
}

int RegisterCommands::ask(const QString &instruction, const QString &content, const QString &detail,
                          platform::TaskIcon icon, int defaultButton) const
{
    return platform::Dialogs::current().taskDialog(m_host->question(instruction, content, detail, icon, defaultButton));
}

void RegisterCommands::importHealthCard(const QStringList &lines)
{
    // The new row is inserted first, so the card fields land on it and not on the patient shown
    // before.
    insertNewFile();
    m_donnees->setAsString(kNom, HealthCardClipboard::surname(lines));
    m_donnees->setAsString(kPrenom, HealthCardClipboard::firstName(lines));
    m_donnees->setAsString(kNomPrenom, compoundName());
    // Each part is taken as a number; an empty part leaves its field empty.
    m_donnees->setAsString(QStringLiteral("Jour"), HealthCardClipboard::day(lines));
    m_donnees->setAsString(QStringLiteral("Mois"), HealthCardClipboard::month(lines));
    m_donnees->setAsString(QStringLiteral("Année"), HealthCardClipboard::year(lines));
    // With the clipboard cleared, the next newFile finds no card text and does not offer the same
    // card again.
    platform::clearClipboard();
    m_host->focusAddress();
}

void RegisterCommands::newFile()
{
    const QStringList card =
        platform::clipboardHasText() ? platform::splitLines(platform::clipboardText()) : QStringList();
    if (ask(QStringLiteral("Nouveau Dossier?"), QStringLiteral("Cliquez sur 'Oui' pour créer un nouveau dossier"),
            QStringLiteral("Les champs <date de naissance> est à remplir obligatoirement"), platform::TaskIcon::Warning,
            platform::mrYes)
        == platform::mrYes) {
        // The card question sets no default button: the first one, Yes, is the default.
        if (HealthCardClipboard::isCard(card)
            && ask(QStringLiteral("Voulez-vous récupérer les informations de la carte Vitale ??"),
                   QStringLiteral("Cliquez sur 'Oui' pour récuperer les informations de la carte Vitale"),
                   QStringLiteral("Les informations de la carte vitale sont récupérables à partir de HelloDoc Es"),
                   platform::TaskIcon::Question, platform::mrYes)
                   == platform::mrYes) {
            importHealthCard(card);
        } else {
            insertNewFile();
            m_host->focusSurname();
        }
    }
    m_host->refreshStatusPanels();
}

void RegisterCommands::validateWithQuestion()
{
    if (registerIsEmpty())
        return; // nothing to validate: no blank row is made
    // Answering No leaves the edits unposted, and focus still returns to the identity panel.
    if (ask(QStringLiteral("Validation de l'enregistrement"),
            QStringLiteral("Cliquez sur 'Oui' pour valider les modifications"),
            QStringLiteral("Attention, les modifications apportées seront définitives si vous continuez."),
            platform::TaskIcon::Warning, platform::mrYes)
        == platform::mrYes)
        editAndPost();
    m_host->focusIdentityPanel();
}

void RegisterCommands::validate()
{
    if (registerIsEmpty())
        return;
    // There is no question here; the confirmation message shows only if posting returned without
    // throwing.
    editAndPost();
    platform::Dialogs::current().showMessage(QStringLiteral("Enregistrement Validé"), m_host->dialogParent());
    m_host->focusIdentityPanel();
}

void RegisterCommands::deleteFile()
{
    if (registerIsEmpty())
        return;
    bool deleted = false;
    // Both dialogs must be answered Yes: the first defaults to No, the second to Yes.
    if (ask(QStringLiteral("Attention!!.Voulez-vous vraiment supprimer ce dossier??"),
            QStringLiteral("Cliquez sur 'Oui' pour supprimer le dossier"),
            QStringLiteral("Attention, la suppression sera définitive si vous continuez."), platform::TaskIcon::Warning,
            platform::mrNo)
            == platform::mrYes
        && platform::Dialogs::current().messageDlg(
               QStringLiteral("Attention!! La suppression est irrémédiable. Voulez-vous continuer?"),
               platform::MsgType::Warning, {platform::mrYes, platform::mrNo}, platform::mrYes, m_host->dialogParent())
               == platform::mrYes) {
        // Only the register row goes; a new row not yet posted is discarded. The number is not
        // given back.
        deleteCurrent();
        deleted = true;
    }
    m_host->focusIdentityPanel();
    m_host->refreshStatusPanels();
    if (deleted)
        broadcast(); // no window keeps the deleted file's number
}

void RegisterCommands::previousFile()
{
    const store::ReadSpan span(*m_donnees); // the move and the hand-over read in one transaction
    movePrior();
    broadcast();
}

void RegisterCommands::nextFile()
{
    const store::ReadSpan span(*m_donnees);
    moveNext();
    broadcast();
}

void RegisterCommands::searchByName(int outcome, const SearchChoice &choice)
{
    // Only an accepted search moves the register and hands the row on; the panels are refreshed in
    // every case.
    if (outcome == platform::mrOk) {
        seekChoice(choice);
        broadcast();
    }
    m_host->refreshStatusPanels();
}

void RegisterCommands::searchByNumber()
{
    // Nothing is handed on when the typed number is not located.
    if (locateTypedNumber(m_host->dialogParent()))
        broadcast();
}

void RegisterCommands::broadcast()
{
    // The row's context goes out with the host's age text and identity; the built-in host sends an
    // empty age and an empty identity.
    BroadcastPatientContext(m_receivers, currentContext(), m_host->ageText(), m_host->patientIdentity());
}

} // namespace kavio
