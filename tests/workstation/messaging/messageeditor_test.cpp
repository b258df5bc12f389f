// The HPRIM message editor on a real practice, sending to a real SMTP server on loopback, with the
// test stand-in of the outside encipher library.
#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "workstation/helpers/smtp_test_server.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/system/helperprogram.h"
#include "platform/system/smtp.h"
#include "platform/store/table.h"
#include "platform/store/textfile.h"
#include "support/testsupport.h"
#include "workstation/messaging/ajout.h"
#include "workstation/messaging/apicrypt_exchange.h"
#include "workstation/messaging/messageeditor.h"
#include "workstation/common/settings.h"
#include "workstation/common/settings_secrets.h"

using testing_kavio::SmtpTestServer;
using testing_kavio::addPatient;

namespace {

// Email of the "PETIT Bernard" entry written in SetUp. Because the list is sorted by name, that
// entry is row 1 after "Abel Marc", which is why choose(1) fills the To field with this address.
const QString kPetit = QStringLiteral("b.petit@confrere.example");

// Returns "<missing>" for a file that cannot be opened, so a removed copy never compares equal to
// expected bytes.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The value of one header line of a received message ("" when absent).
QByteArray headerValue(const QByteArray &data, const QByteArray &name)
{
    // Keeps the header block up to and including the CRLF that ends its last line, so every header
    // line ends in CRLF.
    const QByteArray head = data.left(data.indexOf("\r\n\r\n") + 2);
    // Prefixing CRLF lets the first header match like the others and keeps "X-To:" from matching
    // "To:". The match lands on the prefix, so in head the name itself starts at `at`.
    const qsizetype at = ("\r\n" + head).indexOf("\r\n" + name + ": ");
    if (at < 0)
        return {};
    // Skips the name and ": ". Example: head "To: a\r\n" gives at = 0, start = 0 + 2 + 2 = 4,
    // which is the "a".
    const qsizetype start = at + name.size() + 2;
    // The value runs to the end of its line; folded continuation lines are not joined.
    return head.mid(start, head.indexOf("\r\n", start) - start);
}

QByteArray bodyOf(const QByteArray &data)
{
    // The body starts four bytes past the first blank line.
    return data.mid(data.indexOf("\r\n\r\n") + 4);
}

// The exact bytes expected both on the wire and in the saved copy: lines joined as the editor
// joins them, then encoded in Windows-1252.
QByteArray windows1252Lines(const QStringList &lines)
{
    return platform::encodeWindows1252(platform::joinLines(lines));
}

// Types the text with key events, accented letters included.
void typeText(QWidget *w, const QString &text)
{
    // ASCII characters go through keyClicks. Other characters are sent as a click with
    // Qt::Key_unknown carrying the character as its text, so accented letters still reach the
    // widget as typed input.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(w, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Reproduces the test library's encipherment. Each ASCII letter moves 13 places within its own
// case ('D' becomes 'Q', 'z' becomes 'm'); accents, digits and punctuation are left alone, and
// applying it twice gives back the text.
QString rot13(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            c = QChar(char16_t('a' + (u - 'a' + 13) % 26));
        else if (u >= 'A' && u <= 'Z')
            c = QChar(char16_t('A' + (u - 'A' + 13) % 26));
    }
    return text;
}

class MessageEditor : public ::testing::Test {
protected:
    // Builds a practice in a temporary folder: a program folder holding a two-entry address book,
    // and a letters folder for the copies.
    void SetUp() override
    {
        programDir = m_dir.filePath(QStringLiteral("prog"));
        lettersDir = m_dir.filePath(QStringLiteral("Courrier"));
        QDir().mkpath(programDir);
        QDir().mkpath(lettersDir);
        // The fixed clock of 5 March 2027 is what the "05/03/27" header line and the "5 3 2027"
        // copy names below expect.
        m_desktop.programFolder(programDir)
            .settingsFolder(m_dir.filePath(QStringLiteral("keys")))
            .clock(QDateTime(QDate(2027, 3, 5), QTime(10, 0)));
        platform::setInternetConnectedForTests(true);
        // Helper programs are looked up in the build output, so the exchange can start its call
        // helper.
        platform::setHelperFolder(QStringLiteral(KAVIO_BUILD_PROGRAM_FOLDER));
        ASSERT_TRUE(platform::writeTextFile(programDir + QStringLiteral("/hprim.ini"),
                                            platform::joinLines({"PETIT Bernard", "2 rue Y", "Rétine", kPetit,
                                                                 "Abel Marc", "1 rue X", "Cornée", "abel@x.example"})));
        // Made after hprim.ini is written: CorrespondentsAreAddedThroughTheDialogAndDeleted reads
        // the sorted list straight away, with no load call.
        editor = std::make_unique<TfrmMessageEditor>();
    }
    void TearDown() override
    {
        // The editor goes first, while the test's overrides still hold. The global overrides are
        // then put back so a later test does not inherit them.
        editor.reset();
        platform::setInternetConnectedForTests(std::nullopt);
        platform::setExtraCaFile(QString());
        platform::setConnectPortForTests(0, 0);
        platform::setHelperFolder(QString());
        platform::HelperRun::setTimeLimitMs(0);
    }

    static kavio::MessagingValues messaging(const QString &port, const QString &server = QStringLiteral("127.0.0.1"))
    {
        return {"Dr Roux ", "dr.roux@cabinet.example", "", server, port, "", "non", "tri@chiffre.example", "non"};
    }
    // Points the editor at a running test server on loopback; street and town feed the sender
    // lines of the report.
    void useServer(const SmtpTestServer &server) { editor->setMessaging(messaging(server.portText()), street, town); }

    void handOff(int number, const QString &text = QStringLiteral("Collyre X\r\n1 goutte le soir"))
    {
        // Raises the editor on the report of that register row; it must be exposed before the
        // mouse clicks of choose() can land.
        editor->receiveReport(kavio::HprimHandOff::fromRegister(text, lettersDir, QString::number(number)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    // Double-clicks the correspondent of the row, as the doctor does.
    void choose(int row)
    {
        QTreeWidget *list = editor->ListView1;
        QTreeWidgetItem *item = list->topLevelItem(row);
        // x = 10 falls in the first column. The single click selects the row before the
        // double-click chooses it.
        const QPoint at(10, list->visualItemRect(item).center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // A hand-off of patient 1 to PETIT, built, ready to send.
    void prepare(int number = 1)
    {
        // Row 1 is PETIT. BitBtn1 is enabled only once a correspondent is chosen, and its click
        // builds the HPRIM text in Memo1. With enciphering on, that click also starts the
        // exchange.
        handOff(number);
        choose(1);
        ASSERT_TRUE(editor->BitBtn1->isEnabled());
        editor->BitBtn1->click();
    }
    QStringList letters() const { return QDir(lettersDir).entryList(QDir::Files); }
    // Refused: shown in a box, nothing sent, nothing saved, the editor open with its text.
    void expectRefused(const SmtpTestServer &server, const QString &says)
    {
        // The box of the refusal is the last one shown. The editor stays open with its text and OK
        // enabled, so the doctor can try again after correcting.
        const QStringList shown = dialogs.texts();
        EXPECT_TRUE(!shown.isEmpty() && shown.last().contains(says)) << shown.join(u'|').toStdString();
        EXPECT_EQ(server.messages(), 0);
        EXPECT_TRUE(letters().isEmpty());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(editor->Memo1->toPlainText().isEmpty());
        EXPECT_TRUE(editor->bbtnOk->isEnabled());
    }
    // A report of patient 1 to PETIT sent through the port with the login "roux" and its password;
    // an earlier copy of that day and the earlier boxes forgotten first.
    void sendWithLogin(const QString &port)
    {
        // A login with its password in the practice's values. The same ones are required by the
        // servers started with "--auth roux s3cret".
        kavio::MessagingValues values = messaging(port);
        values.idMessagerie = QStringLiteral("roux");
        values.motDePasse = QStringLiteral("s3cret");
        editor->setMessaging(values, street, town);
        // Removing the day's copy keeps the letters folder empty, so expectRefused can tell that
        // nothing was saved. Clearing the boxes makes the last one shown belong to this send.
        QFile::remove(lettersDir + QStringLiteral("/1-en date du 5 3 2027.txt"));
        dialogs.clear();
        prepare();
        editor->bbtnOk->click();
    }
    // The encipher library stand-in beside the program, its key folder and the identifier.
    void installEncipher(const QString &library = QStringLiteral("apicrypt_standin.so"))
    {
        // The library file gets no group or other write bit: the case "a library others may
        // change" adds WriteOther and is refused.
        const QString target = ApicryptExchange::libraryPath();
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(testing_kavio::helperPath(library), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QDir(programDir).mkdir(QStringLiteral("clefs"));
        // The identifier the test library echoes back as "id=dr.martin" in its output.
        platform::SettingsKey(workstation::kPracticeKeyName).write(QStringLiteral("Apicrypt"), QStringLiteral("dr.martin"));
        // Starts from the current values so the server and port set before are kept; only
        // enciphering is switched on.
        kavio::MessagingValues values = editor->messaging;
        values.cryptage = QStringLiteral("oui");
        editor->setMessaging(values, street, town);
    }

    // The library beside the program made a link to a copy of the stand-in in the folder `name`
    // (made with that mode and owner when missing); the copy, under a name of its own, is root's
    // or this user's with mode 0755 unless `fileOwner` says otherwise.
    QString linkLibraryInto(const QString &name, mode_t folderMode, uid_t folderOwner = geteuid(),
                            uid_t fileOwner = geteuid())
    {
        // Each copy gets a new number, so a copy that may still be loaded under its path is never
        // overwritten.
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder);
        const QString target = folder + QStringLiteral("/dllapi-%1.so").arg(++m_copies);
        EXPECT_TRUE(QFile::copy(testing_kavio::helperPath(QStringLiteral("apicrypt_standin.so")), target));
        EXPECT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
        // A group of gid_t(-1) leaves the group unchanged. The folder's mode is set after its
        // owner.
        EXPECT_EQ(::chown(QFile::encodeName(target).constData(), fileOwner, gid_t(-1)), 0);
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), folderOwner, gid_t(-1)), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
        QFile::remove(ApicryptExchange::libraryPath());
        // The path the editor loads becomes a symbolic link to that copy.
        EXPECT_TRUE(QFile::link(target, ApicryptExchange::libraryPath()));
        return target;
    }
    static mode_t modeOf(const QString &path)
    {
        struct stat st {};
        // Permission bits with the setuid, setgid and sticky bits; 0 when stat fails, so a missing
        // file never matches 0600 or 0700.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    testing_kavio::Practice practice;
    QTemporaryDir m_dir;
    testing_kavio::TestDesktop m_desktop;
    // Numbers the library copies made by linkLibraryInto within one test.
    int m_copies = 0;
    QString programDir;
    QString lettersDir;
    // Fed to setMessaging; both appear in the sender lines of every report.
    const QString street = QStringLiteral("3 place de l'Église");
    const QString town = QStringLiteral("69001 Lyon");
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmMessageEditor> editor;
};

TEST_F(MessageEditor, ReportsOfPatientsReachTheServerExactlyAndACopyIsSaved)
{
    addPatient(1, {{"Nom", "DURAND"}, {"Prénom", "Anne"}, {"SS", "2800369123456-12"},
                   {"Adresse", "12 rue Haute\r\nBât. B\r\n69001 Lyon"}, {"Jour", "3"}, {"Mois", "11"}, {"Année", "1980"}});
    addPatient(2, {{"Nom", "CŒUR"}, {"Prénom", "Zoé-Élise"}, {"Jour", "25"}, {"Mois", "12"}, {"Année", "2001"}});
    addPatient(3, {{"Nom", "N'GUYEN"}, {"Prénom", "Minh"}, {"Année", "1975"}});
    // The lines after the patient's: blank, date, the two upper-cased parts before "@" of the
    // sender and recipient addresses, the identifier with its specialty, street, town, then the
    // handed-off text and the two end markers.
    const QStringList sender = {"", "05/03/27", ".          DR.ROUX", ".          B.PETIT", "", "Dr Roux - Ophtalmologiste",
                                street, town, "", "Collyre X", "1 goutte le soir", "****FIN****", "****FIN FICHIER****"};
    // Birth dates come out as dd/mm/yy: 3/11/1980 gives "03/11/80", and a year alone gives "//75".
    // CŒUR checks a letter outside Latin-1 that Windows-1252 still holds.
    const QList<QPair<int, QStringList>> patients = {
        {1, QStringList{"", "DURAND", "Anne", "12 rue Haute", "", "Bât. B", "03/11/80", "2800369123456-12"} + sender},
        {2, QStringList{"", "CŒUR", "Zoé-Élise", "", "", "", "25/12/01", ""} + sender},
        {3, QStringList{"", "N'GUYEN", "Minh", "", "", "", "//75", ""} + sender},
    };
    SmtpTestServer server;
    useServer(server);
    int sent = 0;
    // The same editor sends all three in turn. `sent` counts the server's messages, which are
    // numbered from 1.
    for (const auto &[number, lines] : patients) {
        prepare(number);
        EXPECT_EQ(editor->edtTo->text(), kPetit);
        EXPECT_EQ(editor->dest1->text(), QStringLiteral("PETIT Bernard"));
        editor->bbtnOk->click();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        const testing_kavio::ReceivedMail mail = server.message(++sent);
        EXPECT_EQ(mail.from, QStringLiteral("dr.roux@cabinet.example"));
        EXPECT_EQ(mail.to, QStringList{kPetit});
        EXPECT_EQ(headerValue(mail.data, "To"), kPetit.toLatin1());
        EXPECT_EQ(headerValue(mail.data, "Reply-To"), "dr.roux@cabinet.example");
        EXPECT_TRUE(headerValue(mail.data, "Subject").startsWith("=?UTF-8?B?")); // "médical"
        // No receipt is asked for while the checkbox is off.
        EXPECT_EQ(headerValue(mail.data, "Disposition-Notification-To"), QByteArray());
        // The body on the wire is byte for byte the Windows-1252 lines, and so is the saved copy
        // below.
        EXPECT_EQ(bodyOf(mail.data), windows1252Lines(lines)) << "patient " << number;
        EXPECT_EQ(readBytes(lettersDir + QStringLiteral("/%1-en date du 5 3 2027.txt").arg(number)),
                  windows1252Lines(lines));
        // Sent: everything emptied and the editor closed.
        EXPECT_FALSE(editor->isVisible());
        for (QLineEdit *e : {editor->edtTo, editor->dest1, editor->exp1})
            EXPECT_TRUE(e->text().isEmpty());
        EXPECT_TRUE(editor->Memo1->toPlainText().isEmpty());
        EXPECT_FALSE(editor->bbtnOk->isEnabled());
        EXPECT_FALSE(editor->BitBtn1->isEnabled());
        EXPECT_TRUE(editor->ListView1->selectedItems().isEmpty());
        editor->setMessaging(messaging(server.portText()), street, town); // the opener fills the sender again
    }
    EXPECT_EQ(server.messages(), 3);

    // A second report of the same patient and day keeps the first copy.
    prepare(1);
    // Checking the box adds Disposition-Notification-To with the practice's own address.
    editor->chkReturnReciept->setChecked(true);
    editor->bbtnOk->click();
    const testing_kavio::ReceivedMail receipt = server.message(4);
    EXPECT_EQ(headerValue(receipt.data, "Disposition-Notification-To"), "dr.roux@cabinet.example");
    EXPECT_EQ(letters().size(), 4);
    EXPECT_TRUE(QFile::exists(lettersDir + QStringLiteral("/1-en date du 5 3 2027 (2).txt")));
}

TEST_F(MessageEditor, StartTlsWithAuthOverAVerifiedLinkAndWrongCertificatesRefused)
{
    addPatient(1, {{"Nom", "DURAND"}});
    testing_kavio::TestAuthority trusted(m_dir.path(), QStringLiteral("trusted"));
    testing_kavio::TestAuthority rogue(m_dir.path(), QStringLiteral("rogue"));
    platform::setExtraCaFile(trusted.caFile());
    const auto good = trusted.serverCertificate(QStringLiteral("localhost"), QStringLiteral("127.0.0.1"));
    {
        // The server asks for STARTTLS and an AUTH login of roux with s3cret.
        SmtpTestServer server({"--tls", good.first, good.second, "--auth", "roux", "s3cret"});
        sendWithLogin(server.portText());
        const testing_kavio::ReceivedMail mail = server.message(1);
        EXPECT_TRUE(mail.tls);
        EXPECT_EQ(mail.login, QStringLiteral("roux"));
        EXPECT_FALSE(editor->isVisible());
    }
    // One certificate is signed by an unknown authority. The other is signed by the trusted one
    // but names another host and address.
    const QList<QPair<const char *, QPair<QString, QString>>> wrong = {
        {"another authority", rogue.serverCertificate(QStringLiteral("localhost"), QStringLiteral("127.0.0.1"))},
        {"another host", trusted.serverCertificate(QStringLiteral("autre.example"), QStringLiteral("10.9.9.9"))},
    };
    for (const auto &[what, certificate] : wrong) {
        SCOPED_TRACE(what);
        SmtpTestServer server({"--tls", certificate.first, certificate.second, "--auth", "roux", "s3cret"});
        sendWithLogin(server.portText());
        // Refused with a box mentioning "certificat": nothing reaches the server and no copy is
        // made.
        expectRefused(server, QStringLiteral("certificat"));
        EXPECT_EQ(testing_kavio::lastRecorded(dialogs.shown).kind, QStringLiteral("error"));
    }
}

TEST_F(MessageEditor, Port465SpeaksTlsFromTheFirstByteWithAVerifiedCertificate)
{
    addPatient(1, {{"Nom", "DURAND"}});
    testing_kavio::TestAuthority trusted(m_dir.path(), QStringLiteral("trusted"));
    testing_kavio::TestAuthority rogue(m_dir.path(), QStringLiteral("rogue"));
    platform::setExtraCaFile(trusted.caFile());
    const auto good = trusted.serverCertificate(QStringLiteral("localhost"), QStringLiteral("127.0.0.1"));
    // The practice's port is 465; the connection reaches the test server's free port.
    const auto send = [&](SmtpTestServer &server) {
        // Connections the editor makes to port 465 reach the test server's free port instead, so
        // the editor's choice of implicit TLS still follows the configured 465.
        platform::setConnectPortForTests(465, server.port());
        sendWithLogin(QStringLiteral("465"));
    };
    {
        SmtpTestServer server({"--implicit-tls", good.first, good.second, "--auth", "roux", "s3cret"});
        send(server);
        const testing_kavio::ReceivedMail mail = server.message(1);
        EXPECT_TRUE(mail.tls);
        EXPECT_EQ(mail.login, QStringLiteral("roux"));
        EXPECT_EQ(mail.to, QStringList{kPetit});
        EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();
        EXPECT_FALSE(editor->isVisible());
    }
    // A server that greets in clear on that port is not spoken to in clear, even on this computer;
    // a certificate of another authority is refused.
    const struct {
        const char *what;
        QStringList options;
        QString says;
    } refused[] = {
        {"greeting in clear", {"--tls", good.first, good.second, "--auth", "roux", "s3cret"},
         QStringLiteral("La connexion chiffrée au serveur de messagerie 127.0.0.1:465 a échoué")},
        {"another authority",
         [&] {
             const auto other = rogue.serverCertificate(QStringLiteral("localhost"), QStringLiteral("127.0.0.1"));
             return QStringList{"--implicit-tls", other.first, other.second, "--auth", "roux", "s3cret"};
         }(),
         QStringLiteral("certificat")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        SmtpTestServer server(c.options);
        send(server);
        expectRefused(server, c.says);
        EXPECT_EQ(testing_kavio::lastRecorded(dialogs.shown).kind, QStringLiteral("error"));
    }
}

TEST_F(MessageEditor, HeaderLineBreaksAndRefusedRecipientsSendNothing)
{
    addPatient(1, {{"Nom", "DURAND"}});
    SmtpTestServer server;
    useServer(server);
    prepare();
    // A CRLF in the recipient would start a header line of its own; the box says "retour à la
    // ligne".
    editor->edtTo->setText(kPetit + QStringLiteral("\r\nBcc: autre@x.example"));
    editor->bbtnOk->click();
    expectRefused(server, QStringLiteral("retour à la ligne"));
    editor->edtTo->setText(kPetit);
    // A bare LF in the subject is refused as well.
    editor->edtSubject->setText(QStringLiteral("Compte rendu\nBcc: autre@x.example"));
    editor->bbtnOk->click();
    expectRefused(server, QStringLiteral("retour à la ligne"));
    // Both refusals come before any connection is made.
    EXPECT_EQ(server.connections(), 0); // refused before connecting

    editor->edtSubject->setText(QStringLiteral("Compte rendu"));
    // The test server refuses this recipient, so one connection is made and the refusal names the
    // address.
    editor->edtTo->setText(QStringLiteral("refuse@x.example"));
    editor->bbtnOk->click();
    expectRefused(server, QStringLiteral("a refusé le destinataire refuse@x.example"));
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(MessageEditor, TheConnectionCheckSettingsAndPortAreTestedBeforeSending)
{
    addPatient(1, {{"Nom", "DURAND"}});
    SmtpTestServer server;
    prepare();
    // Without internet, a server out there is not tried; one on this computer is.
    platform::setInternetConnectedForTests(false);
    editor->setMessaging(messaging(server.portText(), QStringLiteral("smtp.example.org")), street, town);
    editor->bbtnOk->click();
    expectRefused(server, QStringLiteral("Absence de connexion internet active: veuillez vous connecter sur internet"));
    EXPECT_EQ(testing_kavio::lastRecorded(dialogs.shown).kind, QStringLiteral("message"));

    // A port that is not an integer is refused before connecting.
    kavio::MessagingValues values = messaging(QStringLiteral("25x"));
    editor->setMessaging(values, street, town);
    editor->bbtnOk->click();
    expectRefused(server, QStringLiteral("'25x' n'est pas une valeur entière correcte"));

    values = messaging(server.portText());
    // Without the practice's email there is no sender.
    values.email.clear();
    editor->setMessaging(values, street, town);
    editor->bbtnOk->click();
    expectRefused(server, QStringLiteral("L'adresse email du cabinet n'est pas renseignée"));

    // The loopback server is still tried although internet stays off.
    useServer(server);
    editor->bbtnOk->click();
    EXPECT_EQ(server.message(1).to, QStringList{kPetit});
}

TEST_F(MessageEditor, TheEncipheredTextGoesToTheRoutingMailboxAndTheExchangeFilesAreDeleted)
{
    addPatient(1, {{"Nom", "DURAND"}, {"Prénom", "Anne"}});
    SmtpTestServer server;
    useServer(server);
    installEncipher();
    prepare();
    EXPECT_TRUE(editor->crypt->isChecked()); // "Cryptage" is "oui"
    const QString input = editor->exchange()->inputPath();
    EXPECT_TRUE(QFile::exists(input));
    // Neither the input file nor its folder can be read by group or others.
    EXPECT_EQ(QFileInfo(QFileInfo(input).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(QFileInfo(input).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // The exchange fills Memo2 asynchronously; this waits up to 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Memo2->toPlainText().isEmpty(); }, 10000));

    const QStringList plain = editor->Memo1->toPlainText().split(u'\n');
    // The test library's output: a header line, the identifier, the key folder beside the program,
    // a fixed line, the ROT13 of each plain line, then a trailer.
    QStringList expected = {"-----CHIFFRE SUBSTITUT-----", "id=dr.martin", "clefs=" + programDir + "/clefs",
                            "null=111 flags=0"};
    for (const QString &line : plain)
        expected << rot13(line);
    expected << QStringLiteral("-----FIN SUBSTITUT-----");
    EXPECT_EQ(editor->Memo2->toPlainText().split(u'\n'), expected);
    EXPECT_FALSE(editor->exchange()->isRunning());
    // The exchange has ended and its private folder is gone once the output was read.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(input).path())); // read, then deleted

    // The enciphered text is sent even when the plain one was edited afterwards; the copy is the plain one.
    editor->Memo1->appendPlainText(QStringLiteral("ajouté"));
    editor->bbtnOk->click();
    const testing_kavio::ReceivedMail mail = server.message(1);
    EXPECT_EQ(mail.to, QStringList{"tri@chiffre.example"});
    EXPECT_EQ(bodyOf(mail.data), windows1252Lines(expected));
    EXPECT_EQ(readBytes(lettersDir + QStringLiteral("/1-en date du 5 3 2027.txt")),
              windows1252Lines(plain + QStringList{"ajouté"}));
}

TEST_F(MessageEditor, EncipherFailuresAreReportedOnceAndNoEmptyEncipheredTextIsSent)
{
    addPatient(1, {{"Nom", "DURAND"}});
    SmtpTestServer server;
    useServer(server);
    struct Case {
        const char *what;
        std::function<void()> spoil;
        QString says;
    };
    // Text shared by every refusal of a library or folder that others could change.
    const QString unsafe = QStringLiteral("peut être modifié par d'autres utilisateurs");
    QList<Case> cases = {
        {"no key folder", [&] { QDir(programDir + QStringLiteral("/clefs")).removeRecursively(); },
         QStringLiteral("Le répertoire <Clefs> d'Apicrypt n'existe pas")},
        {"no identifier",
         [&] { platform::SettingsKey(workstation::kPracticeKeyName).write(QStringLiteral("Apicrypt"), QString()); },
         QStringLiteral("Il n'y a pas d'utilisateur enregistré pour Apicrypt")},
        {"no export", [&] { installEncipher(QStringLiteral("apicrypt_noexport.so")); },
         QStringLiteral("La fonction APICcrypter2 est absente de la bibliothèque")},
        {"a library others may change",
         [&] {
             QFile::setPermissions(ApicryptExchange::libraryPath(),
                                   QFileInfo(ApicryptExchange::libraryPath()).permissions() | QFile::WriteOther);
         },
         unsafe},
        // The library is followed through its links, and every folder up to the root is checked.
        {"a link to a file in a folder anyone may write", [&] { linkLibraryInto(QStringLiteral("ouvert"), 0777); },
         unsafe},
        {"a link to a link to such a file",
         [&] {
             const QString target = linkLibraryInto(QStringLiteral("ouvert"), 0777);
             const QString relay = m_dir.filePath(QStringLiteral("relais.so"));
             QFile::remove(relay);
             ASSERT_TRUE(QFile::link(target, relay));
             QFile::remove(ApicryptExchange::libraryPath());
             ASSERT_TRUE(QFile::link(relay, ApicryptExchange::libraryPath()));
         },
         unsafe},
        {"a program folder inside a folder anyone may write", [&] { ::chmod(QFile::encodeName(m_dir.path()), 0777); },
         unsafe},
        {"no helper program to make the call",
         [&] { platform::setHelperFolder(m_dir.filePath(QStringLiteral("sans-programmes"))); },
         QStringLiteral("qui appelle la bibliothèque de chiffrement ne peut pas être lancé : rien n'a été envoyé")},
    };
    // A user id that is not this test's, used only when running as root.
    const uid_t nobody = 65534;
    if (geteuid() == 0) { // giving a file to another user takes root
        cases.append({"a link into a folder of another user",
                      [&] { linkLibraryInto(QStringLiteral("autrui"), 0755, nobody); }, unsafe});
        cases.append({"a link into a sticky folder of another user anyone may write",
                      [&] { linkLibraryInto(QStringLiteral("collant"), 01777, nobody); }, unsafe});
        cases.append({"a link to a file of another user",
                      [&] { linkLibraryInto(QStringLiteral("sur"), 0755, geteuid(), nobody); }, unsafe});
    }
    // Each case starts from a freshly installed library, spoils one condition, then builds a
    // report. Exactly one box must follow, and pressing OK must send nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        installEncipher();
        c.spoil();
        dialogs.clear();
        prepare();
        const QString input = editor->exchange()->inputPath();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, 10000));
        // The first box is the one naming the cause; the later "message chiffré est vide" box
        // comes from OK.
        EXPECT_TRUE(testing_kavio::firstRecorded(dialogs.texts()).contains(c.says)) << dialogs.texts().join(u'|').toStdString();
        EXPECT_FALSE(editor->exchange()->isRunning());
        // Whatever failed, the exchange's private folder is removed.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(input).path()));
        QTest::qWait(350); // several ticks of the timers: nothing more is shown
        EXPECT_EQ(dialogs.shown.size(), 1);

        editor->bbtnOk->click();
        // OK with an empty enciphered text refuses instead of sending the plain text or nothing.
        EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("Le message chiffré est vide : rien n'a été envoyé"));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(server.connections(), 0);
        ::chmod(QFile::encodeName(m_dir.path()), 0700);
        platform::setHelperFolder(QStringLiteral(KAVIO_BUILD_PROGRAM_FOLDER));
    }

    // No library beside the program: the text is built, nothing is handed over, and the doctor is told.
    QFile::remove(ApicryptExchange::libraryPath());
    dialogs.clear();
    prepare();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("La bibliothèque de chiffrement %1 est introuvable : le "
                                                          "message ne peut pas être chiffré")
                                               .arg(ApicryptExchange::libraryPath())});
    EXPECT_FALSE(editor->exchange()->isRunning());
    EXPECT_TRUE(editor->exchange()->inputPath().isEmpty());
    EXPECT_TRUE(editor->Memo1->toPlainText().endsWith(QStringLiteral("****FIN FICHIER****")));
}

TEST_F(MessageEditor, ALinkToTheLibraryIsFollowedToAFileNoOtherUserCanChange)
{
    addPatient(1, {{"Nom", "DURAND"}});
    const struct {
        const char *what;
        std::function<void()> place;
    } cases[] = {
        {"a link into a folder of its own", [&] { linkLibraryInto(QStringLiteral("sur"), 0755); }},
        {"a link into a sticky folder of root's anyone may write (/tmp)",
         [&] { linkLibraryInto(QStringLiteral("collant"), 01777, 0); }},
        {"a link to a link",
         [&] {
             const QString target = linkLibraryInto(QStringLiteral("sur"), 0755);
             const QString relay = m_dir.filePath(QStringLiteral("relais.so"));
             QFile::remove(relay);
             ASSERT_TRUE(QFile::link(target, relay));
             QFile::remove(ApicryptExchange::libraryPath());
             ASSERT_TRUE(QFile::link(relay, ApicryptExchange::libraryPath()));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Before the Unix checks accept a link, the final file and every folder up to the root
        // must be writable only by its owner or by root. A sticky root folder counts as such a
        // folder too.
        if (geteuid() != 0 && QByteArray(c.what).contains("root's"))
            continue; // a folder of root's takes root to make
        installEncipher();
        c.place();
        dialogs.clear();
        prepare();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Memo2->toPlainText().isEmpty(); }, 10000));
        // The call was made: Memo2 carries the test library's header and identifier, and no box
        // was shown.
        EXPECT_TRUE(editor->Memo2->toPlainText().startsWith(QStringLiteral("-----CHIFFRE SUBSTITUT-----\nid=dr.martin")));
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
}

TEST_F(MessageEditor, TheEncipheredFileIsTakenBesideTheProgramOrBesideThePlainOneAndThenRemoved)
{
    addPatient(1, {{"Nom", "DURAND"}, {"Prénom", "Anne"}});
    SmtpTestServer server;
    useServer(server);
    int sent = 0;
    // apicrypt_standin_folder.so writes its output beside the program, in the shared folder; the
    // other writes it elsewhere, and the editor must find it either way.
    for (const char *library : {"apicrypt_standin.so", "apicrypt_standin_folder.so"}) {
        SCOPED_TRACE(library);
        // Each library in a program folder of its own: a library stays loaded under its path.
        programDir = m_dir.filePath(QStringLiteral("prog-") + QLatin1String(library));
        QDir().mkpath(programDir);
        platform::setProgramFolder(programDir);
        installEncipher(QLatin1String(library));
        // What an exchange that ended without reading it left beside the program is removed once
        // the lock is taken, and never taken for this exchange's text.
        const QString besideProgram = ApicryptExchange::programOutputPath();
        // Output left by an earlier exchange sits beside the program before this one starts.
        ASSERT_TRUE(platform::writeTextFile(besideProgram, QStringLiteral("d'un envoi précédent\r\n")));
        prepare();
        const QString input = editor->exchange()->inputPath();
        // The input is the owner's only (0600), in a folder of the owner's only (0700).
        EXPECT_EQ(modeOf(input), mode_t(0600));
        EXPECT_EQ(modeOf(QFileInfo(input).path()), mode_t(0700));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Memo2->toPlainText().isEmpty(); }, 10000));
        QStringList expected = {"-----CHIFFRE SUBSTITUT-----", "id=dr.martin", "clefs=" + programDir + "/clefs",
                                "null=111 flags=0"};
        for (const QString &line : editor->Memo1->toPlainText().split(u'\n'))
            expected << rot13(line);
        expected << QStringLiteral("-----FIN SUBSTITUT-----");
        EXPECT_EQ(editor->Memo2->toPlainText().split(u'\n'), expected);
        // Read, then both exchange files are gone, and so is the lock.
        EXPECT_FALSE(QFileInfo::exists(besideProgram));
        EXPECT_FALSE(QFileInfo::exists(ApicryptExchange::lockPath()));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(input).path()));
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        editor->bbtnOk->click();
        EXPECT_EQ(bodyOf(server.message(++sent).data), windows1252Lines(expected));
    }

    // A call that wrote nothing gives the program folder back to the other workstations: a file
    // that another one's exchange then writes beside the program is neither taken nor removed.
    platform::SettingsKey(workstation::kPracticeKeyName).write(QStringLiteral("Apicrypt"), QStringLiteral("sans-sortie"));
    prepare();
    // Timer1 running shows the call was made and the exchange is still polling for output.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->exchange()->Timer1->isActive(); }, 10000)); // called
    // The lock is released although the exchange keeps waiting, so other workstations can take
    // their turn.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QFileInfo::exists(ApicryptExchange::lockPath()); }, 10000));
    const QString others = ApicryptExchange::programOutputPath();
    ASSERT_TRUE(platform::writeTextFile(others, QStringLiteral("du message d'un autre poste\r\n")));
    // A file that appears beside the program after the lock was released belongs to another
    // exchange: it is not read into Memo2, and the polling goes on.
    QTest::qWait(350); // several ticks
    EXPECT_TRUE(editor->Memo2->toPlainText().isEmpty());
    EXPECT_TRUE(editor->exchange()->Timer1->isActive());
    editor->bbtnCancel->click();
    // Cancelling leaves the other workstation's file in place.
    EXPECT_EQ(readBytes(others), QByteArray("du message d'un autre poste\r\n"));
}

TEST_F(MessageEditor, AnEncipherWhoseTurnHasNotComeSaysItWaitsAndIsCancelledOrGivesUp)
{
    addPatient(1, {{"Nom", "DURAND"}});
    SmtpTestServer server;
    useServer(server);
    installEncipher(QStringLiteral("apicrypt_standin_folder.so"));
    // Another workstation's exchange holds the lock of the program folder.
    QLockFile other(ApicryptExchange::lockPath());
    // The test itself holds the program folder's lock, as another workstation's exchange would.
    ASSERT_TRUE(other.tryLock(0));
    const QString called = programDir + QStringLiteral("/clefs/appel");

    prepare();
    // While it waits for the lock, the editor shows lblAttente and counts as calling, though the
    // library has not been called.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->lblAttente->isVisible(); }, 10000));
    EXPECT_FALSE(editor->lblAttente->text().isEmpty());
    EXPECT_TRUE(editor->exchange()->isCalling());
    EXPECT_FALSE(QFileInfo::exists(called)) << "the library is not called out of turn";
    // "Annuler" stops the wait only: the report stays, to be sent otherwise or later.
    QTest::mouseClick(editor->bbtnCancel, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Le chiffrement a été interrompu : rien n'a été envoyé")});
    EXPECT_FALSE(editor->lblAttente->isVisible());
    EXPECT_FALSE(editor->exchange()->isRunning());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->Memo1->toPlainText().isEmpty());

    // A lock held longer than two calls may last: the exchange gives up with a message.
    platform::HelperRun::setTimeLimitMs(1000);
    dialogs.clear();
    prepare();
    // Up to 20 seconds for the wait to give up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, 20000));
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Un autre poste chiffre un message depuis plus de 2 secondes : "
                                         "le chiffrement de celui-ci est abandonné, rien n'a été envoyé")});
    EXPECT_FALSE(editor->lblAttente->isVisible());
    EXPECT_FALSE(QFileInfo::exists(called));
    editor->bbtnOk->click();
    EXPECT_EQ(server.connections(), 0);

    // Once the other exchange has ended, the call is made.
    other.unlock();
    platform::HelperRun::setTimeLimitMs(0);
    dialogs.clear();
    prepare();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Memo2->toPlainText().isEmpty(); }, 10000));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_FALSE(editor->lblAttente->isVisible());
}

TEST_F(MessageEditor, AnEncipheredTextWithANulByteOrOfTwentyMegabytesIsRefusedAndNothingIsSent)
{
    addPatient(1, {{"Nom", "DURAND"}});
    SmtpTestServer server;
    useServer(server);
    const struct {
        const char *identifier;
        QString says;
    } cases[] = {
        {"sortie-nul", QStringLiteral("Le message chiffré contient un caractère nul : il ne peut pas être envoyé")},
        {"sortie-20Mo", QStringLiteral("Le message chiffré dépasse 1 Mo : il ne peut pas être envoyé")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identifier);
        installEncipher();
        platform::SettingsKey(workstation::kPracticeKeyName).write(QStringLiteral("Apicrypt"), QLatin1String(c.identifier));
        dialogs.clear();
        prepare();
        const QString input = editor->exchange()->inputPath();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, 10000));
        EXPECT_EQ(dialogs.texts(), QStringList{c.says});
        EXPECT_TRUE(editor->Memo2->toPlainText().isEmpty());
        EXPECT_FALSE(editor->exchange()->isRunning());
        // After either refusal, Memo2 stays empty and the exchange folder is removed.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(input).path()));
        editor->bbtnOk->click();
        EXPECT_EQ(testing_kavio::lastRecorded(dialogs.texts()), QStringLiteral("Le message chiffré est vide : rien n'a été envoyé"));
        EXPECT_EQ(server.connections(), 0);
    }
}

TEST_F(MessageEditor, ALibraryThatCrashesHangsOrIsCancelledSendsNothingAndTheReportStays)
{
    addPatient(1, {{"Nom", "DURAND"}, {"Prénom", "Anne"}});
    SmtpTestServer server;
    useServer(server);
    const QString nothingSent = QStringLiteral(" : rien n'a été envoyé");
    // The hanging library's child, once it is in its call.
    const auto childOfTheCall = [&]() -> pid_t {
        return readBytes(programDir + QStringLiteral("/clefs/enfant")).trimmed().toInt();
    };
    const struct {
        const char *what;
        const char *library;
        // 2000 ms here shows up in the box as "en 2 secondes".
        int timeLimitMs; // 0: the real one
        bool cancel;     // "Annuler" once the library is in its call
        QString says;
    } cases[] = {
        {"a library that aborts half-way through its output", "apicrypt_abort.so", 0, false,
         QStringLiteral("La bibliothèque de chiffrement s'est arrêtée anormalement") + nothingSent},
        {"a library that never returns", "apicrypt_hang.so", 2000, false,
         QStringLiteral("La bibliothèque de chiffrement n'a pas répondu en 2 secondes et a été arrêtée") + nothingSent},
        {"Annuler during the call", "apicrypt_hang.so", 0, true,
         QStringLiteral("Le chiffrement a été interrompu") + nothingSent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        installEncipher(QLatin1String(c.library));
        // Removes the mark of an earlier case, so an old pid is not taken for this call's.
        QFile::remove(programDir + QStringLiteral("/clefs/enfant"));
        platform::HelperRun::setTimeLimitMs(c.timeLimitMs);
        dialogs.clear();
        prepare();
        const QString plain = editor->Memo1->toPlainText();
        const QString input = editor->exchange()->inputPath();
        ASSERT_TRUE(QFile::exists(input));
        if (c.cancel) {
            // Waits until the library is inside its call before cancelling, so Annuler interrupts
            // a running call.
            ASSERT_TRUE(QTest::qWaitFor([&] { return childOfTheCall() > 0; }, 20000));
            EXPECT_TRUE(editor->exchange()->isCalling());
            // The windows answer during the call: the click reaches "Annuler".
            QTest::mouseClick(editor->bbtnCancel, Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, 20000));
        EXPECT_EQ(dialogs.texts(), QStringList{c.says});

        // The report stays in the editor, nothing of the library's is taken, no file of the exchange
        // is left behind, and whatever the library started is gone with it.
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->Memo1->toPlainText(), plain);
        EXPECT_EQ(editor->edtTo->text(), kPetit);
        EXPECT_TRUE(editor->Memo2->toPlainText().isEmpty());
        EXPECT_FALSE(editor->exchange()->isRunning());
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(input).path()));
        // Nothing the library wrote beside the program is left behind.
        EXPECT_FALSE(QFileInfo::exists(ApicryptExchange::programOutputPath()));
        // In /proc/<pid>/stat the state letter follows the ") " that closes the command name. The
        // last ')' is searched because a name may contain one.
        if (const pid_t child = childOfTheCall(); child > 0) {
            const auto gone = [child] {
                const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(child));
                return stat == "<missing>" || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z"; // a zombie is dead
            };
            EXPECT_TRUE(QTest::qWaitFor(gone, 10000)) << "the library's child still runs";
        }

        // After a failure, OK finds Memo2 empty: nothing is sent and no copy is saved.
        editor->bbtnOk->click();
        EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Le message chiffré est vide : rien n'a été envoyé"));
        EXPECT_EQ(server.connections(), 0);
        EXPECT_TRUE(letters().isEmpty());
    }

    // The report can still be sent in the clear, as the doctor chooses.
    editor->crypt->setChecked(false);
    const QString plain = editor->Memo1->toPlainText();
    editor->bbtnOk->click();
    EXPECT_EQ(bodyOf(server.message(1).data), windows1252Lines(plain.split(u'\n')));
    EXPECT_EQ(server.message(1).to, QStringList{kPetit});
}

TEST_F(MessageEditor, ADaemonTheLibraryLeavesBehindEndsWithTheCallWhetherItReturnsOrIsCancelled)
{
    addPatient(1, {{"Nom", "DURAND"}});
    const QString mark = programDir + QStringLiteral("/clefs/enfant");
    // The process the library started, which left the call's group and session and lost its parent.
    const auto daemon = [&]() -> pid_t { return readBytes(mark).trimmed().toInt(); };
    const auto ended = [](pid_t pid) {
        const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(pid));
        return stat == "<missing>" || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
    };

    // The call returns: its text is taken, and the daemon is gone with the call.
    installEncipher(QStringLiteral("apicrypt_detach.so"));
    prepare();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Memo2->toPlainText().isEmpty(); }, 10000));
    // With this library the call returns, and its output is exactly this one line.
    EXPECT_EQ(editor->Memo2->toPlainText(), QStringLiteral("-----DETACHE-----"));
    pid_t child = daemon();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(child); }, 10000)) << "the library's daemon still runs";

    // The call never returns and "Annuler" stops it: the daemon goes too.
    QFile::remove(mark);
    // Under this identifier the same library never returns from its call.
    platform::SettingsKey(workstation::kPracticeKeyName)
        .write(QStringLiteral("Apicrypt"), QStringLiteral("detache-attend"));
    dialogs.clear();
    prepare();
    // Waits for the daemon to exist before cancelling, so the cancel meets a running call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon() > 0; }, 20000));
    child = daemon();
    EXPECT_TRUE(editor->exchange()->isCalling());
    QTest::mouseClick(editor->bbtnCancel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, 20000));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Le chiffrement a été interrompu : rien n'a été envoyé")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(child); }, 10000)) << "the library's daemon still runs";
}

TEST(ApicryptLeftovers, OnlyTheExchangeFoldersOfThisUserWhoseWorkstationEndedAreRemoved)
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    // No process has the id pid_max (ids stay below it); this one runs.
    const QByteArray pidMax = [] {
        QFile f(QStringLiteral("/proc/sys/kernel/pid_max"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("4194304");
    }();
    // Folder names carry the pid of their workstation; this one can never be running.
    const QString ended = QString::fromLatin1(pidMax);
    const QString running = QString::number(QCoreApplication::applicationPid());
    const auto folder = [&](const QString &name) {
        EXPECT_TRUE(dir.mkdir(name));
        EXPECT_TRUE(platform::writeTextFile(dir.filePath(name + QStringLiteral("/cryptage.txt")), QStringLiteral("DURAND")));
    };
    // Both match the exchange's name patterns and have no running owner, so both go.
    const QStringList removed = {QStringLiteral("kavio-apicrypt-Ab3dE9"), // an earlier version's
                                 QStringLiteral("kavio-apicrypt-%1-Xy7Zq2").arg(ended)};
    for (const QString &name : removed)
        folder(name);
    // Kept: a folder of a running pid, a name with another prefix, and a name one character longer
    // than the pattern allows.
    QStringList kept = {QStringLiteral("kavio-apicrypt-%1-Lv1Ng0").arg(running), QStringLiteral("kavio-smoke.Ab3dE9"),
                        QStringLiteral("kavio-apicrypt-Ab3dE9x")};
    for (const QString &name : kept)
        folder(name);
    // A link of that name: neither it nor what it points to is touched.
    folder(QStringLiteral("ailleurs"));
    // A symbolic link under an exchange-like name; removal must neither follow it nor delete it.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("ailleurs")), dir.filePath(QStringLiteral("kavio-apicrypt-Lk4Ab5"))));
    // A file of that name is no folder of the exchange.
    ASSERT_TRUE(platform::writeTextFile(dir.filePath(QStringLiteral("kavio-apicrypt-F1le00")), QStringLiteral("x")));
    kept << QStringLiteral("ailleurs") << QStringLiteral("kavio-apicrypt-Lk4Ab5") << QStringLiteral("kavio-apicrypt-F1le00");
    if (geteuid() == 0) { // giving a folder to another user takes root
        const QString others = QStringLiteral("kavio-apicrypt-Ot4er1");
        folder(others);
        // A folder owned by another user is kept even though its name matches.
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(others)).constData(), 65534, gid_t(-1)), 0);
        kept << others;
    }

    // The return value counts only the removed folders.
    EXPECT_EQ(ApicryptExchange::removeLeftovers(temp.path()), removed.size());
    // QDir::System also lists the symbolic link, so it is checked as kept.
    QStringList left = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    std::sort(kept.begin(), kept.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, kept);
    // The folder the link points to keeps its file.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("ailleurs/cryptage.txt"))));
}

TEST_F(MessageEditor, CancelAndANewHandOffStopTheExchangeAndForgetTheReport)
{
    addPatient(1, {{"Nom", "DURAND"}});
    addPatient(2, {{"Nom", "PETIT"}, {"Prénom", "Luc"}});
    // No server listens on 25; nothing is sent in this test anyway.
    editor->setMessaging(messaging(QStringLiteral("25")), street, town);
    installEncipher();
    prepare(1);
    QString input = editor->exchange()->inputPath();
    // Timer2 runs while the exchange is under way.
    EXPECT_TRUE(editor->exchange()->Timer2->isActive());
    EXPECT_TRUE(QFile::exists(input));
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isActiveWindow(); }));
    QTest::keyClick(editor->Memo1, Qt::Key_Escape); // the Cancel button

    // Cancel stops the exchange, removes its folder, empties the editor and closes it.
    EXPECT_FALSE(editor->exchange()->isRunning());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(input).path()));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(editor->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(editor->exp1->text().isEmpty());
    EXPECT_FALSE(editor->bbtnOk->isEnabled());

    // A hand-off while an exchange runs: the next patient's report starts from nothing.
    prepare(1);
    input = editor->exchange()->inputPath();
    handOff(2, QStringLiteral("Autre texte"));
    EXPECT_FALSE(editor->exchange()->isRunning());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(input).path()));
    EXPECT_TRUE(editor->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(editor->Memo2->toPlainText().isEmpty());
    EXPECT_TRUE(editor->edtTo->text().isEmpty());
    EXPECT_FALSE(editor->BitBtn1->isEnabled());
    EXPECT_FALSE(editor->bbtnOk->isEnabled());
    EXPECT_EQ(editor->exp1->text(), QStringLiteral("Dr Roux ")); // the kept "Identifiant"
    // The editor now holds patient 2's number and identity.
    EXPECT_EQ(editor->fileNumber, QStringLiteral("2"));
    EXPECT_EQ(editor->identity.surname, QStringLiteral("PETIT"));

    // A number without a register row is refused.
    EXPECT_THROW(kavio::HprimHandOff::fromRegister(QStringLiteral("x"), lettersDir, QStringLiteral("99")),
                 platform::Error);
}

TEST_F(MessageEditor, ReturnOnTheSelectedCorrespondentChoosesItAsADoubleClickDoes)
{
    addPatient(1, {{"Nom", "DURAND"}});
    handOff(1);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    // The keyboard only: into the address book, down to the second correspondent, Return.
    editor->ListView1->setFocus(Qt::TabFocusReason);
    // Home then Down moves to row 1, PETIT; selecting alone does not choose.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_FALSE(editor->BitBtn1->isEnabled());
    // Return chooses the selected row as a double-click would and enables BitBtn1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(editor->edtTo->text(), kPetit);
    EXPECT_EQ(editor->dest1->text(), QStringLiteral("PETIT Bernard"));
    EXPECT_TRUE(editor->BitBtn1->isEnabled());

    // Enter of the keypad too, on the first one; with nothing selected it chooses nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // Up selects Abel Marc; keypad Enter chooses it too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(editor->dest1->text(), QStringLiteral("Abel Marc"));
    editor->ListView1->clearSelection();
    // With nothing selected, Return keeps the earlier choice and does not close the editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(editor->dest1->text(), QStringLiteral("Abel Marc"));
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(MessageEditor, CorrespondentsAreAddedThroughTheDialogAndDeleted)
{
    EXPECT_EQ(editor->ListView1->topLevelItem(0)->text(0), QStringLiteral("Abel Marc")); // sorted by name
    Tajout dialog;
    // Button1 then opens this dialog, so the test can drive it.
    editor->setEntryDialog(&dialog);
    QList<bool> okStates;
    // The timer fires once Button1's click runs the dialog's modal loop. The click returns only
    // after the dialog has closed.
    QTimer::singleShot(0, &dialog, [&] {
        QApplication::clipboard()->setText(QStringLiteral("Dr X\r\nligne 2"));
        dialog.nom->paste(); // a line break is refused at entry
        okStates << dialog.ok->isEnabled() << dialog.nom->text().isEmpty();
        typeText(dialog.nom, QStringLiteral("Martin Hélène"));
        QTest::keyClicks(dialog.adresse, QStringLiteral("3 av. Z"));
        QTest::keyClicks(dialog.spec, QStringLiteral("Glaucome"));
        QTest::keyClicks(dialog.email, QStringLiteral("helene"));
        okStates << dialog.ok->isEnabled();
        QTest::keyClicks(dialog.email, QStringLiteral("@z.example"));
        okStates << dialog.ok->isEnabled();
        QTest::keyClicks(dialog.email, QStringLiteral(" x"));
        okStates << dialog.ok->isEnabled(); // disabled again
        QTest::keyClick(dialog.email, Qt::Key_Backspace);
        QTest::keyClick(dialog.email, Qt::Key_Backspace);
        okStates << dialog.ok->isEnabled();
        QTest::mouseClick(dialog.ok, Qt::LeftButton);
    });
    editor->Button1->click();
    // The OK states in the order they were recorded: disabled at first, the name still empty after
    // the refused paste, then disabled, enabled, disabled and enabled as the email changes.
    EXPECT_EQ(okStates, (QList<bool>{false, true, false, true, false, true}));
    ASSERT_EQ(editor->ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(editor->ListView1->topLevelItem(1)->text(0), QStringLiteral("Martin Hélène"));
    EXPECT_EQ(editor->ListView1->topLevelItem(1)->text(3), QStringLiteral("helene@z.example"));
    QString file;
    ASSERT_TRUE(platform::readTextFile(programDir + QStringLiteral("/hprim.ini"), &file));
    EXPECT_EQ(platform::splitLines(file).mid(4, 4), (QStringList{"Martin Hélène", "3 av. Z", "Glaucome", "helene@z.example"}));

    // "&Annuler" adds nothing.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.Button2, Qt::LeftButton); });
    editor->Button1->click();
    EXPECT_EQ(editor->ListView1->topLevelItemCount(), 3);

    // Deleting asks first; No keeps the entry.
    editor->ListView1->topLevelItem(0)->setSelected(true);
    // The scripted answer No keeps the entry; Yes below deletes Abel Marc.
    dialogs.answer(platform::mrNo);
    editor->Button2->click();
    EXPECT_EQ(editor->ListView1->topLevelItemCount(), 3);
    dialogs.answer(platform::mrYes);
    editor->Button2->click();
    EXPECT_EQ(dialogs.texts(), QStringList(2, QStringLiteral("Voulez-vous supprimer ce correspondant?")));
    ASSERT_EQ(editor->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(editor->ListView1->topLevelItem(0)->text(0), QStringLiteral("Martin Hélène"));
    ASSERT_TRUE(platform::readTextFile(programDir + QStringLiteral("/hprim.ini"), &file));
    // Eight lines are the two entries left.
    EXPECT_EQ(platform::splitLines(file).size(), 8);
}

TEST_F(MessageEditor, TheCopyAndANewAddressBookAreTheOwnersOnlyAndAnExistingBookKeepsItsMode)
{
    addPatient(1, {{"Nom", "DURAND"}, {"SS", "2800369123456-12"}});
    SmtpTestServer server;
    useServer(server);
    prepare();
    editor->bbtnOk->click();
    ASSERT_EQ(server.messages(), 1);
    // The saved copy can be read by its owner only.
    EXPECT_EQ(modeOf(lettersDir + QStringLiteral("/1-en date du 5 3 2027.txt")), mode_t(0600));

    const QString book = programDir + QStringLiteral("/hprim.ini");
    ASSERT_EQ(::chmod(QFile::encodeName(book).constData(), 0640), 0);
    const auto removeFirst = [&] {
        editor->ListView1->clearSelection();
        editor->ListView1->topLevelItem(0)->setSelected(true);
        dialogs.answer(platform::mrYes);
        editor->Button2->click();
    };
    removeFirst();
    EXPECT_EQ(modeOf(book), mode_t(0640)); // the practice's own choice
    ASSERT_TRUE(QFile::remove(book));
    // The book was removed, so this deletion writes a new file, which gets 0600.
    removeFirst();
    ASSERT_TRUE(QFileInfo::exists(book));
    EXPECT_EQ(modeOf(book), mode_t(0600));
}

TEST_F(MessageEditor, ALoginWhosePasswordTheSecretStoreCouldNotKeepSendsNothing)
{
    addPatient(1, {{"Nom", "DURAND"}});
    SmtpTestServer server({"--auth", "roux", "s3cret"});
    // The practice's settings with a login, read while the system has no secret service.
    platform::SettingsKey key(workstation::kPracticeKeyName);
    key.write(QStringLiteral("IdMessagerie"), QStringLiteral("roux"));
    key.write(QStringLiteral("Serveur"), QStringLiteral("127.0.0.1"));
    key.write(QStringLiteral("Port"), server.portText());
    key.write(QStringLiteral("Email"), QStringLiteral("dr.roux@cabinet.example"));
    // A secret store that fails, as when the system has no secret service.
    workstation::MemorySecretStore secrets;
    secrets.failing = true;
    workstation::PracticeSettings settings = workstation::SettingsStore(secrets).load();
    EXPECT_TRUE(settings.smtpPassword.isEmpty());
    editor->setMessaging(kavio::MessagingValues::of(settings), street, town);
    prepare();
    editor->bbtnOk->click();
    // The login is not tried with an empty password: the refusal names the secret service and
    // nothing connects.
    expectRefused(server, QStringLiteral("Le mot de passe SMTP n'a pas pu être conservé par le service de mots de "
                                         "passe du système : rien n'a été envoyé"));
    EXPECT_EQ(server.connections(), 0);

    // With the service back and nothing stored, the login is not sent with an empty password either.
    secrets.failing = false;
    settings = workstation::SettingsStore(secrets).load();
    editor->setMessaging(kavio::MessagingValues::of(settings), street, town);
    editor->bbtnOk->click();
    expectRefused(server, QStringLiteral("Le mot de passe SMTP n'est pas renseigné (Paramètres, Messagerie) : rien n'a "
                                         "été envoyé"));
    EXPECT_EQ(server.connections(), 0);
}

TEST(SmtpLink, PlainOnlyToThisComputerOrWhenAllowedWithoutLogin)
{
    struct Case {
        const char *host;
        const char *login;
        bool allowPlain;
        bool plain;
    };
    // Loopback may be plain even with a login. Another host is plain only when allowed and without
    // a login: a local host with a login stays encrypted, and so does a local one without
    // permission.
    const QList<Case> cases = {
        {"127.0.0.1", "", false, true},     {"localhost", "roux", false, true},
        {"::1", "", false, true},           {"smtp.example.org", "", false, false},
        {"192.168.1.5", "", false, false},  {"192.168.1.5", "", true, true},
        {"relais.lan", "roux", true, false}, {"smtp.example.org", "", true, true},
    };
    for (const Case &c : cases) {
        platform::SmtpRequest r;
        r.host = QString::fromLatin1(c.host);
        r.login = QString::fromLatin1(c.login);
        r.allowPlain = c.allowPlain;
        EXPECT_EQ(platform::plainLinkAllowed(r), c.plain) << c.host << ' ' << c.login << ' ' << c.allowPlain;
    }
    // Private IPv4 ranges, names without dots, ".lan" names and link-local IPv6 count as local;
    // public names and addresses, including the 2001:db8:: prefix, do not.
    for (const char *local : {"127.0.0.1", "192.168.1.5", "10.0.0.2", "serveur", "relais.lan", "fe80::1"})
        EXPECT_TRUE(platform::isLocalNetworkHost(QString::fromLatin1(local))) << local;
    for (const char *outside : {"smtp.example.org", "8.8.8.8", "2001:db8::1"})
        EXPECT_FALSE(platform::isLocalNetworkHost(QString::fromLatin1(outside))) << outside;
}

} // namespace
