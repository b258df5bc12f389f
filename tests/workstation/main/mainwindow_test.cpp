/*
 * Drives the main window TKavio through creation, status bar, timers, menus, keys, closing and
 * storing its position. A test desktop fixes the clock, the free disk space and the folders, and
 * scripted dialogs record what is shown and answer with values set in advance. ProbeKavio
 * overrides the register commands so that a test can see which of them ran, and KeyCounter counts
 * the key presses that reach a control. Each test builds its own window after SetUp has prepared
 * the desktop, so the fixed date and disk space reach the panels at creation. Hooks replace single
 * creation steps, the password step among them.
 */
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QToolButton>
#include <utility>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "shared/tedbedit.h"
#include "workstation/main/kavio.h"
#include "workstation/common/statusbar.h"

using platform::mrNo;
using platform::mrYes;
using testing_kavio::addPatient;

namespace {

// The main window with the commands of the register recorded instead of run.
class ProbeKavio : public TKavio {
public:
    using TKavio::TKavio;
    // One entry per overridden command, in the order the commands ran.
    QStringList calls;
    void SpeedButton5Click() override { calls << QStringLiteral("previous"); }
    void SpeedButton4Click() override { calls << QStringLiteral("next"); }
    void SpeedButton6Click() override { calls << QStringLiteral("search"); }
    void BitBtn2Click() override { calls << QStringLiteral("new"); }
    void Supprimer1Click() override { calls << QStringLiteral("delete"); }
    void SpeedButton9Click() override { calls << QStringLiteral("validate with question"); }
};

// Counts the key presses that reach a control.
class KeyCounter : public QObject {
public:
    int presses = 0;
    // Returns false, so the key still reaches the control; the filter only counts it.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock of 14:05:09 on 6 March 2026 and the 1,048,576,000 free bytes set the expected
        // panel texts. Recording launches keeps documents from being opened for real.
        m_desktop.programFolder(m_program.path())
            .settingsFolder(m_keys.path())
            .clock(QDateTime(QDate(2026, 3, 6), QTime(14, 5, 9)))
            .freeDiskSpace(1048576000)
            .recordLaunches();
    }

    static QString registerValue(int number, const QString &field)
    {
        store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        t.open();
        return t.locate(QStringLiteral("N°Dossier"), number) ? t.asString(field) : QStringLiteral("<none>");
    }
    // The close stores the window position only into a key that already exists, so tests call this
    // first.
    void createKey() { platform::SettingsKey(TKavio::settingsKeyName()).write(QStringLiteral("Cabinet 1"), QStringLiteral("x")); }
    static void showActive(QWidget &w)
    {
        w.show();
        w.activateWindow();
        // An ASSERT in a void helper returns only from the helper, and the calling test goes on
        // after a failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_program;
    QTemporaryDir m_keys;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs m_dialogs;
};

// A separator becomes "-" and a shortcut is added after a space. In the lists below, "&Nouveau F8"
// is therefore the caption "&Nouveau" with the shortcut F8.
QStringList menuDump(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else
            out << a->text() + (a->shortcut().isEmpty() ? QString() : u' ' + a->shortcut().toString());
    }
    return out;
}

// Looks one level below each menu bar entry and matches the exact text, ampersand included.
// Returns null when nothing matches.
QAction *menuItem(QMainWindow &w, const QString &caption)
{
    for (QAction *top : w.menuBar()->actions())
        for (QAction *a : top->menu()->actions())
            if (a->text() == caption)
                return a;
    return nullptr;
}

} // namespace

// The window is 800x534 with a fixed border and only a minimize button, and it starts hidden.
TEST_F(MainWindow, FrameCaptionAndPlace)
{
    TKavio k;
    EXPECT_EQ(k.windowTitle(), QStringLiteral("Kavio 2012 - Cabinet Médical: Sans nom"));
    EXPECT_EQ(k.clientSize(), QSize(800, 534));
    EXPECT_EQ(k.minimumSize(), k.maximumSize()); // fixed border
    EXPECT_TRUE(k.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(k.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(k.pos(), QPoint(213, 17));
    EXPECT_EQ(k.identityPanel->width(), 214);
    EXPECT_EQ(k.taskDialogOwner(), &k);
    EXPECT_FALSE(k.isVisible());

    k.setPracticeName(QStringLiteral("Dr Martin"));
    EXPECT_EQ(k.windowTitle(), QStringLiteral("Kavio 2012 - Cabinet Médical: Sans nom")); // until updateCaption
    k.updateCaption();
    EXPECT_EQ(k.windowTitle(), QStringLiteral("Kavio 2012 - Cabinet Médical: Dr Martin"));
}

TEST_F(MainWindow, CreationStepsRunInOrderAndAFailureSkipsTheRest)
{
    // The settings steps set the practice name before the caption is made.
    TKavio::Hooks hooks;
    QStringList steps;
    // Recording the record-count panel in two steps shows the order. At the first step the panel
    // still holds the design text for 15000, and by readSettings an earlier step has counted the
    // empty register as 0.
    hooks.storeFolders = [&](TKavio &w) { steps << w.StatusBar1->panelText(1); };
    hooks.furtherDefaults = [&](TKavio &) { steps << QStringLiteral("defaults"); };
    hooks.readSettings = [&](TKavio &w) {
        steps << w.StatusBar1->panelText(1);
        w.setPracticeName(QStringLiteral("Cabinet du Parc"));
    };
    {
        TKavio k(hooks);
        EXPECT_EQ(steps, QStringList({QStringLiteral("Nombre de Dossiers : 15000"), QStringLiteral("defaults"),
                                      QStringLiteral("Nombre de Dossiers : 0")}));
        EXPECT_EQ(k.windowTitle(), QStringLiteral("Kavio 2012 - Cabinet Médical: Cabinet du Parc"));
        EXPECT_TRUE(m_dialogs.shown.isEmpty());
    }

    // A bad settings value: the error shows, the caption keeps its first text, start-up goes on.
    hooks.readSettings = [](TKavio &) { throw platform::ConversionError(QStringLiteral("'abc' n'est pas une valeur entière correcte")); };
    {
        TKavio k(hooks);
        // The caption step never ran, so the title keeps its bare text. The error goes through the
        // dialogs, and the task dialog owner stays unset.
        EXPECT_EQ(k.windowTitle(), QStringLiteral("Kavio 2012"));
        EXPECT_EQ(m_dialogs.errors(), QStringList{QStringLiteral("'abc' n'est pas une valeur entière correcte")});
        EXPECT_EQ(k.StatusBar1->panelText(1), QStringLiteral("Nombre de Dossiers : 0")); // step 5 had run
        EXPECT_EQ(k.taskDialogOwner(), nullptr);
    }

    // A failure in the first settings step leaves the status bar's first texts.
    hooks.storeFolders = [](TKavio &) { throw platform::ConversionError(QStringLiteral("'?' n'est pas une valeur entière correcte")); };
    TKavio k(hooks);
    EXPECT_EQ(k.windowTitle(), QStringLiteral("Kavio 2012"));
    // The design-time texts, including a fixed 1999 date, remain because every later step was
    // skipped.
    const QStringList design = {QStringLiteral("Espace Disque Libre :"), QStringLiteral("Nombre de Dossiers : 15000"),
                                QStringLiteral("Date : 14/12/1999"), QStringLiteral("Heure :"),
                                QStringLiteral("Répertoire :")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(k.StatusBar1->panelText(i), design[i]);
}

TEST_F(MainWindow, AMissingTableEndsTheProgramAfterTheError)
{
    // A reset engine pointed at a missing aliases file makes opening the tables fail.
    store::Engine::instance().reset();
    store::Engine::instance().setAliasesFile(m_program.filePath(QStringLiteral("nowhere.ini")));
    // The terminate handler throws instead of exiting, so the failing construction ends in an
    // exception the test can catch. It is removed again right after.
    platform::setTerminateHandler([](int code) { throw platform::ProgramEnded{code}; });
    EXPECT_THROW(TKavio k, platform::ProgramEnded);
    platform::setTerminateHandler(nullptr);
    // Exactly one error dialog appears before the program ends.
    EXPECT_EQ(m_dialogs.errors().size(), 1);
}

TEST_F(MainWindow, StatusPanelsClockAndAnimation)
{
    addPatient(QStringLiteral("DURAND"), QStringLiteral("Jean"), 1);
    addPatient(QStringLiteral("MARTIN"), QStringLiteral("Lucie"), 2);
    TKavio k;
    const PanelStatusBar *bar = k.StatusBar1;
    ASSERT_EQ(bar->panelCount(), 5);
    // Only the first four widths are checked. The fifth panel holds the program folder.
    const int widths[] = {250, 200, 100, 100};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar->panel(i)->width(), widths[i]);
    EXPECT_EQ(bar->panelText(0), QStringLiteral("Espace Libre du Disque en Cours: 1024 Mo"));
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Nombre de Dossiers : 2"));
    EXPECT_EQ(bar->panelText(2), QStringLiteral("Date : 06/03/2026"));
    // Until the first tick the clock panel keeps its design text.
    EXPECT_EQ(bar->panelText(3), QStringLiteral("Heure :"));
    EXPECT_EQ(bar->panelText(4), m_program.path());

    // Both timers tick every second from creation.
    EXPECT_TRUE(k.Timer1->isActive() && k.Timer2->isActive());
    EXPECT_EQ(k.Timer1->interval(), 1000);
    EXPECT_EQ(k.Timer2->interval(), 1000);
    k.Timer1Timer();
    EXPECT_EQ(bar->panelText(3), QStringLiteral("Heure: 14:05:09"));
    // Moving the clock past midnight changes the time panel but leaves the date panel alone.
    platform::setClock(QDateTime(QDate(2026, 3, 7), QTime(0, 0, 1)));
    k.Timer1Timer();
    EXPECT_EQ(bar->panelText(3), QStringLiteral("Heure: 00:00:01"));
    EXPECT_EQ(bar->panelText(2), QStringLiteral("Date : 06/03/2026")); // set once, at creation

    auto visible = [&] {
        QString s;
        for (QLabel *c : k.choix)
            s += c->isHidden() ? u'-' : u'X';
        return s;
    };
    // Each tick moves the single visible picture one place on, and the fourth tick wraps back to
    // the first.
    EXPECT_EQ(visible(), QStringLiteral("X---"));
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        k.Timer2Timer();
        seen << visible();
    }
    EXPECT_EQ(seen, QStringList({QStringLiteral("-X--"), QStringLiteral("--X-"), QStringLiteral("---X"),
                                 QStringLiteral("X---")}));
    for (QLabel *c : k.choix)
        c->hide();
    // With every picture hidden, a tick shows none.
    k.Timer2Timer();
    EXPECT_EQ(visible(), QStringLiteral("----"));

    // RefreshStatusPanels rewrites the free space and the count.
    addPatient(QStringLiteral("PETIT"), QStringLiteral("Marc"), 3);
    // 1,023,999 bytes is just under 1,024,000, so the refreshed panel reads 0 Mo.
    platform::setFreeDiskSpaceForTests(1023999);
    k.RefreshStatusPanels();
    EXPECT_EQ(bar->panelText(0), QStringLiteral("Espace Libre du Disque en Cours: 0 Mo"));
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Nombre de Dossiers : 3"));
}

TEST_F(MainWindow, ClickSoundCaptionFollowsTheSoundFile)
{
    {
        TKavio k;
        EXPECT_EQ(k.Activerleclicsonore1->text(), QStringLiteral("&Activer le clic sonore"));
    }
    // An empty clic.wav in the program folder is enough: the caption is chosen at creation from
    // whether the file exists.
    QFile wav(m_program.filePath(QStringLiteral("clic.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    TKavio k;
    EXPECT_EQ(k.Activerleclicsonore1->text(), QStringLiteral("&Désactiver le clic sonore"));
}

TEST_F(MainWindow, ToolbarsMenusAndShortcutMenu)
{
    TKavio k;
    auto hints = [](const QList<QToolButton *> &buttons) {
        QStringList out;
        for (QToolButton *b : buttons) {
            // Every button on both toolbars is 50x50. The tooltip lists give the order that the
            // indexes used below rely on.
            EXPECT_EQ(b->size(), QSize(50, 50));
            out << b->toolTip();
        }
        return out;
    };
    EXPECT_EQ(hints(k.upperButtons),
              QStringList({"Dossier précédent", "Dossier suivant", "Chercher (F7)", "Nouveau (F8)", "Supprimer (F9)",
                           "Valider (F10)", "Magnétophone", "Agenda", "Imprimer le dossier complet",
                           "Ouvrir une fenêtre en lecture", "Quitter"}));
    EXPECT_EQ(hints(k.lowerButtons),
              QStringList({"Antécédents", "Traitements", "Champ Visuel", "Examens reçus", "Courier Envoyé",
                           "Courier reçu", "Lentilles", "Verres", "Acuité", "Consultation", "Prescriptions"}));

    const QList<QAction *> tops = k.menuBar()->actions();
    QStringList titles;
    for (QAction *a : tops)
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&Menu Principal", "&Edition", "En&registrements", "&Paramètres", "&?"}));
    EXPECT_EQ(menuDump(tops[0]->menu()),
              QStringList({"&Agenda", "&Courrier", "-", "Ac&uité", "Antécé&dents", "C&onsultation", "&Lentilles",
                           "&Prescription", "Traite&ments", "V&erres", "-", "&Equivalent Lentilles", "-",
                           "Calcula&trice", "-", "Cale&ndrier", "-", "Confi&gurer l'imprimante", "-",
                           "&Ouvrir une nouvelle fenêtre", "Nou&velle fenêtre en lecture", "-", "&Quitter"}));
    EXPECT_EQ(menuDump(tops[1]->menu()), QStringList({"&Copier", "C&oller"}));
    EXPECT_EQ(menuDump(tops[2]->menu()),
              QStringList({"&Précédent", "&Suivant", "-", "&Nouveau F8", "&Chercher F7", "C&hercher par n°",
                           "&Valider F10", "&Supprimer F9"}));
    EXPECT_EQ(menuDump(tops[3]->menu()),
              QStringList({"&Activer le clic sonore", "-", "&Répertoires", "-", "Cabinet &Médical", "-",
                           "&Entête Ordonnance", "-", "Marges &Imprimante", "-", "&Messagerie"}));
    EXPECT_EQ(menuDump(tops[4]->menu()), QStringList({"&A Propos", "&Généralités", "&Saisie des données"}));
    EXPECT_EQ(menuDump(k.Raccourci), QStringList({"Consul&tation", "Acuité", "Prescription", "Verres", "Lentilles",
                                                  "Antécédents", "Traitements"}));

    // A right click on the content outside the edit fields opens the shortcut menu.
    showActive(k);
    // Sent straight to the middle region at a point with no edit field under it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), k.middleRegion->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(k.middleRegion, &click);
    EXPECT_TRUE(k.Raccourci->isVisible());
    k.Raccourci->hide();
}

TEST_F(MainWindow, KeysReachTheWindowFirstAndMenuShortcutsBeforeThem)
{
    addPatient(QStringLiteral("DURAND"), QStringLiteral("Jean"), 1);
    ProbeKavio k;
    // An edit added to the identity panel stands in for a focused control, and the filter counts
    // what reaches it.
    auto *edit = new QLineEdit(k.identityPanel);
    edit->setGeometry(10, 10, 180, 22);
    KeyCounter counter;
    edit->installEventFilter(&counter);
    showActive(k);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    // Menu shortcuts: each command runs once, and the window's handler does not see the key.
    const struct {
        Qt::Key key;
        const char *call;
    } menuKeys[] = {{Qt::Key_F7, "search"}, {Qt::Key_F8, "new"}, {Qt::Key_F9, "delete"}};
    // F7, F8 and F9 each run their menu command once, and the counter stays at zero, so the edit
    // never receives those keys.
    for (const auto &c : menuKeys) {
        k.calls.clear();
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(k.calls, QStringList{QString::fromUtf8(c.call)}) << c.call;
    }
    EXPECT_EQ(counter.presses, 0);

    // F10 runs "&Valider": the row is posted and confirmed without a question.
    k.Table1->edit();
    k.Table1->setValue(QStringLiteral("Profession"), QStringLiteral("Opticien"));
    k.calls.clear();
    QTest::keyClick(edit, Qt::Key_F10);
    // F10 posts without going through SpeedButton9Click. A single message dialog titled "Kavio
    // 2007" confirms, and the value is read back from the stored table.
    EXPECT_TRUE(k.calls.isEmpty());
    EXPECT_EQ(k.Table1->state(), store::Table::State::Browse);
    EXPECT_EQ(registerValue(1, QStringLiteral("Profession")), QStringLiteral("Opticien"));
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].kind, QStringLiteral("message"));
    EXPECT_EQ(m_dialogs.shown[0].title, QStringLiteral("Kavio 2007"));
    EXPECT_EQ(m_dialogs.shown[0].text, QStringLiteral("Enregistrement Validé"));
    m_dialogs.clear();

    // The toolbar's "Valider (F10)" is the validation with a question.
    k.upperButtons[5]->click();
    EXPECT_EQ(k.calls, QStringList{QStringLiteral("validate with question")});

    // F1, Page Up and Page Down: the window acts first, then the focused control gets the key.
    edit->setFocus();
    k.calls.clear();
    counter.presses = 0;
    // Page Up and Page Down run previous and next first, and the edit still receives both keys,
    // making the count 2.
    QTest::keyClick(edit, Qt::Key_PageUp);
    QTest::keyClick(edit, Qt::Key_PageDown);
    EXPECT_EQ(k.calls, QStringList({QStringLiteral("previous"), QStringLiteral("next")}));
    EXPECT_EQ(counter.presses, 2);
    platform::Launcher::records().clear();
    // F1 opens aide/Saisie.htm in the program folder through the launcher, and the edit also gets
    // the key, making the count 3.
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_EQ(platform::Launcher::records().size(), 1);
    EXPECT_EQ(platform::Launcher::records()[0].kind, QStringLiteral("document"));
    EXPECT_EQ(platform::Launcher::records()[0].target, m_program.filePath(QStringLiteral("aide/Saisie.htm")));
    EXPECT_EQ(counter.presses, 3);

    // Without a focused control the window still gets the keys.
    edit->clearFocus();
    k.calls.clear();
    // The key is sent to the window itself, since no control has focus.
    QTest::keyClick(&k, Qt::Key_PageDown);
    EXPECT_EQ(k.calls, QStringList{QStringLiteral("next")});
}

TEST_F(MainWindow, ValidateOnAnEmptyRegisterDoesNothing)
{
    TKavio k;
    // On an empty register, validating shows no dialog and does not start editing a row.
    k.BitBtn4Click();
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(k.Table1->isEmpty());
    EXPECT_FALSE(k.Table1->isEditing());
}

TEST_F(MainWindow, QuitQuestionFromEveryWayOfClosing)
{
    TKavio k;
    showActive(k);
    QSignalSpy closed(&k, &TKavio::closed);

    // Answering No keeps the window: close() returns false and the window stays visible.
    m_dialogs.answer(mrNo);
    EXPECT_FALSE(k.close());
    EXPECT_TRUE(k.isVisible());
    ASSERT_EQ(m_dialogs.tasks.size(), 1);
    const platform::TaskDialogSpec &q = m_dialogs.tasks[0];
    EXPECT_EQ(q.title, QStringLiteral("Kavio 2012"));
    EXPECT_EQ(q.instruction, QStringLiteral("Quitter Kavio 2012?"));
    EXPECT_EQ(q.content, QStringLiteral("Cliquez sur 'Oui' pour fermer l'application"));
    EXPECT_EQ(q.expandedText, QStringLiteral("Cette version d'Kavio 2012 est compatible avec Vista-7-8"));
    EXPECT_EQ(q.mainIcon, platform::TaskIcon::Warning);
    EXPECT_EQ(q.footerIcon, platform::TaskIcon::Shield);
    EXPECT_FALSE(q.footer.isEmpty());
    // Yes and No, in that order, with Yes as default, owned by the main window.
    EXPECT_EQ(q.buttons, QList<int>({mrYes, mrNo}));
    EXPECT_EQ(q.defaultButton, mrYes);
    EXPECT_EQ(q.parent, &k);

    // "&Quitter" and the "Quitter" button ask the same question.
    m_dialogs.answer(mrNo);
    k.Quitter1->trigger();
    m_dialogs.answer(mrNo);
    // Index 10 is the "Quitter" toolbar button; each of the three ways asks once.
    k.upperButtons[10]->click();
    EXPECT_EQ(m_dialogs.tasks.size(), 3);
    EXPECT_TRUE(k.isVisible());
    EXPECT_EQ(closed.count(), 0);

    // Only Yes hides the window, and closed is emitted exactly once.
    m_dialogs.answer(mrYes);
    k.Quitter1->trigger();
    EXPECT_FALSE(k.isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindow, ANewPracticeWithAnEmptyRegisterCanQuit)
{
    TKavio k;
    showActive(k);
    m_dialogs.answer(mrYes);
    // Closing with the empty register of a new practice produces no error.
    EXPECT_TRUE(k.close());
    EXPECT_TRUE(m_dialogs.errors().isEmpty());
    EXPECT_TRUE(k.Table1->isEmpty());
}

TEST_F(MainWindow, CloseKeepsTheWindowWhenTheRowCannotBePosted)
{
    // The key exists, so a successful close would store the position. The failed close below must
    // not have written "Haut".
    createKey();
    TKavio k;
    showActive(k);
    k.Table1->insert();
    k.Table1->setValue(QStringLiteral("Prénom"), QStringLiteral("Paul"));
    m_dialogs.answer(mrYes);
    // The row has no "Nom", so posting fails. The error is shown and the window stays open, even
    // though Yes was answered.
    EXPECT_FALSE(k.close());
    EXPECT_TRUE(k.isVisible());
    EXPECT_EQ(m_dialogs.errors(), QStringList{QStringLiteral("Le champ 'Nom' doit avoir une valeur")});
    EXPECT_FALSE(platform::SettingsKey(TKavio::settingsKeyName()).hasValue(QStringLiteral("Haut")));

    // Once the row holds its surname, the close posts it.
    k.Table1->setValue(QStringLiteral("Nom"), QStringLiteral("BLANC"));
    // With surname, number and year set, the close posts the row, and it is read back by number 7.
    k.Table1->setValue(QStringLiteral("N°Dossier"), 7);
    k.Table1->setValue(QStringLiteral("Année"), 1980);
    m_dialogs.answer(mrYes);
    EXPECT_TRUE(k.close());
    EXPECT_EQ(registerValue(7, QStringLiteral("Nom")), QStringLiteral("BLANC"));
}

TEST_F(MainWindow, PositionIsStoredOnlyIntoAnExistingKey)
{
    platform::SettingsKey key(TKavio::settingsKeyName());
    {
        TKavio k;
        showActive(k);
        k.move(300, 40);
        m_dialogs.answer(mrYes);
        EXPECT_TRUE(k.close());
        // Without the key, the close stores nothing and creates nothing.
        EXPECT_FALSE(key.exists()); // never created by the close
    }
    createKey();
    TKavio k;
    showActive(k);
    k.move(300, 40);
    m_dialogs.answer(mrYes);
    EXPECT_TRUE(k.close());
    // "Haut" holds the top (y = 40) and "Gauche" the left (x = 300).
    EXPECT_EQ(key.read(QStringLiteral("Haut")), QStringLiteral("40"));
    EXPECT_EQ(key.read(QStringLiteral("Gauche")), QStringLiteral("300"));
}

TEST_F(MainWindow, PositionIsRestoredAfterThePasswordStep)
{
    platform::SettingsKey key(TKavio::settingsKeyName());
    const struct {
        const char *haut;
        const char *gauche;
        // The expected point is (x, y), that is (Gauche, Haut); 213 and 17 are the window's first
        // place.
        QPoint expected;
        const char *error;
    } cases[] = {
        {"", "", {213, 17}, nullptr},          // first start: the window's first place
        {"120", "60", {60, 120}, nullptr},
        {"", "60", {60, 17}, nullptr},         // "Gauche" alone moves only the left edge
        {"abc", "60", {213, 17}, "'abc' n'est pas une valeur entière correcte"},
        {"90", "6O", {213, 90}, "'6O' n'est pas une valeur entière correcte"},
    };
    for (const auto &c : cases) {
        key.write(QStringLiteral("Haut"), QString::fromUtf8(c.haut));
        key.write(QStringLiteral("Gauche"), QString::fromUtf8(c.gauche));
        m_dialogs.clear();
        TKavio::Hooks hooks;
        QPoint atPassword;
        // Records the window's place when the password step runs. The restore comes later, so this
        // is always the first place.
        hooks.passwordStep = [&](TKavio &w) {
            atPassword = w.pos();
            return true;
        };
        TKavio k(hooks);
        k.show();
        QApplication::processEvents();
        EXPECT_EQ(atPassword, QPoint(213, 17)) << c.haut << '/' << c.gauche;
        EXPECT_EQ(k.pos(), c.expected) << c.haut << '/' << c.gauche;
        EXPECT_EQ(m_dialogs.errors(), c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList())
            << c.haut << '/' << c.gauche;
        k.hide();
        // Hiding and showing again must not move the window, because the restore runs only at the
        // first show.
        k.show(); // the restore runs at the first show only
        EXPECT_EQ(k.pos(), c.expected);
    }

    // A password step that ends without a password skips the restore.
    key.write(QStringLiteral("Haut"), QStringLiteral("120"));
    TKavio::Hooks hooks;
    // Returning false from the password step skips the restore, so the stored "Haut" of 120 is not
    // applied.
    hooks.passwordStep = [](TKavio &) { return false; };
    TKavio k(hooks);
    k.show();
    EXPECT_EQ(k.pos(), QPoint(213, 17));
}

TEST_F(MainWindow, NothingIsRestoredWithoutTheKey)
{
    TKavio k;
    k.show();
    // Without the key the window keeps its first place, and showing it does not create the key.
    EXPECT_EQ(k.pos(), QPoint(213, 17));
    EXPECT_FALSE(platform::SettingsKey(TKavio::settingsKeyName()).exists());
}

TEST_F(MainWindow, ActivationRefreshesTheDetailTables)
{
    addPatient(QStringLiteral("DURAND"), QStringLiteral("Jean"), 1);
    TKavio k;
    ASSERT_TRUE(k.TableConsult->isEmpty());

    // Another window writes the patient's consultation row.
    store::Table other(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    other.open();
    other.insert();
    other.setValue(QStringLiteral("N°Dossier"), 1);
    other.setValue(QStringLiteral("Nomprénom"), QStringLiteral("DURAND Jean"));
    other.setValue(QStringLiteral("Consultation"), QStringLiteral("06/03/2026\r\nFO normal"));
    other.post();
    // A row posted through another table object is not seen by the window's consultation table
    // until something refreshes it.
    EXPECT_TRUE(k.TableConsult->isEmpty());

    // The WindowActivate event alone is enough to reload the detail tables.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&k, &activate);
    ASSERT_FALSE(k.TableConsult->isEmpty());
    EXPECT_EQ(k.TableConsult->asString(QStringLiteral("Consultation")), QStringLiteral("06/03/2026\r\nFO normal"));
}

TEST_F(MainWindow, PrinterSetUpCommand)
{
    TKavio k;
    // The scripted dialogs answer Cancel, and the shown entry records which kind of dialog was
    // opened.
    m_dialogs.answer(platform::mrCancel);
    menuItem(k, QStringLiteral("Confi&gurer l'imprimante"))->trigger();
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].kind, QStringLiteral("printerSetup"));
}

TEST_F(MainWindow, MenuLettersComeBeforeTheLabelsAndPictureButtonsHaveNames)
{
    addPatient(QStringLiteral("DURAND"), QStringLiteral("Jean"), 1);
    ProbeKavio k;
    showActive(k);
    k.EditPrnom->setFocus();
    // "&Medecin traitant" and "&Prénom" underline the letters of "&Menu Principal" and "&Paramètres".
    for (const auto &[key, title] : {std::pair{Qt::Key_M, QStringLiteral("&Menu Principal")},
                                     std::pair{Qt::Key_P, QStringLiteral("&Paramètres")}}) {
        SCOPED_TRACE(title.toStdString());
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        // Alt with the menu letter must open the menu even though labels in the window underline
        // the same letters. The popup is closed again and focus reset before the next key.
        QTest::keyClick(focus, key, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->title(), title);
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
        k.EditPrnom->setFocus();
    }

    int pictures = 0;
    for (QToolButton *b : k.findChildren<QToolButton *>()) {
        // Only visible buttons without text count as picture buttons. Each one needs a tooltip,
        // and its accessible name must equal that tooltip.
        if (!b->isVisible() || !b->text().isEmpty())
            continue;
        ++pictures;
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), b->toolTip());
    }
    // The 11 upper and 11 lower toolbar buttons make at least 22.
    EXPECT_GE(pictures, 22) << "the two toolbars";
}
