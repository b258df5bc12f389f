// Messaging settings changed in "Paramètres › Messagerie" while the message editor is open are the
// ones it sends with: the doctor is told the practice's address is missing, sets it (and the
// server) in the settings dialog without closing the editor, and "Envoyer" then sends the report
// to a real SMTP server on loopback. So does the next report handed over through the consultation
// window, open all along.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/textfile.h"
#include "support/testsupport.h"
#include "support/windowcontract.h"
#include "workstation/clinical/consultation.h"
#include "workstation/common/forms.h"
#include "workstation/common/practice.h"
#include "workstation/common/settings_secrets.h"
#include "workstation/helpers/smtp_test_server.h"
#include "workstation/main/kavio.h"
#include "workstation/main/startup.h"
#include "workstation/messaging/messageeditor.h"
#include "workstation/prescription/presc.h"
#include "workstation/settings/paramessage.h"

using namespace testing_kavio;

namespace {

const QString kCorrespondent = QStringLiteral("petit@retine.example");
const QString kPractice = QStringLiteral("dr.roux@cabinet.example");

class MessagingSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.practiceDay(m_program.path(), m_keys.path()).recordLaunches().recordSounds();
        kavio::setSecretStore(&m_secrets);
        kavio::practice() = kavio::Practice();
        addPatient(QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1, 1950);
        ASSERT_TRUE(
            platform::writeTextFile(m_program.filePath(QStringLiteral("hprim.ini")),
                                    platform::joinLines({"PETIT Bernard", "2 rue Y", "Rétine", kCorrespondent})));
        platform::Dialogs::install(&m_dialogs);
    }
    void TearDown() override
    {
        m_ws.reset();
        platform::Dialogs::install(nullptr);
        kavio::setSecretStore(nullptr);
        kavio::practice() = kavio::Practice();
    }

    // The prescription's text handed to the editor, a correspondent chosen, the report built.
    static void report(Tpresc *presc, TfrmMessageEditor *editor)
    {
        presc->ordonnance->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(presc->ordonnance, QStringLiteral("Collyre X"));
        click(presc, QStringLiteral("Envoyer un message HPRIM"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        QTreeWidgetItem *item = editor->ListView1->topLevelItem(0);
        ASSERT_NE(item, nullptr);
        const QPoint at(10, editor->ListView1->visualItemRect(item).center().y());
        QTest::mouseClick(editor->ListView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(editor->ListView1->viewport(), Qt::LeftButton, {}, at);
        click(editor, QStringLiteral("BitBtn1"));
        ASSERT_TRUE(editor->bbtnOk->isEnabled());
    }
    // "&Envoyer" clicked; the texts the doctor was shown meanwhile.
    QStringList send(TfrmMessageEditor *editor)
    {
        m_dialogs.clear();
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        click(editor, QStringLiteral("bbtnOk"));
        return m_dialogs.texts();
    }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_program, m_keys;
    testing_kavio::TestDesktop m_desktop;
    workstation::MemorySecretStore m_secrets;
    platform::ScriptedDialogs m_dialogs;
    std::unique_ptr<kavio::Workstation> m_ws;
};

} // namespace

TEST_F(MessagingSettings, ValuesChangedWhileTheEditorIsOpenAreTheOnesItSendsWith)
{
    SmtpTestServer server;
    m_ws = std::make_unique<kavio::Workstation>();
    m_ws->create();
    TKavio *main = m_ws->mainWindow();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    // The consultation open from the start; the prescription from the main window.
    main->BitBtn7Click();
    Tconsultation *consultation = kavio::forms().consultation;
    ASSERT_TRUE(QTest::qWaitForWindowActive(consultation));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->BitBtn10Click();
    Tpresc *presc = kavio::forms().presc;
    ASSERT_TRUE(QTest::qWaitForWindowActive(presc));
    TfrmMessageEditor *editor = kavio::forms().frmMessageEditor;
    report(presc, editor);

    // No address of the practice yet: nothing is sent.
    QStringList shown = send(editor);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("L'adresse email du cabinet n'est pas renseignée")))
        << shown.first().toStdString();
    EXPECT_EQ(server.messages(), 0);

    // The doctor sets it, and the server, with the editor still open.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    bool set = false;
    ModalAnswerer person([&](QWidget *dialog) {
        auto *settings = qobject_cast<Tparamessage *>(dialog);
        ASSERT_NE(settings, nullptr) << dialog->windowTitle().toStdString();
        settings->email->setText(kPractice);
        settings->serveur->setText(QStringLiteral("127.0.0.1"));
        settings->port->setText(server.portText());
        click(dialog, QStringLiteral("Button1"));
        set = true;
    });
    choose(main, {QStringLiteral("&Paramètres"), QStringLiteral("&Messagerie")});
    ASSERT_TRUE(set);
    ASSERT_TRUE(editor->isVisible());

    // "Envoyer" again: sent from the practice's address now set.
    shown = send(editor);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    ASSERT_EQ(server.messages(), 1);
    const ReceivedMail mail = server.message(1);
    EXPECT_EQ(mail.from, kPractice);
    EXPECT_EQ(mail.to, QStringList{kCorrespondent});
    EXPECT_FALSE(editor->isVisible());

    // The next report, through the consultation window's "&Prescription": the same values.
    consultation->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(consultation));
    auto *opener = qobject_cast<QAction *>(findCommand(consultation, QStringLiteral("&Prescription")));
    ASSERT_NE(opener, nullptr);
    opener->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(presc));
    report(presc, editor);
    shown = send(editor);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    ASSERT_EQ(server.messages(), 2);
    EXPECT_EQ(server.message(2).from, kPractice);
}
