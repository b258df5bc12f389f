/*
 * Drives the patient search dialog TRechercher against a five-patient register in a scratch
 * practice. It checks how the dialog fills its search box from the clipboard, and how its
 * highlighted row follows typed text or a clicked initial. It also checks the outcome each way of
 * closing leaves, rows written by another process, and the colours file read by the secretary
 * variant. The register is opened with an index on NomPrénom first, so every expected highlight
 * follows name order. Each test builds its own dialog and shows it through showDialog, which pumps
 * events so the grid reflects the search before assertions read it.
 */
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/system/clipboard.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/table.h"
#include "shared/rechercher.h"
#include "support/testsupport.h"

namespace {

// Field name of the file number, used both to seed the number counter and to locate a patient by
// number.
const QString kNo = QStringLiteral("N°Dossier");

// Born on the 3rd of November 1950.
void addPatient(store::Table &t, const QString &nom, const QString &prenom, double number)
{
    // Giving every patient the same birth date makes grid rows differ only in number and name,
    // e.g. 1|MARTIN Paul|3|11|1950.
    testing_kavio::addPatient(t, nom, prenom, number, 1950, {{QStringLiteral("Jour"), QStringLiteral("3")}, {QStringLiteral("Mois"), QStringLiteral("11")}});
}

// A key the test library cannot type (Break, Cancel).
void pressKey(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The event is sent straight to the widget rather than through QTest, so it reaches that
    // widget's handler directly; only a press is sent, with no release.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
}

// A practice with a small register; the main window's own cursor on it stands beside the dialog.
class SearchDialog : public ::testing::Test {
protected:
    // Rows are inserted by number, but the index sorts them DURAND Anne, Lefèvre Élise, MARTIN
    // Jean, MARTIN Paul, PETIT Luc, case ignored. first() therefore leaves the main cursor on
    // DURAND Anne, which a later test checks has not moved. The clipboard is cleared so no test
    // inherits text that the dialog would read at showing.
    void SetUp() override
    {
        m_desktop.windowsFolder(windows.path());
        practice = std::make_unique<testing_kavio::Practice>();
        donnees = std::make_unique<store::Table>(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        donnees->setIndexFieldNames(QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier"));
        donnees->open();
        addPatient(*donnees, QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1);
        addPatient(*donnees, QStringLiteral("DURAND"), QStringLiteral("Anne"), 2);
        addPatient(*donnees, QStringLiteral("MARTIN"), QStringLiteral("Jean"), 3);
        addPatient(*donnees, QStringLiteral("Lefèvre"), QStringLiteral("Élise"), 4);
        addPatient(*donnees, QStringLiteral("PETIT"), QStringLiteral("Luc"), 5);
        donnees->first();
        platform::clearClipboard();
    }
    void TearDown() override
    {
        // The table is released before the practice, the reverse of SetUp, and the clipboard is
        // cleared again so the next test starts without this one's text.
        donnees.reset();
        practice.reset();
        platform::clearClipboard();
    }
    // Shows the dialog as its opener does and lets its grid catch up.
    static void showDialog(TRechercher &d)
    {
        d.show();
        QApplication::processEvents();
    }
    // Reads the dialog's own selected row, not the main register's cursor.
    static QString highlightedName(TRechercher &d) { return d.highlighted().nomPrenom; }
    // Writes KAVIO.INI into the temporary folder SetUp handed to the desktop, where the secretary
    // variant reads it when constructed. ASSERT_TRUE returns from this helper only, not from the
    // calling test.
    void writeColours(const QByteArray &bytes)
    {
        QFile f(QDir(windows.path()).filePath(QStringLiteral("KAVIO.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Declared first, so it is destroyed after every other member that was given its path.
    QTemporaryDir windows;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<testing_kavio::Practice> practice;
    std::unique_ptr<store::Table> donnees;
};

} // namespace

// searchText treats the text as a patient sheet only when its first line is exactly "Fiche
// Patient"; it then joins the Nom and Prénom values with a space. Any other text yields its first
// line unchanged, trailing space included.
TEST(PatientSheetClipboardTest, SearchTextOfTheClipboard)
{
    const struct {
        const char *clipboard;
        const char *search;
    } cases[] = {
        {"Fiche Patient\r\nNom : MARTIN\r\nPrénom : PAUL\r\n", "MARTIN PAUL"},
        {"Fiche Patient\r\nNom : MARTIN", "MARTIN "},                       // a missing line reads as empty
        {"Fiche patient\r\nNom : MARTIN\r\nPrénom : PAUL", "Fiche patient"}, // case-sensitive
        {"Fiche Patient \r\nNom : MARTIN\r\nPrénom : PAUL", "Fiche Patient "},
        {"12 rue des Lilas\r\n75001 Paris", "12 rue des Lilas"},
        {"", ""},
    };
    // The clipboard text is streamed with each failure so the failing case can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(PatientSheetClipboard::searchText(QString::fromUtf8(c.clipboard)), QString::fromUtf8(c.search))
            << c.clipboard;
}

// In the workstation variant each showing reads the clipboard afresh, and an empty clipboard keeps
// the previous text.
TEST_F(SearchDialog, ThePatientSheetOnTheClipboardIsSearchedAtEachShowing)
{
    TRechercher d(TRechercher::Variant::Workstation);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Rechercher"));
    platform::setClipboardText(QStringLiteral("Fiche Patient\r\nNom : MARTIN\r\nPrénom : PAUL\r\n"));
    showDialog(d);
    // A patient sheet becomes "Nom Prénom" in the search box, and focus lands there ready for
    // typing.
    EXPECT_EQ(d.Recherche->text(), QStringLiteral("MARTIN PAUL"));
    EXPECT_EQ(d.focusWidget(), d.Recherche);
    // "MARTIN Jean" < "MARTIN PAUL" <= "MARTIN Paul": case does not count.
    EXPECT_EQ(highlightedName(d), QStringLiteral("MARTIN Paul"));
    // A grid row joins number, name, day, month and year with |.
    EXPECT_EQ(d.DBGrid1->rowTexts().value(d.DBGrid1->currentListRow()), QStringLiteral("1|MARTIN Paul|3|11|1950"));
    EXPECT_EQ(platform::clipboardText(), QStringLiteral("Fiche Patient\r\nNom : MARTIN\r\nPrénom : PAUL\r\n"))
        << "the clipboard is not emptied";
    // BitBtn1 accepts with outcome 1; BitBtn2 cancels with outcome 2, as the outcome test also
    // shows.
    d.BitBtn1->click();
    EXPECT_EQ(d.outcome(), 1);

    // Any other text: its first line.
    platform::setClipboardText(QStringLiteral("lef\r\n2 rue"));
    showDialog(d);
    EXPECT_EQ(d.Recherche->text(), QStringLiteral("lef"));
    EXPECT_EQ(highlightedName(d), QStringLiteral("Lefèvre Élise"));
    d.BitBtn1->click();

    // No text: the previous search text and row are shown again.
    platform::clearClipboard();
    showDialog(d);
    EXPECT_EQ(d.Recherche->text(), QStringLiteral("lef"));
    EXPECT_EQ(highlightedName(d), QStringLiteral("Lefèvre Élise"));
    // No message box appeared at any of the three showings, including the one with an empty
    // clipboard.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    d.BitBtn2->click();
}

TEST_F(SearchDialog, TypingSearchesTheNearestNameAndLettersTheirInitial)
{
    TRechercher d;
    showDialog(d);
    d.Recherche->setFocus();
    QTest::keyClicks(d.Recherche, QStringLiteral("mar"));
    // Events are pumped once so the grid follows the first keystrokes; the later checks read the
    // highlight straight after typing.
    QApplication::processEvents();
    // "mar" lands on the first name at or after it, so MARTIN Jean comes before MARTIN Paul.
    EXPECT_EQ(highlightedName(d), QStringLiteral("MARTIN Jean"));
    QTest::keyClicks(d.Recherche, QStringLiteral("tin p"));
    EXPECT_EQ(highlightedName(d), QStringLiteral("MARTIN Paul"));
    // After every name: the last row.
    QTest::keyClicks(d.Recherche, QStringLiteral("zzz"));
    EXPECT_EQ(highlightedName(d), QStringLiteral("PETIT Luc"));
    // An empty text leaves the row.
    d.Recherche->clear();
    EXPECT_EQ(highlightedName(d), QStringLiteral("PETIT Luc"));

    // Making the letter current before clicking its rectangle sends both a selection change and a
    // mouse click to the list.
    const auto clickLetter = [&](const QString &letter) {
        QListWidgetItem *item = d.ListBox1->findItems(letter, Qt::MatchExactly).value(0);
        d.ListBox1->setCurrentItem(item);
        QTest::mouseClick(d.ListBox1->viewport(), Qt::LeftButton, {}, d.ListBox1->visualItemRect(item).center());
    };
    // One entry per initial letter of the alphabet.
    EXPECT_EQ(d.ListBox1->count(), 26);
    clickLetter(QStringLiteral("M"));
    EXPECT_EQ(highlightedName(d), QStringLiteral("MARTIN Jean"));
    clickLetter(QStringLiteral("N")); // none with N: the first one after it
    EXPECT_EQ(highlightedName(d), QStringLiteral("PETIT Luc"));
    clickLetter(QStringLiteral("E"));
    EXPECT_EQ(highlightedName(d), QStringLiteral("Lefèvre Élise"));
    // The dialog's cursor is its own: the main window's register did not move.
    EXPECT_EQ(donnees->asString(QStringLiteral("NomPrénom")), QStringLiteral("DURAND Anne"));
    d.BitBtn1->click();
    // After acceptance, highlighted() still gives each part of the chosen row, with the number as
    // text.
    const TRechercher::Row row = d.highlighted();
    EXPECT_EQ(row.nomPrenom, QStringLiteral("Lefèvre Élise"));
    EXPECT_EQ(row.nom, QStringLiteral("Lefèvre"));
    EXPECT_EQ(row.prenom, QStringLiteral("Élise"));
    EXPECT_EQ(row.numero, QStringLiteral("4"));
}

// outcome() keeps its last value across showings. Since the close box leaves it unchanged, it
// reads 1 before any choice and 2 just after a Cancel.
TEST_F(SearchDialog, TheOutcomePersistsAndTheCloseBoxLeavesIt)
{
    TRechercher d;
    EXPECT_EQ(d.outcome(), 1) << "accepted before the first showing";
    showDialog(d);
    d.close();
    EXPECT_EQ(d.outcome(), 1);
    struct Case {
        std::function<void()> act;
        int outcome;
    };
    // Every action hides the dialog. Return or Enter from any of the three controls, or a
    // double-click on a grid row, accepts; Escape, Ctrl+Break and Cancel cancel.
    const Case cases[] = {
        {[&] { d.BitBtn2->click(); }, 2},
        {[&] { d.close(); }, 2}, // close box right after a Cancel: cancelled
        {[&] { QTest::keyClick(d.Recherche, Qt::Key_Return); }, 1},
        {[&] { QTest::keyClick(d.ListBox1, Qt::Key_Escape); }, 2},
        {[&] { QTest::keyClick(d.DBGrid1, Qt::Key_Enter); }, 1},
        {[&] { pressKey(d.Recherche, Qt::Key_Pause, Qt::ControlModifier); }, 2}, // Ctrl+Break
        {[&] { QTest::keyClick(d.ListBox1, Qt::Key_Return); }, 1},
        {[&] { pressKey(d.Recherche, Qt::Key_Cancel); }, 2},
        {[&] {
             QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {},
                                d.DBGrid1->visualRect(d.DBGrid1->model()->index(0, 1)).center());
         },
         1},
    };
    // Numbers the cases in failure messages.
    int i = 0;
    for (const Case &c : cases) {
        // The dialog is shown again for each case, so its outcome carries over from the previous
        // case; the close-box case depends on following a Cancel.
        showDialog(d);
        c.act();
        EXPECT_FALSE(d.isVisible()) << "case " << i;
        EXPECT_EQ(d.outcome(), c.outcome) << "case " << i;
        ++i;
    }
}

TEST_F(SearchDialog, AnEmptyRegisterIsAcceptedWithNoRow)
{
    // Deleting until empty leaves a register with no rows. Return must still accept, with empty
    // fields in the highlighted row and no message box.
    while (!donnees->isEmpty())
        donnees->deleteRecord();
    TRechercher d;
    showDialog(d);
    QTest::keyClicks(d.Recherche, QStringLiteral("a"));
    QTest::keyClick(d.Recherche, Qt::Key_Return);
    EXPECT_EQ(d.outcome(), 1);
    EXPECT_EQ(d.highlighted().nomPrenom, QString());
    EXPECT_EQ(d.highlighted().numero, QString());
    EXPECT_EQ(d.DBGrid1->rowCount(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SearchDialog, RowsAnotherProgramAddedShowAtTheNextSearch)
{
    TRechercher d;
    showDialog(d);
    QTest::keyClicks(d.Recherche, QStringLiteral("w"));
    EXPECT_EQ(highlightedName(d), QStringLiteral("PETIT Luc"));
    {
        // This table is opened in its own scope so it is closed before the helper process runs.
        store::Table numero(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
        numero.open();
        numero.edit();
        numero.setAsFloat(kNo, 5); // the last number issued
        numero.post();
    }
    // The helper is a separate process opening the same practice through its aliases file; on
    // failure its standard output is printed.
    QProcess worker;
    worker.start(testing_kavio::helperPath(QStringLiteral("store_worker")),
                 {practice->aliasesFile(), QStringLiteral("newfiles"), QStringLiteral("1")});
    ASSERT_TRUE(worker.waitForFinished(20000));
    ASSERT_EQ(worker.exitCode(), 0) << worker.readAllStandardOutput().toStdString();
    // "w" sorts after every name, so PETIT Luc stays highlighted. Once the helper's row exists,
    // "wo" finds WORKER P, showing the dialog searched the table afresh.
    QTest::keyClicks(d.Recherche, QStringLiteral("o"));
    EXPECT_EQ(highlightedName(d), QStringLiteral("WORKER P"));
    d.BitBtn2->click();
    // At the next showing too, by the refresh of the activation.
    d.Recherche->setText(QStringLiteral("PETIT"));
    EXPECT_EQ(highlightedName(d), QStringLiteral("PETIT Luc"));
    {
        // A separate cursor on the register renames patient 5 while the dialog is hidden; the next
        // showing must display the new first name.
        store::Table other(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        other.open();
        ASSERT_TRUE(other.locate(kNo, 5));
        other.edit();
        other.setAsString(QStringLiteral("Prénom"), QStringLiteral("Lucien"));
        other.post();
    }
    showDialog(d);
    EXPECT_EQ(d.highlighted().prenom, QStringLiteral("Lucien"));
    // Neither refresh reported an error.
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(SearchDialog, TheSecretarysVariantEmptiesItsTextAndTakesItsColoursFromKavioIni)
{
    // The file is written before construction because the secretary variant reads it then. Its
    // three lines give the window background, the search box's base and its text, as the
    // expectations below check.
    writeColours("255\r\n65280\r\n16711680\r\n");
    platform::setClipboardText(QStringLiteral("MARTIN"));
    TRechercher d(TRechercher::Variant::Secretary);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("rechercher"));
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(d.Recherche->palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(d.Recherche->palette().color(QPalette::Text), QColor(0, 0, 255));
    // The name column is 125 pixels wide in this variant.
    EXPECT_EQ(d.DBGrid1->columnWidth(1), 125);
    d.Recherche->setText(QStringLiteral("PET"));
    showDialog(d);
    EXPECT_EQ(d.Recherche->text(), QString()) << "emptied; the clipboard is not read";
    EXPECT_EQ(highlightedName(d), QStringLiteral("PETIT Luc"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A bad second line leaves the first colour applied, while a missing third line applies none. Each
// case records exactly one error message, the text colour stays black, and the workstation dialog
// keeps the application palette.
TEST_F(SearchDialog, FaultsOfTheSecretarysColoursFile)
{
    struct Case {
        QByteArray file;
        QString error;
        bool background; // line 0 applied
        bool base;       // line 1 applied
    };
    const Case cases[] = {
        {"255\r\nvert\r\n16711680\r\n", QStringLiteral("'vert' n'est pas une valeur entière correcte"), true, false},
        {"rouge\r\n65280\r\n16711680\r\n", QStringLiteral("'rouge' n'est pas une valeur entière correcte"), false, false},
        {"255\r\n65280\r\n", QStringLiteral("Indice de liste hors limites (2)"), false, false},
    };
    for (const Case &c : cases) {
        writeColours(c.file);
        // Clearing the recorded messages makes each case count only its own errors.
        dialogs.clear();
        // Built alongside the secretary dialog to show that only the latter reads the file and
        // reports its faults.
        TRechercher plain(TRechercher::Variant::Workstation); // reads no colours file
        TRechercher d(TRechercher::Variant::Secretary);
        EXPECT_EQ(dialogs.errors(), QStringList{c.error});
        EXPECT_EQ(d.palette().color(QPalette::Window) == QColor(255, 0, 0), c.background) << c.file.toStdString();
        EXPECT_EQ(d.Recherche->palette().color(QPalette::Base) == QColor(0, 255, 0), c.base);
        EXPECT_EQ(d.Recherche->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(plain.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    }
}

TEST_F(SearchDialog, EveryCaptionAndBirthDateShowsWholeAndEveryColumnFits)
{
    // A six-digit number and a long hyphenated first name give the widest texts in their columns.
    addPatient(*donnees, QStringLiteral("ROUX"), QStringLiteral("Marie-Christine"), 123456);
    for (const auto variant : {TRechercher::Variant::Workstation, TRechercher::Variant::Secretary}) {
        TRechercher d(variant);
        showDialog(d);
        // Moves the highlight to the new row, whose texts are then compared with the column
        // widths.
        d.Recherche->setText(QStringLiteral("ROUX"));
        QApplication::processEvents();
        platform::DbGrid *grid = d.DBGrid1;
        ASSERT_GT(grid->rowCount(), 0);
        const QFontMetrics header(grid->horizontalHeader()->font());
        const QFontMetrics cells(grid->font());
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString title = grid->horizontalHeaderItem(c)->text();
            // The width must exceed the header text and reach Qt's own size hint, so no caption is
            // elided.
            EXPECT_GT(grid->columnWidth(c), header.horizontalAdvance(title)) << title.toStdString();
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << title.toStdString();
            if (c == 1)
                continue; // a long name may be cut
            for (int r = 0; r < grid->rowCount(); ++r) {
                const QString text = grid->item(r, c)->text();
                EXPECT_GT(grid->columnWidth(c), cells.horizontalAdvance(text)) << text.toStdString();
                // The cast reaches sizeHintForColumn through QAbstractItemView, where it is
                // public; QTableView declares its override protected.
                EXPECT_GE(grid->columnWidth(c), static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c)) << text.toStdString();
            }
        }
        EXPECT_EQ(grid->rowTexts().value(grid->currentListRow()), QStringLiteral("123456|ROUX Marie-Christine|3|11|1950"));
        // The whole grid without scrolling sideways.
        EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    }
}
