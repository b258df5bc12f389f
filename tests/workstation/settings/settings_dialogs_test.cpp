// The dialogs of the menu "&Paramètres", shown modally and answered through real event delivery:
// what each shows, what it stores in the settings key and what the windows are pushed.
#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "settings_fixture.h"
#include "support/testsupport.h"
#include "platform/printing/recordingcanvas.h"
#include "workstation/refraction/clinical_prints.h"
#include "workstation/common/forms.h"
#include "workstation/common/letterhead.h"
#include "workstation/main/kavio.h"
#include "workstation/common/patient_window.h"
#include "workstation/main/practice_startup.h"
#include "workstation/main/startup.h"
#include "workstation/settings/marges.h"
#include "workstation/settings/ordonnance.h"
#include "workstation/settings/paramessage.h"
#include "workstation/settings/settings_commands.h"
#include "workstation/settings/ttttexte.h"

using namespace workstation;

namespace {

// The fixture keeps the settings, the pushed copies and a push counter as members. Each command
// object built by commands() works on them, so state carries over between calls in a test.
class SettingsDialogs : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Every test starts from the default settings; the fixture's key and secret store come
        // from SettingsFixture.
        settings = defaultSettings();
    }

    kavio::SettingsCommands commands()
    {
        // The callback runs on each push: it counts the push and copies the settings into
        // `copies`, so a test can check what the windows would receive.
        return kavio::SettingsCommands(settings, secrets, kPracticeKeyName, [this] {
            ++pushes;
            majparametres(settings, copies);
        });
    }
    // Runs `act` on the dialog once it is up and modal; `act` closes it.
    static void whenShown(QDialog *dialog, std::function<void()> act, bool *wasModal = nullptr)
    {
        QTimer::singleShot(0, dialog, [dialog, act, wasModal] {
            if (wasModal)
                *wasModal = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
            act();
        });
    }
    // Focus, then select all, so the keystrokes replace the field's text instead of appending to
    // it.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    PracticeSettings settings;
    SettingsCopies copies;
    int pushes = 0;
};

TEST_F(SettingsDialogs, FoldersShowTheirValuesTakeChoicesAndAreStoredAndPushedHoweverClosed)
{
    // The drawing program is shown from the settings, not from a default under the program folder.
    settings.drawingProgram = QStringLiteral("/usr/bin/pinta");
    Tttttexte dialog;
    bool modal = false;
    QStringList shown;
    whenShown(&dialog, [&] {
        // The fields are read before anything is changed: these are the values the dialog opened
        // with.
        for (QLineEdit *e : {dialog.extension, dialog.courriers, dialog.examens, dialog.angiocv, dialog.dessins,
                             dialog.agenda})
            shown << e->text();
        type(dialog.extension, QStringLiteral("doc"));
        // A chosen folder replaces the text; a cancelled chooser keeps it.
        dialogs.answerPath(QStringLiteral("/srv/cabinet/courrier"));
        dialog.SpeedButton2->click();
        dialogs.cancelPath();
        dialog.SpeedButton4->click();
        dialogs.answerPath(QStringLiteral("/srv/cabinet/angios"));
        dialog.SpeedButton5->click();
        dialogs.answerPath(QStringLiteral("/usr/bin/kolourpaint"));
        dialog.SpeedButton3->click();
        dialog.close(); // the close box stores as the close button does
    }, &modal);
    commands().folders(dialog);

    EXPECT_TRUE(modal);
    // The extension starts empty, and the folders default under programDir. Examens shares the
    // Courrier folder by default.
    EXPECT_EQ(shown, (QStringList{QString(), programDir + QStringLiteral("/Courrier"),
                                  programDir + QStringLiteral("/Courrier"), programDir + QStringLiteral("/Angios"),
                                  QStringLiteral("/usr/bin/pinta"), programDir + QStringLiteral("/calendrier.exe")}));
    const QList<platform::ShownDialog> &d = dialogs.shown;
    // Four choosers were opened. The angio folder's chooser is titled "Examens", and only the
    // program chooser is a file dialog.
    ASSERT_EQ(d.size(), 4);
    EXPECT_EQ(d[0].title, QStringLiteral("Courriers"));
    EXPECT_EQ(d[1].title, QStringLiteral("Examens"));
    EXPECT_EQ(d[2].title, QStringLiteral("Examens"));
    EXPECT_EQ(d[3].kind, QStringLiteral("openFile"));
    EXPECT_EQ(d[3].title, QStringLiteral("Recherche"));

    EXPECT_EQ(key.read(QStringLiteral("Extension Texte")), QStringLiteral("doc"));
    EXPECT_EQ(key.read(QStringLiteral("Répertoire Doc")), QStringLiteral("/srv/cabinet/courrier"));
    // The cancelled chooser left the Examens folder at its shown value.
    EXPECT_EQ(key.read(QStringLiteral("Répertoire Examens")), programDir + QStringLiteral("/Courrier"));
    EXPECT_EQ(key.read(QStringLiteral("Répertoire Angios-CV")), QStringLiteral("/srv/cabinet/angios"));
    EXPECT_EQ(key.read(QStringLiteral("Répertoire Dessin")), QStringLiteral("/usr/bin/kolourpaint"));
    EXPECT_EQ(key.read(QStringLiteral("Répertoire Agenda")), programDir + QStringLiteral("/calendrier.exe"));
    // Closing with the close box pushes the settings once, and the drawing program reaches the
    // consultation copy.
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(copies.consultation.drawingProgram, QStringLiteral("/usr/bin/kolourpaint"));
    // What was stored is what the next start reads.
    EXPECT_EQ(load().angioFolder, QStringLiteral("/srv/cabinet/angios"));

    // The program chooser opens again on the file it gave last.
    whenShown(&dialog, [&] {
        dialog.SpeedButton6->click();
        dialog.ColorButton1->click();
    });
    commands().folders(dialog);
    // The chooser opens in the folder of the last program given, with that file preselected.
    EXPECT_EQ(dialogs.fileDialogs.last().folder, QStringLiteral("/usr/bin"));
    EXPECT_EQ(dialogs.fileDialogs.last().fileName, QStringLiteral("kolourpaint"));
    EXPECT_EQ(pushes, 2);
}

TEST_F(SettingsDialogs, LetterheadPreviewFollowsTheEditsAndTheLinesFlagsNameAndEmailAreStored)
{
    // Eight letterhead lines; index 5 is the town, and index 4 is empty and stored as "Libre 2".
    settings.letterhead = {"Dr Anne DURAND", "Ophtalmologiste", "75 1 23456 7", "Sur Rendez-vous", "", "Paris",
                           "1, rue de la Paix", "01 02 03 04 05"};
    settings.agaFlag = 1;
    settings.practiceName = QStringLiteral("Cabinet Durand");
    settings.email = QStringLiteral("a.durand@example.org");
    Tordonnance dialog;
    QStringList panels;
    // A value of -2 marks a callback that never ran, since neither index can be -2.
    int aga = -2, entete = -2;
    whenShown(&dialog, [&] {
        aga = dialog.agaIndex();
        entete = dialog.enteteIndex();
        // Each keystroke reaches the sketch at once; patient-free text shows as typed, never as markup.
        type(dialog.edits[0], QStringLiteral("<b>Dr</b> A. Durand"));
        type(dialog.edits[5], QStringLiteral("Lyon"));
        for (QLabel *p : dialog.panels)
            panels << p->text();
        // Plain text format makes the preview show typed markup literally.
        EXPECT_EQ(dialog.panels[0]->textFormat(), Qt::PlainText);
        dialog.entete->findChildren<QAbstractButton *>().at(1)->click(); // "non": pre-printed paper
        dialog.okButton->click();
    });
    commands().letterhead(dialog);

    EXPECT_EQ(aga, 1);
    // The header choice opened at index 0, and the click on the second button is stored as "1".
    EXPECT_EQ(entete, 0);
    EXPECT_EQ(panels, (QStringList{"<b>Dr</b> A. Durand", "Ophtalmologiste", "75 1 23456 7", "Sur Rendez-vous", "",
                                   "Lyon", "1, rue de la Paix", "01 02 03 04 05"}));
    // The preview's date line has no date, only its caption.
    EXPECT_EQ(dialog.dateLine->text(), QStringLiteral("           Le:"));
    EXPECT_EQ(key.read(QStringLiteral("Identifiant")), QStringLiteral("<b>Dr</b> A. Durand"));
    EXPECT_EQ(key.read(QStringLiteral("Ville")), QStringLiteral("Lyon"));
    EXPECT_EQ(key.read(QStringLiteral("Libre 2")), QString());
    EXPECT_EQ(key.read(QStringLiteral("Cabinet 1")), QStringLiteral("Cabinet Durand"));
    EXPECT_EQ(key.read(QStringLiteral("Email")), QStringLiteral("a.durand@example.org"));
    EXPECT_EQ(key.read(QStringLiteral("Aga")), QStringLiteral("1"));
    EXPECT_EQ(key.read(QStringLiteral("Entête")), QStringLiteral("1"));
    EXPECT_EQ(pushes, 1);
    // The push carries the edited name, the header flag and the town into the glasses,
    // prescription and lens copies.
    EXPECT_EQ(copies.glasses.letterhead.name, QStringLiteral("<b>Dr</b> A. Durand"));
    EXPECT_EQ(copies.prescription.letterheadFlag, 1);
    EXPECT_EQ(copies.lenses.letterhead.town, QStringLiteral("Lyon"));
}

TEST_F(SettingsDialogs, MarginsAreTakenOnOkOnlyAndPushedToThePrints)
{
    settings.layout = {700, 110, 90, 102, 98}; // a left margin past the bar's end, a scale below it
    TMarges dialog;
    QList<int> positions;
    whenShown(&dialog, [&] {
        for (QSlider *bar : dialog.TrackBar)
            positions << bar->value();
        // This move is dropped, because closing with the close box keeps the opening values.
        dialog.TrackBar[TMarges::RightMargin]->setValue(300);
        dialog.close(); // the close box keeps the values the dialog was opened with
    });
    commands().margins(dialog);
    // The bars clamp what they show: left 700 shows at the bar's maximum 600, and vertical 98 at
    // its minimum 100. The key still stores 700 and 98, since nothing was taken.
    EXPECT_EQ(positions, (QList<int>{600, 110, 90, 102, 100}));
    EXPECT_EQ(key.read(QStringLiteral("Marge Gauche")), QStringLiteral("700"));
    EXPECT_EQ(key.read(QStringLiteral("Marge Droite")), QStringLiteral("110"));
    EXPECT_EQ(key.read(QStringLiteral("Intervalle")), QStringLiteral("98"));
    // Closing still pushes once.
    EXPECT_EQ(pushes, 1);

    // The bars' ranges and steps; OK takes the positions.
    whenShown(&dialog, [&] {
        QSlider *left = dialog.TrackBar[TMarges::LeftMargin];
        // One step moves the left bar by 50; two Left presses take its shown 600 down to 500.
        EXPECT_EQ(left->tickInterval(), 50);
        left->setFocus();
        QTest::keyClick(left, Qt::Key_Left); // one step of 50
        QTest::keyClick(left, Qt::Key_Left);
        // 600 is past the horizontal bar's end, so it clamps to 500.
        dialog.TrackBar[TMarges::HorizontalScale]->setValue(600); // past its end
        dialog.TrackBar[TMarges::VerticalScale]->setValue(200);
        dialog.Button1->click();
    });
    commands().margins(dialog);
    // OK takes every bar's position: left 500, right 110, the third value 90, horizontal 500 and
    // vertical 200.
    EXPECT_EQ(settings.layout, (PrintLayout{500, 110, 90, 500, 200}));
    EXPECT_EQ(key.read(QStringLiteral("Marge Gauche")), QStringLiteral("500"));
    EXPECT_EQ(key.read(QStringLiteral("Espacement")), QStringLiteral("500"));
    EXPECT_EQ(key.read(QStringLiteral("Intervalle")), QStringLiteral("200"));
    EXPECT_EQ(pushes, 2);
    // The push gives the same layout to the glasses, prescription and lens copies.
    EXPECT_EQ(copies.glasses.layout, settings.layout);
    EXPECT_EQ(copies.prescription.layout, settings.layout);
    EXPECT_EQ(copies.lenses.layout, settings.layout);
}

TEST_F(SettingsDialogs, APracticeNameIsStoredAsSoonAsItIsConfirmed)
{
    // A cancelled name prompt writes nothing: the key is never created and nothing is pushed.
    dialogs.cancelInput();
    commands().practiceName();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Nom de l'utilisateur"));
    EXPECT_EQ(dialogs.shown[0].text, QString()); // no prompt
    // The prompt is prefilled with "Sans nom" as its default text.
    EXPECT_EQ(dialogs.shown[0].detail, QStringLiteral("Sans nom"));
    EXPECT_FALSE(key.exists());
    EXPECT_EQ(pushes, 0);

    dialogs.answerInput(QStringLiteral("Cabinet du Parc"));
    // A confirmed name is written and pushed at once.
    commands().practiceName();
    EXPECT_EQ(settings.practiceName, QStringLiteral("Cabinet du Parc"));
    EXPECT_EQ(pushes, 1);
    // A quit now keeps it: the next start reads it.
    EXPECT_EQ(load().practiceName, QStringLiteral("Cabinet du Parc"));
}

TEST_F(SettingsDialogs, AWriteThatFailsIsShownAndNothingIsPushed)
{
    // A key that cannot be created: its folder's place is taken by a file.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
    // Creating a plain file where the key's folder should be makes the key impossible to create.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::SettingsKey::setFolder(blocked);
    TMarges dialog;
    whenShown(&dialog, [&] { dialog.Button1->click(); });
    // The dialog is confirmed with OK, so the command tries to store.
    commands().margins(dialog);
    // The key cannot even be read back before the values are written: that error is shown.
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Impossible de lire la clé 'Kavio 20xx'")});
    // With the read failing, nothing is pushed.
    EXPECT_EQ(pushes, 0);
}

TEST_F(SettingsDialogs, MessagingLeftAsShownChangesNothingStored)
{
    // Without the key folder the identifier and the switch read as empty and "non"; the key keeps
    // what it holds.
    key.write(QStringLiteral("Cryptage"), QStringLiteral("oui"));
    key.write(QStringLiteral("Apicrypt"), QStringLiteral("dr.durand"));
    key.write(QStringLiteral("Serveur"), QStringLiteral("smtp.example.org"));
    secrets.values.insert(QStringLiteral("Mot de Passe"), QStringLiteral("s3cret"));
    settings = load();
    ASSERT_EQ(settings.encryption, QStringLiteral("non"));
    // The whole key file is kept byte for byte, so that any rewrite by the dialog would show.
    const QByteArray before = keyBytes();

    Tparamessage dialog;
    bool modal = false;
    whenShown(&dialog, [&] {
        EXPECT_EQ(dialog.serveur->text(), QStringLiteral("smtp.example.org"));
        EXPECT_EQ(dialog.port->text(), QString()); // nothing stored, not "25"
        EXPECT_EQ(dialog.cle->text(), QString());
        EXPECT_FALSE(dialog.cryptage->isChecked());
        // The encryption switch is unticked and disabled, since the key folder does not exist.
        EXPECT_FALSE(dialog.cryptage->isEnabled());
        // The password is never shown, not even masked.
        EXPECT_EQ(dialog.passe->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.passe->text(), QString());
        // The placeholder is non-empty here, with a password in the secret store; in the next
        // test, with none stored, it is empty.
        EXPECT_FALSE(dialog.passe->placeholderText().isEmpty());
        dialog.close();
    }, &modal);
    commands().messaging(dialog);
    EXPECT_TRUE(modal);
    // Closing the dialog unchanged leaves the key file as it was, even though the settings are
    // pushed.
    EXPECT_EQ(keyBytes(), before);
    EXPECT_EQ(secrets.values.value(QStringLiteral("Mot de Passe")), QStringLiteral("s3cret"));
    EXPECT_EQ(pushes, 1);
    // No warning or chooser was shown.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SettingsDialogs, MessagingStoresWhatWasTypedAndThePasswordInTheSecretStoreOnly)
{
    // Creating the key folder under programDir lets the encryption switch be enabled once an
    // identifier is set.
    QDir(programDir).mkdir(QStringLiteral("clefs"));
    Tparamessage dialog;
    whenShown(&dialog, [&] {
        EXPECT_FALSE(dialog.cryptage->isEnabled()); // no identifier yet
        EXPECT_TRUE(dialog.passe->placeholderText().isEmpty());
        type(dialog.email, QStringLiteral("a.durand@example.org"));
        type(dialog.idmessagerie, QStringLiteral("adurand"));
        type(dialog.passe, QStringLiteral("mot-de-passe-smtp"));
        type(dialog.serveur, QStringLiteral("smtp.example.org"));
        type(dialog.port, QStringLiteral("587"));
        type(dialog.cle, QStringLiteral("dr.durand"));
        EXPECT_EQ(dialog.routage->text(), kDefaultApicryptMailbox);
        type(dialog.routage, QStringLiteral("routage@cabinet.example.org"));
        EXPECT_FALSE(dialog.nonChiffre->isChecked());
        // Ticking the unencrypted SMTP option stores "oui" under its key.
        dialog.nonChiffre->click();
        dialog.Button1->click();
    });
    commands().messaging(dialog);
    EXPECT_EQ(key.read(QStringLiteral("Boîte Apicrypt")), QStringLiteral("routage@cabinet.example.org"));
    EXPECT_EQ(key.read(QStringLiteral("SMTP non chiffré")), QStringLiteral("oui"));
    EXPECT_EQ(key.read(QStringLiteral("Email")), QStringLiteral("a.durand@example.org"));
    EXPECT_EQ(key.read(QStringLiteral("IdMessagerie")), QStringLiteral("adurand"));
    EXPECT_EQ(key.read(QStringLiteral("Serveur")), QStringLiteral("smtp.example.org"));
    EXPECT_EQ(key.read(QStringLiteral("Port")), QStringLiteral("587"));
    EXPECT_EQ(key.read(QStringLiteral("Apicrypt")), QStringLiteral("dr.durand"));
    // The switch was disabled when the dialog opened, so no encryption value is written at all.
    EXPECT_FALSE(key.hasValue(QStringLiteral("Cryptage")));
    EXPECT_EQ(secrets.values.value(QStringLiteral("Mot de Passe")), QStringLiteral("mot-de-passe-smtp"));
    // The password goes only to the secret store; the key file's bytes never contain it.
    EXPECT_FALSE(keyBytes().contains("mot-de-passe-smtp"));
    // The mask 0x0777 keeps the user, group and other permission bits and drops the owner bits.
    // Only user read and write may remain set.
    EXPECT_EQ(QFile::permissions(key.filePath()) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(dialog.passe->text(), QString()); // not kept in the widget either
    EXPECT_EQ(settings.smtpPassword, QStringLiteral("mot-de-passe-smtp"));
    EXPECT_EQ(pushes, 1);

    // Reopened: the switch is offered now that an identifier is set; ticking it stores "oui".
    whenShown(&dialog, [&] {
        EXPECT_TRUE(dialog.cryptage->isEnabled());
        EXPECT_EQ(dialog.email->text(), QStringLiteral("a.durand@example.org"));
        // The switch is ticked and the unencrypted option clicked again, which turns it off and
        // stores "non".
        dialog.cryptage->click();
        dialog.nonChiffre->click();
        dialog.routage->clear(); // an emptied mailbox is the service's own again
        dialog.close();
    });
    commands().messaging(dialog);
    EXPECT_EQ(key.read(QStringLiteral("Cryptage")), QStringLiteral("oui"));
    EXPECT_EQ(key.read(QStringLiteral("SMTP non chiffré")), QStringLiteral("non"));
    EXPECT_EQ(settings.apicryptMailbox, kDefaultApicryptMailbox);
    EXPECT_EQ(key.read(QStringLiteral("Boîte Apicrypt")), kDefaultApicryptMailbox);
    EXPECT_EQ(secrets.values.value(QStringLiteral("Mot de Passe")), QStringLiteral("mot-de-passe-smtp"));
    // Loading the key back gives exactly the settings held in memory.
    EXPECT_EQ(load(), settings);
}

TEST_F(SettingsDialogs, WithoutASecretServiceNoPasswordIsStoredAnywhereAndTheUserIsTold)
{
    Tparamessage dialog;
    // A password left in clear by an older version moves to the secret store as the dialog opens.
    key.write(QStringLiteral("Mot de Passe"), QStringLiteral("en-clair"));
    // Simply opening and closing the dialog moves the clear password; no warning is shown, since
    // the store accepted it.
    whenShown(&dialog, [&] { dialog.close(); });
    commands().messaging(dialog);
    EXPECT_EQ(secrets.values.value(QStringLiteral("Mot de Passe")), QStringLiteral("en-clair"));
    EXPECT_FALSE(keyBytes().contains("en-clair"));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // With the secret store failing, the old clear password cannot move and the new one cannot be
    // kept.
    secrets.failing = true;
    key.write(QStringLiteral("Mot de Passe"), QStringLiteral("en-clair-2"));
    settings.smtpPassword = QStringLiteral("ancien");
    whenShown(&dialog, [&] {
        type(dialog.passe, QStringLiteral("nouveau"));
        dialog.Button1->click();
    });
    commands().messaging(dialog);
    // Two notices: one that the password stays in the settings file, one that the typed password
    // was not saved.
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Avertissement"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("reste dans le fichier de réglages")));
    EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("n'a pas été enregistré")));
    EXPECT_FALSE(keyBytes().contains("nouveau"));
    EXPECT_EQ(key.read(QStringLiteral("Mot de Passe")), QStringLiteral("en-clair-2")); // not lost either
    // The settings keep the previous password, not the one typed.
    EXPECT_EQ(settings.smtpPassword, QStringLiteral("ancien"));
    // The windows are told that the typed password was not kept, so that no mail goes without it.
    EXPECT_TRUE(settings.smtpPasswordLost);
    EXPECT_TRUE(kavio::MessagingValues::of(settings).motDePassePerdu);

    // Once the store works again, the typed password is kept and the lost flag is lowered.
    secrets.failing = false;
    whenShown(&dialog, [&] {
        type(dialog.passe, QStringLiteral("nouveau"));
        dialog.Button1->click();
    });
    commands().messaging(dialog);
    EXPECT_EQ(settings.smtpPassword, QStringLiteral("nouveau"));
    EXPECT_FALSE(settings.smtpPasswordLost);
}

// The menu "&Paramètres" of the program's main window on a real practice.
class SettingsMenu : public SettingsFixture {
protected:
    // The workstation goes first, then the practice is reset and the secret store unset, so
    // nothing built on them outlives them.
    void TearDown() override
    {
        m_ws.reset();
        kavio::practice() = kavio::Practice();
        kavio::setSecretStore(nullptr);
        SettingsFixture::TearDown();
    }
    // The secret store is installed before the workstation is created. The default settings are
    // then pushed to the main window so that every test starts from the same caption and copies.
    TKavio *start()
    {
        kavio::setSecretStore(&secrets);
        m_ws = std::make_unique<kavio::Workstation>();
        m_ws->create();
        kavio::practice().settings = defaultSettings();
        kavio::pushSettings(*m_ws->mainWindow());
        return m_ws->mainWindow();
    }
    // Searches every top-level menu for an action whose caption matches exactly, ampersand
    // included. The test fails when none matches.
    static QAction *item(TKavio *w, const QString &caption)
    {
        for (QAction *top : w->menuBar()->actions())
            for (QAction *a : top->menu()->actions())
                if (a->text() == caption)
                    return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    testing_kavio::Practice m_practice;
    std::unique_ptr<kavio::Workstation> m_ws;
};

TEST_F(SettingsMenu, ChangesReachTheWindowsAndTheCaptionAtOnce)
{
    TKavio *w = start();
    // The caption shows "Sans nom" while no practice name is set.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kavio 2012 - Cabinet Médical: Sans nom"));

    dialogs.answerInput(QStringLiteral("Cabinet des Lilas"));
    item(w, QStringLiteral("Cabinet &Médical"))->trigger();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kavio 2012 - Cabinet Médical: Cabinet des Lilas"));
    EXPECT_EQ(key.read(QStringLiteral("Cabinet 1")), QStringLiteral("Cabinet des Lilas"));

    TMarges *margins = kavio::forms().Marges;
    // Queued before the menu item is triggered, so the timer fires inside the dialog's modal loop.
    QTimer::singleShot(0, margins, [margins] {
        margins->TrackBar[TMarges::LeftMargin]->setValue(250);
        margins->Button1->click();
    });
    // A glasses prescription printed from the glasses window's copy takes the new margin at once.
    auto nameX = [] {
        const workstation::GlassesSettings &copy = kavio::practice().copies.glasses;
        platform::RecordingCanvas canvas(300, QSize(2480, 3508));
        kavio::print::GlassesPrescription doc;
        doc.patientName = QStringLiteral("DURAND Anne");
        kavio::print::drawGlassesPrescription(canvas, kavio::print::printScaleOf(copy.layout), copy.letterhead,
                                              copy.agaFlag, QDate(2026, 12, 14), doc);
        for (const platform::CanvasItem &i : canvas.items)
            if (i.text == copy.letterhead.name)
                return i.at.x();
        return -1;
    };
    const int before = nameX();
    item(w, QStringLiteral("Marges &Imprimante"))->trigger();
    EXPECT_EQ(kavio::practice().copies.glasses.layout.leftMargin, 250);
    EXPECT_EQ(kavio::practice().copies.prescription.layout.leftMargin, 250);
    // The new left margin shifts the drawn name right by 100 pixels at once, without reopening any
    // window.
    EXPECT_EQ(nameX(), before + 100);

    Tordonnance *letterhead = kavio::forms().ordonnance;
    QTimer::singleShot(0, letterhead, [letterhead] {
        letterhead->edits[0]->setText(QStringLiteral("Dr Paul MARTIN"));
        letterhead->close();
    });
    item(w, QStringLiteral("&Entête Ordonnance"))->trigger();
    EXPECT_EQ(kavio::practice().copies.lenses.letterhead.name, QStringLiteral("Dr Paul MARTIN"));
    // Closing the letterhead dialog leaves the practice name stored by the first menu item
    // untouched.
    EXPECT_EQ(key.read(QStringLiteral("Cabinet 1")), QStringLiteral("Cabinet des Lilas"));

    Tttttexte *folders = kavio::forms().ttttexte;
    QTimer::singleShot(0, folders, [folders] {
        folders->dessins->setText(QStringLiteral("/usr/bin/gimp"));
        folders->close();
    });
    item(w, QStringLiteral("&Répertoires"))->trigger();
    // The drawing program typed into the folders dialog reaches the consultation copy on close.
    EXPECT_EQ(kavio::practice().copies.consultation.drawingProgram, QStringLiteral("/usr/bin/gimp"));

    Tparamessage *messaging = kavio::forms().paramessage;
    QTimer::singleShot(0, messaging, [messaging] {
        messaging->email->setText(QStringLiteral("p.martin@example.org"));
        messaging->close();
    });
    item(w, QStringLiteral("&Messagerie"))->trigger();
    EXPECT_EQ(kavio::MessagingValues::of(kavio::practice().settings).email, QStringLiteral("p.martin@example.org"));
    EXPECT_EQ(key.read(QStringLiteral("Email")), QStringLiteral("p.martin@example.org"));
    // No menu change raised an error.
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

} // namespace
