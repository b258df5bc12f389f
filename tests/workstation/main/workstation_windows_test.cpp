// Every window of the workstation, opened as a person opens it (the menu or the button of its
// opener) in the program as it starts (the windows created hidden, the start-up lock passed), keeps
// its contract in each situation it meets: where the keyboard is (never on a picture button) and
// which commands are enabled at its first showing after the lock, at a later showing, after the
// date question answered "Oui" or "Non", after one of its own dialogs or list editors closed, after
// one of its commands wrote into the memo (the caret then at the end), and after another program
// held the keyboard, coming back to it or to the main window first. One row per window; the
// situations are applied to every row.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "shared/password.h"
#include "shared/password_hash.h"
#include "support/testsupport.h"
#include "support/windowcontract.h"
#include "workstation/clinical/atcds.h"
#include "workstation/clinical/consultation.h"
#include "workstation/clinical/traitement.h"
#include "workstation/common/forms.h"
#include "workstation/common/settings_secrets.h"
#include "workstation/main/kavio.h"
#include "workstation/main/practice_startup.h"
#include "workstation/messaging/messageeditor.h"
#include "workstation/prescription/presc.h"
#include "workstation/refraction/acuite.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/refraction/verres.h"

using namespace testing_kavio;

namespace {

const QString kMenu = QStringLiteral("&Menu Principal");

class WorkstationWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.settingsFolder(m_keys.path())
            .programFolder(m_program.path())
            .windowsFolder(m_program.path())
            .clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)))
            .recordLaunches();
        kavio::setSecretStore(&m_secrets);
        lockpassword::setIterationsForTests(1000);
        platform::SettingsKey(QStringLiteral("Kavio 20xx"))
            .write(lockpassword::kStoredValueName, lockpassword::hashPassword(QStringLiteral("Iris")));
        addPatient(1);
    }
    void TearDown() override
    {
        platform::Dialogs::install(&m_dialogs);
        kavio::setSecretStore(nullptr);
        lockpassword::setIterationsForTests(0);
    }

    // Starts the program, passes the lock and runs `steps` with the main window shown.
    void runWorkstation(const std::function<void(ContractSweep &)> &steps)
    {
        kavio::Workstation workstation(kavio::workstationHooks());
        workstation.create();
        main = workstation.mainWindow();
        auto *lock = static_cast<Tmotdepasse *>(kavio::forms().motdepasse);
        runProgram([&] { workstation.run(); },
                   [lock] {
                       QTest::keyClicks(lock->Edit2, QStringLiteral("Iris"));
                       QTest::mouseClick(lock->Button1, Qt::LeftButton);
                   },
                   steps);
        for (QWidget *w : workstation.windows())
            w->hide();
    }

    // A window of the main window's "&Menu Principal", opened unless it is shown already.
    QWidget *fromMain(ContractSweep &sweep, QWidget *window, const QString &item)
    {
        if (window->isVisible())
            return window;
        if (!main->isActiveWindow()) {
            main->activateWindow();
            settleOn(main);
        }
        return sweep.shown(window, [&] { choose(main, {kMenu, item}); });
    }
    // The prescription window with a line typed, and its "Envoyer un message HPRIM" clicked.
    QWidget *messageEditor(ContractSweep &sweep)
    {
        QWidget *editor = kavio::forms().frmMessageEditor;
        if (editor->isVisible())
            return editor;
        Tpresc *presc = kavio::forms().presc;
        fromMain(sweep, presc, QStringLiteral("&Prescription"));
        if (presc->ordonnance->toPlainText().isEmpty()) {
            presc->ordonnance->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(presc->ordonnance, QStringLiteral("Collyre"));
        }
        return sweep.shown(editor, [&] { click(presc, QStringLiteral("hprim")); });
    }

    TKavio *main = nullptr;
    QTemporaryDir m_keys, m_program;
    testing_kavio::Practice m_practice;
    workstation::MemorySecretStore m_secrets;
    platform::ScriptedDialogs m_dialogs;
    testing_kavio::TestDesktop m_desktop;
};

void closeBox(QWidget *w) { w->close(); }

} // namespace

TEST_F(WorkstationWindows, EveryWindowKeepsItsFocusAndCommandsInEverySituation)
{
    runWorkstation([this](ContractSweep &sweep) {
        auto fromMenu = [this, &sweep](auto window, const char *item) {
            return [this, &sweep, window, item]() -> QWidget * { return fromMain(sweep, window(), QString::fromUtf8(item)); };
        };
        // A list editor of a window's menu, closed with its close box.
        auto listEditor = [&sweep](QStringList path) {
            return [&sweep, path](QWidget *window) { sweep.modal([&] { choose(window, path); }, closeBox); };
        };
        // The archive viewer of a window's button, closed with its close box.
        auto archives = [&sweep](QWidget *window) {
            sweep.modal([&] { click(window, QStringLiteral("Archives")); }, closeBox);
        };
        auto prescriptionWritten = [] { return !kavio::forms().presc->ordonnance->toPlainText().isEmpty(); };
        // The person comes back from another program to the main window first.
        auto mainWindowFirst = [this]() -> QWidget * { return main; };
        auto consultation = [] { return static_cast<QWidget *>(kavio::forms().consultation); };
        auto acuity = [] { return static_cast<QWidget *>(kavio::forms().acuite); };

        const WindowRow mainWindow = {
            "main window", [this] { return static_cast<QWidget *>(main); }, false, false, focusInWindow(),
            {isEnabled(QStringLiteral("Dossier précédent")), isEnabled(QStringLiteral("Dossier suivant")),
             isEnabled(QStringLiteral("Chercher (F7)")), isEnabled(QStringLiteral("Nouveau (F8)")),
             isEnabled(QStringLiteral("Supprimer (F9)")), isEnabled(QStringLiteral("Valider (F10)")),
             isEnabled(QStringLiteral("C&onsultation")), isEnabled(QStringLiteral("&Prescription")),
             isEnabled(QStringLiteral("&Chercher")), isEnabled(QStringLiteral("C&hercher par n°")),
             isEnabled(QStringLiteral("&Valider")), isEnabled(QStringLiteral("&Répertoires")),
             isEnabled(QStringLiteral("&Messagerie")), isEnabled(QStringLiteral("&A Propos"))},
            QStringLiteral("EditProfession"), QString(),
            // The search dialog (F7), left with Escape.
            [&sweep](QWidget *w) { sweep.modal([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7); }, escape); },
            nullptr};

        const QList<WindowRow> windows = {
            // The memo first: the window gives the keyboard to it after each line it appends.
            {"consultation",
             fromMenu(consultation, "C&onsultation"),
             false,
             true,
             focusKept(QStringLiteral("consul")),
             {isEnabled(QStringLiteral("Acuité Trouvée")), isEnabled(QStringLiteral("Archives")),
              isEnabled(QStringLiteral("Ajout archives")), isEnabled(QStringLiteral("Recherche Texte <F3>")),
              isEnabled(QStringLiteral("&Ras")), isEnabled(QStringLiteral("Quitter"))},
             QStringLiteral("consul"),
             QStringLiteral("Cornee claire"),
             listEditor({QStringLiteral("&Listes"), QStringLiteral("&Motif")}),
             closeBox,
             [](QWidget *w) { click(w, QStringLiteral("Rien à signaler")); },
             focusOn(QStringLiteral("consul")),
             {},
             mainWindowFirst},
            // The memo first; an entry gives the keyboard to it, the caret after the lines written.
            {"acuity",
             fromMenu(acuity, "Ac&uité"),
             false,
             true,
             focusKept(QStringLiteral("avodtgche")),
             {isEnabled(QStringLiteral("Archives")), isEnabled(QStringLiteral("Ajout archives")),
              isEnabled(QStringLiteral("Annuler")), isEnabled(QStringLiteral("Nouvelle correction Dte-Gche")),
              isEnabled(QStringLiteral("Quitter"))},
             QStringLiteral("avodtgche"),
             QStringLiteral("AV"),
             archives,
             closeBox,
             [](QWidget *w) { click(w, QStringLiteral("Nouvelle correction Dte-Gche")); },
             focusOn(QStringLiteral("avodtgche")),
             {},
             mainWindowFirst},
            // Its activation ends with the keyboard in the glasses memo.
            {"glasses",
             fromMenu([] { return static_cast<QWidget *>(kavio::forms().Verres); }, "V&erres"),
             false,
             true,
             focusOn(QStringLiteral("atcd")),
             {isEnabled(QStringLiteral("Archives")), isEnabled(QStringLiteral("Ajout archives")),
              isEnabled(QStringLiteral("Imprimer")), isEnabled(QStringLiteral("Annuler")),
              isEnabled(QStringLiteral("Quitter"))},
             QStringLiteral("libre"),
             QStringLiteral("Verres"),
             archives,
             closeBox,
             nullptr,
             {},
             {QStringLiteral("BitBtn3"), QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5"),
              QStringLiteral("Verresloin"), QStringLiteral("verresdepres")},
             mainWindowFirst},
            // Its activation does not move the keyboard: first on the brand, the lens's first choice.
            {"contact lenses",
             fromMenu([] { return static_cast<QWidget *>(kavio::forms().lentilles); }, "&Lentilles"),
             false,
             true,
             focusKept(QStringLiteral("Marque")),
             {isEnabled(QStringLiteral("Impression")), isEnabled(QStringLiteral("Archives")),
              isEnabled(QStringLiteral("Ajout archives")), isEnabled(QStringLiteral("Quitter"))},
             QStringLiteral("libre"),
             QStringLiteral("Essai"),
             archives,
             closeBox,
             nullptr,
             {},
             {QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtn3")},
             mainWindowFirst},
            // The medical history's memo first; "Ajouter" leaves the keyboard where it was.
            {"history",
             fromMenu([] { return static_cast<QWidget *>(kavio::forms().atcds); }, "Antécé&dents"),
             false,
             false,
             focusKept(QStringLiteral("Antécédents médicaux")),
             {isEnabled(QStringLiteral("IEButton1")), isEnabled(QStringLiteral("Ajouter"))},
             QStringLiteral("Antécédents ophtalmo"),
             QStringLiteral("Myopie"),
             listEditor({QStringLiteral("Ajouts liste"), QStringLiteral("Antécédents &Médicaux")}),
             closeBox,
             [](QWidget *w) { click(w, QStringLiteral("IEButton3")); },
             focusKept(),
             {QStringLiteral("IEButton1")},
             mainWindowFirst},
            {"treatments",
             fromMenu([] { return static_cast<QWidget *>(kavio::forms().Traitement); }, "Traite&ments"),
             false,
             false,
             focusKept(QStringLiteral("Traitement général")),
             {isEnabled(QStringLiteral("IEButton1")), isEnabled(QStringLiteral("Ajouter"))},
             QStringLiteral("Traitement ophtalmo"),
             QStringLiteral("Collyre"),
             nullptr,
             closeBox,
             [](QWidget *w) { click(w, QStringLiteral("IEButton3")); },
             focusKept(),
             {QStringLiteral("IEButton1")},
             mainWindowFirst},
            // The first drug list first. "Envoyer un message HPRIM": disabled at creation, enabled
            // while the memo holds text; "Vidal": disabled at creation, with no drug database
            // installed. "Valider" leaves the keyboard in the memo, the caret after its lines.
            {"prescription",
             fromMenu([] { return static_cast<QWidget *>(kavio::forms().presc); }, "&Prescription"),
             false,
             false,
             focusKept(QStringLiteral("beta")),
             {enabledWhile(QStringLiteral("hprim"), prescriptionWritten), isDisabled(QStringLiteral("vidal")),
              isEnabled(QStringLiteral("Impression")), isEnabled(QStringLiteral("Certificat")),
              isEnabled(QStringLiteral("Dernière ordonnance"))},
             QStringLiteral("ordonnance"),
             QStringLiteral("Collyre"),
             listEditor({QStringLiteral("&Médicaments"), QStringLiteral("&BétaBlocants")}),
             closeBox,
             [](QWidget *w) { click(w, QStringLiteral("Valider")); },
             focusKept(),
             {QStringLiteral("vidal"), QStringLiteral("Dernière ordonnance"), QStringLiteral("Valider")},
             mainWindowFirst},
            // The address first. "&HPRIM" and "&Envoyer": disabled at creation and again after Annuler.
            {"message editor",
             [this, &sweep] { return messageEditor(sweep); },
             false,
             false,
             focusKept(QStringLiteral("edtTo")),
             {isDisabled(QStringLiteral("BitBtn1")), isDisabled(QStringLiteral("bbtnOk")),
              isEnabled(QStringLiteral("bbtnCancel")), isEnabled(QStringLiteral("Button1"))},
             QStringLiteral("edtSubject"),
             QString(),
             // The correspondent dialog, left with "&Annuler".
             [&sweep](QWidget *editor) {
                 sweep.modal([&] { click(editor, QStringLiteral("Button1")); },
                             [](QWidget *dialog) { click(dialog, QStringLiteral("Button2")); });
             },
             [](QWidget *editor) { click(editor, QStringLiteral("bbtnCancel")); },
             nullptr,
             {},
             {},
             mainWindowFirst},
        };

        const QList<WindowRow> dialogs = {
            // The list editor opens with the keyboard in its grid, an empty list's too.
            {"list editor",
             [this, &sweep]() -> QWidget * {
                 choose(fromMain(sweep, kavio::forms().consultation, QStringLiteral("C&onsultation")),
                        {QStringLiteral("&Listes"), QStringLiteral("&Laf")});
                 return nullptr;
             },
             true,
             false,
             focusOn(QStringLiteral("DBGrid1")),
             {isEnabled(QStringLiteral("BitBtn1")), isEnabled(QStringLiteral("Insertion"))},
             // The person left it on OK: the next showing is in the grid all the same.
             QStringLiteral("BitBtn1"),
             QString(),
             nullptr,
             closeBox},
            {"archive viewer",
             [this, &sweep]() -> QWidget * {
                 click(fromMain(sweep, kavio::forms().acuite, QStringLiteral("Ac&uité")), QStringLiteral("Archives"));
                 return nullptr;
             },
             true,
             false,
             focusKept(QStringLiteral("acuarch")),
             {isEnabled(QStringLiteral("&Copier")), isEnabled(QStringLiteral("IEButton1"))},
             QStringLiteral("acuarch"),
             QString(),
             nullptr,
             closeBox},
            // The search dialog puts the keyboard in its search edit at each showing.
            {"search dialog",
             [this]() -> QWidget * {
                 main->activateWindow();
                 settleOn(main);
                 QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, Qt::Key_F7);
                 return nullptr;
             },
             true,
             false,
             focusOn(QStringLiteral("Recherche")),
             {isEnabled(QStringLiteral("BitBtn1")), isEnabled(QStringLiteral("BitBtn2"))},
             QStringLiteral("DBGrid1"),
             QString(),
             nullptr,
             escape},
            // "Répertoires": the extension comes first in its tab order; shown again, the dialog
            // keeps the control left last.
            {"folders settings",
             [this]() -> QWidget * {
                 choose(main, {QStringLiteral("&Paramètres"), QStringLiteral("&Répertoires")});
                 return nullptr;
             },
             true,
             false,
             focusKept(QStringLiteral("extension")),
             {isEnabled(QStringLiteral("ColorButton1")), isEnabled(QStringLiteral("SpeedButton2"))},
             QStringLiteral("agenda"),
             QString(),
             nullptr,
             closeBox,
             nullptr,
             {},
             {QStringLiteral("ColorButton1")}},
            {"letterhead settings",
             [this]() -> QWidget * {
                 choose(main, {QStringLiteral("&Paramètres"), QStringLiteral("&Entête Ordonnance")});
                 return nullptr;
             },
             true,
             false,
             focusKept(QStringLiteral("Edit1")),
             {isEnabled(QStringLiteral("OK"))},
             QStringLiteral("Edit8"),
             QString(),
             nullptr,
             closeBox},
            {"margins settings",
             [this]() -> QWidget * {
                 choose(main, {QStringLiteral("&Paramètres"), QStringLiteral("Marges &Imprimante")});
                 return nullptr;
             },
             true,
             false,
             focusKept(QStringLiteral("TrackBar1")),
             {isEnabled(QStringLiteral("Button1"))},
             QString(),
             QString(),
             nullptr,
             closeBox},
            // "Apicrypt" is enabled exactly when an Apicrypt identifier is kept: none here.
            {"messaging settings",
             [this]() -> QWidget * {
                 choose(main, {QStringLiteral("&Paramètres"), QStringLiteral("&Messagerie")});
                 return nullptr;
             },
             true,
             false,
             focusKept(QStringLiteral("idmessagerie")),
             {isDisabled(QStringLiteral("cryptage")), isEnabled(QStringLiteral("Button1"))},
             QStringLiteral("serveur"),
             QString(),
             nullptr,
             closeBox},
            // The correspondent dialog's "&OK" stays disabled until an address is typed.
            {"correspondent dialog",
             [this, &sweep]() -> QWidget * {
                 click(messageEditor(sweep), QStringLiteral("Button1"));
                 return nullptr;
             },
             true,
             false,
             focusInWindow(),
             {isDisabled(QStringLiteral("ok")), isEnabled(QStringLiteral("Button2"))},
             QStringLiteral("email"),
             QString(),
             nullptr,
             closeBox},
        };

        int situations = ContractSweep::situationsOf(mainWindow);
        for (const WindowRow &row : windows + dialogs)
            situations += ContractSweep::situationsOf(row);
        settleOn(main);
        sweep.sweepWindow(mainWindow);
        for (const WindowRow &row : windows) {
            sweep.sweepWindow(row);
            main->activateWindow();
            settleOn(main);
        }
        for (const WindowRow &row : dialogs) {
            sweep.sweepDialog(row);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != main && w->isVisible())
                    w->close();
            main->activateWindow();
            settleOn(main);
        }
        EXPECT_EQ(sweep.situationsChecked(), situations) << "a row stopped before its last situation";
    });
}
