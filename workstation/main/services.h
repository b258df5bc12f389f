#pragma once
#include <QString>

class QAction;
class QTextEdit;

namespace workstation {
struct PracticeSettings;
}

namespace kavio {

class RegisterHost;

// The four commands that browse the current patient's files.
enum class BrowseCommand {
    VisualField,     // "Champ Visuel": the angiography and visual-field folder
    Exams,           // "Examens reçus": the examinations folder
    LettersSent,     // "Courier Envoyé": the letters folder
    LettersReceived, // "Courier reçu": the letters folder
};

// The main window's services beside the register: browsing the patient's files and opening the
// chosen one, starting the other programs and the help pages, the whole-record report and the
// click sound with its switch. The window plays the click sound before the commands that have it.
class WindowServices {
public:
    // `settings` are the practice settings the main window holds for the whole run.
    WindowServices(const workstation::PracticeSettings &settings, RegisterHost &host);

    // The folder a browse command opens on, and the pattern of the patient's files there: every
    // file of a patient starts with its file number and "-", with or without a dot after.
    QString browseFolder(BrowseCommand command) const;
    static QString patientPattern(const QString &fileNumber) { return fileNumber + QStringLiteral("-*"); }

    // Opens the file chooser on the patient's files and hands a chosen file to the dispatcher.
    void browse(BrowseCommand command, const QString &fileNumber);
    // Decides by the folder of the last browse what becomes of the chosen file: shown in the text
    // viewer, started in the drawing program and/or opened with the desktop's program for it. A
    // file that runs is refused.
    void filelistClick(const QString &chosen);
    QString lastBrowseFolder() const { return m_lastBrowseFolder; }
    QString chosenFile() const { return m_chosenFile; }

    // The other programs and the help pages.
    void startAgenda();
    void startSecondCopy();   // "&Ouvrir une nouvelle fenêtre"
    void startReadWindow();   // the secretary's program
    void startLensEquivalence();
    void startCalculator();   // the desktop's calculator
    void openHelpPage(const QString &page); // "Generalites.htm", "Saisie.htm" in the help folder

    // The whole-record report of the patient: the question, then the report printed on the
    // program's printer from what the tables hold now. `imprime` holds the report's text while it
    // prints and is emptied afterwards, whatever happened.
    void printRecord(const QString &fileNumber, const QString &surname, const QString &firstName,
                     QTextEdit *imprime);

    // The click sound: clic.wav beside the program, when there is a sound output.
    void clic();
    // Switches the sound on or off as the item's caption says and turns the caption; a file that
    // cannot be moved is reported and the caption stays.
    void switchSound(QAction *item);
    static QString soundOnCaption() { return QStringLiteral("&Désactiver le clic sonore"); }
    static QString soundOffCaption() { return QStringLiteral("&Activer le clic sonore"); }

private:
    void showText(const QString &path, const QString &caption);

    const workstation::PracticeSettings &m_settings;
    RegisterHost &m_host;
    QString m_lastBrowseFolder;
    QString m_chosenFile;
};

} // namespace kavio
