#pragma once
#include <QString>
#include <QStringList>

namespace workstation {

class SecretStore;

// The settings key of the practice workstation (shared with the secretary's program).
inline const QString kPracticeKeyName = QStringLiteral("Kavio 20xx");

// The eight lines of the letterhead.
struct LetterheadLines {
    QString name;         // "Identifiant"
    QString diploma;      // "Diplôme"
    QString registration; // "Sécurité"
    QString free1;        // "Libre 1"
    QString free2;        // "Libre 2"
    QString town;         // "Ville"
    QString street;       // "Résidence"
    QString telephone;    // "Téléphone"
    bool operator==(const LetterheadLines &) const = default;
};

// Printer margins (device units) and print scales (percent).
struct PrintLayout {
    int leftMargin = 150;      // "Marge Gauche"
    int rightMargin = 100;     // "Marge Droite"
    int bottomMargin = 100;    // "Marge Bas"
    int horizontalScale = 100; // "Espacement"
    int verticalScale = 100;   // "Intervalle"
    bool operator==(const PrintLayout &) const = default;
};

// The practice settings the main window holds for the whole run.
struct PracticeSettings {
    QString programFolder;
    QString windowsFolder;

    QString lettersExtension; // "Extension Texte"
    QString lettersFolder;    // "Répertoire Doc"
    QString examsFolder;      // "Répertoire Examens"
    QString drawingProgram;   // "Répertoire Dessin"
    QString angioFolder;      // "Répertoire Angios-CV", formerly "Répertoire Angios"
    QString soundRecorder;    // "Son"
    QString agendaProgram;    // "Répertoire Agenda"
    QString textFolder;       // "Répertoire Texte": always "Txt", read by nothing
    LetterheadLines letterhead;
    QString practiceName; // "Cabinet 1": the window caption
    PrintLayout layout;
    int agaFlag = 0;        // "Aga": 0 prints the approved-association mention, 1 does not
    int letterheadFlag = 0; // "Entête": 0 prints the letterhead, 1 pre-printed paper

    // Messaging values.
    QString email;        // "Email"
    QString smtpLogin;    // "IdMessagerie"
    QString smtpPassword; // "Mot de Passe": kept in the secret store, never in the key
    // The secret store could not give the password, or could not keep the one typed last.
    bool smtpPasswordLost = false;
    QString smtpServer;   // "Serveur"
    QString smtpPort;     // "Port", decimal text
    QString encryption;   // "Cryptage": "oui" or "non"
    QString apicryptId;   // "Apicrypt"
    // The only recipient of enciphered messages: the encipher service's routing mailbox.
    QString apicryptMailbox; // "Boîte Apicrypt"
    // "oui" lets a message go without encryption to a server that offers none (a relay of the
    // practice's own network); a server on this computer never needs it. "non" by default.
    QString smtpInsecure; // "SMTP non chiffré"

    bool operator==(const PracticeSettings &) const = default;
};

// The routing mailbox of enciphered messages when none is set.
inline const QString kDefaultApicryptMailbox = QStringLiteral("routage@apicrypt.org");

// The values of the key, in the order they are read at start.
QStringList readOrder();
// The values each settings dialog writes when it closes, in its order.
QStringList foldersDialogOrder();
QStringList letterheadDialogOrder();
QStringList marginsDialogOrder();
QStringList messagingDialogOrder();
// The values the save after an import writes, in its order.
QStringList importSaveOrder();

// Every default, from the program folder and the Windows folder of the platform layer.
PracticeSettings defaultSettings();

// Makes the document folders that the settings name as their defaults beside the program (letters,
// received examinations, angiographies) when they are missing, as an installation would have: a
// report kept in the letters folder must not fail on a new installation. A folder the practice
// chose itself is never made (it may be a share that is not mounted yet).
void makeDefaultFolders(const PracticeSettings &settings);

// The Linux program that stands for a Windows program the defaults name ("Mspaint.exe",
// "sndrec32.exe"); any other path is returned as given.
QString programCounterpart(const QString &windowsProgram);

// Reads and writes the practice settings in the settings key. Problems are shown in the error
// box of the dialogs layer, and loading goes on past them.
class SettingsStore {
public:
    explicit SettingsStore(SecretStore &secrets, QString keyName = kPracticeKeyName);

    // Loading at the main window's creation: the defaults, the one-time import of kavio.ini,
    // then the key.
    PracticeSettings load();

    // The one-time import of kavio.ini beside the program: a complete file is applied, saved
    // and deleted; a short file or one with a bad number is reported, imports nothing and is kept,
    // and so is something in its place that cannot be read as a file (never waited on).
    // Returns true when a file was imported.
    bool importKavioIni(PracticeSettings &settings);
    // Reads the key over the current values: a value counts only when it is not empty.
    void readKey(PracticeSettings &settings);
    // The save that follows an import (`TKavio.Sauvegarder1Click`); false (after the error box)
    // when the key could not be written.
    bool save(const PracticeSettings &settings);

    // Writes the named values of the settings into the key (created when missing), in the given
    // order; false (after the error box) when the key could not be written.
    bool write(const PracticeSettings &settings, const QStringList &names);

    // The SMTP password, for the messaging dialog: kept in the secret store.
    bool writeSmtpPassword(const QString &password);
    // A password an older version left in clear in the key moves to the secret store and leaves
    // the key; when the secret store does not answer, it stays where it is.
    enum class ClearPassword { None, Moved, StoreUnavailable };
    ClearPassword moveClearSmtpPassword(QString *password = nullptr);

private:
    SecretStore &m_secrets;
    QString m_keyName;
};

// ------------------------------------------------------------- the push into the windows

// The copies the receiving windows keep, each its own until the next push.
struct GlassesSettings {
    LetterheadLines letterhead;
    QString programFolder;
    PrintLayout layout;
    int agaFlag = 0;
    bool operator==(const GlassesSettings &) const = default;
};

struct PrescriptionSettings {
    LetterheadLines letterhead;
    QString programFolder;
    QString lettersFolder;
    PrintLayout layout;
    int agaFlag = 0;
    int letterheadFlag = 0;
    bool operator==(const PrescriptionSettings &) const = default;
};

struct LensSettings {
    LetterheadLines letterhead;
    QString programFolder;
    PrintLayout layout;
    int agaFlag = 0;
    bool operator==(const LensSettings &) const = default;
};

struct ConsultationSettings {
    QString drawingProgram;
    bool operator==(const ConsultationSettings &) const = default;
};

// Where the receivers' copies live: one per program, created before the windows that read them
// (glasses, prescription, contact-lens and consultation windows).
struct SettingsCopies {
    GlassesSettings glasses;
    PrescriptionSettings prescription;
    LensSettings lenses;
    ConsultationSettings consultation;
};

// `TKavio.majparametres`: hands each receiver its own copy of the values it uses. Runs at the
// end of loading and after each settings dialog, nowhere else.
void majparametres(const PracticeSettings &settings, SettingsCopies &copies);

// "Kavio 2012 - Cabinet Médical: " followed by the practice name.
QString mainWindowCaption(const PracticeSettings &settings);

} // namespace workstation
