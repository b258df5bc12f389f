/*
 * Tests SettingsStore against the settings key, a legacy kavio.ini, the secret store and the
 * settings folder's permissions. Loading starts from defaults and takes each non-empty key value
 * in a fixed order. Windows default programs are mapped to Linux counterparts, and encryption is
 * honoured only when a "clefs" folder exists. A well-formed kavio.ini is first saved into the key
 * and deleted, and then the key is read. A bad one is reported through the dialogs and left in
 * place. The SMTP password is held in the secret store instead of the key.
 */
#include "settings_fixture.h"

#include <QFileInfo>
#include <functional>

using namespace workstation;

namespace {

using Getter = std::function<QString(const PracticeSettings &)>;

// Turns numeric fields into text so they fit the string-typed case table below.
QString n(int v)
{
    return QString::number(v);
}

TEST_F(SettingsFixture, DefaultsWithoutKeyOrFile)
{
    // With neither key nor kavio.ini present, every field must come out as its default, folders
    // being built on the fixture's program folder.
    const PracticeSettings s = load();
    EXPECT_EQ(s.programFolder, programDir);
    EXPECT_EQ(s.windowsFolder, windowsDir);
    EXPECT_EQ(s.lettersExtension, QString());
    EXPECT_EQ(s.lettersFolder, programDir + QStringLiteral("/Courrier"));
    EXPECT_EQ(s.examsFolder, programDir + QStringLiteral("/Courrier"));
    EXPECT_EQ(s.angioFolder, programDir + QStringLiteral("/Angios"));
    EXPECT_EQ(s.agendaProgram, programDir + QStringLiteral("/calendrier.exe"));
    EXPECT_EQ(s.textFolder, QStringLiteral("Txt"));
    // The Windows programs of the defaults become Linux programs.
    EXPECT_EQ(s.drawingProgram, programCounterpart(QStringLiteral("C:\\Program Files\\Accessoires\\Mspaint.exe")));
    // The sound recorder default is built from the Windows folder with a backslash, so the
    // counterpart must also handle a runtime-built Windows path.
    EXPECT_EQ(s.soundRecorder, programCounterpart(windowsDir + QStringLiteral("\\sndrec32.exe")));
    // Whatever the mapping chooses, each mapped program must be an absolute path without an .exe
    // suffix.
    for (const QString &program : {s.drawingProgram, s.soundRecorder}) {
        EXPECT_TRUE(program.startsWith(u'/')) << program.toStdString();
        EXPECT_FALSE(program.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) << program.toStdString();
    }
    EXPECT_EQ(s.letterhead.free1, QStringLiteral("Sur Rendez-vous"));
    EXPECT_EQ(s.letterhead.free2, QStringLiteral("Fermé le Jeudi Après-Midi"));
    // Placeholders are only required to be non-empty; their text is not fixed here.
    for (const QString &placeholder : {s.letterhead.name, s.letterhead.diploma, s.letterhead.registration,
                                       s.letterhead.town, s.letterhead.street, s.letterhead.telephone})
        EXPECT_FALSE(placeholder.isEmpty());
    EXPECT_EQ(s.practiceName, QStringLiteral("Sans nom"));
    EXPECT_EQ(s.layout, (PrintLayout{150, 100, 100, 100, 100}));
    EXPECT_EQ(s.agaFlag, 0);
    EXPECT_EQ(s.letterheadFlag, 0);
    for (const QString &empty : {s.email, s.smtpLogin, s.smtpPassword, s.smtpServer, s.smtpPort, s.apicryptId})
        EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(s.encryption, QStringLiteral("non")); // no folder "clefs"
    EXPECT_EQ(s.apicryptMailbox, kDefaultApicryptMailbox);
    EXPECT_EQ(s.smtpInsecure, QStringLiteral("non"));
    // The caption is a fixed prefix followed by practiceName, here the default "Sans nom".
    EXPECT_EQ(mainWindowCaption(s), QStringLiteral("Kavio 2012 - Cabinet Médical: Sans nom"));
    EXPECT_FALSE(key.exists()); // reading creates nothing
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Matching ignores case, distinct defaults map to distinct programs, and a path that is not a
// default Windows program, Linux or Windows, comes back unchanged.
TEST_F(SettingsFixture, ProgramCounterpartsMapOnlyTheWindowsProgramsOfTheDefaults)
{
    EXPECT_EQ(programCounterpart(QStringLiteral("C:\\WINDOWS\\SNDREC32.EXE")),
              programCounterpart(QStringLiteral("c:\\windows\\sndrec32.exe")));
    EXPECT_NE(programCounterpart(QStringLiteral("mspaint.exe")), programCounterpart(QStringLiteral("sndrec32.exe")));
    EXPECT_EQ(programCounterpart(QStringLiteral("/usr/bin/gimp")), QStringLiteral("/usr/bin/gimp"));
    EXPECT_EQ(programCounterpart(QStringLiteral("C:\\Outils\\dessin.exe")), QStringLiteral("C:\\Outils\\dessin.exe"));
}

TEST_F(SettingsFixture, EveryValueOfTheKeyFeedsItsSetting)
{
    // Without this folder "Cryptage" and "Apicrypt" would be overridden (see the test further
    // down), so the table could not check them.
    QDir(programDir).mkdir(QStringLiteral("clefs"));
    struct Case {
        QString name;
        QString value;
        Getter get;
    };
    // Each row is written to the key and read back through its field. "-13" shows a negative
    // margin is accepted. "Mot de Passe" is left out because it goes to the secret store, and
    // "Répertoire Angios" because a later name overrides it.
    const QList<Case> cases = {
        {QStringLiteral("Extension Texte"), QStringLiteral("doc"), [](auto &s) { return s.lettersExtension; }},
        {QStringLiteral("Répertoire Doc"), QStringLiteral("/p/courrier"), [](auto &s) { return s.lettersFolder; }},
        {QStringLiteral("Répertoire Examens"), QStringLiteral("/p/examens"), [](auto &s) { return s.examsFolder; }},
        {QStringLiteral("Répertoire Dessin"), QStringLiteral("/usr/bin/pinta"), [](auto &s) { return s.drawingProgram; }},
        {QStringLiteral("Son"), QStringLiteral("/usr/bin/audacity"), [](auto &s) { return s.soundRecorder; }},
        {QStringLiteral("Répertoire Agenda"), QStringLiteral("/p/agenda"), [](auto &s) { return s.agendaProgram; }},
        {QStringLiteral("Identifiant"), QStringLiteral("Dr Hélène Martin"), [](auto &s) { return s.letterhead.name; }},
        {QStringLiteral("Diplôme"), QStringLiteral("Ancien interne"), [](auto &s) { return s.letterhead.diploma; }},
        {QStringLiteral("Sécurité"), QStringLiteral("75 1 23456 7"), [](auto &s) { return s.letterhead.registration; }},
        {QStringLiteral("Libre 1"), QStringLiteral("Libre un"), [](auto &s) { return s.letterhead.free1; }},
        {QStringLiteral("Libre 2"), QStringLiteral("Libre deux"), [](auto &s) { return s.letterhead.free2; }},
        {QStringLiteral("Ville"), QStringLiteral("75001 PARIS"), [](auto &s) { return s.letterhead.town; }},
        {QStringLiteral("Résidence"), QStringLiteral("2 rue Lepic"), [](auto &s) { return s.letterhead.street; }},
        {QStringLiteral("Téléphone"), QStringLiteral("01 02 03 04 05"), [](auto &s) { return s.letterhead.telephone; }},
        {QStringLiteral("Cabinet 1"), QStringLiteral("Cabinet Lepic"), [](auto &s) { return s.practiceName; }},
        {QStringLiteral("Marge Gauche"), QStringLiteral("11"), [](auto &s) { return n(s.layout.leftMargin); }},
        {QStringLiteral("Marge Droite"), QStringLiteral("12"), [](auto &s) { return n(s.layout.rightMargin); }},
        {QStringLiteral("Marge Bas"), QStringLiteral("-13"), [](auto &s) { return n(s.layout.bottomMargin); }},
        {QStringLiteral("Espacement"), QStringLiteral("115"), [](auto &s) { return n(s.layout.horizontalScale); }},
        {QStringLiteral("Intervalle"), QStringLiteral("95"), [](auto &s) { return n(s.layout.verticalScale); }},
        {QStringLiteral("Aga"), QStringLiteral("1"), [](auto &s) { return n(s.agaFlag); }},
        {QStringLiteral("Entête"), QStringLiteral("1"), [](auto &s) { return n(s.letterheadFlag); }},
        {QStringLiteral("Email"), QStringLiteral("dr@example.org"), [](auto &s) { return s.email; }},
        {QStringLiteral("IdMessagerie"), QStringLiteral("drlogin"), [](auto &s) { return s.smtpLogin; }},
        {QStringLiteral("Serveur"), QStringLiteral("smtp.example.org"), [](auto &s) { return s.smtpServer; }},
        {QStringLiteral("Port"), QStringLiteral("587"), [](auto &s) { return s.smtpPort; }},
        {QStringLiteral("Cryptage"), QStringLiteral("oui"), [](auto &s) { return s.encryption; }},
        {QStringLiteral("Apicrypt"), QStringLiteral("dr.martin"), [](auto &s) { return s.apicryptId; }},
        {QStringLiteral("Boîte Apicrypt"), QStringLiteral("tri@chiffre.example"), [](auto &s) { return s.apicryptMailbox; }},
        {QStringLiteral("SMTP non chiffré"), QStringLiteral("oui"), [](auto &s) { return s.smtpInsecure; }},
    };
    for (const Case &c : cases)
        key.write(c.name, c.value);
    const PracticeSettings s = load();
    for (const Case &c : cases)
        EXPECT_EQ(c.get(s), c.value) << c.name.toStdString();
    // "Cabinet 1" feeds the caption, so a changed practice name shows in the main window title.
    EXPECT_EQ(mainWindowCaption(s), QStringLiteral("Kavio 2012 - Cabinet Médical: Cabinet Lepic"));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // An empty value keeps the current value.
    for (const Case &c : cases)
        key.write(c.name, QString());
    // After every value is blanked, load must give defaults again. A blank "Marge Bas" gives 100,
    // not -13, so an empty value is not read as zero.
    const PracticeSettings d = load();
    EXPECT_EQ(d.letterhead.free1, QStringLiteral("Sur Rendez-vous"));
    EXPECT_EQ(d.layout.bottomMargin, 100);
    // Comparing the whole struct catches any field that an empty value alters, the one exception
    // being encryption.
    EXPECT_EQ(d, [] {
        PracticeSettings expected = defaultSettings();
        expected.encryption.clear(); // the folder "clefs" exists and "Cryptage" is empty
        return expected;
    }());
}

// The rows trace the rule: the newer "Angios-CV" value wins when non-empty, otherwise the older
// one, otherwise the default folder.
TEST_F(SettingsFixture, TheNewerAngiographyNameWins)
{
    struct Case {
        QString older;
        QString newer;
        QString expected;
    };
    const QString dflt = programDir + QStringLiteral("/Angios");
    const Case cases[] = {
        {QString(), QString(), dflt},
        {QStringLiteral("/a/old"), QString(), QStringLiteral("/a/old")},
        {QString(), QStringLiteral("/a/cv"), QStringLiteral("/a/cv")},
        {QStringLiteral("/a/old"), QStringLiteral("/a/cv"), QStringLiteral("/a/cv")},
    };
    for (const Case &c : cases) {
        // Both names are written on every row, empty included, so a value from the previous row
        // cannot carry over.
        key.write(QStringLiteral("Répertoire Angios"), c.older);
        key.write(QStringLiteral("Répertoire Angios-CV"), c.newer);
        EXPECT_EQ(load().angioFolder, c.expected) << c.older.toStdString() << " / " << c.newer.toStdString();
    }
}

// One table serves the read, the import and the saves: the start reads every value but the text
// folder, in its order; the text folder is written and never read back.
TEST_F(SettingsFixture, TheStartReadsTheKeyInItsOrderAndNeverTheTextFolder)
{
    // "Mot de Passe" has its place in this order even though its value is taken from the secret
    // store.
    EXPECT_EQ(readOrder(), (QStringList{"Extension Texte",
                                        "Répertoire Doc",
                                        "Répertoire Examens",
                                        "Répertoire Dessin",
                                        "Répertoire Angios",
                                        "Répertoire Angios-CV",
                                        "Son",
                                        "Répertoire Agenda",
                                        "Identifiant",
                                        "Diplôme",
                                        "Sécurité",
                                        "Libre 1",
                                        "Libre 2",
                                        "Ville",
                                        "Résidence",
                                        "Téléphone",
                                        "Cabinet 1",
                                        "Marge Gauche",
                                        "Marge Droite",
                                        "Marge Bas",
                                        "Espacement",
                                        "Intervalle",
                                        "Aga",
                                        "Entête",
                                        "Email",
                                        "IdMessagerie",
                                        "Mot de Passe",
                                        "Serveur",
                                        "Port",
                                        "Cryptage",
                                        "Apicrypt",
                                        "Boîte Apicrypt",
                                        "SMTP non chiffré"}));
    // Even a stored "Répertoire Texte" is ignored on load; the text folder stays "Txt".
    key.write(QStringLiteral("Répertoire Texte"), QStringLiteral("Autre"));
    EXPECT_EQ(load().textFolder, QStringLiteral("Txt"));
}

TEST_F(SettingsFixture, WithoutTheKeyFolderEncryptionIsOffAndTheKeyUnchanged)
{
    // Both values are set in the key, but no "clefs" folder exists yet.
    key.write(QStringLiteral("Cryptage"), QStringLiteral("oui"));
    key.write(QStringLiteral("Apicrypt"), QStringLiteral("dr.martin"));
    PracticeSettings s = load();
    EXPECT_EQ(s.encryption, QStringLiteral("non"));
    EXPECT_EQ(s.apicryptId, QString());
    // Load overrides the two values only in the result and leaves what the key holds untouched, so
    // they return once the folder appears.
    EXPECT_EQ(key.read(QStringLiteral("Cryptage")), QStringLiteral("oui"));
    EXPECT_EQ(key.read(QStringLiteral("Apicrypt")), QStringLiteral("dr.martin"));

    QDir(programDir).mkdir(QStringLiteral("Clefs")); // found without regard to case
    s = load();
    EXPECT_EQ(s.encryption, QStringLiteral("oui"));
    EXPECT_EQ(s.apicryptId, QStringLiteral("dr.martin"));
}

// Load neither stops nor zeroes a field on an integer it cannot parse. It shows one error per bad
// value and keeps that field's default. "Intervalle", "Entête", "Cabinet 1" and "Serveur" are read
// after the bad values and still load.
TEST_F(SettingsFixture, AStoredNumberThatIsNotWholeKeepsItsDefaultAndLoadingGoesOn)
{
    key.write(QStringLiteral("Marge Gauche"), QStringLiteral("12a"));
    key.write(QStringLiteral("Espacement"), QStringLiteral("1.5"));
    key.write(QStringLiteral("Intervalle"), QStringLiteral("90"));
    key.write(QStringLiteral("Entête"), QStringLiteral("1"));
    key.write(QStringLiteral("Cabinet 1"), QStringLiteral("Cabinet Lepic"));
    key.write(QStringLiteral("Serveur"), QStringLiteral("smtp.example.org"));
    const PracticeSettings s = load();
    // The errors appear in read order, quoting the stored text.
    EXPECT_EQ(dialogs.errors(), (QStringList{QStringLiteral("'12a' n'est pas une valeur entière correcte"),
                                             QStringLiteral("'1.5' n'est pas une valeur entière correcte")}));
    // Only the last layout field changes: 150 and 100 are defaults kept despite the bad values,
    // and 90 comes from "Intervalle".
    EXPECT_EQ(s.layout, (PrintLayout{150, 100, 100, 100, 90}));
    EXPECT_EQ(s.letterheadFlag, 1);
    EXPECT_EQ(s.smtpServer, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(mainWindowCaption(s), QStringLiteral("Kavio 2012 - Cabinet Médical: Cabinet Lepic"));
}

// kavio.ini of an older installation: 27 lines, values at fixed indexes.
QStringList completeIni()
{
    // Every line starts as a marker text, so an unset index (1-3, 6 and 18) that reaches the key
    // would show up. Index 0 is never imported either.
    QStringList lines(27, QStringLiteral("NE PAS IMPORTER"));
    lines[0] = QStringLiteral("12632256"); // About box colour
    lines[4] = QStringLiteral("/ancien/courrier");
    lines[5] = QStringLiteral("/usr/bin/kolourpaint");
    lines[7] = QStringLiteral("/usr/bin/audacity");
    lines[8] = QStringLiteral("/ancien/calendrier.exe");
    lines[9] = QStringLiteral("Dr Hélène Œillet");
    lines[10] = QStringLiteral("Ophtalmologiste");
    lines[11] = QStringLiteral("75 1 23456 7");
    lines[12] = QString(); // an empty line empties its setting
    lines[13] = QStringLiteral("Fermé le samedi");
    lines[14] = QStringLiteral("75018 PARIS");
    lines[15] = QStringLiteral("2 rue Lepic");
    lines[16] = QStringLiteral("01 02 03 04 05");
    lines[17] = QStringLiteral("Cabinet Lepic");
    lines[19] = QStringLiteral("/ancien/angios");
    // Indexes 20 to 24 are the five layout numbers, and 25 and 26 the two flags, all parsed as
    // integers on import.
    lines[20] = QStringLiteral("160");
    lines[21] = QStringLiteral("110");
    lines[22] = QStringLiteral("90");
    lines[23] = QStringLiteral("102");
    lines[24] = QStringLiteral("98");
    lines[25] = QStringLiteral("1");
    lines[26] = QStringLiteral("1");
    return lines;
}

TEST_F(SettingsFixture, ACompleteImportIsSavedInOrderThenDeletedAndTheKeyReadAfterIt)
{
    // The import writes 22 names. "Répertoire Examens", "Répertoire Angios-CV" and the mail
    // settings are not among them.
    EXPECT_EQ(importSaveOrder(),
              (QStringList{"Répertoire Texte", "Répertoire Doc", "Répertoire Dessin", "Son", "Répertoire Agenda",
                           "Identifiant", "Diplôme", "Sécurité", "Libre 1", "Libre 2", "Ville", "Résidence",
                           "Téléphone", "Cabinet 1", "Répertoire Angios", "Marge Gauche", "Marge Droite",
                           "Marge Bas", "Espacement", "Intervalle", "Aga", "Entête"}));
    writeIni(completeIni());
    // These key values test the import: two names outside the save order must survive, and "Libre
    // 2" must be replaced.
    key.write(QStringLiteral("Répertoire Examens"), QStringLiteral("/cle/examens"));
    key.write(QStringLiteral("Répertoire Angios-CV"), QStringLiteral("/cle/angios-cv"));
    key.write(QStringLiteral("Libre 2"), QStringLiteral("remplacé par l'import"));
    key.write(QStringLiteral("Serveur"), QStringLiteral("smtp.example.org"));

    const PracticeSettings s = load();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The file is deleted once imported, so the next start does not import it again.
    EXPECT_FALSE(QFile::exists(iniPath()));

    // Parallel to importSaveOrder(). The text folder is saved as "Txt" although no ini line
    // supplies it, and the emptied index 12 is stored as an empty value.
    const QStringList expectedKey = {"Txt", "/ancien/courrier", "/usr/bin/kolourpaint", "/usr/bin/audacity",
                                     "/ancien/calendrier.exe", "Dr Hélène Œillet", "Ophtalmologiste", "75 1 23456 7",
                                     "", "Fermé le samedi", "75018 PARIS", "2 rue Lepic", "01 02 03 04 05",
                                     "Cabinet Lepic", "/ancien/angios", "160", "110", "90", "102", "98", "1", "1"};
    for (int i = 0; i < importSaveOrder().size(); ++i) {
        // hasValue separates an empty stored value from a missing one, which matters for "Libre
        // 1".
        EXPECT_TRUE(key.hasValue(importSaveOrder()[i])) << i;
        EXPECT_EQ(key.read(importSaveOrder()[i]), expectedKey[i]) << importSaveOrder()[i].toStdString();
    }

    EXPECT_EQ(s.lettersFolder, QStringLiteral("/ancien/courrier"));
    EXPECT_EQ(s.letterhead.name, QStringLiteral("Dr Hélène Œillet"));
    EXPECT_EQ(s.letterhead.free1, QString());
    EXPECT_EQ(s.letterhead.free2, QStringLiteral("Fermé le samedi"));
    EXPECT_EQ(s.practiceName, QStringLiteral("Cabinet Lepic"));
    EXPECT_EQ(s.layout, (PrintLayout{160, 110, 90, 102, 98}));
    EXPECT_EQ(s.agaFlag, 1);
    EXPECT_EQ(s.letterheadFlag, 1);
    // Values the save does not write come from the key.
    EXPECT_EQ(s.examsFolder, QStringLiteral("/cle/examens"));
    // The imported "Répertoire Angios" loses to the key's "Répertoire Angios-CV", as the
    // newer-name rule gives.
    EXPECT_EQ(s.angioFolder, QStringLiteral("/cle/angios-cv"));
    EXPECT_EQ(s.smtpServer, QStringLiteral("smtp.example.org"));

    // The next start reads the same settings from the key alone, except the line the import
    // emptied: an empty stored value leaves the default.
    PracticeSettings next = s;
    next.letterhead.free1 = QStringLiteral("Sur Rendez-vous");
    // A second load finds no kavio.ini and reads the key alone, without any dialog.
    EXPECT_EQ(load(), next);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SettingsFixture, AShortOrBadImportIsReportedImportsNothingAndIsKept)
{
    struct Case {
        const char *what;
        QStringList lines;
        QString error;
    };
    QStringList badNumber = completeIni();
    // The character after the 9 here is the letter O, not zero, so the integer parse fails.
    badNumber[22] = QStringLiteral("9O");
    QStringList emptyNumber = completeIni();
    emptyNumber[26] = QString();
    const Case cases[] = {
        {"20 lines", completeIni().mid(0, 20), QStringLiteral("Indice de liste hors limites (20)")},
        {"19 lines", completeIni().mid(0, 19), QStringLiteral("Indice de liste hors limites (19)")},
        {"bad number", badNumber, QStringLiteral("'9O' n'est pas une valeur entière correcte")},
        {"empty number", emptyNumber, QStringLiteral("'' n'est pas une valeur entière correcte")},
    };
    // Each case runs once without a key and once with one, to show a failed import neither creates
    // nor alters the key.
    for (const bool withKey : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withKey ? " with a key" : " without a key"));
            // Deleting the key file makes every round start from a known key.
            QFile::remove(key.filePath());
            if (withKey) {
                key.write(QStringLiteral("Libre 1"), QStringLiteral("Sur RDV uniquement"));
                key.write(QStringLiteral("Marge Gauche"), QStringLiteral("200"));
            }
            const QByteArray before = keyBytes();
            writeIni(c.lines);
            dialogs.clear();

            const PracticeSettings s = load();
            // Exactly one error is shown: the import stops at the first problem.
            EXPECT_EQ(dialogs.errors(), QStringList{c.error});
            EXPECT_TRUE(QFile::exists(iniPath()));
            EXPECT_EQ(key.exists(), withKey);
            // Identical bytes show that nothing of the import was saved before the error, not even
            // the lines before the bad one.
            EXPECT_EQ(keyBytes(), before);
            EXPECT_EQ(s.practiceName, QStringLiteral("Sans nom"));
            EXPECT_EQ(s.lettersFolder, programDir + QStringLiteral("/Courrier"));
            // After a failed import, load still reads the key when it exists; otherwise fields
            // keep their defaults.
            EXPECT_EQ(s.letterhead.free1, withKey ? QStringLiteral("Sur RDV uniquement") : QStringLiteral("Sur Rendez-vous"));
            EXPECT_EQ(s.layout.leftMargin, withKey ? 200 : 150);
        }
    }
}

TEST_F(SettingsFixture, TheSmtpPasswordLivesInTheSecretStore)
{
    // With nothing in the key, load takes the password from the secret store.
    secrets.values.insert(QStringLiteral("Mot de Passe"), QStringLiteral("secret-smtp"));
    EXPECT_EQ(load().smtpPassword, QStringLiteral("secret-smtp"));

    // A password an older version left in clear in the key moves to the secret store.
    key.write(QStringLiteral("Mot de Passe"), QStringLiteral("en-clair"));
    EXPECT_EQ(load().smtpPassword, QStringLiteral("en-clair"));
    EXPECT_EQ(secrets.values.value(QStringLiteral("Mot de Passe")), QStringLiteral("en-clair"));
    EXPECT_FALSE(key.hasValue(QStringLiteral("Mot de Passe")));
    EXPECT_FALSE(keyBytes().contains("en-clair"));

    // Without a secret store the value stays where it is rather than being lost.
    secrets.values.clear();
    // When the secret store fails, the clear password stays in the key and load still returns it.
    secrets.failing = true;
    key.write(QStringLiteral("Mot de Passe"), QStringLiteral("en-clair"));
    EXPECT_EQ(load().smtpPassword, QStringLiteral("en-clair"));
    EXPECT_EQ(key.read(QStringLiteral("Mot de Passe")), QStringLiteral("en-clair"));
    secrets.failing = false;
    key.remove(QStringLiteral("Mot de Passe"));

    SettingsStore store(secrets);
    // A save goes to the secret store only. An empty password removes the entry instead of storing
    // an empty text.
    ASSERT_TRUE(store.writeSmtpPassword(QStringLiteral("nouveau")));
    EXPECT_EQ(secrets.values.value(QStringLiteral("Mot de Passe")), QStringLiteral("nouveau"));
    EXPECT_FALSE(keyBytes().contains("nouveau"));
    ASSERT_TRUE(store.writeSmtpPassword(QString()));
    EXPECT_FALSE(secrets.values.contains(QStringLiteral("Mot de Passe")));
}

} // namespace

// Values written by hand must come through as single texts. Commas do not split them into lists,
// inner and surrounding spaces are kept, and surrounding double quotes are removed. The key names
// use the settings file's percent escapes.
TEST_F(SettingsFixture, AValueWrittenByHandIsReadAsTheOneTextItIs)
{
    // Commas without quotes, as an administrator writes them; the settings file's own escapes too.
    QDir().mkpath(platform::SettingsKey::folder());
    QFile f(key.filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[values]\n"
            "Ville=75000 Paris, France\n"
            "R%U00E9sidence=3 rue Haute,  b\xc3\xa2timent B ,2e\n"
            "Libre%201=\"Sur rendez-vous, le matin\"\n"
            "Cabinet%201=Cabinet du Parc\n");
    f.close();
    const PracticeSettings s = load();
    EXPECT_EQ(s.letterhead.town, QStringLiteral("75000 Paris, France"));
    EXPECT_EQ(s.letterhead.street, QStringLiteral("3 rue Haute,  bâtiment B ,2e"));
    EXPECT_EQ(s.letterhead.free1, QStringLiteral("Sur rendez-vous, le matin"));
    EXPECT_EQ(s.practiceName, QStringLiteral("Cabinet du Parc"));
    // Written back by the program, the same texts come back.
    ASSERT_TRUE(SettingsStore(secrets).save(s));
    const PracticeSettings again = load();
    EXPECT_EQ(again.letterhead.town, s.letterhead.town);
    EXPECT_EQ(again.letterhead.street, s.letterhead.street);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The settings folder must end up as 0700 and the key file as 0600, whether the folder was made by
// a save or found open to others.
TEST_F(SettingsFixture, TheSettingsFolderIsItsOwnersOnly)
{
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    auto mode = [](const QString &path) {
        // The user permission bits describe the current user's access, not the file mode, so they
        // are masked out before comparing.
        return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    const QString folder = platform::SettingsKey::folder();
    // The fixture creates no settings folder, so the first save below must create it.
    ASSERT_FALSE(QFileInfo::exists(folder));
    // Made by the first save...
    ASSERT_TRUE(SettingsStore(secrets).save(load()));
    EXPECT_EQ(mode(folder), ownerOnly);
    EXPECT_EQ(mode(key.filePath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // ... and found open to everyone (made by hand, or by an older version): closed again by a
    // program that only reads its settings as by one that writes them.
    const std::pair<const char *, std::function<void()>> uses[] = {
        {"read", [&] { load(); }},
        {"written", [&] { ASSERT_TRUE(SettingsStore(secrets).save(load())); }},
    };
    for (const auto &[name, use] : uses) {
        SCOPED_TRACE(name);
        // Before each use the folder is opened to group and others for reading and listing. Both a
        // plain load and a save must set it back to owner-only.
        ASSERT_TRUE(QFile::setPermissions(folder, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                      QFileDevice::ReadOther | QFileDevice::ExeOther));
        use();
        EXPECT_EQ(mode(folder), ownerOnly);
    }
}
