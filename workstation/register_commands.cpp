/*
 * Runs the commands of the patient register, whose rows live in m_donnees: creating a file
 * numbered from the counter table m_numero (optionally filled from a health-card text on the
 * clipboard), validating, deleting, moving and searching. Each command that changes the current
 * row broadcasts the current patient to the registered receivers. Questions go through the
 * RegisterHost, which builds each dialog and takes the focus and status-panel requests; a null
 * host is replaced by m_noHost. A step added to every post of m_donnees keeps NomPrénom equal to
 * surname, a space and first name. Small helpers give the history lamps, the insurance lists and
 * the conversion-error text.
 */
#include "register_commands.h"

#include <QApplication>
#include <QLocale>
#include <QScopeGuard>

#include "platform/clipboard.h"
#include "platform/errors.h"
#include "platform/store/table.h"
#include "platform/textfile.h"

namespace kavio {

namespace {
const QString kNo = QStringLiteral("N°Dossier");
const QString kNom = QStringLiteral("Nom");
const QString kPrenom = QStringLiteral("Prénom");
const QString kNomPrenom = QStringLiteral("NomPrénom");
// The name-search index: its four fields match, in order, the four keys passed by searchByName.
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");

// The hourglass for the time of a search.
class Hourglass {
public:
    // Restores the cursor when it goes out of scope, including when a search throws, as
    // searchByNumber does on an unreadable number.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};
} // namespace

// ---------------------------------------------------------------- health card

bool HealthCardClipboard::isCard(const QStringList &lines)
{
    // A list with no lines yields an empty first line, so it is never taken for a card.
    return lines.value(0).contains(QLatin1String("Nom"), Qt::CaseSensitive);
}

QString HealthCardClipboard::surname(const QStringList &lines)
{
    // The parts are read at fixed offsets; a line shorter than the offset yields an empty string.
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
    // Every question offers Yes and No; the caller's default button decides which one Enter picks.
    spec.buttons = {platform::mrYes, platform::mrNo};
    spec.defaultButton = defaultButton;
    spec.parent = dialogParent();
    return spec;
}

HistoryLamps readHistoryLamps(store::Table &ante, const QString &fileNumberText)
{
    HistoryLamps lamps;
    ante.setIndexFieldNames(kNo);
    // The guard is set before open, so the table is closed on every way out, including a throw
    // from open or findKey.
    const auto closing = qScopeGuard([&] { ante.close(); });
    ante.open();
    // An empty number or a number not found leaves both lamps off.
    if (!fileNumberText.isEmpty() && ante.findKey({fileNumberText})) {
        lamps.medical = !ante.asString(QStringLiteral("Antécédents médicaux")).isEmpty();
        lamps.ophthalmic = !ante.asString(QStringLiteral("Antécédents ophtalmo")).isEmpty();
    }
    return lamps;
}

QStringList insuranceTypes()
{
    // The abbreviations come in the same order as the names listed by insuranceHint.
    return {QStringLiteral("R G"), QStringLiteral("ALD"), QStringLiteral("CMU"), QStringLiteral("Tutelle"),
            QStringLiteral("A C")};
}

QString insuranceHint()
{
    return QStringLiteral("Régime Général - Affection longue durée - Couverture Médicale Universelle - Tutelle - "
                          "Anciens Combattants");
}

QString variantConversionError()
{
    return QStringLiteral("Impossible de convertir le variant de type (String) en type (Double)");
}

// ---------------------------------------------------------------- commands

RegisterCommands::RegisterCommands(store::Table *donnees, store::Table *numero, RegisterHost *host, QObject *parent)
    : QObject(parent), m_donnees(donnees), m_numero(numero), m_host(host ? host : &m_noHost)
{
    // Whatever posts the row (a command, a move, the close of the window), its compound name
    // follows its surname and first name.
    m_donnees->addUpdateRecordStep(this, [this] {
        // The compound name is written only while the row is being edited and only when it
        // differs, so a post leaves an up-to-date row unchanged.
        if (m_donnees->isEditing() && m_donnees->asString(kNomPrenom) != compoundName())
            m_donnees->setValue(kNomPrenom, compoundName());
    });
}

QString RegisterCommands::compoundName() const
{
    // A surname "X" and a first name "Y" give "X Y"; two empty parts give a single space.
    return m_donnees->asString(kNom) + u' ' + m_donnees->asString(kPrenom);
}

bool RegisterCommands::registerIsEmpty() const
{
    // Inactive counts as empty, so no command edits a closed table.
    return !m_donnees->isActive() || m_donnees->isEmpty();
}

int RegisterCommands::ask(const QString &instruction, const QString &content, const QString &detail,
                          platform::TaskIcon icon, int defaultButton) const
{
    return platform::Dialogs::current().taskDialog(m_host->question(instruction, content, detail, icon, defaultButton));
}

double RegisterCommands::takeNextFileNumber()
{
    // Closing and reopening rereads the counter before it is incremented; a counter at 41 is
    // posted as 42 and 42 is returned.
    m_numero->close();
    m_numero->open();
    try {
        m_numero->edit(); // an empty counter inserts its row; its empty value reads as 0
        m_numero->setAsFloat(kNo, m_numero->asFloat(kNo) + 1);
        m_numero->post();
    } catch (...) {
        m_numero->cancel(); // no lock stays on the counter
        throw;
    }
    return m_numero->asFloat(kNo);
}

void RegisterCommands::importHealthCard(const QStringList &lines)
{
    // The new row is inserted and filled but not posted; it is stored when it is validated or when
    // something else posts it.
    m_donnees->insert();
    m_donnees->setAsFloat(kNo, takeNextFileNumber());
    m_donnees->setAsString(kNom, HealthCardClipboard::surname(lines));
    m_donnees->setAsString(kPrenom, HealthCardClipboard::firstName(lines));
    m_donnees->setAsString(kNomPrenom, compoundName());
    // Each part is taken as a number; an empty part leaves its field empty.
    m_donnees->setAsString(QStringLiteral("Jour"), HealthCardClipboard::day(lines));
    m_donnees->setAsString(QStringLiteral("Mois"), HealthCardClipboard::month(lines));
    m_donnees->setAsString(QStringLiteral("Année"), HealthCardClipboard::year(lines));
    // The clipboard is emptied so the same card is not offered again for the next file.
    platform::clearClipboard();
    m_host->focusAddress();
}

void RegisterCommands::newFile()
{
    // The clipboard is read before the first question; without text the card check sees no lines
    // and the card question is skipped.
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
            // Without a card, or with the card declined, the new row gets only its number, and the
            // cursor goes to the surname.
            m_donnees->insert();
            m_donnees->setAsFloat(kNo, takeNextFileNumber());
            m_host->focusSurname();
        }
    }
    // The status panels are refreshed whatever the answers, even when no file is created.
    m_host->refreshStatusPanels();
}

void RegisterCommands::validateWithQuestion()
{
    if (registerIsEmpty())
        return; // nothing to validate: no blank row is made
    if (ask(QStringLiteral("Validation de l'enregistrement"),
            QStringLiteral("Cliquez sur 'Oui' pour valider les modifications"),
            QStringLiteral("Attention, les modifications apportées seront définitives si vous continuez."),
            platform::TaskIcon::Warning, platform::mrYes)
        == platform::mrYes) {
        // Edit then post forces a post even on an unchanged row, which also runs the compound-name
        // step.
        m_donnees->edit();
        m_donnees->post();
    }
    // Focus returns to the identity panel whichever answer is given.
    m_host->focusIdentityPanel();
}

void RegisterCommands::validate()
{
    if (registerIsEmpty())
        return;
    m_donnees->edit();
    m_donnees->post();
    // Unlike validateWithQuestion, no question is asked; the message confirms the post.
    platform::Dialogs::current().showMessage(QStringLiteral("Enregistrement Validé"), m_host->dialogParent());
    m_host->focusIdentityPanel();
}

void RegisterCommands::deleteFile()
{
    if (registerIsEmpty())
        return;
    bool deleted = false;
    // Two confirmations are needed: the first defaults to No, the second to Yes.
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
        m_donnees->edit();
        m_donnees->deleteRecord();
        deleted = true;
    }
    m_host->focusIdentityPanel();
    m_host->refreshStatusPanels();
    if (deleted)
        broadcast(); // no window keeps the deleted file's number
}

void RegisterCommands::previousFile()
{
    // The table is refreshed before the move, so it moves within the table's current rows; the
    // same holds in nextFile.
    m_donnees->refresh();
    m_donnees->prior();
    broadcast();
}

void RegisterCommands::nextFile()
{
    m_donnees->refresh();
    m_donnees->next();
    broadcast();
}

void RegisterCommands::searchByName(int outcome, const SearchChoice &choice)
{
    // Any outcome other than OK only refreshes the status panels.
    if (outcome == platform::mrOk) {
        Hourglass hourglass;
        m_donnees->refresh();
        // The register stays ordered by name after the search; nothing switches the index back.
        m_donnees->setIndexFieldNames(kOrder);
        m_donnees->findKey({choice.nomPrenom, choice.nom, choice.prenom, choice.numero});
        broadcast();
    }
    m_host->refreshStatusPanels();
}

void RegisterCommands::searchByNumber()
{
    QString typed;
    if (!platform::Dialogs::current().inputQuery(QStringLiteral("Recherche par numéro de dossier"),
                                                  QStringLiteral("Taper un numéro"), &typed, m_host->dialogParent())
        || typed.isEmpty())
        return;
    Hourglass hourglass;
    const QString t = typed.trimmed();
    bool ok = false;
    // The C locale is tried first, then the comma is read as a decimal point: "12" reads as 12 and
    // "3,0" as 3.0, while "abc" fails both and throws.
    double number = QLocale::c().toDouble(t, &ok);
    if (!ok)
        number = QLocale::c().toDouble(QString(t).replace(u',', u'.'), &ok);
    if (!ok)
        throw platform::ConversionError(variantConversionError());
    // The row is looked up by number whatever index is current.
    m_donnees->locate(kNo, number);
    broadcast();
}

void RegisterCommands::rebuildCompoundName()
{
    if (registerIsEmpty())
        return; // no row to rebuild: no blank row is made
    // A row whose compound name is already right is not put into edit.
    if (m_donnees->asString(kNomPrenom) == compoundName())
        return;
    // The row is left in edit; the new compound name is stored when something posts it.
    m_donnees->edit();
    m_donnees->setValue(kNomPrenom, compoundName());
}

void RegisterCommands::broadcast()
{
    // Sends the current context together with the host's age text and patient identity to every
    // registered receiver.
    BroadcastPatientContext(m_receivers, currentContext(), m_host->ageText(), m_host->patientIdentity());
}

} // namespace kavio
