#include "workstation/common/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/strtoint.h"
#include "platform/textfile.h"
#include "workstation/common/settings_secrets.h"

namespace workstation {

namespace {

const QString kSmtpPassword = QStringLiteral("Mot de Passe");
const QString kEncryption = QStringLiteral("Cryptage");
const QString kApicrypt = QStringLiteral("Apicrypt");

// One value of the key and the setting it feeds: a text or a whole number.
struct Value {
    QString name;
    QString *(*text)(PracticeSettings &);
    int *(*number)(PracticeSettings &);
};

#define TEXT(member) [](PracticeSettings &s) -> QString * { return &s.member; }, nullptr
#define NUMBER(member) nullptr, [](PracticeSettings &s) -> int * { return &s.member; }

// The values read from the key, in their order. "Répertoire Angios-CV" comes after the older
// "Répertoire Angios", so it wins when both are set. "Mot de Passe" comes from the secret store;
// "Cryptage" and "Apicrypt" are read last and only with the key folder.
const QList<Value> &keyValues()
{
    static const QList<Value> values = {
        {QStringLiteral("Extension Texte"), TEXT(lettersExtension)},
        {QStringLiteral("Répertoire Doc"), TEXT(lettersFolder)},
        {QStringLiteral("Répertoire Examens"), TEXT(examsFolder)},
        {QStringLiteral("Répertoire Dessin"), TEXT(drawingProgram)},
        {QStringLiteral("Répertoire Angios"), TEXT(angioFolder)},
        {QStringLiteral("Répertoire Angios-CV"), TEXT(angioFolder)},
        {QStringLiteral("Son"), TEXT(soundRecorder)},
        {QStringLiteral("Répertoire Agenda"), TEXT(agendaProgram)},
        {QStringLiteral("Identifiant"), TEXT(letterhead.name)},
        {QStringLiteral("Diplôme"), TEXT(letterhead.diploma)},
        {QStringLiteral("Sécurité"), TEXT(letterhead.registration)},
        {QStringLiteral("Libre 1"), TEXT(letterhead.free1)},
        {QStringLiteral("Libre 2"), TEXT(letterhead.free2)},
        {QStringLiteral("Ville"), TEXT(letterhead.town)},
        {QStringLiteral("Résidence"), TEXT(letterhead.street)},
        {QStringLiteral("Téléphone"), TEXT(letterhead.telephone)},
        {QStringLiteral("Cabinet 1"), TEXT(practiceName)},
        {QStringLiteral("Marge Gauche"), NUMBER(layout.leftMargin)},
        {QStringLiteral("Marge Droite"), NUMBER(layout.rightMargin)},
        {QStringLiteral("Marge Bas"), NUMBER(layout.bottomMargin)},
        {QStringLiteral("Espacement"), NUMBER(layout.horizontalScale)},
        {QStringLiteral("Intervalle"), NUMBER(layout.verticalScale)},
        {QStringLiteral("Aga"), NUMBER(agaFlag)},
        {QStringLiteral("Entête"), NUMBER(letterheadFlag)},
        {QStringLiteral("Email"), TEXT(email)},
        {QStringLiteral("IdMessagerie"), TEXT(smtpLogin)},
        {kSmtpPassword, TEXT(smtpPassword)},
        {QStringLiteral("Serveur"), TEXT(smtpServer)},
        {QStringLiteral("Port"), TEXT(smtpPort)},
        {kEncryption, TEXT(encryption)},
        {kApicrypt, TEXT(apicryptId)},
        {QStringLiteral("Boîte Apicrypt"), TEXT(apicryptMailbox)},
        {QStringLiteral("SMTP non chiffré"), TEXT(smtpInsecure)},
    };
    return values;
}

// The values the save after an import writes, in its order ("Répertoire Texte" is always "Txt").
const QList<Value> &saveValues()
{
    static const QList<Value> values = {
        {QStringLiteral("Répertoire Texte"), TEXT(textFolder)},
        {QStringLiteral("Répertoire Doc"), TEXT(lettersFolder)},
        {QStringLiteral("Répertoire Dessin"), TEXT(drawingProgram)},
        {QStringLiteral("Son"), TEXT(soundRecorder)},
        {QStringLiteral("Répertoire Agenda"), TEXT(agendaProgram)},
        {QStringLiteral("Identifiant"), TEXT(letterhead.name)},
        {QStringLiteral("Diplôme"), TEXT(letterhead.diploma)},
        {QStringLiteral("Sécurité"), TEXT(letterhead.registration)},
        {QStringLiteral("Libre 1"), TEXT(letterhead.free1)},
        {QStringLiteral("Libre 2"), TEXT(letterhead.free2)},
        {QStringLiteral("Ville"), TEXT(letterhead.town)},
        {QStringLiteral("Résidence"), TEXT(letterhead.street)},
        {QStringLiteral("Téléphone"), TEXT(letterhead.telephone)},
        {QStringLiteral("Cabinet 1"), TEXT(practiceName)},
        {QStringLiteral("Répertoire Angios"), TEXT(angioFolder)},
        {QStringLiteral("Marge Gauche"), NUMBER(layout.leftMargin)},
        {QStringLiteral("Marge Droite"), NUMBER(layout.rightMargin)},
        {QStringLiteral("Marge Bas"), NUMBER(layout.bottomMargin)},
        {QStringLiteral("Espacement"), NUMBER(layout.horizontalScale)},
        {QStringLiteral("Intervalle"), NUMBER(layout.verticalScale)},
        {QStringLiteral("Aga"), NUMBER(agaFlag)},
        {QStringLiteral("Entête"), NUMBER(letterheadFlag)},
    };
    return values;
}

// The lines of kavio.ini and the settings they hold, in increasing line order.
struct IniLine {
    int index;
    Value value;
};

const QList<IniLine> &iniLines()
{
    static const QList<IniLine> lines = {
        {4, {{}, TEXT(lettersFolder)}},
        {5, {{}, TEXT(drawingProgram)}},
        {7, {{}, TEXT(soundRecorder)}},
        {8, {{}, TEXT(agendaProgram)}},
        {9, {{}, TEXT(letterhead.name)}},
        {10, {{}, TEXT(letterhead.diploma)}},
        {11, {{}, TEXT(letterhead.registration)}},
        {12, {{}, TEXT(letterhead.free1)}},
        {13, {{}, TEXT(letterhead.free2)}},
        {14, {{}, TEXT(letterhead.town)}},
        {15, {{}, TEXT(letterhead.street)}},
        {16, {{}, TEXT(letterhead.telephone)}},
        {17, {{}, TEXT(practiceName)}},
        {19, {{}, TEXT(angioFolder)}},
        {20, {{}, NUMBER(layout.leftMargin)}},
        {21, {{}, NUMBER(layout.rightMargin)}},
        {22, {{}, NUMBER(layout.bottomMargin)}},
        {23, {{}, NUMBER(layout.horizontalScale)}},
        {24, {{}, NUMBER(layout.verticalScale)}},
        {25, {{}, NUMBER(agaFlag)}},
        {26, {{}, NUMBER(letterheadFlag)}},
    };
    return lines;
}

#undef TEXT
#undef NUMBER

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

QStringList readOrder()
{
    QStringList names;
    for (const Value &v : keyValues())
        names << v.name;
    return names;
}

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
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    for (const Counterpart &c : counterparts()) {
        if (name.compare(QLatin1String(c.windowsName), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &program : c.linuxPrograms) {
            const QString found = QStandardPaths::findExecutable(program);
            if (!found.isEmpty())
                return found;
        }
        return QStringLiteral("/usr/bin/") + c.linuxPrograms.first();
    }
    return windowsProgram;
}

void makeDefaultFolders(const PracticeSettings &settings)
{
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
    PracticeSettings s;
    s.programFolder = platform::programFolder();
    s.windowsFolder = platform::windowsFolder();
    const QDir program(s.programFolder);
    s.textFolder = QStringLiteral("Txt");
    s.lettersFolder = program.filePath(QStringLiteral("Courrier"));
    s.examsFolder = program.filePath(QStringLiteral("Courrier"));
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
    PracticeSettings s = defaultSettings();
    importKavioIni(s);
    readKey(s);
    return s;
}

bool SettingsStore::importKavioIni(PracticeSettings &settings)
{
    const QString path = platform::programFile(QStringLiteral("kavio.ini"));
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
    for (const IniLine &line : iniLines()) {
        if (line.index >= lines.size()) {
            showError(QStringLiteral("Indice de liste hors limites (%1)").arg(line.index));
            return false;
        }
        const QString &value = lines[line.index];
        if (line.value.text) {
            *line.value.text(imported) = value;
        } else if (!platform::tryStrToInt(value, line.value.number(imported))) {
            showError(notWholeNumber(value));
            return false;
        }
    }
    settings = imported;
    if (!save(settings))
        return false;
    if (!QFile::remove(path)) {
        showError(QStringLiteral("Impossible de supprimer le fichier '%1'").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

void SettingsStore::readKey(PracticeSettings &settings)
{
    platform::SettingsKey key(m_keyName);
    const bool hasKeyFolder = QFileInfo(platform::programFile(QStringLiteral("clefs"))).isDir();
    for (const Value &v : keyValues()) {
        if (v.name == kSmtpPassword) {
            // The secret store holds it; a value an older version left in the key moves there.
            QString legacy;
            if (moveClearSmtpPassword(&legacy) != ClearPassword::None) {
                settings.smtpPassword = legacy;
            } else {
                const SecretStore::Read secret = m_secrets.read(v.name);
                if (secret.ok && !secret.value.isEmpty())
                    settings.smtpPassword = secret.value;
                settings.smtpPasswordLost = !secret.ok;
            }
            continue;
        }
        if ((v.name == kEncryption || v.name == kApicrypt) && !hasKeyFolder)
            continue;
        const QString stored = key.read(v.name);
        if (stored.isEmpty())
            continue;
        if (v.text) {
            *v.text(settings) = stored;
        } else {
            int number = 0;
            if (platform::tryStrToInt(stored, &number))
                *v.number(settings) = number;
            else
                showError(notWholeNumber(stored)); // the value keeps its default; reading goes on
        }
    }
    if (!hasKeyFolder) {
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
    PracticeSettings s = settings;
    for (const Value &v : values) {
        const QString text = v.text ? *v.text(s) : QString::number(*v.number(s));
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
    auto find = [](const QList<Value> &list, const QString &name) -> const Value * {
        for (const Value &v : list)
            if (v.name == name)
                return &v;
        return nullptr;
    };
    QList<Value> values;
    for (const QString &name : names) {
        const Value *v = find(keyValues(), name);
        if (!v)
            v = find(saveValues(), name);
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
    if (legacy.isEmpty())
        return ClearPassword::None;
    if (password)
        *password = legacy;
    if (!m_secrets.write(kSmtpPassword, legacy))
        return ClearPassword::StoreUnavailable;
    key.remove(kSmtpPassword);
    return ClearPassword::Moved;
}

bool SettingsStore::writeSmtpPassword(const QString &password)
{
    return password.isEmpty() ? m_secrets.remove(kSmtpPassword) : m_secrets.write(kSmtpPassword, password);
}

void majparametres(const PracticeSettings &s, SettingsCopies &copies)
{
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
