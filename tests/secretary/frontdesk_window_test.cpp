// The front desk driven through its real windows on real practices: two cabinets (two aliases, two
// SQLite files) and a third whose store lacks a table.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/printing/printer.h"
#include "platform/store/messages.h"
#include "platform/store/table.h"
#include "platform/widgets/updown.h"
#include "secretary/kavio.h"
#include "secretary/report.h"
#include "secretary/startup.h"
#include "shared/apropos.h"
#include "shared/password.h"
#include "shared/password_hash.h"
#include "shared/rechercher.h"
#include "shared/tedbedit.h"
#include "support/testsupport.h"

using platform::mrCancel;
using platform::mrNo;
using platform::mrOk;
using platform::mrYes;
using store::Table;
using testing_kavio::addPatient;

namespace {

// Field name of the file number, used in the counter, the register and every detail table.
const QString kNo = QStringLiteral("N°Dossier");
// Settings key under which the cabinets, their users and the lock password are written and read.
const QString kKey = QStringLiteral("Kavio 20xx");
const QString kB = QStringLiteral("cabB");
const QString kC = QStringLiteral("cabC");

// Builds three practices: the main "kavio" alias from Practice, plus two more installed in
// temporary folders and added to the same aliases file. It also installs a terminate handler that
// throws ProgramEnded, so a call that would end the program surfaces as an exception inside the
// test.
class FrontDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cabinet B has a store of its own; cabinet C's store lacks LENTILLE.DB.
        for (QTemporaryDir *dir : {&m_b, &m_c}) {
            // Each extra cabinet gets a full practice installed in its own folder.
            install::Options o;
            o.dataFolder = dir->path();
            install::installPractice(o);
        }
        // The aliases file is loaded, the two SQLite targets are added, and the whole file is
        // rewritten (Truncate drops the old text). The engine is then reset and pointed at the
        // file so that it sees the new aliases.
        store::Aliases aliases = store::Aliases::load(m_practice.aliasesFile());
        aliases.add(install::sqliteTarget(kB, QDir(m_b.path()).filePath(QStringLiteral("kavio.sqlite"))));
        aliases.add(install::sqliteTarget(kC, QDir(m_c.path()).filePath(QStringLiteral("kavio.sqlite"))));
        QFile file(m_practice.aliasesFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aliases.toText().toUtf8());
        file.close();
        store::Engine::instance().reset();
        store::Engine::instance().setAliasesFile(m_practice.aliasesFile());
        {
            // A connection under its own name, so it does not reuse an engine connection. The
            // table is dropped directly through SQL, which leaves cabinet C's store without it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cabinetC"));
            db.setDatabaseName(QDir(m_c.path()).filePath(QStringLiteral("kavio.sqlite")));
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("DROP TABLE \"LENTILLE\"")));
            db.close();
        }
        // Called outside the block, after the QSqlDatabase handle has gone out of scope, so no
        // handle to the connection is still alive when it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("cabinetC"));

        // The desktop stub gets the program and keys folders, and it records launches and print
        // jobs, so tests inspect those records instead of starting programs or printing.
        m_desktop.practiceDay(m_program.path(), m_keys.path())
            .recordLaunches()
            .recordPrinting();
        platform::setTerminateHandler([](int code) { throw platform::ProgramEnded{code}; });
    }
    void TearDown() override
    {
        // The program is destroyed first, while the throwing handler is still set; only then is
        // the handler cleared.
        m_desk.reset();
        platform::setTerminateHandler({});
    }

    // Edits whichever counter row open() leaves current and never inserts one, so the counter
    // table must already hold a row.
    static void setCounter(const QString &alias, double value)
    {
        Table counter(alias, QStringLiteral("NUMERO.DB"));
        counter.open();
        counter.edit();
        counter.setAsFloat(kNo, value);
        counter.post();
    }
    static double counterValue(const QString &alias)
    {
        Table counter(alias, QStringLiteral("NUMERO.DB"));
        counter.open();
        return counter.asFloat(kNo);
    }
    // Inserts one detail row tied to a patient by file number; tests use it to give a patient
    // consultation, acuity or lens text.
    static void addDetail(const QString &alias, const char *table, double number, const QString &field,
                          const QString &value)
    {
        Table t(alias, QString::fromUtf8(table));
        t.open();
        t.insert();
        t.setAsFloat(kNo, number);
        t.setAsString(field, value);
        t.post();
    }
    // A field of a row found by its number; "<none>" without the row.
    static QString stored(const QString &alias, const char *table, double number, const QString &field)
    {
        Table t(alias, QString::fromUtf8(table));
        t.open();
        return t.locate(kNo, number) ? t.asString(field) : QStringLiteral("<none>");
    }
    // Cabinet A (kavio): DURAND Anne 2, MARTIN Paul 12, counter 12. Cabinet B: LEROY Marc 12,
    // BLANC Eve 3, counter 40.
    static void seed()
    {
        addPatient(QStringLiteral("kavio"), QStringLiteral("MARTIN"), QStringLiteral("Paul"), 12, 1950);
        addPatient(QStringLiteral("kavio"), QStringLiteral("DURAND"), QStringLiteral("Anne"), 2, 1980);
        setCounter(QStringLiteral("kavio"), 12);
        addPatient(kB, QStringLiteral("LEROY"), QStringLiteral("Marc"), 12, 1961);
        addPatient(kB, QStringLiteral("BLANC"), QStringLiteral("Eve"), 3, 1990);
        setCounter(kB, 40);
    }
    static void writeCabinets(const QString &alias1, const QString &alias2 = QString())
    {
        // The first cabinet's alias goes under "Alias 0"; a second one is written only when given,
        // so an empty second argument leaves "Alias 1" unset.
        platform::SettingsKey key(kKey);
        key.write(QStringLiteral("Alias 0"), alias1);
        if (!alias2.isEmpty())
            key.write(QStringLiteral("Alias 1"), alias2);
    }

    // The splash is set to 0 ms so startup does not wait. If startup ends the program, the failure
    // lists the error dialogs collected so far and the exception is rethrown to stop the test. The
    // window must be active, because key() sends keys to its focus widget.
    secretary::TKavio *start()
    {
        m_desk = std::make_unique<secretary::Secretariat>();
        m_desk->setSplashMilliseconds(0);
        try {
            m_desk->create();
        } catch (const platform::ProgramEnded &) {
            ADD_FAILURE() << "the program ended: " << m_dialogs.errors().join(u'\n').toStdString();
            throw;
        }
        k = m_desk->mainWindow();
        k->show();
        k->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(k));
        return k;
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The window's focus control, as the keyboard would reach it.
        QWidget *target = k->focusWidget() ? k->focusWidget() : k;
        // Sends the key to the focused control or, when nothing has focus, to the window itself.
        QTest::keyClick(target, key, modifiers);
    }
    // Finds a toolbar button by its tooltip. An unknown hint records a failure naming it and
    // returns null.
    QToolButton *button(const QString &hint) const
    {
        for (QToolButton *b : k->toolButtons)
            if (b->toolTip() == hint)
                return b;
        ADD_FAILURE() << hint.toStdString();
        return nullptr;
    }
    // Searches the menu bar's menus one level deep; the caption must match exactly, including its
    // & mnemonic marker.
    QAction *menuItem(const QString &caption) const
    {
        for (QAction *top : k->menuBar()->actions())
            for (QAction *a : top->menu()->actions())
                if (a->text() == caption)
                    return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    // Reads the compound name from the register's current row buffer, which is the patient the
    // window shows.
    QString current() const { return k->Table1->asString(QStringLiteral("NomPrénom")); }
    void clickUpDown(bool up)
    {
        // Clicks the real arrow of the cabinet up-down control, which moves to the next or
        // previous cabinet.
        QTest::mouseClick(up ? k->UpDown1->upButton() : k->UpDown1->downButton(), Qt::LeftButton);
    }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_b, m_c, m_program, m_keys;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs m_dialogs;
    std::unique_ptr<secretary::Secretariat> m_desk;
    // Owned by m_desk; it is set in start() and becomes invalid once m_desk is reset.
    secretary::TKavio *k = nullptr;
};

} // namespace

TEST_F(FrontDesk, WithoutSettingsItStartsOnKavioAtItsPlaceWithItsWindowsClockAndDate)
{
    // Nothing is written to the settings key, so the program falls back to its default first
    // cabinet.
    seed();
    start();
    EXPECT_EQ(k->windowTitle(), QStringLiteral("Kavio Secrétariat - Cabinet Médical N°1: Sans nom - Alias :Kavio"));
    EXPECT_EQ(k->clientSize(), QSize(720, 532));
    EXPECT_EQ(k->pos(), QPoint(0, 0));
    QStringList names;
    for (QWidget *w : m_desk->windows())
        names << w->objectName();
    // The lock, search and about windows are created with the main window, even before any of them
    // is shown.
    EXPECT_EQ(names, QStringList({"Kavio", "apropos", "Rechercher", "motdepasse"}));
    EXPECT_EQ(m_desk->lock()->windowTitle(), QStringLiteral("Kavio 2006"));
    EXPECT_EQ(m_desk->searchDialog()->windowTitle(), QStringLiteral("rechercher"));
    EXPECT_EQ(k->aliasInUse(), QStringLiteral("kavio"));
    EXPECT_EQ(k->cabinetInUse(), 0);

    // The register's first row, its age, and the details that belong to it.
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
    // Age computed from the birth year of the first row in name order, against the desktop stub's
    // fixed day.
    EXPECT_EQ(k->Edit3->text(), QStringLiteral("46"));
    EXPECT_EQ(k->EditDate->text(), QStringLiteral("06/03/2026"));
    EXPECT_EQ(k->EditHeure->text(), QStringLiteral("0:0:0"));
    // The timer slot is called directly; before its first tick the clock field holds its initial
    // text.
    k->Timer1Timer();
    EXPECT_EQ(k->EditHeure->text(), QStringLiteral("10:00:00"));
    EXPECT_TRUE(k->EditNDossier->isReadOnly());
    EXPECT_EQ(k->EditNDossier->focusPolicy(), Qt::NoFocus);
    // The detail memos only display stored text; with no focus they are skipped when moving
    // between fields.
    for (platform::DbMemo *memo : {k->DBMemoConsultation, k->DBMemoAcuite, k->DBMemoVerres, k->DBMemoLentilles}) {
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->focusPolicy(), Qt::NoFocus);
    }
    // Toolbar hints in their order, with the button that shows "n°".
    QStringList hints;
    for (QToolButton *b : k->toolButtons)
        hints << b->toolTip();
    EXPECT_EQ(hints, QStringList({"Dossier précédent", "Dossier suivant", "Chercher par n°", "Chercher (F7)",
                                  "Nouveau (F8)", "Supprimer (F9)", "Valider (F10)", "Magnétophone", "Agenda",
                                  "Ouvrir une fenêtre en écriture", "Imprimer le dossier", "Quitter"}));
    EXPECT_EQ(button(QStringLiteral("Chercher par n°"))->text(), QStringLiteral("n°"));
}

TEST_F(FrontDesk, IdentityFieldsMoveWithEnterAndArrowsAndTheAddressGrowsWhileEntered)
{
    seed();
    start();
    // Return from the surname skips the file number field, which takes no focus.
    k->EditNom->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), k->EditPrnom) << "the file number is no stop";
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), k->EditNom);
    k->EditAnne->setFocus();
    key(Qt::Key_Down);
    // Entering the address enlarges its group and memo and uses a 10-point font; Tab out restores
    // the smaller size and the 8-point font.
    ASSERT_EQ(QApplication::focusWidget(), k->MemoAdresse);
    EXPECT_EQ(k->GroupAdresse->size(), QSize(195, 116));
    EXPECT_EQ(k->MemoAdresse->size(), QSize(178, 93));
    EXPECT_EQ(k->MemoAdresse->font().pointSize(), 10);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), k->EditTlphone);
    EXPECT_EQ(k->GroupAdresse->size(), QSize(123, 69));
    EXPECT_EQ(k->MemoAdresse->size(), QSize(106, 51));
    EXPECT_EQ(k->MemoAdresse->font().pointSize(), 8);
    // The masks: the surname in capitals, the telephone with its hyphens.
    QTest::keyClicks(k->EditTlphone, QStringLiteral("0102030405"));
    k->Nss->setFocus();
    // Moving to another field does not post: the store still has an empty telephone until the
    // record is validated.
    EXPECT_EQ(stored(QStringLiteral("kavio"), "donnees.db", 2, QStringLiteral("Téléphone")), QStringLiteral(""));
    k->EditNom->setFocus();
    k->EditNom->selectAll();
    QTest::keyClicks(k->EditNom, QStringLiteral("dupont"));
    k->EditPrnom->setFocus();
    // Setting focus twice leaves the first-name field through a real focus change, which rebuilds
    // the compound name from the typed surname.
    k->EditProfession->setFocus(); // leaving the first name rebuilds the compound name
    EXPECT_EQ(k->Table1->asString(QStringLiteral("NomPrénom")), QStringLiteral("DUPONT Anne"));
    // F10 validates the row. The telephone is stored with the hyphens its mask adds, and the
    // surname is stored in capitals.
    key(Qt::Key_F10);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("Enregistrement Validé")});
    EXPECT_EQ(stored(QStringLiteral("kavio"), "donnees.db", 2, QStringLiteral("Téléphone")),
              QStringLiteral("01-02-03-04-05"));
    EXPECT_EQ(stored(QStringLiteral("kavio"), "donnees.db", 2, QStringLiteral("NomPrénom")),
              QStringLiteral("DUPONT Anne"));
}

TEST_F(FrontDesk, TheAddressShrinksWhenAnotherFieldIsChosenWhileTheWindowWasInactive)
{
    seed();
    start();
    k->EditAnne->setFocus();
    key(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), k->MemoAdresse);
    ASSERT_EQ(k->MemoAdresse->font().pointSize(), 10) << "entered: large";
    // A second top-level window takes activation, so the next focus change happens while the main
    // window is inactive.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    k->EditProfession->setFocus(Qt::MouseFocusReason);
    k->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    EXPECT_EQ(QApplication::focusWidget(), k->EditProfession);
    EXPECT_EQ(k->GroupAdresse->size(), QSize(123, 69));
    // When the window is active again, the address shows its small size even though focus left it
    // while the window was inactive.
    EXPECT_EQ(k->MemoAdresse->font().pointSize(), 8);
}

TEST_F(FrontDesk, MenuLettersComeBeforeTheLabels)
{
    seed();
    start();
    // "&Medecin traitant" and "&Prénom" underline the letters of "&Menu Principal" and "&Paramètres".
    for (const auto &[letter, title] : {std::pair{Qt::Key_M, QStringLiteral("&Menu Principal")},
                                        std::pair{Qt::Key_P, QStringLiteral("&Paramètres")}}) {
        SCOPED_TRACE(title.toStdString());
        // The first-name field's label uses the same mnemonic letters as the menus; with focus
        // there, Alt+letter must open the menu and not jump to a labelled field.
        k->EditPrnom->setFocus();
        key(letter, Qt::AltModifier);
        // Waits up to 5 s for a popup. On failure it names the widget that got the focus instead.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
            << "the focus went to " << QApplication::focusWidget()->objectName().toStdString();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->title(), title);
        // The popup is closed and the test waits for it to go, so the next letter starts with no
        // popup open.
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
    }
}

TEST_F(FrontDesk, RegisterCommandsOnTheirKeysButtonsAndMenusWithTheirTexts)
{
    seed();
    start();
    k->EditNom->setFocus();

    // Next and previous: Page Down, Page Up, F12, F11 and the buttons.
    key(Qt::Key_PageDown);
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul"));
    key(Qt::Key_PageUp);
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
    key(Qt::Key_F12);
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul"));
    QTest::mouseClick(button(QStringLiteral("Dossier précédent")), Qt::LeftButton);
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));

    // New file: No makes nothing; Yes takes the next number and puts the focus on the surname.
    m_dialogs.answer(mrNo);
    key(Qt::Key_F8);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].kind, QStringLiteral("messageDlg"));
    EXPECT_EQ(m_dialogs.shown[0].title, QStringLiteral("Information"));
    EXPECT_EQ(m_dialogs.shown[0].text, QStringLiteral("Nouveau Dossier ?"));
    // After No, the counter still holds 12: no number was taken.
    EXPECT_EQ(counterValue(QStringLiteral("kavio")), 12);
    m_dialogs.answer(mrYes);
    QTest::mouseClick(button(QStringLiteral("Nouveau (F8)")), Qt::LeftButton);
    EXPECT_EQ(k->EditNDossier->text(), QStringLiteral("13"));
    EXPECT_EQ(counterValue(QStringLiteral("kavio")), 13);
    EXPECT_EQ(QApplication::focusWidget(), k->EditNom);
    QTest::keyClicks(k->EditNom, QStringLiteral("petit"));
    // Return moves through the identity fields, so three presses reach the year field.
    key(Qt::Key_Return);
    QTest::keyClicks(k->EditPrnom, QStringLiteral("luc"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    QTest::keyClicks(k->EditAnne, QStringLiteral("2001"));
    // Cleared so that only the message from validation is compared.
    m_dialogs.clear();
    menuItem(QStringLiteral("&Valider"))->trigger();
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("Enregistrement Validé")});
    EXPECT_EQ(stored(QStringLiteral("kavio"), "donnees.db", 13, QStringLiteral("NomPrénom")), QStringLiteral("PETIT Luc"));

    // Search by number: a number, one without file, a text that is not a number, Annuler.
    m_dialogs.clear();
    m_dialogs.answerInput(QStringLiteral("2"));
    QTest::mouseClick(button(QStringLiteral("Chercher par n°")), Qt::LeftButton);
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].title, QStringLiteral("Recherche par numéro de dossier"));
    EXPECT_EQ(m_dialogs.shown[0].text, QStringLiteral("Taper un numéro"));
    // A number with no file leaves the current row as it was.
    m_dialogs.answerInput(QStringLiteral("99"));
    menuItem(QStringLiteral("C&hercher par n°"))->trigger();
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
    // A text that is not a number raises a conversion error; afterwards no override cursor may be
    // left set.
    m_dialogs.answerInput(QStringLiteral("douze"));
    menuItem(QStringLiteral("C&hercher par n°"))->trigger();
    EXPECT_EQ(m_dialogs.errors(),
              QStringList{QStringLiteral("Impossible de convertir le variant de type (String) en type (Double)")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Delete: No at either question keeps the file; Yes twice removes only the register row.
    addDetail(QStringLiteral("kavio"), "CONSULT.DB", 2, QStringLiteral("Consultation"), QStringLiteral("vue"));
    m_dialogs.clear();
    // Yes to the first question and No to the second: both are asked, and the file is kept.
    m_dialogs.answer(mrYes);
    m_dialogs.answer(mrNo);
    key(Qt::Key_F9);
    EXPECT_EQ(m_dialogs.texts(), QStringList({"Attention!!.Voulez-vous vraiment supprimer ce dossier?",
                                              "Attention!! La suppression est irrémédiable. Voulez-vous continuer?"}));
    EXPECT_EQ(m_dialogs.shown[0].title, QStringLiteral("Avertissement"));
    EXPECT_EQ(stored(QStringLiteral("kavio"), "donnees.db", 2, kNo), QStringLiteral("2"));
    m_dialogs.answer(mrYes);
    m_dialogs.answer(mrYes);
    menuItem(QStringLiteral("&Supprimer"))->trigger();
    EXPECT_EQ(stored(QStringLiteral("kavio"), "donnees.db", 2, kNo), QStringLiteral("<none>"));
    EXPECT_EQ(stored(QStringLiteral("kavio"), "CONSULT.DB", 2, QStringLiteral("Consultation")), QStringLiteral("vue"));
    // After the delete, focus moves to the first sex radio button.
    EXPECT_EQ(k->Sexe->button(0), QApplication::focusWidget());
}

TEST_F(FrontDesk, OnCabinetBTheInsuranceTheSearchAndNewNumbersTouchOnlyCabinetB)
{
    seed();
    writeCabinets(QStringLiteral("kavio"), kB);
    start();
    // Up moves from cabinet 1 to cabinet 2, the cabinet B alias.
    clickUpDown(true);
    EXPECT_EQ(k->windowTitle(), QStringLiteral("Kavio32 - Cabinet Médical N°2: Sans nom - Alias :cabB"));
    EXPECT_EQ(k->aliasInUse(), kB);
    EXPECT_EQ(current(), QStringLiteral("BLANC Eve"));

    // "ALD" for file 12 of cabinet B marks LEROY Marc, not MARTIN Paul of the kavio cabinet.
    m_dialogs.answerInput(QStringLiteral("12"));
    // File 12 is in both cabinets; the insurance type must be written only to cabinet B's am.db.
    k->Chercherparn1Click();
    ASSERT_EQ(current(), QStringLiteral("LEROY Marc"));
    k->DBRadioGroup1->choose(1);
    k->SpeedButton40Click();
    EXPECT_EQ(stored(kB, "am.db", 12, QStringLiteral("Type d'AM")), QStringLiteral("ALD"));
    EXPECT_EQ(stored(QStringLiteral("kavio"), "am.db", 12, QStringLiteral("Type d'AM")), QStringLiteral("<none>"));

    // The search lists cabinet B's patients only, and its choice is found in cabinet B.
    TRechercher *search = m_desk->searchDialog();
    // The search dialog runs its own loop once F7 opens it; a zero-delay timer types the query and
    // Enter inside that loop, so key() returns after the dialog closes.
    QTimer::singleShot(0, search, [&] {
        search->Recherche->setText(QStringLiteral("B"));
        QTest::keyClick(search->Recherche, Qt::Key_Return);
    });
    key(Qt::Key_F7);
    EXPECT_EQ(search->Table1->aliasName(), kB);
    EXPECT_EQ(current(), QStringLiteral("BLANC Eve"));
    // The searched name exists only in the kavio cabinet. Cabinet B's row stays current, which
    // shows the search never read the other cabinet.
    QTimer::singleShot(0, search, [&] {
        search->Recherche->setText(QStringLiteral("MARTIN"));
        QTest::keyClick(search->Recherche, Qt::Key_Return);
    });
    key(Qt::Key_F7);
    EXPECT_EQ(current(), QStringLiteral("LEROY Marc")) << m_dialogs.texts().join(u'|').toStdString();

    // A new file takes cabinet B's counter.
    m_dialogs.answer(mrYes);
    // Uses cabinet B's counter: 40 becomes 41, and the kavio counter stays at 12.
    k->SpeedButton7Click();
    EXPECT_EQ(k->EditNDossier->text(), QStringLiteral("41"));
    EXPECT_EQ(counterValue(kB), 41);
    EXPECT_EQ(counterValue(QStringLiteral("kavio")), 12);
    // Cancelling leaves the register out of insert state before the fixture is torn down.
    k->Table1->cancel();
}

TEST_F(FrontDesk, ASwitchToACabinetWithATableMissingChangesNothing)
{
    seed();
    writeCabinets(QStringLiteral("kavio"), kC);
    start();
    // Moves to the second row, so the test can check that a refused switch keeps the row position
    // too.
    k->SpeedButton4Click();
    const QString title = k->windowTitle();
    ASSERT_EQ(current(), QStringLiteral("MARTIN Paul"));
    clickUpDown(true);
    // Exactly one error, naming the missing table; the title, cabinet position, current row and
    // all eight tables stay on kavio.
    ASSERT_EQ(m_dialogs.errors().size(), 1);
    EXPECT_TRUE(m_dialogs.errors()[0].contains(QStringLiteral("LENTILLE"))) << m_dialogs.errors()[0].toStdString();
    EXPECT_EQ(k->windowTitle(), title);
    EXPECT_EQ(k->UpDown1->position(), 0);
    EXPECT_EQ(k->cabinetInUse(), 0);
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul"));
    for (Table *t : {k->Table1, k->TableConsult, k->TableAcuite, k->TableVerres, k->TableLentille, k->TableNumero,
                     k->TableAm, m_desk->searchDialog()->Table1}) {
        EXPECT_TRUE(t->isActive()) << t->tableName().toStdString();
        EXPECT_EQ(t->aliasName(), QStringLiteral("kavio")) << t->tableName().toStdString();
    }
    // A cabinet alias that is not in the aliases file is refused the same way.
    k->cabinets().at(2).alias = QStringLiteral("nulle part");
    k->UpDown1->setPosition(2);
    m_dialogs.clear();
    // The position is set directly and clicked is emitted, as the control would do, without going
    // through the arrow buttons.
    Q_EMIT k->UpDown1->clicked();
    EXPECT_EQ(m_dialogs.errors().size(), 1);
    EXPECT_EQ(k->UpDown1->position(), 0);
    EXPECT_EQ(k->aliasInUse(), QStringLiteral("kavio"));
}

TEST_F(FrontDesk, PendingEditsAreStoredBeforeASwitchAndBeforeQuitting)
{
    seed();
    writeCabinets(QStringLiteral("kavio"), kB);
    start();
    k->EditProfession->setFocus();
    QTest::keyClicks(k->EditProfession, QStringLiteral("Notaire"));
    clickUpDown(true);
    // Switching cabinets first posts the typed profession to the cabinet being left.
    EXPECT_EQ(stored(QStringLiteral("kavio"), "donnees.db", 2, QStringLiteral("Profession")), QStringLiteral("Notaire"));
    EXPECT_EQ(k->aliasInUse(), kB);

    // A new file not validated, quit: Annuler keeps everything as it is.
    m_dialogs.answer(mrYes);
    k->SpeedButton7Click();
    QTest::keyClicks(k->EditNom, QStringLiteral("roux"));
    m_dialogs.clear();
    // Cancel at the quit question keeps the window open and the unvalidated new file in insert
    // state.
    m_dialogs.answer(mrCancel);
    k->close();
    EXPECT_TRUE(k->isVisible());
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].text, QStringLiteral("Voulez-vous quitter Kavio Secrétariat ?"));
    EXPECT_EQ(m_dialogs.shown[0].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(k->Table1->state(), Table::State::Insert);

    // OK with a required field empty: the post fails and the program stays where it is.
    m_dialogs.clear();
    m_dialogs.answer(mrOk);
    // Counts the window's closed signal, so a refused quit can be told from one that went through.
    QSignalSpy closed(k, &secretary::TKavio::closed);
    k->close();
    EXPECT_TRUE(k->isVisible());
    EXPECT_EQ(closed.count(), 0);
    // OK tries to post first. The missing first name fails the post with the store's
    // required-field message, and the window stays open.
    EXPECT_EQ(m_dialogs.errors(), QStringList{store::msg::required(QStringLiteral("Prénom"))});

    // Filled in, OK stores the new file and ends the program.
    k->EditPrnom->setFocus();
    QTest::keyClicks(k->EditPrnom, QStringLiteral("ida"));
    k->EditAnne->setFocus();
    QTest::keyClicks(k->EditAnne, QStringLiteral("1977"));
    m_dialogs.answer(mrOk);
    k->close();
    EXPECT_EQ(closed.count(), 1);
    // The filled-in file is posted on quit with number 41 from cabinet B's counter, and its name
    // in the stored capitalisation.
    EXPECT_EQ(stored(kB, "donnees.db", 41, QStringLiteral("NomPrénom")), QStringLiteral("ROUX Ida"));
}

TEST_F(FrontDesk, TheCabinetDialogSetsStoresAndShowsTheCabinetInUse)
{
    seed();
    start();
    // Six answers, in the order the dialog asks: alias then user name for each of three cabinets;
    // the third alias is cancelled.
    m_dialogs.answerInput(QStringLiteral("kavio"));
    m_dialogs.answerInput(QStringLiteral("Dr Aubry"));
    m_dialogs.answerInput(kB);
    m_dialogs.answerInput(QStringLiteral("Dr Bloch"));
    m_dialogs.cancelInput(); // cabinet 3 keeps its alias
    m_dialogs.answerInput(QStringLiteral("Dr Colin"));
    menuItem(QStringLiteral("Alias et Cabinets Médicaux "))->trigger();
    QStringList asked;
    for (const platform::ShownDialog &d : m_dialogs.shown)
        asked << d.title;
    EXPECT_EQ(asked, QStringList({"Choix d'alias N°1", "Nom de l'utilisateur N°1", "Choix d'alias N°2",
                                  "Nom de l'utilisateur N°2", "Choix d'alias N°3", "Nom de l'utilisateur N°3"}));
    // The dialog leaves the program on the last cabinet it asked about: position 2, the third
    // cabinet.
    EXPECT_EQ(k->windowTitle(), QStringLiteral("Kavio32 - Cabinet Médical N°3: Dr Colin - Alias :Kavio"));
    EXPECT_EQ(k->UpDown1->position(), 2);
    EXPECT_EQ(k->cabinetInUse(), 2);
    platform::SettingsKey key(kKey);
    // Alias keys count from 0 and user keys from 1, so "Alias 1" holds cabinet 2's alias while
    // "Cabinet 1" holds cabinet 1's user.
    EXPECT_EQ(key.read(QStringLiteral("Alias 1")), kB);
    EXPECT_EQ(key.read(QStringLiteral("Cabinet 1")), QStringLiteral("Dr Aubry"));
    EXPECT_EQ(key.read(QStringLiteral("Cabinet 2")), QStringLiteral("Dr Bloch"));
    // The third cabinet's user name is shown but not written to the settings.
    EXPECT_FALSE(key.hasValue(QStringLiteral("Cabinet 3")));

    // Down twice: cabinet 1 with its stored user; at the next start cabinet 3's user is forgotten.
    clickUpDown(false);
    EXPECT_EQ(k->windowTitle(), QStringLiteral("Kavio32 - Cabinet Médical N°2: Dr Bloch - Alias :cabB"));
    m_desk.reset();
    start();
    // The restarted program opens on cabinet 1. The third cabinet's user, never written, returns
    // to "Sans nom".
    EXPECT_EQ(k->windowTitle(), QStringLiteral("Kavio Secrétariat - Cabinet Médical N°1: Dr Aubry - Alias :kavio"));
    EXPECT_EQ(k->cabinets().at(2).user, QStringLiteral("Sans nom"));
    EXPECT_EQ(k->cabinets().at(1).alias, kB);
}

TEST_F(FrontDesk, ACabinetOneThatFailsAtStartKeepsTheDesignCaptionAndTheStoredPassword)
{
    seed();
    // A low iteration count keeps hashing fast; it is set back with 0 at the end of the test.
    lockpassword::setIterationsForTests(1000);
    platform::SettingsKey key(kKey);
    key.write(QStringLiteral("Mot de Passe Kavio"), lockpassword::hashPassword(QStringLiteral("Iris")));
    writeCabinets(kC);
    start();
    EXPECT_EQ(m_dialogs.errors().size(), 1);
    // The only cabinet fails at start, so the title keeps its design caption and the program falls
    // back to the kavio alias.
    EXPECT_EQ(k->windowTitle(), QStringLiteral("Kavio Secrétariat - Cabinet Médical :"));
    EXPECT_EQ(k->aliasInUse(), QStringLiteral("kavio"));

    // The lock asks for the stored password: no first start.
    Tmotdepasse *lock = m_desk->lock();
    // Runs inside the lock's loop: it types the stored password and Return, then clicks the button
    // if the lock is still visible.
    QTimer::singleShot(0, lock, [lock] {
        QTest::keyClicks(lock->Edit2, QStringLiteral("Iris"));
        QTest::keyClick(lock->Edit2, Qt::Key_Return);
        if (lock->isVisible())
            lock->Button1->click();
    });
    EXPECT_EQ(lockpassword::runPasswordStep(*lock, kKey), lockpassword::StepOutcome::Unlocked);
    EXPECT_TRUE(lock->isCheckLayout());
    lockpassword::setIterationsForTests(0);
}

TEST_F(FrontDesk, TheRecordReportIsAFreshPlainTextDocumentEachTime)
{
    seed();
    addDetail(QStringLiteral("kavio"), "CONSULT.DB", 2, QStringLiteral("Consultation"),
              QStringLiteral("06/03/2026\r\nFO normal <b>gras</b>\r\n"));
    addDetail(QStringLiteral("kavio"), "ACUITE.DB", 2, QStringLiteral("Avodtgche"), QStringLiteral("AV Odt: 10/10"));
    addDetail(QStringLiteral("kavio"), "LENTILLE.DB", 12, QStringLiteral("Lentilles"), QStringLiteral("souple"));
    start();
    // No at the print question makes no job.
    m_dialogs.answer(mrNo);
    QTest::mouseClick(button(QStringLiteral("Imprimer le dossier")), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("Voulez-vous imprimer un compte rendu du dossier?")});
    EXPECT_TRUE(platform::Printer::recordedJobs().isEmpty());

    m_dialogs.answer(mrYes);
    k->boutonClick();
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 1);
    // Section headings are indented by 32 spaces, while memo text starts at the left margin.
    const QString pad(32, u' ');
    const QStringList first{
        pad + "Compte Rendu du Dossier en date du 06/03/2026 de Mr(e): DURAND Anne",
        pad + QString(64, u'*'),
        "",
        pad + "Consultations:",
        pad + "______________",
        "06/03/2026",
        "FO normal <b>gras</b>",
        "",
        pad + "Acuitées trouvées",
        pad + "________________",
        "AV Odt: 10/10",
        "",
        pad + "Verres Prescrits",
        pad + "________________",
        "",
        pad + "Lentilles Prescrites",
        pad + "____________________",
    };
    // Blank lines are removed from the expected text, because the recorded job's lines hold none.
    QStringList expected;
    for (const QString &line : first)
        if (!line.isEmpty())
            expected << line;
    EXPECT_EQ(platform::Printer::recordedJobs()[0].texts(), expected);
    // The report text is kept in a plain text document, and markup in a memo prints as written.
    // That document is empty after printing, so each report starts fresh.
    EXPECT_TRUE(k->imprime->toPlainText().isEmpty());

    // The next patient's report holds nothing of the first one.
    k->SpeedButton4Click();
    m_dialogs.answer(mrYes);
    k->boutonClick();
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 2);
    const QStringList second = platform::Printer::recordedJobs()[1].texts();
    // The second report has only the second patient: its own name and lens text, and none of the
    // first patient's consultation.
    EXPECT_TRUE(second[0].endsWith(QStringLiteral("de Mr(e): MARTIN Paul")));
    EXPECT_FALSE(second.join(u'\n').contains(QStringLiteral("FO normal")));
    EXPECT_EQ(second.last(), QStringLiteral("souple"));
}

TEST_F(FrontDesk, TheRecordReportPrintsARealPdf)
{
    // Recording is turned off so that a real PDF is written. The printer's output format is
    // restored by the scope guard even if an assertion stops the test.
    platform::Printer::setRecording(false);
    platform::Printer &printer = platform::printer();
    const QPrinter::OutputFormat format = printer.qprinter().outputFormat();
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    auto restore = qScopeGuard([&] { printer.qprinter().setOutputFormat(format); });
    seed();
    addDetail(QStringLiteral("kavio"), "CONSULT.DB", 2, QStringLiteral("Consultation"),
              QStringLiteral("Tension oculaire 14 mmHg\r\n"));
    QTemporaryDir pdf;
    // The PDF folder is set only around the print and cleared right after it.
    printer.setPdfFolder(pdf.path());
    start();
    m_dialogs.answer(mrYes);
    k->boutonClick();
    printer.setPdfFolder(QString());
    ASSERT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'\n').toStdString();
    QProcess text;
    // Needs the pdftotext tool on the PATH. With -layout and "-" it writes the page text to
    // standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printer.lastOutputFile(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Compte Rendu du Dossier en date du 06/03/2026 de Mr(e): DURAND Anne")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Tension oculaire 14 mmHg")));
    EXPECT_TRUE(out.contains(QStringLiteral("Lentilles Prescrites")));
}

TEST_F(FrontDesk, LaunchesHelpAboutAndPrinterSetUp)
{
    seed();
    start();
    QTest::mouseClick(button(QStringLiteral("Agenda")), Qt::LeftButton);
    // The Agenda button and "Nouvelle fenêtre" each launch a program; the two records are checked
    // by file name below.
    menuItem(QStringLiteral("Nouvelle fenêtre"))->trigger();
    // Help is the page shipped beside the program, without a WinHelp file.
    QDir(m_program.path()).mkpath(QStringLiteral("aide"));
    QFile page(QDir(m_program.path()).filePath(QStringLiteral("aide/kavio32.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    k->EditNom->setFocus();
    key(Qt::Key_F1);
    menuItem(QStringLiteral("&Aide"))->trigger();
    const QList<platform::LaunchRecord> &r = platform::Launcher::records();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].kind, QStringLiteral("program"));
    EXPECT_TRUE(r[0].target.endsWith(QStringLiteral("/calendr32.exe"))) << r[0].target.toStdString();
    EXPECT_TRUE(r[0].arguments.isEmpty());
    EXPECT_TRUE(r[1].target.endsWith(QStringLiteral("/Kavio_2002.exe"))) << r[1].target.toStdString();
    for (int i : {2, 3}) {
        EXPECT_EQ(r[i].kind, QStringLiteral("help"));
        EXPECT_EQ(r[i].target, page.fileName());
        EXPECT_TRUE(r[i].context.isEmpty());
    }
    // Nothing happens for the recorder and the edition menu.
    m_dialogs.clear();
    QTest::mouseClick(button(QStringLiteral("Magnétophone")), Qt::LeftButton);
    menuItem(QStringLiteral("&Copier"))->trigger();
    // The recorder button and the Copier item add no launch and show no dialog.
    EXPECT_EQ(platform::Launcher::records().size(), 4);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    m_dialogs.answer(mrCancel);
    menuItem(QStringLiteral("&Configurer l'imprimante"))->trigger();
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].kind, QStringLiteral("printerSetup"));

    Tapropos *about = m_desk->aboutBox();
    // Clicks the about box's image from inside its loop, so triggering the menu item returns.
    QTimer::singleShot(0, about, [about] { about->Image1Click(); });
    menuItem(QStringLiteral("A Propos"))->trigger();
    EXPECT_EQ(about->Label1->text(), QStringLiteral("Kavio 2006  pour Windows 98/NT/XP"));
    EXPECT_EQ(about->width(), 245);
}

TEST(FrontDeskReport, AMemoWithoutLinesAddsNoneAndABareReturnSplitsALine)
{
    secretary::RecordReport r;
    r.date = QStringLiteral("01/02/2026");
    r.surname = QStringLiteral("X");
    r.firstName = QStringLiteral("Y");
    // A lone \r separates OD from OG. The \r\n\r\n ending leaves one empty line of its own (index
    // 13), before the blank line that ends the section.
    r.glasses = QStringLiteral("OD\rOG\r\n\r\n");
    const QStringList lines = r.lines();
    // The empty consultation, acuity and lens memos add no lines, so 17 lines remain.
    EXPECT_EQ(lines.size(), 17);
    EXPECT_EQ(lines.mid(10, 4), QStringList({QString(32, u' ') + "________________", "OD", "OG", ""}));
    EXPECT_EQ(lines.last(), QString(32, u' ') + QString(20, u'_'));
}

TEST_F(FrontDesk, BehindTheLockEveryOtherWindowIsDisabledAndNoPatientShows)
{
    seed();
    addDetail(QStringLiteral("kavio"), "CONSULT.DB", 2, QStringLiteral("Consultation"), QStringLiteral("Glaucome suivi"));
    lockpassword::setIterationsForTests(1000);
    const auto fullHash = qScopeGuard([] { lockpassword::setIterationsForTests(0); });
    // The stored hash makes the program show the password lock when it runs.
    platform::SettingsKey(kKey).write(lockpassword::kStoredValueName, lockpassword::hashPassword(QStringLiteral("Iris")));
    // start() is not used here: the program runs its own loop with run(), and the checks happen
    // inside that loop while the lock is shown.
    m_desk = std::make_unique<secretary::Secretariat>();
    m_desk->setSplashMilliseconds(0);
    m_desk->create();
    k = m_desk->mainWindow();
    Tmotdepasse *lock = m_desk->lock();
    // Lists the enabled windows other than the lock.
    auto enabledWindows = [&] {
        QStringList names;
        for (QWidget *w : m_desk->windows())
            if (w != lock && w->isEnabled())
                names << w->objectName();
        return names;
    };
    // Lists the enabled actions that have text.
    auto enabledItems = [&] {
        QStringList texts;
        for (QAction *a : k->findChildren<QAction *>())
            if (a->isEnabled() && !a->text().isEmpty())
                texts << a->text();
        return texts;
    };
    // Identity fields, age and consultation memo, used to check that no patient data is shown
    // behind the lock.
    auto shown = [&] {
        return QStringList{k->EditNom->text(), k->EditPrnom->text(), k->EditNDossier->text(), k->Edit3->text(),
                           k->DBMemoConsultation->toPlainText()};
    };
    using testing_kavio::Press;
    QStringList enabledDuringLock, itemsDuringLock, shownDuringLock, shownAfterPresses, enabledAfter, shownAfter;
    QList<Press> presses;
    bool registerOpenAfterPresses = true;
    int itemsAfter = 0;
    // Fires once the lock's loop is running, so all first readings are taken while the lock is up.
    QTimer::singleShot(0, lock, [&] {
        enabledDuringLock = enabledWindows();
        itemsDuringLock = enabledItems();
        shownDuringLock = shown();
        // Another program of the user presses buttons and a menu item through the desktop's
        // accessibility interface: the register (closed behind the lock) would move or say why it
        // cannot, the record report would ask whether to print.
        presses << testing_kavio::pressAccessibly(button(QStringLiteral("Dossier suivant")))
                << testing_kavio::pressAccessibly(button(QStringLiteral("Imprimer le dossier")))
                << testing_kavio::pressAccessibly(menuItem(QStringLiteral("&Suivant")));
        // Lets any reaction to the presses run before the register and fields are read.
        QCoreApplication::processEvents();
        registerOpenAfterPresses = k->Table1->isActive();
        shownAfterPresses = shown();
        QTest::keyClicks(lock->Edit2, QStringLiteral("Iris"));
        QTest::mouseClick(lock->Button1, Qt::LeftButton);
        // Queued after the password click, so it runs after the unlock has been handled; it
        // records the state and ends the loop.
        QTimer::singleShot(0, qApp, [&] {
            enabledAfter = enabledWindows();
            itemsAfter = int(enabledItems().size());
            shownAfter = shown();
            QCoreApplication::exit(0);
        });
    });
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(0); }); // never hang
    m_desk->run();

    const QStringList nothing(5, QString());
    EXPECT_EQ(enabledDuringLock, QStringList());
    EXPECT_EQ(itemsDuringLock, QStringList());
    EXPECT_EQ(shownDuringLock, nothing);
    // Each of the three accessible presses reports Disabled, and the register stays closed, so
    // nothing moved or printed.
    EXPECT_EQ(presses, QList<Press>(3, Press::Disabled));
    EXPECT_FALSE(registerOpenAfterPresses);
    EXPECT_EQ(shownAfterPresses, nothing);
    // The record report would have asked whether to print.
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(platform::Printer::recordedJobs().isEmpty());
    // After unlocking, the three windows are enabled again and the first patient shows with the
    // consultation.
    EXPECT_EQ(enabledAfter, QStringList({"Kavio", "apropos", "Rechercher"}));
    EXPECT_GT(itemsAfter, 10);
    EXPECT_EQ(shownAfter, QStringList({QStringLiteral("DURAND"), QStringLiteral("Anne"), QStringLiteral("2"),
                                       QStringLiteral("46"), QStringLiteral("Glaucome suivi")}));
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
}
