/*
 * Runs the main window's services that sit beside the register: browsing a patient's files and
 * opening the chosen one, starting other programs, printing the whole-record report and switching
 * the click sound. WindowServices holds references to the practice settings and the host, so both
 * must outlive it. browse records the folder it opened in m_lastBrowseFolder, and filelistClick
 * decides what to do from that folder, so it depends on the browse that came before it.
 * printRecord feeds readRecordMemos, recordReportLines and printPlainText in that order.
 */
#include "workstation/main/services.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>
#include <filesystem>

#include "workstation/common/clinicalframe.h"
#include "workstation/main/courrier.h"
#include "workstation/common/forms.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/printing/printer.h"
#include "platform/store/textfile.h"
#include "workstation/main/record_report.h"
#include "workstation/main/register_commands.h"
#include "workstation/common/settings.h"

namespace kavio {

namespace {
// Renames a file, replacing the target when it exists; the error text when it cannot.
QString moveReplacing(const QString &from, const QString &to)
{
    // The source is checked first, so a missing file gets its own message. The error_code overload
    // of std::filesystem::rename replaces an existing target file and reports failure without
    // throwing. Either error names the source in native separators, and an empty result means the
    // move happened.
    if (!QFileInfo(from).isFile())
        return QStringLiteral("Impossible d'ouvrir le fichier %1").arg(QDir::toNativeSeparators(from));
    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    if (error)
        return QStringLiteral("Impossible de déplacer le fichier %1").arg(QDir::toNativeSeparators(from));
    return QString();
}
} // namespace

WindowServices::WindowServices(const workstation::PracticeSettings &settings, RegisterHost &host)
    : m_settings(settings), m_host(host)
{
}

QString WindowServices::browseFolder(BrowseCommand command) const
{
    switch (command) {
    case BrowseCommand::VisualField:
        return m_settings.angioFolder;
    case BrowseCommand::Exams:
        return m_settings.examsFolder;
    case BrowseCommand::LettersSent:
    // Both letter commands open the same folder, so filelistClick cannot tell them apart.
    case BrowseCommand::LettersReceived:
        return m_settings.lettersFolder;
    }
    // Reached only by a value outside the enumerators, which gives an empty folder.
    return QString();
}

void WindowServices::browse(BrowseCommand command, const QString &fileNumber)
{
    // Stored before the chooser opens; filelistClick reads it to decide what becomes of the file.
    m_lastBrowseFolder = browseFolder(command);
    platform::FileDialogSpec spec;
    spec.title = QStringLiteral("Fichiers");
    spec.folder = m_lastBrowseFolder;
    spec.fileName = patientPattern(fileNumber);
    spec.readOnly = true;
    spec.parent = m_host.dialogParent();
    QString chosen;
    if (platform::Dialogs::current().openFile(spec, &chosen))
        filelistClick(chosen);
}

void WindowServices::filelistClick(const QString &chosen)
{
    // The choice is kept even when empty, and focus moves back to the identity panel before any
    // check.
    m_chosenFile = chosen;
    m_host.focusIdentityPanel();
    if (chosen.isEmpty())
        return;
    // The folders may be one and the same, and hold what came from outside.
    const QString refusal = platform::Launcher::refusalToOpen(chosen);
    if (!refusal.isEmpty()) {
        platform::Dialogs::current().messageDlg(refusal, platform::MsgType::Warning, {platform::mrOk}, platform::mrOk,
                                                m_host.dialogParent());
        return;
    }
    // Four comparisons, each on its own: a file may be both shown and started.
    const QString program = m_settings.programFolder;
    // These are exact string matches, trailing slash included: a settings folder triggers the
    // viewer only when it reads exactly the program folder followed by '/Courrier/' or
    // '/Examens/'.
    if (m_lastBrowseFolder == program + QStringLiteral("/Courrier/"))
        showText(chosen, QStringLiteral("Courrier reçu"));
    if (m_lastBrowseFolder == program + QStringLiteral("/Examens/"))
        showText(chosen, QStringLiteral("Examens Médicaux"));
    if (m_lastBrowseFolder == m_settings.angioFolder)
        LaunchFile(workstation::programCounterpart(m_settings.drawingProgram), chosen);
    // Opened by its type through the desktop, whatever its mode bits say.
    if (m_lastBrowseFolder == m_settings.lettersFolder)
        platform::Launcher::openDocument(chosen);
}

void WindowServices::showText(const QString &path, const QString &caption)
{
    TCourrier *viewer = forms().Courrier;
    // With no viewer form there is nothing to show, and the file is not read.
    if (!viewer)
        return;
    QString text;
    if (!platform::readTextFile(path, &text))
        throw platform::Error(QStringLiteral("Impossible d'ouvrir le fichier %1").arg(QDir::toNativeSeparators(path)));
    viewer->Courriers->setPlainText(platform::splitLines(text).join(u'\n'));
    viewer->setWindowTitle(caption);
    viewer->exec();
}

void WindowServices::startAgenda()
{
    platform::Launcher::startProgram(m_settings.agendaProgram);
}

void WindowServices::startSecondCopy()
{
    platform::Launcher::startProgram(platform::programFile(QStringLiteral("kavio_2000.exe")));
}

void WindowServices::startReadWindow()
{
    platform::Launcher::startProgram(platform::programFile(QStringLiteral("Kavio_secretariat.exe")));
}

void WindowServices::startLensEquivalence()
{
    platform::Launcher::startProgram(platform::programFile(QStringLiteral("equival.exe")));
}

void WindowServices::startCalculator()
{
    platform::Launcher::startProgram(
        workstation::programCounterpart(m_settings.windowsFolder + QStringLiteral("\\calc.exe")));
}

void WindowServices::openHelpPage(const QString &page)
{
    platform::Launcher::openDocument(platform::programFile(QStringLiteral("aide/") + page));
}

void WindowServices::printRecord(const QString &fileNumber, const QString &surname, const QString &firstName,
                                 QTextEdit *imprime)
{
    const int answer = platform::Dialogs::current().taskDialog(
        m_host.question(QStringLiteral("Voulez-vous imprimer un compte rendu du dossier?"),
                        QStringLiteral("Cliquez sur 'Oui' pour imprimer le dossier en cours"),
                        QStringLiteral("Le dossier complet en cours sera imprimé"), platform::TaskIcon::Question));
    // Any answer but Yes returns before the guard exists, so the text box is left as it was and no
    // table is read.
    if (answer != platform::mrYes)
        return;
    // A fresh text for each report, emptied on every way out: a failed print never leaves one
    // patient's record behind for the next report.
    auto empty = qScopeGuard([imprime] {
        if (imprime)
            imprime->clear();
    });
    RecordReport report;
    report.identifiant = m_settings.letterhead.name;
    report.ville = m_settings.letterhead.town;
    report.telephone = m_settings.letterhead.telephone;
    report.date = platform::today();
    report.surname = surname;
    report.firstName = firstName;
    // A file number that is not a number gives empty memos, and the report still prints its header
    // and six empty sections.
    report.memos = readRecordMemos(fileNumber);
    const QStringList lines = recordReportLines(report);
    if (imprime)
        imprime->setPlainText(lines.join(u'\n'));
    // A printer error propagates from here, and the guard still clears the text on the way out.
    printPlainText(platform::printer(), lines);
}

void WindowServices::clic()
{
    kavio::clic();
}

void WindowServices::switchSound(QAction *item)
{
    const QString on = platform::programFile(QStringLiteral("clic.wav"));
    const QString off = platform::programFile(QStringLiteral("clic1.wav"));
    // The caption shows the current state. While it reads the 'on' caption, the sound is switched
    // off by renaming clic.wav to clic1.wav; otherwise clic1.wav is renamed back to clic.wav.
    const bool switchOn = item->text() != soundOnCaption();
    // The source is found whatever the case of its name.
    const QString error =
        switchOn ? moveReplacing(platform::findFileNoCase(off), on) : moveReplacing(platform::findFileNoCase(on), off);
    // Called before the error is thrown, so it runs whether or not the move worked.
    forgetClickSound();
    if (!error.isEmpty())
        throw platform::Error(error);
    // Reached only when the move succeeded, so a failed move leaves the caption unchanged.
    item->setText(switchOn ? soundOnCaption() : soundOffCaption());
}

} // namespace kavio
