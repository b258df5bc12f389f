/*
 * Maps each named value of the settings key onto a field of the practice settings through one
 * table. The same table gives the read order, the save order after an import, and the kavio.ini
 * line each value comes from. Loading starts from the defaults, applies a complete kavio.ini once
 * (saving it into the key and then deleting the file), and reads the key over the result. The SMTP
 * password goes through the secret store instead, and a clear copy left in the key is moved there.
 * Every write to the key passes one helper that first checks the key can be read, and
 * majparametres hands each receiving window its own copy.
 */
#include "workstation/common/settings.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/strtoint.h"
#include "platform/store/textfile.h"
#include "workstation/common/settings_secrets.h"

namespace workstation {

namespace {

const QString kSmtpPassword = QStringLiteral("Mot de Passe");
const QString kEncryption = QStringLiteral("Cryptage");
const QString kApicrypt = QStringLiteral("Apicrypt");

// Where kavio.ini holds no value.
constexpr int kNotInIni = -1;

// One value of the key and the setting it feeds (a text or a whole number); whether the start reads
// it; and the line of kavio.ini that the one-time import takes it from.
struct Value {
    QString name;
    // Exactly one of text and number is set, by the TEXT or NUMBER macro. Each returns the address
    // of its field inside whatever settings object it is given, so one table serves the defaults,
    // the imported copy and the loaded settings alike.
    QString *(*text)(PracticeSettings &);
    int *(*number)(PracticeSettings &);
    bool read;
    // A zero-based index into the lines of kavio.ini, or kNotInIni.
    int iniLine;
};

// Each macro fills both accessor members, the unused one with nullptr, so a row names its field
// only once.
#define TEXT(member) [](PracticeSettings &s) -> QString * { return &s.member; }, nullptr
#define NUMBER(member) nullptr, [](PracticeSettings &s) -> int * { return &s.member; }

// Every value of the key, once, in the order the start reads them. "Répertoire Angios-CV" comes
// after the older "Répertoire Angios", so it wins when both are set. "Mot de Passe" comes from the
// secret store; "Cryptage" and "Apicrypt" are read last and only with the key folder. "Répertoire
// Texte" is written ("Txt") and never read.
const QList<Value> &keyValues()
{
    // The line indices skip 0 to 3, 6 and 18, which are therefore never imported. The highest
    // index is 26, so an import needs at least 27 lines.
    static const QList<Value> values = {
        {QStringLiteral("Répertoire Texte"), TEXT(textFolder), false, kNotInIni},
        {QStringLiteral("Extension Texte"), TEXT(lettersExtension), true, kNotInIni},
        {QStringLiteral("Répertoire Doc"), TEXT(lettersFolder), true, 4},
        {QStringLiteral("Répertoire Examens"), TEXT(examsFolder), true, kNotInIni},
        {QStringLiteral("Répertoire Dessin"), TEXT(drawingProgram), true, 5},
        {QStringLiteral("Répertoire Angios"), TEXT(angioFolder), true, 19},
        {QStringLiteral("Répertoire Angios-CV"), TEXT(angioFolder), true, kNotInIni},
        {QStringLiteral("Son"), TEXT(soundRecorder), true, 7},
        {QStringLiteral("Répertoire Agenda"), TEXT(agendaProgram), true, 8},
        {QStringLiteral("Identifiant"), TEXT(letterhead.name), true, 9},
        {QStringLiteral("Diplôme"), TEXT(letterhead.diploma), true, 10},
        {QStringLiteral("Sécurité"), TEXT(letterhead.registration), true, 11},
        {QStringLiteral("Libre 1"), TEXT(letterhead.free1), true, 12},
        {QStringLiteral("Libre 2"), TEXT(letterhead.free2), true, 13},
        {QStringLiteral("Ville"), TEXT(letterhead.town), true, 14},
        {QStringLiteral("Résidence"), TEXT(letterhead.street), true, 15},
        {QStringLiteral("Téléphone"), TEXT(letterhead.telephone), true, 16},
        {QStringLiteral("Cabinet 1"), TEXT(practiceName), true, 17},
        {QStringLiteral("Marge Gauche"), NUMBER(layout.leftMargin), true, 20},
        {QStringLiteral("Marge Droite"), NUMBER(layout.rightMargin), true, 21},
        {QStringLiteral("Marge Bas"), NUMBER(layout.bottomMargin), true, 22},
        {QStringLiteral("Espacement"), NUMBER(layout.horizontalScale), true, 23},
        {QStringLiteral("Intervalle"), NUMBER(layout.verticalScale), true, 24},
        {QStringLiteral("Aga"), NUMBER(agaFlag), true, 25},
        {QStringLiteral("Entête"), NUMBER(letterheadFlag), true, 26},
        {QStringLiteral("Email"), TEXT(email), true, kNotInIni},
        {QStringLiteral("IdMessagerie"), TEXT(smtpLogin), true, kNotInIni},
        {kSmtpPassword, TEXT(smtpPassword), true, kNotInIni},
        {QStringLiteral("Serveur"), TEXT(smtpServer), true, kNotInIni},
        {QStringLiteral("Port"), TEXT(smtpPort), true, kNotInIni},
        {kEncryption, TEXT(encryption), true, kNotInIni},
        {kApicrypt, TEXT(apicryptId), true, kNotInIni},
        {QStringLiteral("Boîte Apicrypt"), TEXT(apicryptMailbox), true, kNotInIni},
        {QStringLiteral("SMTP non chiffré"), TEXT(smtpInsecure), true, kNotInIni},
    };
    return values;
}

#undef TEXT
#undef NUMBER

// Searches linearly for an exact name and returns a pointer into the static table, valid for the
// whole run, or nullptr for an unknown name.
const Value *findValue(const QString &name)
{
    for (const Value &v : keyValues())
        if (v.name == name)
            return &v;
    return nullptr;
}

// The values kavio.ini holds, in increasing line order.
const QList<Value> &iniValues()
{
    // Every imported index is distinct, so the sorted order is simply ascending: 4, 5, 7, 8 … 17,
    // 19, 20 … 26. This ordering lets the import stop at the first line that is missing.
    static const QList<Value> values = [] {
        QList<Value> imported;
        for (const Value &v : keyValues())
            if (v.iniLine != kNotInIni)
                imported << v;
        std::ranges::stable_sort(imported, {}, &Value::iniLine);
        return imported;
    }();
    return values;
}

// The values the save after an import writes, in its order: "Répertoire Texte", then what the
// file held.
const QList<Value> &saveValues()
{
    // findValue is not checked here because the name is a row of the table. "Répertoire Texte" is
    // not in kavio.ini, so the save after an import also writes its default "Txt".
    static const QList<Value> values = QList<Value>{*findValue(QStringLiteral("Répertoire Texte"))} + iniValues();
    return values;
}

QString notWholeNumber(const QString &text)
{
    return QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text);
}

void showError(const QString &text)
{
    platform::Dialogs::current().showError(text);
}

struct Counterpart {
    const char *windowsName;
    // For each Windows program there is a list of Linux candidates.
    QStringList linuxPrograms; // the first one installed is taken
};

// Windows programs that the defaults name, and the Linux programs that do their job.
const QList<Counterpart> &counterparts()
{
    static const QList<Counterpart> table = {
        {"mspaint.exe", {QStringLiteral("kolourpaint"), QStringLiteral("pinta"), QStringLiteral("drawing"),
                         QStringLiteral("gimp")}},
        {"sndrec32.exe", {QStringLiteral("gnome-sound-recorder"), QStringLiteral("audacity")}},
        {"calc.exe", {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
                      QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")}},
    };
    return table;
}

} // namespace

// Every row except "Répertoire Texte", in table order; readKey walks the table in this same order.
QStringList readOrder()
{
    QStringList names;
    for (const Value &v : keyValues())
        if (v.read)
            names << v.name;
    return names;
}

// These lists are written out by hand, and each name must be a row of the table: write() looks
// every name up and asserts on an unknown one.
QStringList foldersDialogOrder()
{
    return {QStringLiteral("Extension Texte"),    QStringLiteral("Répertoire Doc"),
            QStringLiteral("Répertoire Dessin"),  QStringLiteral("Répertoire Examens"),
            QStringLiteral("Répertoire Angios-CV"), QStringLiteral("Répertoire Agenda")};
}

QStringList letterheadDialogOrder()
{
    return {QStringLiteral("Identifiant"), QStringLiteral("Diplôme"),   QStringLiteral("Sécurité"),
            QStringLiteral("Libre 1"),     QStringLiteral("Libre 2"),   QStringLiteral("Ville"),
            QStringLiteral("Résidence"),   QStringLiteral("Téléphone"), QStringLiteral("Cabinet 1"),
            QStringLiteral("Email"),       QStringLiteral("Aga"),       QStringLiteral("Entête")};
}

QStringList marginsDialogOrder()
{
    return {QStringLiteral("Marge Gauche"), QStringLiteral("Marge Droite"), QStringLiteral("Marge Bas"),
            QStringLiteral("Espacement"), QStringLiteral("Intervalle")};
}

QStringList messagingDialogOrder()
{
    // The password is not among them: it goes to the secret store.
    return {QStringLiteral("Email"),  QStringLiteral("IdMessagerie"), QStringLiteral("Serveur"),
            QStringLiteral("Port"),   QStringLiteral("SMTP non chiffré"), kEncryption,
            kApicrypt,                QStringLiteral("Boîte Apicrypt")};
}

// Gives the names only, in the order save() writes them: "Répertoire Texte", then kavio.ini's
// values by ascending line.
QStringList importSaveOrder()
{
    QStringList names;
    for (const Value &v : saveValues())
        names << v.name;
    return names;
}

QString programCounterpart(const QString &windowsProgram)
{
    QString name = windowsProgram;
    // Backslashes become slashes before the last path part is taken. "C:\Program
    // Files\Accessoires\Mspaint.exe" therefore gives "Mspaint.exe", which matches "mspaint.exe"
    // without regard to case.
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    for (const Counterpart &c : counterparts()) {
        if (name.compare(QLatin1String(c.windowsName), Qt::CaseInsensitive) != 0)
            continue;
        // The first candidate that findExecutable locates on PATH wins. If none is installed, the
        // first candidate under /usr/bin is returned anyway, so a matched Windows name always
        // yields a Linux path.
        for (const QString &program : c.linuxPrograms) {
            const QString found = QStandardPaths::findExecutable(program);
            if (!found.isEmpty())
                return found;
        }
        return QStringLiteral("/usr/bin/") + c.linuxPrograms.first();
    }
    // A program matching no row comes back exactly as given, backslashes included.
    return windowsProgram;
}

void makeDefaultFolders(const PracticeSettings &settings)
{
    // Compares each folder with its default, not with a stored value, so only a folder still at
    // its default place can be made.
    const PracticeSettings defaults = defaultSettings();
    const std::pair<QString, QString> folders[] = {{settings.lettersFolder, defaults.lettersFolder},
                                                   {settings.examsFolder, defaults.examsFolder},
                                                   {settings.angioFolder, defaults.angioFolder}};
    // They hold patients' documents and pictures: a folder made here is its owner's only.
    for (const auto &[chosen, byDefault] : folders)
        if (!byDefault.isEmpty() && QDir::cleanPath(chosen) == QDir::cleanPath(byDefault) && !QFileInfo::exists(byDefault))
            QDir().mkdir(byDefault, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

PracticeSettings defaultSettings()
{
    // Fields not set here keep their in-class values. These are empty texts (extension, email,
    // SMTP values, encryption, identifier), margins of 150, 100 and 100, scales of 100, and both
    // flags at 0.
    PracticeSettings s;
    s.programFolder = platform::programFolder();
    s.windowsFolder = platform::windowsFolder();
    const QDir program(s.programFolder);
    s.textFolder = QStringLiteral("Txt");
    s.lettersFolder = program.filePath(QStringLiteral("Courrier"));
    s.examsFolder = program.filePath(QStringLiteral("Courrier"));
    // Passed through programCounterpart so that the Windows paint program, like the sound recorder
    // below, becomes its Linux counterpart.
    s.drawingProgram = programCounterpart(QStringLiteral("C:\\Program Files\\Accessoires\\Mspaint.exe"));
    s.angioFolder = program.filePath(QStringLiteral("Angios"));
    s.soundRecorder = programCounterpart(s.windowsFolder + QStringLiteral("\\sndrec32.exe"));
    s.agendaProgram = program.filePath(QStringLiteral("calendrier.exe"));
    s.letterhead.name = QStringLiteral("Docteur Prénom NOM");
    s.letterhead.diploma = QStringLiteral("Médecin Ophtalmologiste");
    s.letterhead.registration = QStringLiteral("N° 00 0 00000 0");
    s.letterhead.free1 = QStringLiteral("Sur Rendez-vous");
    s.letterhead.free2 = QStringLiteral("Fermé le Jeudi Après-Midi");
    s.letterhead.town = QStringLiteral("00000 VILLE");
    s.letterhead.street = QStringLiteral("1, rue du Cabinet");
    s.letterhead.telephone = QStringLiteral("Tél : 00 00 00 00 00");
    s.practiceName = QStringLiteral("Sans nom");
    s.apicryptMailbox = kDefaultApicryptMailbox;
    s.smtpInsecure = QStringLiteral("non");
    return s;
}

SettingsStore::SettingsStore(SecretStore &secrets, QString keyName) : m_secrets(secrets), m_keyName(std::move(keyName))
{
}

PracticeSettings SettingsStore::load()
{
    // The order matters. The import writes the key before readKey runs, so the imported values are
    // read back from the key together with anything else it holds.
    PracticeSettings s = defaultSettings();
    importKavioIni(s);
    readKey(s);
    return s;
}

bool SettingsStore::importKavioIni(PracticeSettings &settings)
{
    const QString path = platform::programFile(QStringLiteral("kavio.ini"));
    // No file means nothing to import. This is the usual case after a successful import, which
    // deletes the file.
    if (!QFileInfo::exists(path))
        return false;
    QString text;
    // Never waited on: a FIFO, a device or a folder in its place is told as a file not opened.
    if (!platform::readTextFile(path, &text)) {
        showError(QStringLiteral("Impossible d'ouvrir le fichier '%1'").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QStringList lines = platform::splitLines(text);

    // Every line is checked before anything is taken: a short file or a bad number imports
    // nothing, so the stored settings are never replaced by defaults.
    PracticeSettings imported = settings;
    for (const Value &v : iniValues()) {
        // Lines are checked in ascending index, so a file of 20 lines passes indices 4 to 19. It
        // then stops at 20 with "Indice de liste hors limites (20)".
        if (v.iniLine >= lines.size()) {
            showError(QStringLiteral("Indice de liste hors limites (%1)").arg(v.iniLine));
            return false;
        }
        const QString &value = lines[v.iniLine];
        // A text value takes the whole line, even an empty one. A number must convert through
        // tryStrToInt, or the import stops with nothing applied.
        if (v.text) {
            *v.text(imported) = value;
        } else if (!platform::tryStrToInt(value, v.number(imported))) {
            showError(notWholeNumber(value));
            return false;
        }
    }
    // The caller's settings are replaced only here, after every line has passed.
    settings = imported;
    // If the save fails, the file is kept, so the import runs again at the next start; this run
    // already holds the imported values.
    if (!save(settings))
        return false;
    // When the file cannot be deleted, this returns false although the values were imported and
    // saved. The file stays, so the import repeats at the next start.
    if (!QFile::remove(path)) {
        showError(QStringLiteral("Impossible de supprimer le fichier '%1'").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

void SettingsStore::readKey(PracticeSettings &settings)
{
    platform::SettingsKey key(m_keyName);
    // A "clefs" folder beside the program enables the two encryption values. Without it they are
    // skipped here and forced off after the loop.
    const bool hasKeyFolder = QFileInfo(platform::programFile(QStringLiteral("clefs"))).isDir();
    for (const Value &v : keyValues()) {
        if (!v.read)
            continue;
        if (v.name == kSmtpPassword) {
            // The secret store holds it; a value an older version left in the key moves there.
            QString legacy;
            // A clear password found in the key wins over the secret store. It is used even when
            // moving it failed (StoreUnavailable), so this run still has it, and smtpPasswordLost
            // keeps its earlier value.
            if (moveClearSmtpPassword(&legacy) != ClearPassword::None) {
                settings.smtpPassword = legacy;
            } else {
                const SecretStore::Read secret = m_secrets.read(v.name);
                // An absent or empty secret leaves the current password. A failed read sets
                // smtpPasswordLost, which MessagingValues carries to the windows as
                // motDePassePerdu.
                if (secret.ok && !secret.value.isEmpty())
                    settings.smtpPassword = secret.value;
                settings.smtpPasswordLost = !secret.ok;
            }
            continue;
        }
        if ((v.name == kEncryption || v.name == kApicrypt) && !hasKeyFolder)
            continue;
        const QString stored = key.read(v.name);
        // An empty stored value reads as though absent, leaving the default or imported value in
        // place.
        if (stored.isEmpty())
            continue;
        if (v.text) {
            *v.text(settings) = stored;
        } else {
            // For example, "abc" stored under "Marge Gauche" shows the error box, and leftMargin
            // stays at 150.
            int number = 0;
            if (platform::tryStrToInt(stored, &number))
                *v.number(settings) = number;
            else
                showError(notWholeNumber(stored)); // the value keeps its default; reading goes on
        }
    }
    if (!hasKeyFolder) {
        // Forced whatever the settings held before, so encryption reads "non" and the identifier
        // is empty whenever the key folder is missing.
        settings.encryption = QStringLiteral("non");
        settings.apicryptId.clear();
    }
}

namespace {
bool writeKeyValues(const QString &keyName, const PracticeSettings &settings, const QList<Value> &values)
{
    platform::SettingsKey key(keyName);
    // Writing into a key that cannot be read would replace what it holds.
    if (!key.isReadable()) {
        showError(QStringLiteral("Impossible de lire la clé '%1'").arg(keyName));
        return false;
    }
    // A local copy, because the accessors take a non-const reference.
    PracticeSettings s = settings;
    for (const Value &v : values) {
        // Numbers are written as decimal text; a left margin of 150 is written as "150".
        const QString text = v.text ? *v.text(s) : QString::number(*v.number(s));
        // Writing stops at the first failure, and the values written before it stay in the key.
        if (!key.write(v.name, text, true)) {
            showError(QStringLiteral("Impossible de définir les données de '%1'").arg(v.name));
            return false;
        }
    }
    return true;
}
} // namespace

bool SettingsStore::save(const PracticeSettings &settings)
{
    return writeKeyValues(m_keyName, settings, saveValues());
}

bool SettingsStore::write(const PracticeSettings &settings, const QStringList &names)
{
    QList<Value> values;
    for (const QString &name : names) {
        const Value *v = findValue(name);
        // The SMTP password never goes into the key.
        Q_ASSERT(v && name != kSmtpPassword);
        if (v && name != kSmtpPassword)
            values << *v;
    }
    return writeKeyValues(m_keyName, settings, values);
}

SettingsStore::ClearPassword SettingsStore::moveClearSmtpPassword(QString *password)
{
    platform::SettingsKey key(m_keyName);
    const QString legacy = key.read(kSmtpPassword);
    // An empty value in the key means there is no clear password to move.
    if (legacy.isEmpty())
        return ClearPassword::None;
    // The password is handed out before the store write, so the caller has it even when the move
    // fails.
    if (password)
        *password = legacy;
    if (!m_secrets.write(kSmtpPassword, legacy))
        return ClearPassword::StoreUnavailable;
    // The key entry goes only after the secret store has accepted the password, so a failed store
    // write never loses it.
    key.remove(kSmtpPassword);
    return ClearPassword::Moved;
}

bool SettingsStore::writeSmtpPassword(const QString &password)
{
    // An empty password removes the stored entry rather than storing an empty text; readKey treats
    // an absent and an empty secret alike.
    return password.isEmpty() ? m_secrets.remove(kSmtpPassword) : m_secrets.write(kSmtpPassword, password);
}

void majparametres(const PracticeSettings &s, SettingsCopies &copies)
{
    // Each receiver gets only the fields it uses. The glasses and lens copies hold the same set,
    // the prescription copy adds the letters folder and the letterhead flag, and the consultation
    // copy holds only the drawing program.
    copies.glasses = {s.letterhead, s.programFolder, s.layout, s.agaFlag};
    copies.prescription = {s.letterhead, s.programFolder, s.lettersFolder, s.layout, s.agaFlag, s.letterheadFlag};
    copies.lenses = {s.letterhead, s.programFolder, s.layout, s.agaFlag};
    copies.consultation = {s.drawingProgram};
}

QString mainWindowCaption(const PracticeSettings &settings)
{
    return QStringLiteral("Kavio 2012 - Cabinet Médical: ") + settings.practiceName;
}

} // namespace workstation
