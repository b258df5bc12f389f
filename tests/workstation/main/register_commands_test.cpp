/*
 * Tests the register commands of the main window against the practice's store tables. A fixture
 * opens the patient register in name order on three patients, with the file-number counter at 5.
 * It wires the commands to a host that logs its focus and status requests, and to seven recorders
 * that log every patient context and age handed to them. Each test queues dialog answers in
 * advance, runs a command through the same guard the window uses, then checks the table state,
 * counter, dialogs shown, host calls and log. Two tests start a helper process that changes the
 * store from outside.
 */
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/system/clipboard.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/store/messages.h"
#include "platform/store/table.h"
#include "shared/rechercher.h"
#include "support/testsupport.h"
#include "workstation/main/register_commands.h"

using kavio::PatientContext;
using kavio::RegisterCommands;
using store::Table;
using testing_kavio::addPatient;

namespace {

// Field name of the file number, used both in the register rows and in the single counter row of
// NUMERO.DB.
const QString kNo = QStringLiteral("N°Dossier");
// Register order: compound name first, so "DURAND Anne" < "MARTIN Paul" < "PETIT Luc" and the
// first row is file 2, not file 1.
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");

// The main window as the commands see it: what they asked of it, and the age box of the row.
class Host : public kavio::RegisterHost {
public:
    // The table is not owned; the fixture keeps it alive for as long as the commands can call the
    // host.
    explicit Host(Table *donnees) : m_donnees(donnees) {}
    // Each request appends a fixed tag, so tests can compare the exact sequence of requests the
    // commands made.
    void refreshStatusPanels() override { calls << QStringLiteral("status"); }
    void focusIdentityPanel() override { calls << QStringLiteral("focus identity"); }
    void focusSurname() override { calls << QStringLiteral("focus surname"); }
    void focusAddress() override { calls << QStringLiteral("focus address"); }
    QString ageText() const override
    {
        // Age from the Année field of the current row against the fixture's fixed clock, e.g. 2026
        // - 1950 gives the "76" expected for MARTIN Paul; no value becomes an empty string.
        return kavio::ageText(m_donnees->asString(QStringLiteral("Année")), platform::today()).value_or(QString());
    }
    // Public so tests can clear it between cases and compare it whole.
    QStringList calls;

private:
    Table *m_donnees;
};

// Keeps what it is handed, in one log shared by all receivers.
class Recorder : public kavio::PatientReceiver {
public:
    // The log is not owned; every recorder points at the fixture's one list, so entries from all
    // seven keep the order in which they were handed.
    Recorder(const QString &name, QStringList *log) : m_name(name), m_log(log) {}
    // Entry form "name:number|compound name", e.g. "acuite:5|PETIT Luc".
    void setPatientContext(const PatientContext &c) override { *m_log << m_name + ":" + c.fileNumber + '|' + c.name; }
    // Entry form "name:age years", e.g. "acuite:age 25".
    void setAge(const QString &age) override { *m_log << m_name + ":age " + age; }

private:
    QString m_name;
    QStringList *m_log;
};

// What every receiver logs when the patient (number, name, age) is handed.
QStringList handed(const QString &number, const QString &name, const QString &age)
{
    // Builds the expected log: for each window in the order the fixture passes them to
    // setReceivers, its context line then its age line, 14 entries in all. A match therefore also
    // requires that each receiver gets both before the next receiver gets either.
    const QString ctx = number + u'|' + name;
    QStringList log;
    // Names and order must stay identical to the recorder list in SetUp.
    for (const char *w : {"acuite", "consultation", "verres", "presc", "atcds", "traitement", "lentilles"})
        log << QString::fromUtf8(w) + u':' + ctx << QString::fromUtf8(w) + QStringLiteral(":age ") + age;
    return log;
}

// A practice with three patients (DURAND Anne 2, MARTIN Paul 1, PETIT Luc 5), the counter at 5,
// the register open in its order on its first row, the commands with a host and the seven
// receivers.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock at 10:00 on 6 March 2026 makes every expected age a plain year difference.
        m_desktop.clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));
        practice = std::make_unique<testing_kavio::Practice>();
        donnees = std::make_unique<Table>(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        // The order is set before opening, so the rows are visited by name from the start.
        donnees->setIndexFieldNames(kOrder);
        donnees->open();
        // Inserted as files 1, 2 and 5; numbers 3 and 4 are never used, and the counter at 5 makes
        // the next new file 6.
        addPatient(*donnees, QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1, 1950);
        addPatient(*donnees, QStringLiteral("DURAND"), QStringLiteral("Anne"), 2, 1980);
        addPatient(*donnees, QStringLiteral("PETIT"), QStringLiteral("Luc"), 5, 2001);
        setCounter(5);
        // Starts every test on DURAND Anne, file 2, the first row in name order.
        donnees->first();
        numero = std::make_unique<Table>(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
        host = std::make_unique<Host>(donnees.get());
        // The commands hold plain pointers to both tables and the host, which is why TearDown
        // resets the commands first.
        commands = std::make_unique<RegisterCommands>(donnees.get(), numero.get(), host.get());
        // The names must match those in handed(), in the same order.
        for (const char *n : {"acuite", "consultation", "verres", "presc", "atcds", "traitement", "lentilles"})
            recorders.push_back(std::make_unique<Recorder>(QString::fromLatin1(n), &log));
        commands->setReceivers({recorders[0].get(), recorders[1].get(), recorders[2].get(), recorders[3].get(),
                                recorders[4].get(), recorders[5].get(), recorders[6].get()});
        // A card left on the clipboard by another test would add the card question to every new
        // file.
        platform::clearClipboard();
    }
    void TearDown() override
    {
        // Resets in dependency order: commands before the tables they point at, and the practice
        // last.
        commands.reset();
        numero.reset();
        donnees.reset();
        practice.reset();
        platform::clearClipboard();
    }
    // Edits the counter's current row instead of inserting one, so the row must already exist when
    // this is called.
    static void setCounter(double value)
    {
        Table counter(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
        counter.open();
        counter.edit();
        counter.setAsFloat(kNo, value);
        counter.post();
    }
    // Reads through a fresh table, so it sees only what the commands actually posted to the file.
    static double counterValue()
    {
        Table counter(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
        counter.open();
        return counter.asFloat(kNo);
    }
    // Defaults to the compound name, the field most assertions compare.
    QString current(const QString &field = QStringLiteral("NomPrénom")) const { return donnees->asString(field); }
    // Runs a command as the window's guard does; false when an error stopped it.
    bool run(const std::function<void()> &command) { return platform::guarded(command); }
    int rowCount() const { return donnees->recordCount(); }

    // Declared first, so the desktop and its clock outlive every table and command built on them.
    testing_kavio::TestDesktop m_desktop;
    // Queued answers are used in the order given. Each dialog shown is recorded, task dialogs also
    // separately, so tests can check both what was asked and how many times.
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<testing_kavio::Practice> practice;
    std::unique_ptr<Table> donnees;
    std::unique_ptr<Table> numero;
    std::unique_ptr<Host> host;
    std::unique_ptr<RegisterCommands> commands;
    std::vector<std::unique_ptr<Recorder>> recorders;
    QStringList log;
};

// The health card of the example: 7 characters of label before the surname, 10 before the first
// name (one of them accented), the birth date from the 14th character of line 5.
const QString kCard = QStringLiteral("Nom  : Martin\r\n"
                                     "Prénom  : PAUL\r\n"
                                     "Rang : 1\r\n"
                                     "\r\n"
                                     "Caisse : 751\r\n"
                                     "Né(e) le   : 12/03/1950\r\n");

} // namespace

// ---------------------------------------------------------------- new file

TEST_F(Commands, ANewFileTakesTheNextNumberAndIsNotPostedYet)
{
    // One answer, Yes, for the new-file question; no card is on the clipboard, so there is no
    // second question.
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(run([&] { commands->newFile(); }));
    ASSERT_EQ(dialogs.tasks.size(), 1);
    const platform::TaskDialogSpec &q = dialogs.tasks[0];
    EXPECT_EQ(q.title, QStringLiteral("Kavio 2012"));
    EXPECT_EQ(q.instruction, QStringLiteral("Nouveau Dossier?"));
    EXPECT_EQ(q.content, QStringLiteral("Cliquez sur 'Oui' pour créer un nouveau dossier"));
    EXPECT_EQ(q.expandedText, QStringLiteral("Les champs <date de naissance> est à remplir obligatoirement"));
    EXPECT_EQ(q.mainIcon, platform::TaskIcon::Warning);
    EXPECT_EQ(q.footerIcon, platform::TaskIcon::Shield);
    EXPECT_FALSE(q.footer.isEmpty());
    EXPECT_EQ(q.buttons, (QList<int>{platform::mrYes, platform::mrNo}));
    EXPECT_EQ(q.defaultButton, platform::mrYes);
    // The row is begun but not posted, which is why the row count below is still 3.
    EXPECT_EQ(donnees->state(), Table::State::Insert);
    EXPECT_EQ(current(kNo), QStringLiteral("6"));
    // The number is written to the counter at once, before the new row is posted.
    EXPECT_EQ(counterValue(), 6);
    EXPECT_EQ(host->calls, (QStringList{"focus surname", "status"}));
    EXPECT_TRUE(log.isEmpty()) << "a new file hands nothing";
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(Commands, NoToTheNewFileQuestionCreatesNothingButRefreshesTheStatus)
{
    // No to the question: no insert, the counter stays at 5, and only the status refresh happens.
    dialogs.answer(platform::mrNo);
    ASSERT_TRUE(run([&] { commands->newFile(); }));
    EXPECT_EQ(donnees->state(), Table::State::Browse);
    EXPECT_EQ(counterValue(), 5);
    EXPECT_EQ(host->calls, QStringList{"status"});
}

TEST_F(Commands, AnEmptyCounterGivesNumberOneAndNumbersAreNeverGivenBack)
{
    // Deleting the counter's only row leaves it empty; the commands then start at 1 and keep
    // counting from the row they write.
    Table counter(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
    counter.open();
    counter.deleteRecord();
    counter.close();
    EXPECT_EQ(commands->takeNextFileNumber(), 1);
    EXPECT_EQ(commands->takeNextFileNumber(), 2);
    // Works because takeNextFileNumber has written a counter row again.
    setCounter(5);
    // A new file posted, then deleted: the next one does not get its number again.
    dialogs.answer(platform::mrYes);
    // New file 6 gets the three fields the post requires, then is posted through validate.
    ASSERT_TRUE(run([&] { commands->newFile(); }));
    donnees->setAsString(QStringLiteral("Nom"), QStringLiteral("NEUF"));
    donnees->setAsString(QStringLiteral("Prénom"), QStringLiteral("Jean"));
    donnees->setAsString(QStringLiteral("Année"), QStringLiteral("1990"));
    ASSERT_TRUE(run([&] { commands->validate(); }));
    EXPECT_EQ(current(kNo), QStringLiteral("6"));
    // Two Yes answers, one for each of the two delete questions.
    dialogs.answer(platform::mrYes);
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(run([&] { commands->deleteFile(); }));
    // The register is back to three rows, but the counter stays at 6, so the next file below gets
    // 7.
    EXPECT_EQ(rowCount(), 3);
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(run([&] { commands->newFile(); }));
    EXPECT_EQ(current(kNo), QStringLiteral("7"));
}

TEST_F(Commands, TheHealthCardIsImportedAtItsCharacterPositions)
{
    platform::setClipboardText(kCard);
    // The first Yes creates the file; the second accepts the card question.
    dialogs.answer(platform::mrYes);
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(run([&] { commands->newFile(); }));
    ASSERT_EQ(dialogs.tasks.size(), 2);
    const platform::TaskDialogSpec &q = dialogs.tasks[1];
    EXPECT_EQ(q.instruction, QStringLiteral("Voulez-vous récupérer les informations de la carte Vitale ??"));
    EXPECT_EQ(q.content, QStringLiteral("Cliquez sur 'Oui' pour récuperer les informations de la carte Vitale"));
    EXPECT_EQ(q.expandedText,
              QStringLiteral("Les informations de la carte vitale sont récupérables à partir de HelloDoc Es"));
    EXPECT_EQ(q.mainIcon, platform::TaskIcon::Question);
    EXPECT_EQ(donnees->state(), Table::State::Insert);
    EXPECT_EQ(current(kNo), QStringLiteral("6"));
    // Surname after 7 characters, first name after 10, taken as typed on the card.
    EXPECT_EQ(current(QStringLiteral("Nom")), QStringLiteral("Martin")) << "as the card has it: no mask rule";
    EXPECT_EQ(current(QStringLiteral("Prénom")), QStringLiteral("PAUL"));
    EXPECT_EQ(current(), QStringLiteral("Martin PAUL"));
    EXPECT_EQ(current(QStringLiteral("Jour")), QStringLiteral("12"));
    // The month comes out as "3", not "03": the date parts are stored as numbers.
    EXPECT_EQ(current(QStringLiteral("Mois")), QStringLiteral("3"));
    EXPECT_EQ(current(QStringLiteral("Année")), QStringLiteral("1950"));
    // The import empties the clipboard, which is why the second new file below asks no card
    // question.
    EXPECT_FALSE(platform::clipboardHasText());
    // After an import the focus goes to the address instead of the surname.
    EXPECT_EQ(host->calls, (QStringList{"focus address", "status"}));
    ASSERT_TRUE(run([&] { commands->validate(); }));
    // The imported row posts as it is, making a fourth row.
    EXPECT_EQ(rowCount(), 4);

    // Right after, with the clipboard now empty: no card question.
    dialogs.tasks.clear();
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(run([&] { commands->newFile(); }));
    EXPECT_EQ(dialogs.tasks.size(), 1);
    EXPECT_EQ(current(kNo), QStringLiteral("7"));
}

TEST_F(Commands, WithoutTheCardAPlainNewFileIsMade)
{
    // Each case runs one new file with Yes, plus the card answer when the question is expected.
    const struct {
        QString clipboard;
        bool asked; // the card question
        int answer;
    } cases[] = {
        {kCard, true, platform::mrNo},
        {QStringLiteral("nom : Martin\r\nPrénom  : PAUL"), false, 0}, // "Nom" is case-sensitive
        {QStringLiteral("Martin\r\nNom"), false, 0},                  // ... and looked for in line 0
        {QString(), false, 0},
    };
    for (const auto &c : cases) {
        // A null string stands for an empty clipboard.
        if (c.clipboard.isNull())
            platform::clearClipboard();
        else
            platform::setClipboardText(c.clipboard);
        dialogs.tasks.clear();
        host->calls.clear();
        dialogs.answer(platform::mrYes);
        if (c.asked)
            dialogs.answer(c.answer);
        ASSERT_TRUE(run([&] { commands->newFile(); }));
        EXPECT_EQ(dialogs.tasks.size(), c.asked ? 2 : 1) << c.clipboard.toStdString();
        // No surname is filled in any case, including the card declined with No.
        EXPECT_TRUE(current(QStringLiteral("Nom")).isEmpty());
        EXPECT_FALSE(current(kNo).isEmpty());
        EXPECT_EQ(host->calls, (QStringList{"focus surname", "status"}));
        // Only an accepted import empties the clipboard; declining or never asking leaves the text
        // in place.
        EXPECT_EQ(platform::clipboardHasText(), !c.clipboard.isNull()) << "the clipboard keeps its text";
        // Discards the pending row; otherwise the next case's newFile would try to post an empty
        // row and fail on the required surname.
        donnees->cancel();
    }
}

TEST_F(Commands, ABirthDatePartThatIsNoNumberStopsTheImport)
{
    QString card = kCard;
    // "0x" in the month position cannot be read as a number.
    card.replace(QStringLiteral("12/03/1950"), QStringLiteral("12/0x/1950"));
    platform::setClipboardText(card);
    dialogs.answer(platform::mrYes);
    dialogs.answer(platform::mrYes);
    EXPECT_FALSE(run([&] { commands->newFile(); }));
    // The error names both the text that failed and the field it was meant for.
    EXPECT_EQ(dialogs.errors(), QStringList{store::msg::notFloat(QStringLiteral("0x"), QStringLiteral("Mois"))});
    // The import stops midway: the row stays inserted with its number and day, and the month is
    // left empty.
    EXPECT_EQ(donnees->state(), Table::State::Insert);
    EXPECT_EQ(current(kNo), QStringLiteral("6"));
    EXPECT_EQ(current(QStringLiteral("Jour")), QStringLiteral("12"));
    EXPECT_TRUE(current(QStringLiteral("Mois")).isEmpty());
    // The clipboard is left as it was, because the error came before it could be emptied.
    EXPECT_EQ(platform::clipboardText(), card);
}

TEST_F(Commands, APendingRowThatCannotBePostedStopsTheNextNewFile)
{
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(run([&] { commands->newFile(); }));
    dialogs.answer(platform::mrYes);
    // The second new file has to post the first, empty row and fails on the required surname.
    EXPECT_FALSE(run([&] { commands->newFile(); }));
    EXPECT_EQ(dialogs.errors(), QStringList{store::msg::required(QStringLiteral("Nom"))});
    // The question was asked, but no new row follows and no new number is taken.
    EXPECT_EQ(current(kNo), QStringLiteral("6")) << "no new row after the question";
    EXPECT_EQ(counterValue(), 6);
}

// ---------------------------------------------------------------- validate

TEST_F(Commands, ValidateWithAndWithoutTheQuestion)
{
    // Edits DURAND Anne, file 2, the first row.
    donnees->edit();
    donnees->setAsString(QStringLiteral("Profession"), QStringLiteral("Boulanger"));
    // No to the confirmation leaves the edit pending.
    dialogs.answer(platform::mrNo);
    ASSERT_TRUE(run([&] { commands->validateWithQuestion(); }));
    ASSERT_EQ(dialogs.tasks.size(), 1);
    EXPECT_EQ(dialogs.tasks[0].instruction, QStringLiteral("Validation de l'enregistrement"));
    EXPECT_EQ(dialogs.tasks[0].content, QStringLiteral("Cliquez sur 'Oui' pour valider les modifications"));
    EXPECT_EQ(dialogs.tasks[0].expandedText,
              QStringLiteral("Attention, les modifications apportées seront définitives si vous continuez."));
    EXPECT_EQ(dialogs.tasks[0].mainIcon, platform::TaskIcon::Warning);
    EXPECT_EQ(dialogs.tasks[0].defaultButton, platform::mrYes);
    EXPECT_EQ(donnees->state(), Table::State::Edit) << "No leaves the changes pending";
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(run([&] { commands->validateWithQuestion(); }));
    EXPECT_EQ(donnees->state(), Table::State::Browse);
    // Each validateWithQuestion call asks for the identity focus, including the one answered No.
    EXPECT_EQ(host->calls, (QStringList{"focus identity", "focus identity"}));

    donnees->edit();
    donnees->setAsString(QStringLiteral("Profession"), QStringLiteral("Boucher"));
    ASSERT_TRUE(run([&] { commands->validate(); }));
    EXPECT_EQ(donnees->state(), Table::State::Browse);
    // Two task dialogs from before, plus the confirmation message shown by validate.
    ASSERT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.shown.last().kind, QStringLiteral("message"));
    EXPECT_EQ(dialogs.shown.last().text, QStringLiteral("Enregistrement Validé"));
    // A second table on the same file proves the change was written, not only held in the
    // fixture's table.
    Table other(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    other.open();
    ASSERT_TRUE(other.locate(kNo, 2));
    EXPECT_EQ(other.asString(QStringLiteral("Profession")), QStringLiteral("Boucher"));
}

TEST_F(Commands, ValidatingARowWithAnEmptyRequiredFieldKeepsItInEditMode)
{
    donnees->edit();
    // An empty first name makes the post fail the required-field check.
    donnees->setAsString(QStringLiteral("Prénom"), QString());
    EXPECT_FALSE(run([&] { commands->validate(); }));
    EXPECT_EQ(dialogs.errors(), QStringList{store::msg::required(QStringLiteral("Prénom"))});
    EXPECT_EQ(donnees->state(), Table::State::Edit);
    // On failure the host is not asked for a focus or a status refresh.
    EXPECT_TRUE(host->calls.isEmpty());
}

TEST_F(Commands, OnAnEmptyRegisterValidateDeleteAndTheFirstNameExitDoNothing)
{
    // Deletes directly through the table, without the commands or their questions.
    while (!donnees->isEmpty())
        donnees->deleteRecord();
    using Command = void (RegisterCommands::*)();
    // Runs each of the four commands in turn through a member pointer.
    for (Command command : std::initializer_list<Command>{&RegisterCommands::validate,
                                                          &RegisterCommands::validateWithQuestion,
                                                          &RegisterCommands::deleteFile,
                                                          &RegisterCommands::rebuildCompoundName}) {
        ASSERT_TRUE(run([&] { (commands.get()->*command)(); }));
        EXPECT_EQ(donnees->state(), Table::State::Browse);
        EXPECT_EQ(rowCount(), 0);
    }
    // Not even the delete question is shown on an empty register.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

// ---------------------------------------------------------------- compound name

TEST_F(Commands, TheCompoundNameIsRebuiltWhenTheFirstNameIsLeftAndBeforeEveryPost)
{
    // From DURAND Anne to MARTIN Paul, file 1.
    donnees->next(); // MARTIN Paul
    ASSERT_TRUE(run([&] { commands->rebuildCompoundName(); }));
    // Outside edit mode there is no rebuild and no edit is started.
    EXPECT_EQ(donnees->state(), Table::State::Browse) << "nothing to rebuild";
    donnees->edit();
    donnees->setAsString(QStringLiteral("Prénom"), QStringLiteral("Pierre"));
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul")) << "typing does not rebuild it";
    ASSERT_TRUE(run([&] { commands->rebuildCompoundName(); }));
    EXPECT_EQ(current(), QStringLiteral("MARTIN Pierre"));
    EXPECT_EQ(donnees->state(), Table::State::Edit) << "rebuilt, not posted";
    // A surname changed without passing through the first-name field: the post rebuilds it,
    // whoever posts (here a move to the next file).
    donnees->setAsString(QStringLiteral("Nom"), QStringLiteral("ZOLA"));
    ASSERT_TRUE(run([&] { commands->nextFile(); }));
    Table other(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    other.open();
    ASSERT_TRUE(other.locate(kNo, 1));
    // The stored compound name uses both the new surname and the new first name.
    EXPECT_EQ(other.asString(QStringLiteral("NomPrénom")), QStringLiteral("ZOLA Pierre"));
    // "ZOLA Pierre" sorts after "PETIT Luc", so the posted row moves to the end of the order and
    // the cursor stays on it.
    EXPECT_EQ(current(), QStringLiteral("ZOLA Pierre")) << "now the last row in the order";
    ASSERT_TRUE(run([&] { commands->previousFile(); }));
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc"));
}

// ---------------------------------------------------------------- delete

TEST_F(Commands, DeleteAsksTwiceWithNoAsTheFirstDefaultAndHandsTheNewPatient)
{
    // A consultation row for file 2, to show that deleting the register row leaves other tables
    // alone.
    Table consult(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    consult.open();
    consult.insert();
    consult.setAsFloat(kNo, 2);
    consult.setAsString(QStringLiteral("Consultation"), QStringLiteral("12/03/2024"));
    consult.post();

    // Unanswered, the first question says No.
    ASSERT_TRUE(run([&] { commands->deleteFile(); }));
    ASSERT_EQ(dialogs.tasks.size(), 1);
    EXPECT_EQ(dialogs.tasks[0].instruction, QStringLiteral("Attention!!.Voulez-vous vraiment supprimer ce dossier??"));
    EXPECT_EQ(dialogs.tasks[0].content, QStringLiteral("Cliquez sur 'Oui' pour supprimer le dossier"));
    EXPECT_EQ(dialogs.tasks[0].expandedText, QStringLiteral("Attention, la suppression sera définitive si vous continuez."));
    EXPECT_EQ(dialogs.tasks[0].mainIcon, platform::TaskIcon::Warning);
    // No is the default button of the first question, which is how the unanswered call above ended
    // with nothing deleted.
    EXPECT_EQ(dialogs.tasks[0].defaultButton, platform::mrNo);
    EXPECT_EQ(dialogs.shown.size(), 1) << "no second question after a No";
    // Yes, then No.
    dialogs.answer(platform::mrYes);
    dialogs.answer(platform::mrNo);
    ASSERT_TRUE(run([&] { commands->deleteFile(); }));
    // The first call's task, then this call's task and its second question, which is a message
    // dialog rather than a task dialog.
    ASSERT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.shown[2].kind, QStringLiteral("messageDlg"));
    EXPECT_EQ(dialogs.shown[2].title, QStringLiteral("Avertissement"));
    EXPECT_EQ(dialogs.shown[2].text, QStringLiteral("Attention!! La suppression est irrémédiable. Voulez-vous continuer?"));
    EXPECT_EQ(rowCount(), 3);
    EXPECT_TRUE(log.isEmpty());
    // Yes twice: only the register row goes, and the windows get the patient now current.
    dialogs.answer(platform::mrYes);
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(run([&] { commands->deleteFile(); }));
    EXPECT_EQ(rowCount(), 2);
    // Deleting the first row, DURAND Anne, lands on MARTIN Paul, who is handed with age 76.
    EXPECT_EQ(current(), QStringLiteral("MARTIN Paul"));
    EXPECT_EQ(log, handed("1", "MARTIN Paul", "76"));
    // Over the three delete calls, each one asked for the identity focus and a status refresh,
    // whatever the answers were.
    EXPECT_EQ(host->calls.count(QStringLiteral("focus identity")), 3);
    EXPECT_EQ(host->calls.count(QStringLiteral("status")), 3);
    // Refreshes to re-read the file after the delete.
    consult.refresh();
    EXPECT_EQ(consult.recordCount(), 1) << "the patient's other rows stay";

    // The last patients: then an empty context.
    for (int i = 0; i < 2; ++i) {
        log.clear();
        dialogs.answer(platform::mrYes);
        dialogs.answer(platform::mrYes);
        ASSERT_TRUE(run([&] { commands->deleteFile(); }));
    }
    EXPECT_EQ(rowCount(), 0);
    // With no row left, every window gets an empty number, name and age.
    EXPECT_EQ(log, handed("", "", ""));
}

TEST_F(Commands, DeletingANewRowNotYetPostedDiscardsIt)
{
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(run([&] { commands->newFile(); }));
    dialogs.answer(platform::mrYes);
    dialogs.answer(platform::mrYes);
    // Deleting an unposted row discards it instead of deleting a stored row.
    ASSERT_TRUE(run([&] { commands->deleteFile(); }));
    EXPECT_EQ(donnees->state(), Table::State::Browse);
    EXPECT_EQ(rowCount(), 3);
    // Back on the row that was current before the new file.
    EXPECT_EQ(current(), QStringLiteral("DURAND Anne"));
    // The number taken for the discarded row is not given back.
    EXPECT_EQ(counterValue(), 6);
}

// ---------------------------------------------------------------- moves

TEST_F(Commands, PreviousAndNextHandTheContextAfterEveryMove)
{
    // Ages follow from the birth years 1980, 1950 and 2001 against 2026. Each step starts from
    // where the previous one left off.
    const struct {
        void (RegisterCommands::*command)();
        const char *number, *name, *age;
    } steps[] = {
        {&RegisterCommands::previousFile, "2", "DURAND Anne", "46"}, // at the first row: stays, handed again
        {&RegisterCommands::nextFile, "1", "MARTIN Paul", "76"},
        {&RegisterCommands::nextFile, "5", "PETIT Luc", "25"},
        {&RegisterCommands::nextFile, "5", "PETIT Luc", "25"}, // at the last row
        {&RegisterCommands::previousFile, "1", "MARTIN Paul", "76"},
    };
    for (const auto &s : steps) {
        log.clear();
        // The log is cleared before each step, so it must hold exactly one handing of the row the
        // step lands on.
        ASSERT_TRUE(run([&] { (commands.get()->*s.command)(); }));
        EXPECT_EQ(log, handed(QString::fromUtf8(s.number), QString::fromUtf8(s.name), QString::fromUtf8(s.age)));
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Commands, AMoveThatCannotPostTheRowStaysAndHandsNothing)
{
    dialogs.answer(platform::mrYes);
    // Leaves an empty new row in insert mode.
    ASSERT_TRUE(run([&] { commands->newFile(); }));
    // The move must post the row first; the required surname stops it before any handing.
    EXPECT_FALSE(run([&] { commands->nextFile(); }));
    EXPECT_EQ(dialogs.errors(), QStringList{store::msg::required(QStringLiteral("Nom"))});
    EXPECT_EQ(donnees->state(), Table::State::Insert);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Commands, AChangeWrittenByAnotherProgramShowsAfterTheRefresh)
{
    // A control bound to the register's Profession field, showing the current row.
    platform::DbEdit profession(donnees.get(), QStringLiteral("Profession"));
    // Moves to MARTIN Paul, file 1, the row the helper is asked to change.
    ASSERT_TRUE(run([&] { commands->nextFile(); })); // MARTIN Paul, file 1
    QProcess worker;
    worker.start(testing_kavio::helperPath(QStringLiteral("store_worker")),
                 {practice->aliasesFile(), QStringLiteral("hold"), QStringLiteral("1")});
    // The helper prints LOCKED once it holds file 1, then waits for the "post" line before writing
    // and exiting.
    ASSERT_TRUE(worker.waitForReadyRead(10000));
    ASSERT_EQ(worker.readLine().trimmed(), QByteArray("LOCKED"));
    worker.write("post\n");
    ASSERT_TRUE(worker.waitForFinished(10000));
    // The control still shows the old value; the outside write is not seen until a move.
    EXPECT_EQ(profession.text(), QString()) << "not before the refresh";
    // Moving away and back re-reads the row, so the helper's "HELD" appears.
    ASSERT_TRUE(run([&] { commands->previousFile(); }));
    ASSERT_TRUE(run([&] { commands->nextFile(); }));
    EXPECT_EQ(profession.text(), QStringLiteral("HELD"));

    // A file another program added shows at the next move.
    QProcess adder;
    adder.start(testing_kavio::helperPath(QStringLiteral("store_worker")),
                {practice->aliasesFile(), QStringLiteral("newfiles"), QStringLiteral("1")});
    ASSERT_TRUE(adder.waitForFinished(20000));
    // The helper prints 6, one past the counter the fixture set.
    ASSERT_EQ(adder.readAllStandardOutput().trimmed(), QByteArray("6"));
    ASSERT_TRUE(run([&] { commands->nextFile(); }));
    // From MARTIN Paul: PETIT Luc, then the helper's "WORKER P", which sorts after it.
    ASSERT_TRUE(run([&] { commands->nextFile(); }));
    EXPECT_EQ(current(), QStringLiteral("WORKER P"));
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

// ---------------------------------------------------------------- searches

TEST_F(Commands, SearchByNameThroughTheDialog)
{
    TRechercher dialog;
    const auto search = [&](const QString &typed, bool ok) {
        dialog.show();
        // Types into the dialog and presses BitBtn1 to accept or BitBtn2 to cancel. The outcome
        // and the highlighted row then go to searchByName, as the window would pass them.
        dialog.Recherche->setText(typed);
        (ok ? dialog.BitBtn1 : dialog.BitBtn2)->click();
        const TRechercher::Row row = dialog.highlighted();
        commands->searchByName(dialog.outcome(), {row.nomPrenom, row.nom, row.prenom, row.numero});
    };
    // "pet" finds PETIT Luc, file 5.
    ASSERT_TRUE(run([&] { search(QStringLiteral("pet"), true); }));
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc"));
    EXPECT_EQ(log, handed("5", "PETIT Luc", "25"));
    log.clear();
    ASSERT_TRUE(run([&] { search(QStringLiteral("mar"), false); }));
    // Cancelling leaves the register where it was and hands nothing.
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc")) << "cancelled: no move";
    EXPECT_TRUE(log.isEmpty());
    // Each search call asks for a status refresh, even the cancelled one.
    EXPECT_EQ(host->calls, (QStringList{"status", "status"}));
    // A row the register no longer holds: the patient stays and is handed again.
    ASSERT_TRUE(run([&] {
        // File 99 is not in the register, so there is no row to move to.
        commands->searchByName(platform::mrOk, {QStringLiteral("MARTIN Paul"), QStringLiteral("MARTIN"),
                                                QStringLiteral("Paul"), QStringLiteral("99")});
    }));
    EXPECT_EQ(current(), QStringLiteral("PETIT Luc"));
    EXPECT_EQ(log, handed("5", "PETIT Luc", "25"));
    // Any wait cursor set during the search has been removed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Commands, SearchByNumber)
{
    // The cases share the fixture's state, so each one starts on the row the previous case left.
    const struct {
        bool cancel;
        const char *typed;
        const char *landsOn; // nullptr: nothing handed
        const char *error;
    } cases[] = {
        {false, "5", "PETIT Luc", nullptr},
        {false, "1", "MARTIN Paul", nullptr},
        {false, "42", "MARTIN Paul", nullptr}, // none: the patient stays and is handed again
        {false, "", nullptr, nullptr},           // an empty answer does nothing
        {true, "", nullptr, nullptr},
        {false, "12a", nullptr, "Impossible de convertir le variant de type (String) en type (Double)"},
    };
    for (const auto &c : cases) {
        log.clear();
        // Clears the dialogs recorded by the previous case, so index 0 is this case's input
        // dialog.
        dialogs.clear();
        if (c.cancel)
            dialogs.cancelInput();
        else
            dialogs.answerInput(QString::fromUtf8(c.typed));
        const bool ok = run([&] { commands->searchByNumber(); });
        // Only the number that cannot be converted, "12a", ends the command with an error.
        EXPECT_EQ(ok, c.error == nullptr) << c.typed;
        ASSERT_GE(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("input"));
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Recherche par numéro de dossier"));
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Taper un numéro"));
        EXPECT_EQ(dialogs.shown[0].detail, QString()) << "an empty default";
        if (c.landsOn) {
            EXPECT_EQ(current(), QString::fromUtf8(c.landsOn));
            EXPECT_EQ(log.size(), 14) << "context and age to each of the seven windows";
            // The part after '|' in the first entry is the compound name handed.
            EXPECT_EQ(log.value(0).section(u'|', 1), QString::fromUtf8(c.landsOn));
        } else {
            EXPECT_TRUE(log.isEmpty()) << c.typed;
        }
        EXPECT_EQ(dialogs.errors(), c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList()) << c.typed;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is back to normal";
    }
    // Whatever the number search does with the order, the register is still in name order
    // afterwards.
    EXPECT_EQ(donnees->indexFieldNames(), QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier")) << "the order stays";
}

// ---------------------------------------------------------------- lamps and insurance

TEST_F(Commands, TheHistoryLampsShowWhichHistoriesHoldText)
{
    Table ante(QStringLiteral("kavio"), QStringLiteral("ANTE.DB"));
    ante.open();
    const struct {
        double number;
        // A null pointer gives a null string, which leaves that history empty.
        const char *medical, *ophthalmic;
    } rows[] = {{1, "Diabète", nullptr}, {2, "HTA", "Glaucome"}, {5, nullptr, nullptr}};
    for (const auto &r : rows) {
        ante.insert();
        ante.setAsFloat(kNo, r.number);
        ante.setAsString(QStringLiteral("Antécédents médicaux"), QString::fromUtf8(r.medical));
        ante.setAsString(QStringLiteral("Antécédents ophtalmo"), QString::fromUtf8(r.ophthalmic));
        ante.post();
    }
    ante.close();
    // A second, unopened table named with different letter case, still reading ANTE.
    Table table2(QStringLiteral("Kavio"), QStringLiteral("Ante.db"));
    EXPECT_EQ(kavio::readHistoryLamps(table2, QStringLiteral("1")), (kavio::HistoryLamps{true, false}));
    EXPECT_EQ(kavio::readHistoryLamps(table2, QStringLiteral("2")), (kavio::HistoryLamps{true, true}));
    EXPECT_EQ(kavio::readHistoryLamps(table2, QStringLiteral("5")), (kavio::HistoryLamps{false, false}));
    // File 3 has no history row, and an empty number matches none, so both lamps stay off.
    EXPECT_EQ(kavio::readHistoryLamps(table2, QStringLiteral("3")), (kavio::HistoryLamps{false, false}));
    EXPECT_EQ(kavio::readHistoryLamps(table2, QString()), (kavio::HistoryLamps{false, false}));
    // The table stays open between readings, and each reading sees what was written since.
    ante.open();
    ASSERT_TRUE(ante.locate(kNo, 5.0));
    ante.edit();
    ante.setAsString(QStringLiteral("Antécédents ophtalmo"), QStringLiteral("Cataracte"));
    ante.post();
    ante.close();
    // The Cataracte written to file 5 since the last reading now lights the ophthalmic lamp.
    EXPECT_EQ(kavio::readHistoryLamps(table2, QStringLiteral("5")), (kavio::HistoryLamps{false, true}));

    // The table gone: the engine's error, and the table is closed again.
    {
        // A raw SQLite connection drops the table outside the store layer.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(practice->kavioFile());
        ASSERT_TRUE(raw.open());
        ASSERT_TRUE(QSqlQuery(raw).exec(QStringLiteral("DROP TABLE \"ANTE\"")));
        raw.close();
    }
    // Called after the scope ends, so no handle to the "raw" connection is still alive when it is
    // removed.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    EXPECT_THROW(kavio::readHistoryLamps(table2, QStringLiteral("1")), store::EngineError);
    // The failed reading leaves the table closed rather than half-open.
    EXPECT_FALSE(table2.isActive());
}

TEST_F(Commands, TheInsuranceRowIsMadeWhenATypeIsFirstChosen)
{
    // The insurance table follows the register as a detail keyed by file number.
    Table am(QStringLiteral("Kavio"), QStringLiteral("am.db"));
    am.setIndexFieldNames(kNo);
    am.setMasterSource(donnees.get());
    am.open();
    platform::DbRadioGroup group(&am, QStringLiteral("Type d'AM"), kavio::insuranceTypes(), 1);
    // -1: file 2 has no insurance row yet.
    EXPECT_EQ(group.itemIndex(), -1);
    // The first choice makes the row; item 1 is an ALD item.
    group.choose(1);
    EXPECT_TRUE(kavio::isAldItem(group.itemIndex()));
    ASSERT_TRUE(run([&] { commands->nextFile(); })); // leaving the row posts it
    ASSERT_TRUE(run([&] { commands->previousFile(); }));
    // Coming back to file 2 shows the choice the move posted.
    EXPECT_EQ(group.itemIndex(), 1);
    // A second choice changes the same row instead of making a new one.
    group.choose(3);
    ASSERT_TRUE(run([&] { commands->validate(); })); // posting the register posts it too
    Table all(QStringLiteral("kavio"), QStringLiteral("am.db"));
    all.open();
    EXPECT_EQ(all.recordCount(), 1) << "one row, made at the first choice";
    // The only row belongs to file 2 and holds the last choice, item 3, stored as its text.
    EXPECT_EQ(all.asString(kNo), QStringLiteral("2"));
    EXPECT_EQ(all.asString(QStringLiteral("Type d'AM")), QStringLiteral("Tutelle"));
    EXPECT_TRUE(dialogs.errors().isEmpty());
}
