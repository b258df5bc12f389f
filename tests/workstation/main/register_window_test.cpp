// The register in the main window, driven with keys and clicks through the program's real windows
// on a real practice: the identity panel, the commands on their keys, buttons and menus, the
// search dialog, the lamps, the insurance type and the hand-over of the current patient.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "platform/system/clipboard.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/ledlamp.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"
#include "shared/rechercher.h"
#include "shared/tedbedit.h"
#include "support/testsupport.h"
#include "workstation/refraction/acuite.h"
#include "workstation/clinical/atcds.h"
#include "workstation/clinical/consultation.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/messaging/messageeditor.h"
#include "workstation/main/practice_startup.h"
#include "workstation/prescription/presc.h"
#include "workstation/main/startup.h"
#include "workstation/common/statusbar.h"
#include "workstation/clinical/traitement.h"
#include "workstation/refraction/verres.h"
#include "workstation/common/wordlists.h"

using platform::mrNo;
using platform::mrYes;
using store::Table;
using testing_kavio::addPatient;

namespace {

// Name of the file-number field. It is shared by the register, the counter table and the detail
// tables that addDetail fills.
const QString kNo = QStringLiteral("N°Dossier");

// Passes each hand-over on to the real window and notes it under the window's name.
class Relay : public kavio::PatientReceiver {
public:
    // Neither pointer is owned. Both the real window and the log must outlive the relay.
    Relay(kavio::PatientReceiver *window, QStringList *log) : m_window(window), m_log(log) {}
    // Each call is logged first and then forwarded, so the real window still gets every hand-over
    // while the test records the order.
    void setPatientContext(const kavio::PatientContext &c) override
    {
        *m_log << name() + u':' + c.fileNumber + u'|' + c.name;
        m_window->setPatientContext(c);
    }
    void setAge(const QString &age) override
    {
        *m_log << name() + QStringLiteral(":age ") + age;
        m_window->setAge(age);
    }

private:
    // Log lines are labelled with the window's own object name. That is why the expected log mixes
    // "Verres" and "acuite".
    QString name() const { return dynamic_cast<QObject *>(m_window)->objectName(); }
    kavio::PatientReceiver *m_window;
    QStringList *m_log;
};

// A practice with three patients: DURAND Anne (2, 1980), MARTIN Paul (1, 1950), PETIT Luc (5,
// 2001), the counter at 5, and the program's windows created as at start-up.
class RegisterWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the test desktop at the two temporary folders, sets the reported free disk space
        // and records launched documents. vidal32.dll and the help pages are later written into
        // the program folder.
        m_desktop.practiceDay(m_program.path(), m_keys.path())
            .freeDiskSpace(1048576000)
            .recordLaunches();
        // A health-card text left on the clipboard would add the import question to every new
        // file, so the clipboard starts empty.
        platform::clearClipboard();
        // The practice settings are global. Resetting them stops one test's letterhead and mail
        // settings from reaching the next test.
        kavio::practice() = kavio::Practice();
    }
    void TearDown() override
    {
        // The windows are destroyed here, before the clipboard and the global practice are reset,
        // rather than later with the other fixture members.
        m_ws.reset();
        platform::clearClipboard();
        kavio::practice() = kavio::Practice();
    }
    // The rows are added out of name order. The window still shows DURAND (file 2) first, then
    // MARTIN (1), then PETIT (5), so the register follows names, not numbers. With the counter at
    // 5, the next new file is 6.
    static void seedThree(const QList<QPair<QString, QString>> &durand = {})
    {
        addPatient(QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1, 1950);
        addPatient(QStringLiteral("DURAND"), QStringLiteral("Anne"), 2, 1980, durand);
        addPatient(QStringLiteral("PETIT"), QStringLiteral("Luc"), 5, 2001);
        setCounter(5);
    }
    // This edits the counter's current row instead of inserting one, so it relies on the counter
    // table already having its row.
    static void setCounter(double value)
    {
        Table counter(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
        counter.open();
        counter.edit();
        counter.setAsFloat(kNo, value);
        counter.post();
    }
    static double counterValue()
    {
        Table counter(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
        counter.open();
        return counter.asFloat(kNo);
    }
    // Every extra value is written as a string. The file number links the detail row to a register
    // row.
    static void addDetail(const char *table, double number, const QList<QPair<QString, QString>> &values)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        t.insert();
        t.setAsFloat(kNo, number);
        for (const auto &[field, value] : values)
            t.setAsString(field, value);
        t.post();
    }
    // A field of a register row as stored; "<none>" without the row.
    static QString stored(double number, const QString &field)
    {
        // A fresh table handle is opened for each read, so it sees only what has been posted, not
        // what the window's editors show.
        Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        t.open();
        return t.locate(kNo, number) ? t.asString(field) : QStringLiteral("<none>");
    }
    static int rowCount(const char *table)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        return t.recordCount();
    }

    // The real dialogs in place of the scripted ones until the returned guard goes.
    auto realDialogs()
    {
        // The real implementation is static so it outlives the guard. When the guard goes, it puts
        // the fixture's scripted dialogs back in place for the rest of the test.
        static platform::QtDialogs real;
        platform::Dialogs::install(&real);
        return qScopeGuard([this] { platform::Dialogs::install(&m_dialogs); });
    }

    // The program's windows; the main window shown and active.
    TKavio *start()
    {
        // create() builds all of the program's windows. The main window is kept in k, which key,
        // menuItem, focusName and current use, so start must come first.
        m_ws = std::make_unique<kavio::Workstation>();
        m_ws->create();
        k = m_ws->mainWindow();
        k->show();
        k->activateWindow();
        // Keys go to the application's focus widget, so the main window has to be active before
        // any key is sent.
        EXPECT_TRUE(QTest::qWaitForWindowActive(k));
        return k;
    }
    void activate(QWidget *w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Types a key into whatever has the focus (the window itself when nothing has).
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // When nothing has the focus, keys go to the main window.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : k;
        QTest::keyClick(target, key, modifiers);
    }
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // Selecting all first makes the typed text replace the field's content. Masked fields are
        // filled differently, by putting the cursor at the start.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QAction *menuItem(const QString &caption) const
    {
        // The top-level menus are searched before the shortcut menu Raccourci. The shortcut menu's
        // "Antécédents" differs from the bar's "Antécé&dents" only by its ampersand, so each
        // caption reaches one opener.
        for (QAction *top : k->menuBar()->actions())
            for (QAction *a : top->menu()->actions())
                if (a->text() == caption)
                    return a;
        for (QAction *a : k->Raccourci->actions())
            if (a->text() == caption)
                return a;
        // A missing caption records a failure that does not stop the test and names the caption.
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    QString focusName() const
    {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            return QStringLiteral("<none>");
        // A radio button is reported as its group's object name and its text, for example
        // Sexe/Feminin. The buttons are told apart by caption, not by their own names.
        if (auto *radio = qobject_cast<QRadioButton *>(w))
            return radio->parentWidget()->objectName() + u'/' + radio->text();
        return w->objectName();
    }
    // This reads the compound name of the table's current row, not the editor text, so it shows
    // which patient the window has actually moved to.
    QString current() const { return k->Table1->asString(QStringLiteral("NomPrénom")); }

    // Members are destroyed in reverse order, so the practice is built first and destroyed last.
    testing_kavio::Practice m_practice;
    QTemporaryDir m_program;
    QTemporaryDir m_keys;
    testing_kavio::TestDesktop m_desktop;
    // Tests queue answers on these scripted dialogs and read back what was asked and shown. The
    // empty script takes each question's default button.
    platform::ScriptedDialogs m_dialogs;
    std::unique_ptr<kavio::Workstation> m_ws;
    // Points at the main window after start, or at a window a test creates itself.
    TKavio *k = nullptr;
};

} // namespace

TEST_F(RegisterWindow, IdentityPanelShowsTheRowWithItsCaptionsHintsAndTabOrder)
{
    // File 2 is the first row shown and is seeded as female, so the second button of the sex group
    // is expected to be checked.
    seedThree({{QStringLiteral("Sexe"), QStringLiteral("Feminin")}});
    start();

    // The first row of the register's order, its age and its compound name.
    EXPECT_EQ(k->EditNom->text(), QStringLiteral("DURAND"));
    EXPECT_EQ(k->EditPrnom->text(), QStringLiteral("Anne"));
    EXPECT_EQ(k->EditNDossier->text(), QStringLiteral("2"));
    EXPECT_EQ(k->EditAnne->text(), QStringLiteral("1980"));
    // The age box shows the current year minus the birth year: 2026 minus 1980 gives 46.
    EXPECT_EQ(k->Edit3->text(), QStringLiteral("46"));
    EXPECT_EQ(k->EditNomPrnom->text(), QStringLiteral("DURAND Anne"));
    EXPECT_TRUE(k->Sexe->button(1)->isChecked());
    // Panel 1 counts all register rows, here the three seeded files.
    EXPECT_EQ(k->StatusBar1->panelText(1), QStringLiteral("Nombre de Dossiers : 3"));

    // Captions and hints.
    auto caption = [](QWidget *w) {
        auto *box = qobject_cast<QGroupBox *>(w);
        // A group box gives its own title. Any other control takes its parent group box's title,
        // so the four date boxes share one caption.
        return box ? box->title() : static_cast<QGroupBox *>(w->parentWidget())->title();
    };
    const struct {
        QWidget *control;
        const char *caption;
        const char *hint;
    } controls[] = {
        {k->Sexe, "&Sexe", ""},
        {k->EditNom, "&Nom", "Nom"},
        {k->EditNDossier, "&Dossier", "Dossier"},
        {k->EditPrnom, "&Prénom", "Prénom"},
        {k->Editjour, "&Date de Naissance", "Jour"},
        {k->EditMois, "&Date de Naissance", "Mois"},
        {k->EditAnne, "&Date de Naissance", "Année"},
        {k->Edit3, "&Date de Naissance", "Age"},
        {k->MemoAdresse, "&Adresse", "Adresse: Tab pour sortir du champ, Tab,Entrée ou Flêches pour les autres"},
        {k->EditTlphone, "&Téléphone", "Téléphone"},
        {k->EditProfession, "&Profession", "Profession"},
        {k->EditMedecintraitant, "&Medecin traitant", "Medecin traitant"},
        {k->Nss, "&N°SS", ""},
        {k->DBRadioGroup1, "&Ass.Maladie",
         "Régime Général - Affection longue durée - Couverture Médicale Universelle - Tutelle - Anciens Combattants"},
    };
    for (const auto &c : controls) {
        EXPECT_EQ(caption(c.control), QString::fromUtf8(c.caption)) << c.caption;
        EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.hint)) << c.caption;
    }
    EXPECT_EQ(k->DBRadioGroup1->items(), QStringList({"R G", "ALD", "CMU", "Tutelle", "A C"}));
    EXPECT_EQ(k->Sexe->items(), QStringList({"Masculin", "Feminin"}));
    EXPECT_FALSE(k->EditNDossier->isEnabled());
    EXPECT_TRUE(k->Edit3->isReadOnly());
    // The compound name is kept in a hidden editor and updated when the first name is left.
    EXPECT_FALSE(k->EditNomPrnom->isVisibleTo(k));
    for (QWidget *memo : {static_cast<QWidget *>(k->DBMemoConsultation), static_cast<QWidget *>(k->DBMemoAcuite),
                          static_cast<QWidget *>(k->DBMemoLentilles), static_cast<QWidget *>(k->DBMemoVerres)}) {
        EXPECT_EQ(memo->toolTip(), QStringLiteral("Cliquez pour ouvrir la fiche"));
        EXPECT_TRUE(static_cast<QPlainTextEdit *>(memo)->isReadOnly());
    }
    EXPECT_EQ(caption(k->DBMemoVerres), QStringLiteral("&Verres"));

    // Enter and Down walk the tab order, skipping the file number and the age box; Up goes back;
    // Tab leaves the address memo.
    k->EditNom->setFocus();
    QStringList walk{focusName()};
    // Return and Enter both advance. From the year, the age box is skipped and focus goes to the
    // address, and Tab leaves the address. The disabled file-number box is never reached. The last
    // Return lands on the first insurance button.
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_Return, Qt::Key_Return,
                            Qt::Key_Tab,    Qt::Key_Return, Qt::Key_Down, Qt::Key_Down,  Qt::Key_Return};
    for (Qt::Key kk : keys) {
        key(kk);
        walk << focusName();
    }
    EXPECT_EQ(walk, QStringList({"EditNom", "EditPrnom", "Editjour", "EditMois", "EditAnne", "MemoAdresse",
                                 "EditTlphone", "EditProfession", "EditMedecintraitant", "Nss",
                                 "DBRadioGroup1/R G"}));
    k->EditPrnom->setFocus();
    // Up goes back one field. From the surname it goes to the checked sex button.
    key(Qt::Key_Up);
    EXPECT_EQ(focusName(), QStringLiteral("EditNom"));
    key(Qt::Key_Up);
    EXPECT_EQ(focusName(), QStringLiteral("Sexe/Feminin"));
    EXPECT_FALSE(k->Table1->isEditing()); // moving changes nothing
}

TEST_F(RegisterWindow, TypedValuesAreStoredInTheirMaskedFormsWithTheCompoundName)
{
    seedThree();
    start();
    // The surname is turned to upper case as it is typed.
    type(k->EditNom, QStringLiteral("dupont"));
    EXPECT_EQ(k->EditNom->text(), QStringLiteral("DUPONT"));
    type(k->EditPrnom, QStringLiteral("jean-marc"));
    EXPECT_EQ(k->EditNomPrnom->text(), QStringLiteral("DURAND Anne")); // until the first name is left
    key(Qt::Key_Return);
    // Leaving the first name capitalises only its first letter and rebuilds the compound name, so
    // jean-marc becomes Jean-marc.
    EXPECT_EQ(k->EditNomPrnom->text(), QStringLiteral("DUPONT Jean-marc"));

    k->EditTlphone->setFocus();
    // The telephone and social security fields are masked, so typing starts at the cursor at
    // position 0 instead of replacing a selection. The stored values keep the mask's separators.
    k->EditTlphone->setCursorPosition(0);
    QTest::keyClicks(k->EditTlphone, QStringLiteral("0145678901"));
    k->Nss->setFocus();
    k->Nss->setCursorPosition(0);
    QTest::keyClicks(k->Nss, QStringLiteral("150037512345612"));
    // The treating doctor is stored in upper case.
    type(k->EditMedecintraitant, QStringLiteral("dr roux"));
    type(k->EditAnne, QStringLiteral("1962"));
    // A new birth year updates the age at once: 2026 minus 1962 gives 64.
    EXPECT_EQ(k->Edit3->text(), QStringLiteral("64"));

    // F10 validates without asking and only shows the confirmation message.
    key(Qt::Key_F10);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("Enregistrement Validé")});
    // Each stored value is read back from the posted row of file 2, which is the row the window
    // showed first.
    EXPECT_EQ(stored(2, QStringLiteral("Nom")), QStringLiteral("DUPONT"));
    EXPECT_EQ(stored(2, QStringLiteral("Prénom")), QStringLiteral("Jean-marc"));
    EXPECT_EQ(stored(2, QStringLiteral("NomPrénom")), QStringLiteral("DUPONT Jean-marc"));
    EXPECT_EQ(stored(2, QStringLiteral("Téléphone")), QStringLiteral("01-45-67-89-01"));
    EXPECT_EQ(stored(2, QStringLiteral("SS")), QStringLiteral("1500375123456-12"));
    EXPECT_EQ(stored(2, QStringLiteral("Medecin traitant")), QStringLiteral("DR ROUX"));
    EXPECT_EQ(stored(2, QStringLiteral("Année")), QStringLiteral("1962"));

    // A surname changed without passing through the first name still posts a matching compound name.
    type(k->EditNom, QStringLiteral("durand"));
    key(Qt::Key_F10);
    EXPECT_EQ(stored(2, QStringLiteral("NomPrénom")), QStringLiteral("DURAND Jean-marc"));
}

TEST_F(RegisterWindow, NewFileNumbersFromAnEmptyAndANonEmptyCounter)
{
    // No patients are seeded, so the register starts empty.
    start();
    // An empty register: validating does nothing.
    key(Qt::Key_F10);
    // Upper toolbar button 5 is the toolbar's validate command, which is tried here as well as
    // F10.
    k->upperButtons[5]->click();
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(rowCount("donnees.db"), 0);
    EXPECT_FALSE(k->DBRadioGroup1->isEnabled()); // no patient to give an insurance type to

    key(Qt::Key_F8); // the empty script answers Yes, the default
    ASSERT_EQ(m_dialogs.tasks.size(), 1);
    EXPECT_EQ(m_dialogs.tasks[0].instruction, QStringLiteral("Nouveau Dossier?"));
    // The first new number on this practice is 1.
    EXPECT_EQ(k->EditNDossier->text(), QStringLiteral("1"));
    // A new file puts the focus on the surname, ready for typing.
    EXPECT_EQ(focusName(), QStringLiteral("EditNom"));
    EXPECT_TRUE(k->DBRadioGroup1->isEnabled());
    QTest::keyClicks(k->EditNom, QStringLiteral("leroy"));
    key(Qt::Key_Return);
    QTest::keyClicks(k->EditPrnom, QStringLiteral("marc"));
    key(Qt::Key_Return);
    type(k->EditAnne, QStringLiteral("1990"));
    // The count still shows 0 because the new row has not been posted yet.
    EXPECT_EQ(k->StatusBar1->panelText(1), QStringLiteral("Nombre de Dossiers : 0"));
    key(Qt::Key_F10);
    EXPECT_EQ(stored(1, QStringLiteral("NomPrénom")), QStringLiteral("LEROY Marc"));
    EXPECT_EQ(k->StatusBar1->panelText(1), QStringLiteral("Nombre de Dossiers : 1")); // the new file counts

    // A counter that has gone further (another workstation, deleted files) gives the number after it.
    setCounter(41);
    // Changing the counter from outside does not move the window, which still shows 2026 minus
    // 1990, giving 36.
    EXPECT_EQ(k->Edit3->text(), QStringLiteral("36"));
    k->upperButtons[3]->click(); // "Nouveau (F8)"
    // The new number is the counter plus one (41 plus 1 gives 42). It is written back to the
    // counter at once, before the new row is validated.
    EXPECT_EQ(k->EditNDossier->text(), QStringLiteral("42"));
    EXPECT_EQ(k->Edit3->text(), QString()); // not the last patient's age
    EXPECT_EQ(counterValue(), 42);
    // The new file stays in insert mode and is not counted until it is posted.
    EXPECT_EQ(k->Table1->state(), store::Table::State::Insert);
    EXPECT_EQ(k->StatusBar1->panelText(1), QStringLiteral("Nombre de Dossiers : 1"));
}

TEST_F(RegisterWindow, HealthCardImportThroughTheClipboardAndF8)
{
    seedThree();
    start();
    // Surname, first name and birth date are read from their labelled lines. The three lines in
    // between are ignored.
    platform::setClipboardText(QStringLiteral("Nom  : LÉGER\r\nPrénom  : Hélène\r\nx\r\nx\r\nx\r\n"
                                              "Naissance  : 12/03/1950\r\n"));
    k->EditNom->setFocus();
    // Two Yes answers are queued: the first for the new file, the second for taking over the card
    // data.
    m_dialogs.answer(mrYes);
    m_dialogs.answer(mrYes);
    key(Qt::Key_F8);
    ASSERT_EQ(m_dialogs.tasks.size(), 2);
    EXPECT_EQ(m_dialogs.tasks[1].instruction, QStringLiteral("Voulez-vous récupérer les informations de la carte Vitale ??"));
    EXPECT_EQ(k->EditNom->text(), QStringLiteral("LÉGER"));
    EXPECT_EQ(k->EditPrnom->text(), QStringLiteral("Hélène"));
    // The counter at 5 gives file 6, and the imported birth year gives the age 76.
    EXPECT_EQ(k->EditNDossier->text(), QStringLiteral("6"));
    EXPECT_EQ(k->Edit3->text(), QStringLiteral("76"));
    // The clipboard is emptied after import, so the same card is not offered again.
    EXPECT_FALSE(platform::clipboardHasText());

    // The focus is in the address, which grows while it has it.
    EXPECT_EQ(focusName(), QStringLiteral("MemoAdresse"));
    // While the address has the focus, its group and memo are enlarged and the font is 10 points.
    // Leaving the address restores the smaller sizes and 8 points.
    EXPECT_EQ(k->GroupAdresse->size(), QSize(195, 121));
    EXPECT_EQ(k->MemoAdresse->size(), QSize(177, 98));
    EXPECT_EQ(k->MemoAdresse->font().pointSize(), 10);
    QTest::keyClicks(k->MemoAdresse, QStringLiteral("3 rue des Lilas"));
    // Return inside the address adds a line instead of moving to the next field.
    key(Qt::Key_Return);
    QTest::keyClicks(k->MemoAdresse, QStringLiteral("75011 Paris"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("EditTlphone"));
    EXPECT_EQ(k->GroupAdresse->size(), QSize(123, 69));
    EXPECT_EQ(k->MemoAdresse->size(), QSize(106, 51));
    EXPECT_EQ(k->MemoAdresse->font().pointSize(), 8);

    key(Qt::Key_F10);
    EXPECT_EQ(stored(6, QStringLiteral("NomPrénom")), QStringLiteral("LÉGER Hélène"));
    EXPECT_EQ(stored(6, QStringLiteral("Jour")), QStringLiteral("12"));
    EXPECT_EQ(stored(6, QStringLiteral("Mois")), QStringLiteral("3"));
    EXPECT_EQ(stored(6, QStringLiteral("Année")), QStringLiteral("1950"));
    // Address lines are stored separated by CR LF.
    EXPECT_EQ(stored(6, QStringLiteral("Adresse")), QStringLiteral("3 rue des Lilas\r\n75011 Paris"));

    // The clipboard is empty now: the next new file asks one question; No creates nothing but
    // still refreshes the status panels.
    m_dialogs.tasks.clear();
    // Panel 0 shows this free space in megabytes once the panels are refreshed.
    platform::setFreeDiskSpaceForTests(2048000);
    m_dialogs.answer(mrNo);
    key(Qt::Key_F8);
    EXPECT_EQ(m_dialogs.tasks.size(), 1);
    // Four rows means the three seeded files plus the imported one, and nothing was added by the
    // No.
    EXPECT_EQ(rowCount("donnees.db"), 4);
    EXPECT_EQ(k->StatusBar1->panelText(0), QStringLiteral("Espace Libre du Disque en Cours: 2 Mo"));
}

TEST_F(RegisterWindow, ValidateWithTheQuestionFromTheToolbarAndWithoutItFromF10)
{
    seedThree();
    start();
    type(k->EditProfession, QStringLiteral("Opticien"));
    // The No answer leaves the row in edit with nothing posted, and puts the focus on the checked
    // sex button.
    m_dialogs.answer(mrNo);
    k->upperButtons[5]->click(); // "Valider (F10)"
    ASSERT_EQ(m_dialogs.tasks.size(), 1);
    EXPECT_EQ(m_dialogs.tasks[0].instruction, QStringLiteral("Validation de l'enregistrement"));
    // Yes is the default button of this question.
    EXPECT_EQ(m_dialogs.tasks[0].defaultButton, mrYes);
    EXPECT_TRUE(k->Table1->isEditing()); // No discards nothing
    EXPECT_EQ(stored(2, QStringLiteral("Profession")), QString());
    EXPECT_EQ(focusName(), QStringLiteral("Sexe/Masculin"));

    m_dialogs.answer(mrYes);
    k->upperButtons[5]->click();
    EXPECT_FALSE(k->Table1->isEditing());
    EXPECT_EQ(stored(2, QStringLiteral("Profession")), QStringLiteral("Opticien"));

    type(k->EditProfession, QStringLiteral("Orthoptiste"));
    // The two questions asked so far are still counted. F10 adds no question, only the
    // confirmation message.
    m_dialogs.clear();
    key(Qt::Key_F10);
    EXPECT_EQ(m_dialogs.tasks.size(), 2); // no further question
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].kind, QStringLiteral("message"));
    EXPECT_EQ(m_dialogs.shown[0].text, QStringLiteral("Enregistrement Validé"));
    EXPECT_EQ(stored(2, QStringLiteral("Profession")), QStringLiteral("Orthoptiste"));
}

TEST_F(RegisterWindow, DeleteAsksTwiceWithNoAsTheFirstDefault)
{
    seedThree();
    start();
    k->EditNom->setFocus();
    key(Qt::Key_F9); // the empty script takes the default: No
    ASSERT_EQ(m_dialogs.tasks.size(), 1);
    EXPECT_EQ(m_dialogs.tasks[0].instruction, QStringLiteral("Attention!!.Voulez-vous vraiment supprimer ce dossier??"));
    EXPECT_EQ(m_dialogs.tasks[0].defaultButton, mrNo);
    // Yes to the first question and No to the warning that follows keeps the row. All three rows
    // remain.
    m_dialogs.answer(mrYes);
    m_dialogs.answer(mrNo);
    menuItem(QStringLiteral("&Supprimer"))->trigger();
    EXPECT_EQ(testing_kavio::lastRecorded(m_dialogs.shown).text, QStringLiteral("Attention!! La suppression est irrémédiable. Voulez-vous continuer?"));
    EXPECT_EQ(rowCount("donnees.db"), 3);

    // Two Yes answers delete file 2. The next row in name order becomes the current one.
    m_dialogs.answer(mrYes);
    m_dialogs.answer(mrYes);
    k->upperButtons[4]->click(); // "Supprimer (F9)"
    EXPECT_EQ(stored(2, QStringLiteral("Nom")), QStringLiteral("<none>"));
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul"));
    EXPECT_EQ(k->StatusBar1->panelText(1), QStringLiteral("Nombre de Dossiers : 2"));
    // The windows follow the new current patient; the number is not given back.
    EXPECT_EQ(kavio::forms().consultation->patientContext, (kavio::PatientContext{"1", "MARTIN Paul"}));
    EXPECT_EQ(counterValue(), 5);
}

TEST_F(RegisterWindow, MovesHandThePatientToTheWindowsInOrder)
{
    seedThree();
    start();
    // The original receivers are saved so they can be put back after the relays have logged one
    // move.
    const kavio::PatientReceivers windows = k->registerCommands()->receivers();
    QStringList log;
    // The relays are kept in the vector so they outlive their use as receivers.
    std::vector<std::unique_ptr<Relay>> relays;
    for (kavio::PatientReceiver *w : {windows.acuite, windows.consultation, windows.verres, windows.presc,
                                      windows.atcds, windows.traitement, windows.lentilles}) {
        ASSERT_NE(w, nullptr);
        relays.push_back(std::make_unique<Relay>(w, &log));
    }
    k->registerCommands()->setReceivers({relays[0].get(), relays[1].get(), relays[2].get(), relays[3].get(),
                                         relays[4].get(), relays[5].get(), relays[6].get()});
    k->EditNom->setFocus();
    // Page Down from file 2 moves to file 1. Every window gets the context and then the age, in
    // the register's receiver order.
    key(Qt::Key_PageDown);
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul"));
    const QString ctx = QStringLiteral("1|MARTIN Paul");
    QStringList expected;
    for (const char *w : {"acuite", "consultation", "Verres", "presc", "atcds", "Traitement", "lentilles"})
        expected << QString::fromUtf8(w) + u':' + ctx << QString::fromUtf8(w) + QStringLiteral(":age 76");
    EXPECT_EQ(log, expected);
    k->registerCommands()->setReceivers(windows);

    // The windows keep what they are handed: the context, the age and, in the consultation window,
    // the identity together.
    key(Qt::Key_PageDown);
    const kavio::Forms &f = kavio::forms();
    const kavio::PatientContext petit{"5", "PETIT Luc"};
    for (kavio::KeptPatient *w : std::initializer_list<kavio::KeptPatient *>{
             f.acuite, f.consultation, f.Verres, f.presc, f.atcds, f.Traitement, f.lentilles})
        EXPECT_EQ(w->patientContext, petit);
    EXPECT_EQ(f.consultation->age, QStringLiteral("25"));
    EXPECT_EQ(f.acuite->age, QStringLiteral("25"));
    EXPECT_EQ(f.consultation->identity.surname, QStringLiteral("PETIT"));
    EXPECT_EQ(f.consultation->statusPanels[0], QStringLiteral("Nom: PETIT Luc"));
    // The prescription window also shows the compound name in its own editor.
    EXPECT_EQ(f.presc->Edit1->text(), QStringLiteral("PETIT Luc"));

    // At the last row the patient stays and is handed again; the menu and Page Up go back.
    f.presc->Edit1->clear();
    key(Qt::Key_PageDown);
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc"));
    EXPECT_EQ(f.presc->Edit1->text(), QStringLiteral("PETIT Luc"));
    menuItem(QStringLiteral("&Précédent"))->trigger();
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul"));
    key(Qt::Key_PageUp);
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
    EXPECT_EQ(f.Traitement->patientContext, (kavio::PatientContext{"2", "DURAND Anne"}));
    menuItem(QStringLiteral("&Suivant"))->trigger();
    // Upper toolbar buttons 0 and 1 move to the previous and next file, like the menu commands and
    // Page Up and Page Down.
    k->upperButtons[1]->click(); // "Dossier suivant"
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc"));
    k->upperButtons[0]->click(); // "Dossier précédent"
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul"));
}

TEST_F(RegisterWindow, SearchByNameThroughTheDialogAndByNumberThroughTheMenu)
{
    seedThree();
    start();
    TRechercher *dialog = kavio::forms().Rechercher;
    k->EditNom->setFocus();
    // This row is written after the windows have read the register, yet the count below includes
    // it once the search has moved.
    addPatient(QStringLiteral("PERRIN"), QStringLiteral("Léa"), 9, 1970); // written after the start
    // The search dialog is modal. A zero-delay timer types into it from inside the dialog's own
    // event loop, before key(F7) returns.
    QTimer::singleShot(0, dialog, [dialog] {
        QTest::keyClicks(dialog->Recherche, QStringLiteral("PET"));
        QTest::keyClick(dialog->Recherche, Qt::Key_Return);
    });
    key(Qt::Key_F7);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc"));
    EXPECT_EQ(k->EditNDossier->text(), QStringLiteral("5"));
    EXPECT_EQ(kavio::forms().lentilles->patientContext, (kavio::PatientContext{"5", "PETIT Luc"}));
    EXPECT_EQ(k->StatusBar1->panelText(1), QStringLiteral("Nombre de Dossiers : 4"));

    // Cancelled: the patient stays.
    QTimer::singleShot(0, dialog, [dialog] {
        QTest::keyClicks(dialog->Recherche, QStringLiteral("PER"));
        QTest::keyClick(dialog->Recherche, Qt::Key_Escape);
    });
    k->upperButtons[2]->click(); // "Chercher (F7)"
    // Escape gives outcome 2 and the patient stays.
    EXPECT_EQ(dialog->outcome(), 2);
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc"));

    // By number: a number, a number that does not exist, a text that is not a number, Annuler.
    QAction *byNumber = menuItem(QStringLiteral("C&hercher par n°"));
    // Each answerInput queues the text for the next number prompt. Cancelling is queued separately
    // with cancelInput.
    m_dialogs.answerInput(QStringLiteral("2"));
    byNumber->trigger();
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
    EXPECT_EQ(kavio::forms().acuite->patientContext, (kavio::PatientContext{"2", "DURAND Anne"}));
    EXPECT_EQ(testing_kavio::lastRecorded(m_dialogs.shown).title, QStringLiteral("Recherche par numéro de dossier"));
    // A number with no row leaves the current patient unchanged and shows no error.
    m_dialogs.answerInput(QStringLiteral("77"));
    byNumber->trigger();
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
    m_dialogs.answerInput(QStringLiteral("abc"));
    byNumber->trigger();
    // Text that is not a number is reported as a conversion error.
    EXPECT_EQ(m_dialogs.errors(), QStringList{QStringLiteral("Impossible de convertir le variant de type (String) en type (Double)")});
    // The override cursor is expected to be removed again after the error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    m_dialogs.cancelInput();
    byNumber->trigger();
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
}

TEST_F(RegisterWindow, LampsInsuranceTypeAndThePrescriptionFlags)
{
    seedThree();
    // File 1 gets only a medical history, and file 5 gets both a medical and an ophthalmic
    // history.
    addDetail("ANTE.DB", 1, {{QStringLiteral("Antécédents médicaux"), QStringLiteral("HTA")}});
    addDetail("ANTE.DB", 5, {{QStringLiteral("Antécédents médicaux"), QStringLiteral("Diabète")},
                             {QStringLiteral("Antécédents ophtalmo"), QStringLiteral("Glaucome")}});
    start();
    // The first digit is the medical lamp (Led1) and the second is the ophthalmic lamp (Led2).
    auto lamps = [this] { return QString::number(k->Led1->isOn()) + QString::number(k->Led2->isOn()); };
    // File 2, shown first, has no history row, so both lamps are off.
    EXPECT_EQ(lamps(), QStringLiteral("00"));
    key(Qt::Key_PageDown);
    EXPECT_EQ(lamps(), QStringLiteral("10"));
    key(Qt::Key_PageDown);
    EXPECT_EQ(lamps(), QStringLiteral("11"));
    EXPECT_EQ(k->DBMemo6->toPlainText(), QStringLiteral("Diabète"));
    // Each lamp gets one click.
    QTest::mouseClick(k->Led2, Qt::LeftButton);
    QTest::mouseClick(k->Led1, Qt::LeftButton);
    EXPECT_EQ(lamps(), QStringLiteral("10")); // the ophthalmic lamp toggles, the medical one does not

    // The insurance row is made on the first choice and posted when the patient is left.
    EXPECT_EQ(k->DBRadioGroup1->itemIndex(), -1);
    // Button 1 of the insurance group is ALD.
    QTest::mouseClick(k->DBRadioGroup1->button(1), Qt::LeftButton);
    // The choice is not written yet.
    EXPECT_EQ(rowCount("am.db"), 0);
    key(Qt::Key_PageUp);
    // Leaving the patient posts the new insurance row. File 1 has none, so no button is checked.
    EXPECT_EQ(rowCount("am.db"), 1);
    EXPECT_EQ(k->DBRadioGroup1->itemIndex(), -1);
    key(Qt::Key_PageDown);
    // Returning to file 5 shows the stored ALD choice.
    EXPECT_EQ(k->DBRadioGroup1->itemIndex(), 1);

    // The prescription window: the long-term illness flag, and "Vidal" once its library is there.
    k->lowerButtons[10]->click(); // "Prescriptions"
    Tpresc *presc = kavio::forms().presc;
    EXPECT_TRUE(presc->isVisible());
    // The ALD choice sets the prescription window's long-term illness flag.
    EXPECT_TRUE(presc->AldPatient);
    EXPECT_FALSE(presc->Vidal->isEnabled());
    // An empty file with the library's name in the program folder is enough. The button becomes
    // enabled the next time the window is opened.
    QFile dll(m_program.filePath(QStringLiteral("vidal32.dll")));
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    dll.close();
    activate(k);
    QTest::mouseClick(k->DBRadioGroup1->button(2), Qt::LeftButton); // "CMU"
    key(Qt::Key_F10);
    // Changing the type updates the existing insurance row instead of adding another one.
    EXPECT_EQ(rowCount("am.db"), 1);
    Table am(QStringLiteral("kavio"), QStringLiteral("am.db"));
    am.open();
    EXPECT_EQ(am.asString(QStringLiteral("Type d'AM")), QStringLiteral("CMU"));
    menuItem(QStringLiteral("&Prescription"))->trigger();
    EXPECT_FALSE(presc->AldPatient);
    EXPECT_TRUE(presc->Vidal->isEnabled());

    // A type chosen just before quitting is kept.
    activate(k);
    QTest::mouseClick(k->DBRadioGroup1->button(4), Qt::LeftButton); // "A C"
    // Yes answers the question asked on quitting. The insurance row is then posted before the
    // window closes.
    m_dialogs.answer(mrYes);
    EXPECT_TRUE(k->close());
    // The table is read again so the value posted by the window is visible.
    am.refresh();
    EXPECT_EQ(am.asString(QStringLiteral("Type d'AM")), QStringLiteral("A C"));
}

TEST_F(RegisterWindow, TheOphthalmicLampFollowsTheHistoryAsItsWindowCloses)
{
    seedThree();
    // The ophthalmic word list holds this one word, so the combo can reach it with a few Down
    // keys.
    Table words(QStringLiteral("kavio"), QStringLiteral("MOTSOPH.DB"));
    words.open();
    words.insert();
    words.setAsString(QStringLiteral("Mots"), QStringLiteral("Glaucome"));
    words.post();
    start();
    EXPECT_FALSE(k->Led2->isOn());

    // "Antécédents" from the main window, a word of the ophthalmic list chosen with the keyboard
    // and added, the window closed.
    menuItem(QStringLiteral("Antécé&dents"))->trigger();
    Tatcds *history = kavio::forms().atcds;
    // The window system may call the window active before the application has made it its active
    // window: keys go to the application's focus widget, so wait for that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == history; }));
    // The add button becomes enabled only once the window is ready, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->IEButton3()->isEnabled(); }));
    history->Motsoph()->setFocus();
    // At most three Down keys are pressed, stopping as soon as the word is current.
    for (int i = 0; i < 3 && history->Motsoph()->currentText() != QStringLiteral("Glaucome"); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::mouseClick(history->IEButton3(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->oph()->toPlainText().contains(QStringLiteral("Glaucome")); }));
    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("IEButton1")), Qt::LeftButton); // "&Fermer"
    EXPECT_FALSE(history->isVisible());
    // Closing the history window turns on the ophthalmic lamp of the current patient without
    // moving the register.
    EXPECT_TRUE(k->Led2->isOn());
    EXPECT_FALSE(k->Led1->isOn());
}

TEST_F(RegisterWindow, OpenersHandTheirValuesBeforeShowing)
{
    // File 2 gets a full birth date, a social security number and a three-line address, so that
    // the identity handed over can be checked in full.
    seedThree({{QStringLiteral("Jour"), QStringLiteral("3")},
               {QStringLiteral("Mois"), QStringLiteral("11")},
               {QStringLiteral("SS"), QStringLiteral("2800369123456-12")},
               {QStringLiteral("Adresse"), QStringLiteral("12 rue Haute\r\nBât. B\r\n69001 Lyon")}});
    // The consultation text is stored with CR LF. The memo shows it with plain line feeds.
    addDetail("CONSULT.DB", 2, {{QStringLiteral("Consultation"), QStringLiteral("06/03/2026\r\nFO normal")}});
    // Letterhead and mail settings are set in the global practice before start, so the windows
    // pick them up when they open.
    workstation::PracticeSettings &s = kavio::practice().settings;
    s.letterhead.name = QStringLiteral("Dr Roux");
    s.letterhead.street = QStringLiteral("3 place de l'Église");
    s.letterhead.town = QStringLiteral("Lyon");
    s.email = QStringLiteral("cabinet@example.org");
    s.smtpLogin = QStringLiteral("roux");
    s.smtpServer = QStringLiteral("smtp.example.org");
    s.smtpPort = QStringLiteral("25");
    s.smtpPassword = QStringLiteral("s3cret");
    s.encryption = QStringLiteral("non");
    s.apicryptMailbox = QStringLiteral("tri@chiffre.example");
    s.smtpInsecure = QStringLiteral("non");
    start();
    const kavio::Forms &f = kavio::forms();
    const kavio::PatientContext durand{"2", "DURAND Anne"};

    // A click on the consultation memo opens the consultation window.
    EXPECT_EQ(k->DBMemoConsultation->toPlainText(), QStringLiteral("06/03/2026\nFO normal"));
    // A click on the memo's viewport, not on the memo itself, opens the window.
    QTest::mouseClick(k->DBMemoConsultation->viewport(), Qt::LeftButton);
    Tconsultation *consultation = f.consultation;
    EXPECT_TRUE(consultation->isVisible());
    EXPECT_EQ(consultation->patientContext, durand);
    EXPECT_EQ(consultation->age, QStringLiteral("46"));
    EXPECT_EQ(consultation->statusPanels[0], QStringLiteral("Nom: DURAND Anne"));
    EXPECT_EQ(consultation->statusPanels[1], QStringLiteral("Age: 46"));
    // The identity carries only the first two address lines and the birth date 03/11/80.
    const kavio::PatientIdentity identity{"DURAND", "Anne", "2800369123456-12", "12 rue Haute", "Bât. B", "03/11/80"};
    EXPECT_EQ(consultation->identity, identity);
    EXPECT_EQ(consultation->messaging,
              (kavio::MessagingValues{"Dr Roux", "cabinet@example.org", "roux", "smtp.example.org", "25", "s3cret", "non",
                                      "tri@chiffre.example", "non"}));
    // The message editor gets the same identity, together with the letterhead's name, street and
    // town.
    TfrmMessageEditor *editor = f.frmMessageEditor;
    EXPECT_EQ(editor->identity, identity);
    EXPECT_EQ(editor->exp1->text(), QStringLiteral("Dr Roux"));
    EXPECT_EQ(editor->messaging.motDePasse, QStringLiteral("s3cret"));
    EXPECT_EQ(editor->residence, QStringLiteral("3 place de l'Église"));
    EXPECT_EQ(editor->ville, QStringLiteral("Lyon"));
    // Opening one window does not open the others.
    EXPECT_FALSE(f.Verres->isVisible());

    // The contact-lens panel has no blank after "Nom:"; the acuity window has an age box.
    activate(k);
    menuItem(QStringLiteral("&Lentilles"))->trigger();
    EXPECT_EQ(f.lentilles->statusPanels[0], QStringLiteral("Nom:DURAND Anne"));
    k->lowerButtons[8]->click(); // "Acuité"
    EXPECT_EQ(f.acuite->age, QStringLiteral("46"));
    EXPECT_EQ(f.acuite->statusPanels[1], QStringLiteral("Age: 46"));

    // The shortcut menu's history opener is modal and hands the context only.
    Tatcds *atcds = f.atcds;
    bool modal = false;
    // The opener below runs its own event loop while the window is modal. The zero-delay timer
    // checks the window from inside that loop and then closes it.
    QTimer::singleShot(0, atcds, [atcds, &modal] {
        modal = atcds->isVisible() && QApplication::activeModalWidget() == atcds;
        atcds->close();
    });
    menuItem(QStringLiteral("Antécédents"))->trigger();
    EXPECT_TRUE(modal);
    EXPECT_FALSE(atcds->isVisible());
    EXPECT_EQ(atcds->patientContext, durand);
    // The modal opener hands over no panel, so the name panel stays empty until the non-modal
    // opener fills it.
    EXPECT_EQ(atcds->statusPanels[0], QString());
    k->lowerButtons[0]->click(); // "Antécédents", not modal
    EXPECT_TRUE(atcds->isVisible());
    EXPECT_EQ(atcds->statusPanels[0], QStringLiteral("Nom: DURAND Anne"));

    // An empty birth day does not stop the prescription window: that part is left empty.
    activate(k);
    // The birth day is cleared directly in the table and posted.
    k->Table1->edit();
    k->Table1->clearField(QStringLiteral("Jour"));
    k->Table1->post();
    k->lowerButtons[10]->click(); // "Prescriptions"
    EXPECT_TRUE(f.presc->isVisible());
    // The cleared day leaves the day part empty instead of raising a conversion error.
    EXPECT_EQ(editor->identity.birthDate, QStringLiteral("/11/80"));
    EXPECT_EQ(f.presc->statusPanels[0], QStringLiteral("Nom: DURAND Anne"));
    EXPECT_TRUE(m_dialogs.errors().isEmpty());
}

TEST_F(RegisterWindow, PatientWindowsOpenOnTheRowAsTypedOnceItIsPosted)
{
    seedThree();
    start();
    const kavio::Forms &f = kavio::forms();
    TfrmMessageEditor *editor = f.frmMessageEditor;

    // A new file typed but not validated: the consultation opens on it, posted first.
    key(Qt::Key_F8);
    ASSERT_EQ(k->EditNDossier->text(), QStringLiteral("6"));
    // Each text goes to the field that has the focus, and Return moves on: surname, first name,
    // day, month, year.
    for (const char *text : {"leroy", "marc", "3", "11", "1990"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
        key(Qt::Key_Return);
    }
    // Lower toolbar button 9 posts the unvalidated new file before it opens the consultation on
    // it.
    k->lowerButtons[9]->click(); // "Consultation"
    EXPECT_TRUE(m_dialogs.errors().isEmpty());
    EXPECT_TRUE(f.consultation->isVisible());
    EXPECT_EQ(f.consultation->patientContext, (kavio::PatientContext{"6", "LEROY Marc"}));
    EXPECT_EQ(stored(6, QStringLiteral("NomPrénom")), QStringLiteral("LEROY Marc"));
    EXPECT_EQ(k->Table1->state(), store::Table::State::Browse);

    // Its prescription goes to the message editor with the number and the identity of that row.
    activate(k);
    k->lowerButtons[10]->click(); // "Prescriptions"
    Tpresc *presc = f.presc;
    ASSERT_TRUE(presc->isVisible());
    presc->ordonnance->setPlainText(QStringLiteral("Collyre"));
    // Sending the prescription opens the message editor with this row's number and identity.
    presc->hprim->click();
    EXPECT_TRUE(m_dialogs.errors().isEmpty());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->fileNumber, QStringLiteral("6"));
    EXPECT_EQ(editor->identity.surname, QStringLiteral("LEROY"));
    EXPECT_EQ(editor->identity.birthDate, QStringLiteral("03/11/90"));
    editor->close();

    // A surname corrected without validation: the report carries the corrected one.
    activate(k);
    // The corrected surname is not validated. The prescription opener posts it before handing over
    // the identity.
    type(k->EditNom, QStringLiteral("lebrun"));
    k->lowerButtons[10]->click();
    presc->hprim->click();
    EXPECT_TRUE(m_dialogs.errors().isEmpty());
    EXPECT_EQ(editor->identity.surname, QStringLiteral("LEBRUN"));
    EXPECT_EQ(stored(6, QStringLiteral("Nom")), QStringLiteral("LEBRUN"));
    editor->close();
    presc->close();

    // A row that cannot be posted keeps the window closed and stays as typed.
    activate(k);
    // A new file gets number 7. Only its surname is typed, so posting fails because the first name
    // is required.
    key(Qt::Key_F8);
    QTest::keyClicks(k->EditNom, QStringLiteral("roy"));
    k->lowerButtons[8]->click(); // "Acuité"
    EXPECT_EQ(m_dialogs.errors(), QStringList{QStringLiteral("Le champ 'Prénom' doit avoir une valeur")});
    EXPECT_FALSE(f.acuite->isVisible());
    // The failed post leaves the row in insert mode, with the typed text still in place.
    EXPECT_EQ(k->Table1->state(), store::Table::State::Insert);
    EXPECT_EQ(k->EditNom->text(), QStringLiteral("ROY"));
    EXPECT_EQ(stored(7, QStringLiteral("Nom")), QStringLiteral("<none>"));
}

TEST_F(RegisterWindow, CopyAndPasteOfTheAddress)
{
    seedThree({{QStringLiteral("Adresse"), QStringLiteral("12 rue Haute\r\n69001 Lyon")}});
    start();
    // The address goes to the clipboard with plain line feeds instead of CR LF.
    menuItem(QStringLiteral("&Copier"))->trigger();
    EXPECT_EQ(platform::clipboardText(), QStringLiteral("12 rue Haute\n69001 Lyon"));
    // File 1 has no address, so pasting into it can be checked.
    key(Qt::Key_PageDown);
    EXPECT_EQ(k->MemoAdresse->toPlainText(), QString());
    // Pasting puts the focus on the address and the table in edit mode. F10 then stores the text
    // with CR LF again.
    menuItem(QStringLiteral("C&oller"))->trigger();
    EXPECT_EQ(focusName(), QStringLiteral("MemoAdresse"));
    EXPECT_TRUE(k->Table1->isEditing());
    key(Qt::Key_F10);
    EXPECT_EQ(stored(1, QStringLiteral("Adresse")), QStringLiteral("12 rue Haute\r\n69001 Lyon"));
}

TEST_F(RegisterWindow, AChangeWrittenByAnotherProgramShowsAfterTheRefresh)
{
    seedThree();
    start();
    EXPECT_EQ(k->EditProfession->text(), QString());
    // The helper prints LOCKED once it holds its change on the shared store. The post command
    // writes the change and the helper exits.
    QProcess worker;
    worker.start(testing_kavio::helperPath(QStringLiteral("store_worker")),
                 {m_practice.aliasesFile(), QStringLiteral("hold"), QStringLiteral("2")});
    ASSERT_TRUE(worker.waitForReadyRead(10000));
    ASSERT_EQ(worker.readLine().trimmed(), QByteArray("LOCKED"));
    worker.write("post\n");
    ASSERT_TRUE(worker.waitForFinished(10000));
    // The window does not show another program's change on its own.
    EXPECT_EQ(k->EditProfession->text(), QString());
    key(Qt::Key_PageUp); // at the first row: the patient stays, read again
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
    // HELD is the profession the helper wrote.
    EXPECT_EQ(k->EditProfession->text(), QStringLiteral("HELD"));
}

namespace {
// The main window alone, with the click sound counted.
class ClickCounter : public TKavio {
public:
    int clicks = 0;
    // Counts the click sound instead of playing it.
    void clic() override { ++clicks; }
};
} // namespace

TEST_F(RegisterWindow, TheClickSoundComesBeforeTheCommandsThatHaveIt)
{
    seedThree();
    // This test uses only the main window, not the whole workstation. k points at it so key and
    // menuItem work, and is cleared at the end because w goes away with the test.
    ClickCounter w;
    k = &w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const struct {
        const char *what;
        std::function<void()> run;
        int clicks;
    } cases[] = {
        {"Page Down", [&] { key(Qt::Key_PageDown); }, 1},
        {"Page Up", [&] { key(Qt::Key_PageUp); }, 1},
        {"F7", [&] { key(Qt::Key_F7); }, 1},
        {"F9", [&] { key(Qt::Key_F9); }, 1},
        {"F10", [&] { key(Qt::Key_F10); }, 0},
        {"Valider (F10)", [&] { w.upperButtons[5]->click(); }, 1},
        {"C&hercher par n°", [&] { menuItem(QStringLiteral("C&hercher par n°"))->trigger(); }, 0},
        {"&Copier", [&] { menuItem(QStringLiteral("&Copier"))->trigger(); }, 0},
        {"Consultation", [&] { w.lowerButtons[9]->click(); }, 1},
        {"Antécédents (shortcut menu)", [&] { menuItem(QStringLiteral("Antécédents"))->trigger(); }, 0},
        {"Traitements", [&] { w.lowerButtons[1]->click(); }, 1},
        {"Nouveau (F8)", [&] { key(Qt::Key_F8); }, 1},
    };
    for (const auto &c : cases) {
        // A No answer is queued for each case, so any question that case asks (delete, new file)
        // changes nothing before the next case.
        m_dialogs.answer(mrNo);
        w.clicks = 0;
        c.run();
        EXPECT_EQ(w.clicks, c.clicks) << c.what;
    }
    k = nullptr;
}

// Help, with only the HTML pages beside the program (no WinHelp file): F1 and the "?" menu of the
// main window and of each patient window open the window's page of the "aide" folder.
TEST_F(RegisterWindow, EveryWindowOpensItsHelpPageWithF1AndTheQuestionMarkMenu)
{
    // Empty pages are enough, because only the launch records are checked.
    QDir(m_program.path()).mkpath(QStringLiteral("aide"));
    auto page = [this](const char *name) { return m_program.filePath(QStringLiteral("aide/") + QString::fromUtf8(name)); };
    for (const char *name : {"Saisie.htm", "Generalites.htm", "Consultation.htm", "Acuite.htm", "Verres.htm",
                             "Lentilles.htm", "Presc.htm"}) {
        QFile f(page(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Each launch is reported as its kind followed by its target.
    auto launched = [] {
        QStringList out;
        for (const platform::LaunchRecord &r : platform::Launcher::records())
            out << r.kind + u' ' + r.target;
        return out;
    };
    seedThree();
    start();
    // Launches made during start are cleared, so only the help requests are counted.
    platform::Launcher::records().clear();
    // On the main window, F1 and "Saisie des données" open the data-entry page, and "Généralités"
    // opens the general page.
    key(Qt::Key_F1);
    menuItem(QStringLiteral("&Généralités"))->trigger();
    menuItem(QStringLiteral("&Saisie des données"))->trigger();
    EXPECT_EQ(launched(), QStringList({QStringLiteral("document ") + page("Saisie.htm"),
                                       QStringLiteral("document ") + page("Generalites.htm"),
                                       QStringLiteral("document ") + page("Saisie.htm")}));

    const kavio::Forms &f = kavio::forms();
    const struct {
        const char *hint;
        int button; // of the lower toolbar
        QMainWindow *window;
        const char *page;
    } cases[] = {
        {"Lentilles", 6, f.lentilles, "Lentilles.htm"},
        {"Verres", 7, f.Verres, "Verres.htm"},
        {"Acuité", 8, f.acuite, "Acuite.htm"},
        {"Consultation", 9, f.consultation, "Consultation.htm"},
        {"Prescriptions", 10, f.presc, "Presc.htm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hint);
        // The tooltip check confirms that the button index still matches the window.
        ASSERT_EQ(k->lowerButtons[c.button]->toolTip(), QString::fromUtf8(c.hint));
        QTest::mouseClick(k->lowerButtons[c.button], Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
        platform::Launcher::records().clear();
        QWidget *focus = QApplication::focusWidget();
        // F1 goes to the focus widget when it belongs to the window, or else to the window itself.
        QTest::keyClick(focus && focus->window() == c.window ? focus : c.window, Qt::Key_F1);
        // "&?" is a command of the menu bar itself, not a menu.
        QAction *help = nullptr;
        for (QAction *a : c.window->menuBar()->actions())
            if (a->text() == QStringLiteral("&?"))
                help = a;
        ASSERT_TRUE(help);
        EXPECT_FALSE(help->menu());
        help->trigger();
        // F1 launches the page as help and "&?" launches it as a document, both pointing at the
        // same page.
        EXPECT_EQ(launched(), QStringList({QStringLiteral("help ") + page(c.page),
                                           QStringLiteral("document ") + page(c.page)}));
        c.window->close();
        activate(k);
    }
}

TEST_F(RegisterWindow, KeysWhoseHandlersRunRealDialogsActOnce)
{
    // With a short busy timeout, a post blocked by the writer fails quickly instead of waiting.
    // The guard restores 15000 when the test ends.
    store::Engine::instance().setBusyTimeout(200); // for the connections the windows open
    const auto busy = qScopeGuard([] { store::Engine::instance().setBusyTimeout(15000); });
    seedThree();
    start();
    const auto restore = realDialogs();
    QStringList seen;
    // Answers each real modal dialog as it appears. It types into the search dialog, presses
    // Return on message boxes and Escape on anything else, and records each title.
    testing_kavio::ModalAnswerer answerer([&](QWidget *modal) {
        if (auto *search = qobject_cast<TRechercher *>(modal)) {
            seen << search->windowTitle();
            QTest::keyClicks(search->Recherche, QStringLiteral("PET"));
            QTest::keyClick(search->Recherche, Qt::Key_Return);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            seen << modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });

    // F7, a menu key: the search dialog, typed into and closed with Enter, comes once.
    k->EditNom->setFocus();
    key(Qt::Key_F7);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Rechercher")});
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc"));
    // The keyboard is back with the main window once the dialog has closed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));

    // Page Up, a key the window's own handler takes: the move posts the edited row first, which
    // fails while another program writes; the error box once, and the patient stays.
    type(k->EditProfession, QStringLiteral("Opticien"));
    QProcess writer;
    // The helper prints WRITING while it writes to the practice's store, and stops writing on the
    // done command.
    writer.start(testing_kavio::helperPath(QStringLiteral("store_worker")),
                 {m_practice.aliasesFile(), QStringLiteral("write"), m_practice.kavioFile()});
    ASSERT_TRUE(writer.waitForReadyRead(20000));
    ASSERT_EQ(writer.readLine().trimmed(), QByteArray("WRITING"));
    seen.clear();
    // The move first posts the edited profession. While the writer holds the store, that post
    // fails: one error box is shown and the register stays on file 5.
    key(Qt::Key_PageUp);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Erreur")});
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc"));
    writer.write("done\n");
    ASSERT_TRUE(writer.waitForFinished(20000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));

    // Once the other program has written, the same key posts and moves, without a box.
    seen.clear();
    key(Qt::Key_PageUp);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(u'|').toStdString();
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul"));
    // The profession is stored on file 5, the row that was being edited, and not on the row the
    // register moved to.
    EXPECT_EQ(stored(5, QStringLiteral("Profession")), QStringLiteral("Opticien"));
}

TEST_F(RegisterWindow, AfterTheRealHealthCardQuestionsTheAddressHasTheFocusAndIsLarge)
{
    seedThree();
    start();
    const auto restore = realDialogs();
    QStringList seen;
    testing_kavio::ModalAnswerer answerer([&](QWidget *modal) {
        seen << modal->windowTitle();
        QWidget *focus = QApplication::focusWidget();
        // The key goes to the dialog's focus widget when it has one, or else to the dialog.
        QTest::keyClick(focus && focus->window() == modal ? focus : modal, Qt::Key_Return); // "Oui", the default
    });
    platform::setClipboardText(QStringLiteral("Nom  : LÉGER\r\nPrénom  : Hélène\r\nx\r\nx\r\nx\r\n"
                                              "Naissance  : 12/03/1950\r\n"));
    k->EditNom->setFocus();
    key(Qt::Key_F8);
    // Both the new-file question and the card question are real dialogs, answered once each.
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(k->EditNom->text(), QStringLiteral("LÉGER"));
    // After real dialogs, activation comes back asynchronously, so the test waits for the main
    // window and the address focus together.
    EXPECT_TRUE(QTest::qWaitFor([this] { return k->isActiveWindow() && focusName() == QStringLiteral("MemoAdresse"); }))
        << focusName().toStdString();
    // As large as when the address is entered from another field.
    EXPECT_EQ(k->GroupAdresse->size(), QSize(195, 121));
    EXPECT_EQ(k->MemoAdresse->size(), QSize(177, 98));
    EXPECT_EQ(k->MemoAdresse->font().pointSize(), 10);
    QTest::keyClicks(k->MemoAdresse, QStringLiteral("3 rue des Lilas"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("EditTlphone"));
    EXPECT_EQ(k->MemoAdresse->size(), QSize(106, 51));
}

TEST_F(RegisterWindow, TheAddressShrinksWhenAnotherFieldIsChosenWhileTheWindowWasInactive)
{
    seedThree();
    start();
    // A focus reason that counts as entering the address enlarges it.
    k->MemoAdresse->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(k->MemoAdresse->font().pointSize(), 10) << "entered: large";
    // Another window of the program is active (a record window, a dialog); a click on the
    // profession of the main window chooses it and then activates the window.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Focus moves by mouse while another window is active, and the main window is activated
    // afterwards. The address must still shrink.
    k->EditProfession->setFocus(Qt::MouseFocusReason);
    k->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    EXPECT_EQ(focusName(), QStringLiteral("EditProfession"));
    EXPECT_EQ(k->GroupAdresse->size(), QSize(123, 69)) << "the telephone is not hidden under it";
    EXPECT_EQ(k->MemoAdresse->font().pointSize(), 8);
}

TEST_F(RegisterWindow, OnAnEnglishSystemTheStartMakesCalendarsAndDatesFrench)
{
    // The body runs only in a child process that has an English system locale. Anywhere else the
    // test returns at once.
    if (!testing_kavio::inChildOnEnglishSystem())
        return;
    ASSERT_EQ(QLocale::system().language(), QLocale::English);
    start();
    EXPECT_EQ(QLocale().language(), QLocale::French) << "what Qt's own controls follow";
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QStringLiteral("dddd d MMMM")), QStringLiteral("lundi 14 décembre"));
    // Panel 2 shows the desktop's pinned date in day/month/year order.
    EXPECT_EQ(k->StatusBar1->panelText(2), QStringLiteral("Date : 06/03/2026"));
}
