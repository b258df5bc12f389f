// One workstation's HPRIM message editor as a real process, for the tests that run several
// workstations from one program folder. Its real editor is created offscreen and driven by its
// commands, as the doctor drives it:
//   hprim_worker ALIASES PROGRAM_FOLDER SETTINGS_FOLDER HELPER_FOLDER LETTERS_FOLDER SMTP_PORT NUMBER
// hands the report of that file number to the editor ("Cryptage" ticked), chooses the first
// correspondent with a double-click, presses "&HPRIM" and says "HPRIM"; says "ATTENTE" when the
// editor shows that the encipherment waits for its turn; once the enciphered text is there it
// presses "&Envoyer" and says "ENVOYE". A message shown on the way is said as "MESSAGE <text>"
// (on one line) and ends the worker with status 3. Each saying is one line of the standard output.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <iostream>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/system/helperprogram.h"
#include "platform/system/smtp.h"
#include "platform/store/engine.h"
#include "workstation/messaging/messageeditor.h"

namespace {

void say(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

// The first message shown, if any, said; true when there was one.
bool toldMessage(const platform::ScriptedDialogs &dialogs)
{
    const QStringList texts = dialogs.texts();
    if (texts.isEmpty())
        return false;
    say(QStringLiteral("MESSAGE ") + texts.first().simplified());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8)
        return 2;
    store::Engine::instance().setAliasesFile(args[1]);
    platform::setProgramFolder(args[2]);
    platform::SettingsKey::setFolder(args[3]);
    platform::setHelperFolder(args[4]);
    platform::setInternetConnectedForTests(true);
    platform::ScriptedDialogs dialogs;

    TfrmMessageEditor editor;
    editor.setMessaging({QStringLiteral("Dr Roux"), QStringLiteral("dr.roux@cabinet.example"), QString(),
                         QStringLiteral("127.0.0.1"), args[6], QString(), QStringLiteral("oui"),
                         QStringLiteral("tri@chiffre.example"), QStringLiteral("non")},
                        QStringLiteral("3 place de l'Église"), QStringLiteral("69001 Lyon"));
    editor.receiveReport(
        kavio::HprimHandOff::fromRegister(QStringLiteral("Collyre X\r\n1 goutte le soir"), args[5], args[7]));
    if (!QTest::qWaitForWindowExposed(&editor))
        return 4;
    QTreeWidget *list = editor.ListView1;
    const QPoint at(10, list->visualItemRect(list->topLevelItem(0)).center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    if (!editor.BitBtn1->isEnabled())
        return 5;
    QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
    say(QStringLiteral("HPRIM"));

    // The test that runs the worker ends it when it has waited long enough.
    bool toldWaiting = false;
    while (editor.Memo2->toPlainText().isEmpty()) {
        QTest::qWait(20);
        if (editor.lblAttente->isVisible() && !toldWaiting) {
            toldWaiting = true;
            say(QStringLiteral("ATTENTE"));
        }
        if (toldMessage(dialogs))
            return 3;
    }
    QTest::mouseClick(editor.bbtnOk, Qt::LeftButton);
    if (toldMessage(dialogs))
        return 3;
    say(QStringLiteral("ENVOYE"));
    return 0;
}
