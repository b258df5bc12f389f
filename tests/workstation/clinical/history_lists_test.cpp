// The history and treatments windows, the list editor and the utilities menu, on a real practice
// and a real folder tree.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/clinical/atcds.h"
#include "workstation/common/listeditor.h"
#include "workstation/common/clinicalframe.h"
#include "workstation/clinical/consultation.h"
#include <QListWidget>
#include <QComboBox>
#include "workstation/clinical/dirscan.h"
#include "workstation/common/forms.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/clinical/traitement.h"
#include "workstation/common/wordlists.h"

using store::Table;

namespace {

const QString kNo = QStringLiteral("N°Dossier");

QStringList column(const char *table, const char *field)
{
    Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
    const store::TableDef &def = t.definition();
    if (!def.indexes.isEmpty())
        t.setIndexFieldNames(def.indexes.first().join(u';'));
    t.open();
    QStringList out;
    for (t.first(); !t.eof() && !t.isEmpty(); t.next())
        out << t.asString(QString::fromUtf8(field));
    return out;
}

void addRows(const char *table, const char *field, const QStringList &values)
{
    Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
    t.open();
    for (const QString &v : values) {
        t.insert();
        t.setAsString(QString::fromUtf8(field), v);
        t.post();
    }
}

QString stored(const char *table, double number, const char *field)
{
    Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
    t.open();
    return t.locate(kNo, number) ? t.asString(QString::fromUtf8(field)) : QStringLiteral("<none>");
}

int rows(const char *table)
{
    Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
    t.open();
    return t.recordCount();
}

// The control that has the keyboard. With none (a window closed too early), the test fails here and
// its keys go nowhere, where QTest would stop the whole test program.
QWidget *keyboard()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        ADD_FAILURE() << "no control has the keyboard";
    return focus;
}

void pressKey(Qt::Key key)
{
    if (QWidget *focus = keyboard())
        QTest::keyClick(focus, key);
}

// The text typed into the control that has the keyboard.
void typeKeys(const QString &text)
{
    if (QWidget *focus = keyboard())
        QTest::keyClicks(focus, text);
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        addRows("MOTSMED.DB", "Mots", {QStringLiteral("Diabète"), QStringLiteral("HTA")});
        addRows("TTTOPH.DB", "Traitement", {QStringLiteral("Xalatan"), QStringLiteral("Cosopt")});
        m_desktop.clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));
    }

    static void choose(kavio::WordCombo *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }
    static void activate(kavio::ClinicalFrame &w, const kavio::PatientContext &c)
    {
        w.setPatientContext(c);
        w.show();
        w.FormActivate();
    }

    testing_kavio::Practice m_practice;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs m_dialogs;
};

TEST_F(Windows, ListsLoadInTheirOrderAndAnEmptyListGivesOneEmptyEntry)
{
    Tatcds atcds;
    ASSERT_EQ(atcds.Motsmed()->count(), 2);
    EXPECT_EQ(atcds.Motsmed()->itemText(0), QStringLiteral("Diabète"));
    EXPECT_EQ(atcds.Motsmed()->itemText(1), QStringLiteral("HTA"));
    ASSERT_EQ(atcds.Motsoph()->count(), 1);
    EXPECT_EQ(atcds.Motsoph()->itemText(0), QString());
    TTraitement ttt;
    EXPECT_EQ(ttt.tttoph()->itemText(0), QStringLiteral("Cosopt")); // the list's order
}

TEST_F(Windows, EachAddAppendsTheChosenEntryOrAnEmptyLineNeverTypedText)
{
    Tatcds atcds;
    activate(atcds, {QStringLiteral("7"), QStringLiteral("MARTIN Paul")});
    EXPECT_EQ(stored("ANTE.DB", 7, "Nomprénom"), QStringLiteral("MARTIN Paul")); // row made at activation

    choose(atcds.Motsmed(), QStringLiteral("HTA"));
    atcds.IEButton2()->click();
    EXPECT_EQ(stored("ANTE.DB", 7, "Antécédents médicaux"), QStringLiteral("HTA\r\n"));
    EXPECT_EQ(atcds.Motsmed()->currentIndex(), -1); // the choice is cleared

    // Typed text is not a choice: an empty line is appended.
    QTest::keyClicks(atcds.Motsmed()->lineEdit(), QStringLiteral("Glaucome"));
    atcds.SpeedButton1Click();
    EXPECT_EQ(stored("ANTE.DB", 7, "Antécédents médicaux"), QStringLiteral("HTA\r\n\r\n"));

    // The ophthalmic group's empty list entry appends an empty line to its own memo.
    choose(atcds.Motsoph(), QString());
    atcds.IEButton3()->click();
    EXPECT_EQ(stored("ANTE.DB", 7, "Antécédents ophtalmo"), QStringLiteral("\r\n"));

    TTraitement ttt;
    activate(ttt, {QStringLiteral("7"), QStringLiteral("MARTIN Paul")});
    choose(ttt.tttoph(), QStringLiteral("Xalatan"));
    ttt.SpeedButton2Click();
    choose(ttt.tttoph(), QStringLiteral("Cosopt"));
    ttt.SpeedButton2Click();
    EXPECT_EQ(stored("TTT.DB", 7, "Traitement ophtalmo"), QStringLiteral("Xalatan\r\nCosopt\r\n"));
}

TEST_F(Windows, WithoutAPatientTheAddButtonsAreDisabledAndNothingIsWritten)
{
    Tatcds atcds;
    activate(atcds, {});
    EXPECT_FALSE(atcds.IEButton2()->isEnabled());
    EXPECT_FALSE(atcds.IEButton3()->isEnabled());
    atcds.SpeedButton1Click(); // even when called: no row, nothing written
    EXPECT_EQ(rows("ANTE.DB"), 0);
    activate(atcds, {QStringLiteral("3"), QStringLiteral("A B")});
    EXPECT_TRUE(atcds.IEButton2()->isEnabled());
}

TEST_F(Windows, TreatmentsTypedTextIsKeptWhenTheWindowClosesAndWhenTheProgramQuits)
{
    TTraitement ttt;
    activate(ttt, {QStringLiteral("9"), QStringLiteral("DURAND Anne")});
    ttt.gen()->setFocus();
    QTest::keyClicks(ttt.gen(), QStringLiteral("Kardegic"));
    ttt.close();
    EXPECT_EQ(stored("TTT.DB", 9, "Traitement général"), QStringLiteral("Kardegic"));

    activate(ttt, {QStringLiteral("9"), QStringLiteral("DURAND Anne")});
    ttt.gen()->moveCursor(QTextCursor::End);
    QTest::keyClicks(ttt.gen(), QStringLiteral(" 75"));
    kavio::commitOpenClinicalWindows(); // the program quits with the window open
    EXPECT_EQ(stored("TTT.DB", 9, "Traitement général"), QStringLiteral("Kardegic 75"));
}

// ---------------------------------------------------------------- the list editor

class ListEditor : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        addRows("LAF.DB", "Laf", {QStringLiteral("Cornée claire"), QStringLiteral("Cristallin clair")});
        addRows("BETA.DB", "Marque", {QStringLiteral("Timoptol")});
        editor = new Tbetablocants;
        kavio::forms().betablocants = editor;
    }
    void TearDown() override
    {
        kavio::forms().betablocants = nullptr;
        delete editor;
        Windows::TearDown();
    }
    // Answers the next editor that opens: `steps` works in it (through real key and mouse events),
    // then OK (or its close box).
    std::unique_ptr<testing_kavio::ModalAnswerer> answerEditor(bool &ran, std::function<void(Tbetablocants &)> steps,
                                                               bool ok = true)
    {
        ran = false;
        return std::make_unique<testing_kavio::ModalAnswerer>([&ran, steps, ok](QWidget *w) {
            auto *e = qobject_cast<Tbetablocants *>(w);
            if (!e || ran)
                return;
            ran = true;
            steps(*e);
            if (ok)
                e->BitBtn1->click();
            else
                e->close();
        });
    }
    void runEditor(const QString &table, const QString &caption, const std::function<void(Tbetablocants &)> &steps,
                   bool ok = true)
    {
        bool ran = false;
        const auto answer = answerEditor(ran, steps, ok);
        kavio::openListEditor(table, caption, 237, 354);
        EXPECT_TRUE(ran);
    }
    static void typeInCell(Tbetablocants &e, int row, int col, const QString &text)
    {
        QTableView *grid = e.DBGrid1;
        grid->setFocus();
        grid->setCurrentIndex(e.model()->index(row, col));
        QCoreApplication::processEvents();
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *cellEditor = QApplication::focusWidget();
        ASSERT_TRUE(cellEditor && cellEditor != grid) << "no cell editor has the keyboard";
        QTest::keyClick(cellEditor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(cellEditor, text);
        QTest::keyClick(cellEditor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    Tbetablocants *editor = nullptr;
};

TEST_F(ListEditor, InsertsEditsWithAQuoteAndDeletesOnAWordListInItsOrder)
{
    runEditor(QStringLiteral("Laf.db"), QStringLiteral("Laf"), [&](Tbetablocants &e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Laf"));
        EXPECT_EQ(e.x(), 237);
        EXPECT_EQ(e.width(), 354);
        ASSERT_EQ(e.model()->columnCount(), 1);
        EXPECT_EQ(e.model()->rowCount(), 2);
        e.insertButton->click();
        QCoreApplication::processEvents();
        typeInCell(e, 2, 0, QStringLiteral("Fond d'oeil normal"));
        e.postButton->click();
        QCoreApplication::processEvents();
        // Edit the first row in place.
        typeInCell(e, 0, 0, QStringLiteral("Angle ouvert"));
        e.postButton->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(e.model()->rowCount(), 3);
        EXPECT_EQ(e.model()->index(0, 0).data().toString(), QStringLiteral("Angle ouvert"));
        EXPECT_EQ(e.model()->index(2, 0).data().toString(), QStringLiteral("Fond d'oeil normal"));
    });
    EXPECT_EQ(column("LAF.DB", "Laf"),
              (QStringList{QStringLiteral("Angle ouvert"), QStringLiteral("Cristallin clair"),
                           QStringLiteral("Fond d'oeil normal")}));

    // Delete asks first; Annuler keeps the row, OK deletes it.
    m_dialogs.answer(platform::mrCancel);
    m_dialogs.answer(platform::mrOk);
    runEditor(QStringLiteral("Laf.db"), QStringLiteral("Laf"), [&](Tbetablocants &e) {
        e.DBGrid1->setCurrentIndex(e.model()->index(1, 0));
        QCoreApplication::processEvents();
        e.deleteButton->click();
        e.deleteButton->click();
        QCoreApplication::processEvents();
    });
    EXPECT_TRUE(m_dialogs.texts().contains(QStringLiteral("Supprimer l'enregistrement ?")));
    EXPECT_EQ(column("LAF.DB", "Laf"),
              (QStringList{QStringLiteral("Angle ouvert"), QStringLiteral("Fond d'oeil normal")}));
}

TEST_F(ListEditor, ADrugListShowsBothFieldsAndTheEditorRefusesOtherTables)
{
    runEditor(QStringLiteral("beta.db"), QStringLiteral("BêtaBlocants"), [&](Tbetablocants &e) {
        ASSERT_EQ(e.model()->columnCount(), 2);
        EXPECT_EQ(e.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Marque"));
        EXPECT_EQ(e.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Posologie"));
        typeInCell(e, 0, 1, QStringLiteral("1 goutte matin et soir"));
    });
    EXPECT_EQ(column("BETA.DB", "Posologie"), QStringList{QStringLiteral("1 goutte matin et soir")});

    EXPECT_FALSE(Tbetablocants::isEditableList(QStringLiteral("donnees.db")));
    EXPECT_FALSE(Tbetablocants::isEditableList(QStringLiteral("TTTGE.DB")));
    EXPECT_FALSE(Tbetablocants::isEditableList(QStringLiteral("beta.db\"; DROP TABLE donnees; --")));
    EXPECT_THROW(editor->openOn(QStringLiteral("donnees.db"), QStringLiteral("x"), 0, 100), std::exception);
}

TEST_F(ListEditor, TheHistoryMenuOpensTheEditorAndItsListShowsTheNewWordAtOnce)
{
    Tatcds atcds;
    QAction *item = atcds.AntcdentsMdicaux1;
    runEditor(QStringLiteral("Motsmed.db"), QString(), [&](Tbetablocants &) {}, false); // warm-up: close box
    bool ran = false;
    const auto answer = answerEditor(ran, [&](Tbetablocants &e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Antécédents Médicaux"));
        e.insertButton->click();
        QCoreApplication::processEvents();
        typeInCell(e, 2, 0, QStringLiteral("Asthme"));
    });
    item->trigger();
    ASSERT_TRUE(ran);
    QStringList entries;
    for (int i = 0; i < atcds.Motsmed()->count(); ++i)
        entries << atcds.Motsmed()->itemText(i);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Asthme"), QStringLiteral("Diabète"), QStringLiteral("HTA")}));
}

TEST_F(ListEditor, TheConsultationsListsOpenTheEditorAtTheirPlaceAndShowTheNewWord)
{
    Tconsultation consultation;
    bool ran = false;
    const auto answer = answerEditor(ran, [&](Tbetablocants &e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Laf"));
        EXPECT_EQ(e.x(), 237);
        EXPECT_EQ(e.width(), 354);
        e.insertButton->click();
        QCoreApplication::processEvents();
        typeInCell(e, 2, 0, QStringLiteral("Chambre calme"));
    });
    consultation.Laf2Click();
    ASSERT_TRUE(ran);
    QStringList entries;
    for (int i = 0; i < consultation.laf->count(); ++i)
        entries << consultation.laf->item(i)->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Chambre calme"), QStringLiteral("Cornée claire"),
                                    QStringLiteral("Cristallin clair")}));
}

// On an empty list the editor opens in a new row's cell: that blank row is nobody's work, so one
// Escape closes the editor and leaves no row; a word typed there is kept from a stray Escape.
TEST_F(ListEditor, OnAnEmptyListOneEscapeClosesTheEditorUnlessSomethingWasTyped)
{
    int answered = 0;
    bool closedByOneEscape = false, keptWithAWord = false;
    testing_kavio::ModalAnswerer answer([&](QWidget *w) {
        auto *e = qobject_cast<Tbetablocants *>(w);
        ASSERT_TRUE(e);
        if (answered++ == 0) {
            pressKey(Qt::Key_Escape);
            QCoreApplication::processEvents();
            closedByOneEscape = !e->isVisible();
            if (e->isVisible())
                e->reject();
            return;
        }
        typeKeys(QStringLiteral("Myopie"));
        pressKey(Qt::Key_Escape);
        QCoreApplication::processEvents();
        keptWithAWord = e->isVisible();
        e->reject();
    });
    kavio::openListEditor(QStringLiteral("Motif.db"), QStringLiteral("Motif"), 237, 354);
    kavio::openListEditor(QStringLiteral("Motif.db"), QStringLiteral("Motif"), 237, 354);
    EXPECT_EQ(answered, 2);
    EXPECT_TRUE(closedByOneEscape);
    EXPECT_TRUE(keptWithAWord);
    EXPECT_EQ(rows("MOTIF.DB"), 0);
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'\n').toStdString();
}

// A word typed on an empty list and cancelled with Escape leaves the list empty again: the next
// keys go into a new row, as at the opening, and are stored.
TEST_F(ListEditor, AfterEscapeEmptiedTheListTheNextWordGoesIntoANewRow)
{
    // Each key goes where the keyboard is at that moment, as from a keyboard.
    const auto type = [](const QString &text) {
        for (QChar c : text) {
            typeKeys(QString(c));
            QCoreApplication::processEvents();
        }
    };
    runEditor(QStringLiteral("Motif.db"), QStringLiteral("Motif"), [&](Tbetablocants &e) {
        type(QStringLiteral("Myopie"));
        pressKey(Qt::Key_Return);
        QCoreApplication::processEvents(); // the cell closes
        pressKey(Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(e.isVisible());
        type(QStringLiteral("Presbytie"));
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(column("MOTIF.DB", "Motif"), QStringList{QStringLiteral("Presbytie")});
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'\n').toStdString();
}

TEST_F(ListEditor, TheLensWindowEditsTheBrandListAndItsBoxShowsTheNewBrand)
{
    Tlentilles lentilles;
    bool ran = false;
    const auto answer = answerEditor(ran, [&](Tbetablocants &e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("lentilles"));
        EXPECT_EQ(e.Table1->definition().name.toUpper(), QStringLiteral("MARQUELE.DB"));
        EXPECT_EQ(e.x(), 87);
        EXPECT_EQ(e.width(), 658);
        e.insertButton->click();
        QCoreApplication::processEvents();
        typeInCell(e, 0, 0, QStringLiteral("Acuvue Oasys"));
    });
    lentilles.Ajout1Click();
    ASSERT_TRUE(ran);
    EXPECT_GE(lentilles.Marque->findText(QStringLiteral("Acuvue Oasys")), 0);
    EXPECT_EQ(column("MARQUELE.DB", "Marque lentille"), QStringList{QStringLiteral("Acuvue Oasys")});
}

// ---------------------------------------------------------------- the list editor as a person uses it

// One word list and one drug list: the same editor edits both.
struct ListCase {
    const char *table;     // the name the opener gives
    const char *stored;    // the catalogue name
    const char *field;     // the list's first column
    int editColumn;        // the column typed into on an existing row
    const char *editField; // its field
};
void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.stored;
}
const ListCase kListCases[] = {
    {"Laf.db", "LAF.DB", "Laf", 0, "Laf"},
    {"beta.db", "BETA.DB", "Marque", 1, "Posologie"},
};

class ListEditorByHand : public ListEditor, public ::testing::WithParamInterface<ListCase> {
protected:
    // Opens the editor on the case's list; `steps` works in it with real clicks and keys, then OK
    // is clicked. The editor must close on OK.
    void run(const std::function<void(Tbetablocants &)> &steps)
    {
        bool ran = false;
        testing_kavio::ModalAnswerer answer([&](QWidget *w) {
            auto *e = qobject_cast<Tbetablocants *>(w);
            if (!e)
                return;
            if (!ran) {
                ran = true;
                steps(*e);
                QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
            }
            if (e->isVisible()) {
                ADD_FAILURE() << "OK did not close the editor";
                e->reject();
            }
        });
        kavio::openListEditor(QString::fromUtf8(GetParam().table), QStringLiteral("Liste"), 87, 658);
        EXPECT_TRUE(ran);
    }
    // A click where a person clicks: on whatever lies over the cell (its editor, when one is open).
    static void clickCell(Tbetablocants &e, int row, int col)
    {
        QWidget *viewport = e.DBGrid1->viewport();
        const QPoint at = e.DBGrid1->visualRect(e.model()->index(row, col)).center();
        QWidget *target = viewport->childAt(at);
        if (target)
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(viewport, at));
        else
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    static void press(QToolButton *button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->toolTip().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Keys go where the keyboard focus is, one after the other.
    static void type(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *focus = keyboard();
            if (!focus)
                return;
            testing_kavio::typeCharacter(focus, c);
        }
        QCoreApplication::processEvents();
    }
    static QStringList shown(Tbetablocants &e, int col)
    {
        QCoreApplication::processEvents();
        QStringList out;
        for (int r = 0; r < e.model()->rowCount(); ++r)
            out << e.model()->index(r, col).data().toString();
        return out;
    }
    QStringList storedColumn(const char *field) const { return column(GetParam().stored, field); }
    // Whether a cell shows on the screen what the grid draws for it now: a cell not redrawn after
    // its row changed still shows the old text there.
    static bool cellOnScreenIsCurrent(Tbetablocants &e, int row, int col)
    {
        QCoreApplication::processEvents(); // the repaints asked for
        QWidget *viewport = e.DBGrid1->viewport();
        const QRect cell = e.DBGrid1->visualRect(e.model()->index(row, col));
        const QPoint at = viewport->mapTo(viewport->window(), cell.topLeft());
        const QImage onScreen = viewport->screen()
                                    ->grabWindow(viewport->window()->winId(), at.x(), at.y(), cell.width(), cell.height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage drawnNow = viewport->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_FALSE(onScreen.isNull());
        return !onScreen.isNull() && onScreen == drawnNow;
    }
};

TEST_P(ListEditorByHand, CancelRestoresWhatWasStored)
{
    const ListCase &c = GetParam();
    const QStringList first = storedColumn(c.field);
    const QStringList edited = storedColumn(c.editField);
    run([&](Tbetablocants &e) {
        // A new row typed in, then cancelled.
        press(e.insertButton);
        clickCell(e, e.model()->rowCount() - 1, 0);
        type(QStringLiteral("Essai"));
        press(e.cancelButton);
        EXPECT_EQ(shown(e, 0), first);
        // An existing row typed over, then cancelled.
        clickCell(e, 0, c.editColumn);
        type(QStringLiteral("Autre"));
        press(e.cancelButton);
        EXPECT_EQ(shown(e, c.editColumn), edited);
        // Typed over and handed to the row (Return), then cancelled: the cell itself shows the
        // stored text again.
        clickCell(e, 0, c.editColumn);
        type(QStringLiteral("Autre"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(shown(e, c.editColumn).value(0), QStringLiteral("Autre"));
        EXPECT_TRUE(cellOnScreenIsCurrent(e, 0, c.editColumn)) << "the typed text does not show";
        press(e.cancelButton);
        EXPECT_EQ(shown(e, c.editColumn), edited);
        EXPECT_TRUE(cellOnScreenIsCurrent(e, 0, c.editColumn)) << "the cell still shows the cancelled text";
    });
    EXPECT_EQ(storedColumn(c.field), first);
    EXPECT_EQ(storedColumn(c.editField), edited);
    EXPECT_TRUE(m_dialogs.errors().isEmpty());
}

TEST_P(ListEditorByHand, TextTypedIntoANewRowThatWentAwayGoesIntoNoOtherRow)
{
    const ListCase &c = GetParam();
    const QStringList first = storedColumn(c.field);
    run([&](Tbetablocants &e) {
        press(e.insertButton);
        type(QStringLiteral("Essai"));
        // The new row is given up while its cell is still open: the grid moves to the row that
        // is current again and hands the open cell to its own row, which is no longer there.
        e.Table1->cancel();
        QCoreApplication::processEvents();
        EXPECT_FALSE(e.DBGrid1->cellOpen());
        EXPECT_FALSE(e.Table1->isEditing()) << "another row took the text";
        EXPECT_EQ(shown(e, 0), first);
    });
    EXPECT_EQ(storedColumn(c.field), first);
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'\n').toStdString();
}

TEST_P(ListEditorByHand, ValidationStoresTheTextTheCellShows)
{
    const ListCase &c = GetParam();
    const int rowsBefore = int(storedColumn(c.field).size());
    QStringList expected;
    run([&](Tbetablocants &e) {
        // After "Insertion" the keyboard is in the new row's cell: a blank typed there stays in it.
        press(e.insertButton);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && e.DBGrid1->isAncestorOf(focus)) << "the focus is not in the grid";
        EXPECT_EQ(e.DBGrid1->currentIndex().row(), e.model()->rowCount() - 1);
        type(QStringLiteral("Bon reflet"));
        press(e.postButton); // while the cell is still being typed in
        const QStringList names = shown(e, 0);
        EXPECT_EQ(names.size(), rowsBefore + 1);
        const int row = int(names.indexOf(QStringLiteral("Bon reflet")));
        ASSERT_GE(row, 0);
        // Another row typed over, stored while its cell is being typed in.
        const int other = row == 0 ? 1 : 0;
        expected = shown(e, c.editColumn);
        expected[other] = QStringLiteral("Tout neuf");
        clickCell(e, other, c.editColumn);
        type(QStringLiteral("Tout neuf"));
        press(e.postButton);
        QStringList now = shown(e, c.editColumn);
        std::sort(now.begin(), now.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(now, expected);
    });
    QStringList stored = storedColumn(c.editField);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected);
    EXPECT_TRUE(storedColumn(c.field).contains(QStringLiteral("Bon reflet")));
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'\n').toStdString();
}

TEST_P(ListEditorByHand, KeysTypedRightAfterInsertionFromTheKeyboardGoInTheNewCell)
{
    const ListCase &c = GetParam();
    run([&](Tbetablocants &e) {
        // Space on the focused "Insertion", then the word at once, before any other event is
        // handled, as a typist's keys already queued behind the space are.
        e.insertButton->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), e.insertButton);
        pressKey(Qt::Key_Space);
        for (const QChar ch : QStringLiteral("Glaucome"))
            typeKeys(QString(ch));
        pressKey(Qt::Key_Return);
        press(e.postButton);
    });
    EXPECT_TRUE(storedColumn(c.field).contains(QStringLiteral("Glaucome"))) << storedColumn(c.field).join(u'|').toStdString();
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'\n').toStdString();
}

TEST_P(ListEditorByHand, TheInsertKeyInTheGridStartsANewRow)
{
    const ListCase &c = GetParam();
    const int rowsBefore = int(storedColumn(c.field).size());
    run([&](Tbetablocants &e) {
        // From the grid itself, then from a cell being typed in: the typed text is kept first.
        clickCell(e, 0, 0);
        pressKey(Qt::Key_Insert);
        QCoreApplication::processEvents();
        EXPECT_EQ(e.model()->rowCount(), rowsBefore + 1);
        EXPECT_EQ(e.DBGrid1->currentIndex().row(), rowsBefore);
        type(QStringLiteral("Iritis"));
        pressKey(Qt::Key_Insert);
        QCoreApplication::processEvents();
        type(QStringLiteral("Uvéite"));
        press(e.postButton);
        // Insert outside the grid is no command of the editor.
        e.BitBtn1->setFocus(Qt::TabFocusReason);
        const int shownRows = e.model()->rowCount();
        pressKey(Qt::Key_Insert);
        QCoreApplication::processEvents();
        EXPECT_EQ(e.model()->rowCount(), shownRows);
    });
    const QStringList stored = storedColumn(c.field);
    EXPECT_EQ(stored.size(), rowsBefore + 2);
    EXPECT_TRUE(stored.contains(QStringLiteral("Iritis"))) << stored.join(u'|').toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("Uvéite"))) << stored.join(u'|').toStdString();
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'\n').toStdString();
}

TEST_P(ListEditorByHand, AnEmptyNewRowIsDroppedWithoutAnError)
{
    const ListCase &c = GetParam();
    const QStringList first = storedColumn(c.field);
    run([&](Tbetablocants &e) {
        press(e.insertButton);
        press(e.postButton);
        EXPECT_EQ(shown(e, 0), first);
        press(e.insertButton); // left empty, then OK
    });
    EXPECT_EQ(storedColumn(c.field), first);
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(WordAndDrugLists, ListEditorByHand, ::testing::ValuesIn(kListCases),
                         [](const ::testing::TestParamInfo<ListCase> &info) {
                             return std::string(info.param.editColumn == 0 ? "WordList" : "DrugList");
                         });

// ---------------------------------------------------------------- the directory scanner

TEST(DirectoryScan, WildcardTest)
{
    struct Case {
        const char *pattern;
        const char *name;
        bool match;
    } cases[] = {
        {"*.exe", "OUTIL.EXE", true},      {"*.exe", "tool.exe.bak", false}, {"*.exe", "a.b.exe", true},
        {"*.exe", "notes.txt", false},     {"ab*", "ax", false},             {"ab*", "abc", true},
        {"abc?.txt", "ab.txt", true},      {"abc?.txt", "abd.txt", false},   {"*.*", "outil", true},
        {"OUTIL.EXE", "outil.exe", true},  {"outil.exe", "outil.ex", false}, {"?.e?e", "a.exe", true},
        {"*.e*", "x.exe", true},           {"*.ex", "x.exe", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kavio::TDirectoryScan::MatchesFileSpec(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.match)
            << c.pattern << " / " << c.name;
    EXPECT_EQ(kavio::TDirectoryScan::SplitExtension(QStringLiteral("a.b.exe")).dot, 4);
    EXPECT_EQ(kavio::TDirectoryScan::SplitExtension(QStringLiteral("abc")).text, QStringLiteral("."));
}

class UtilitiesFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = m_dir.path() + QStringLiteral("/utilitaires");
        QDir().mkpath(root + QStringLiteral("/sous"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/ailleurs"));
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        program(root + QStringLiteral("/OUTIL.EXE"));
        program(root + QStringLiteral("/b&c"));
        program(root + QStringLiteral("/.cache"));
        QFile notes(root + QStringLiteral("/notes.txt"));
        notes.open(QIODevice::WriteOnly);
        program(root + QStringLiteral("/sous/calc2.exe"));
        program(m_dir.path() + QStringLiteral("/ailleurs/dehors"));
        // A link back to the top (a loop), a link to a folder outside and a link to a file outside.
        QFile::link(root, root + QStringLiteral("/sous/boucle"));
        QFile::link(m_dir.path() + QStringLiteral("/ailleurs"), root + QStringLiteral("/lien"));
        QFile::link(m_dir.path() + QStringLiteral("/ailleurs/dehors"), root + QStringLiteral("/raccourci"));
        m_desktop.recordLaunches();
        platform::Launcher::records().clear();
    }
    static void program(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }

    QTemporaryDir m_dir;
    testing_kavio::TestDesktop m_desktop;
    QString root;
    platform::ScriptedDialogs m_dialogs;
};

TEST_F(UtilitiesFolder, TheWalkIsBreadthFirstFollowsNoLinkOutAndStopsOnALoop)
{
    kavio::TDirectoryScan scan;
    scan.setDirectory(root + QStringLiteral("/"));
    scan.setFileSpec(QStringLiteral("*.*"));
    QStringList found, folders;
    scan.OnFileFound = [&](kavio::TDirectoryScan &, const QString &f) { found << f.mid(root.size() + 1); };
    scan.OnDirectoryFound = [&](kavio::TDirectoryScan &, const QString &d) { folders << d; };
    EXPECT_TRUE(scan.Scan());
    EXPECT_FALSE(scan.Busy());
    EXPECT_EQ(found, (QStringList{QStringLiteral("b&c"), QStringLiteral("notes.txt"), QStringLiteral("OUTIL.EXE"),
                                  QStringLiteral("sous/calc2.exe")}));
    EXPECT_EQ(folders, QStringList{QStringLiteral("sous")});

    // A handler's error ends the walk and clears Busy.
    scan.OnFileFound = [](kavio::TDirectoryScan &, const QString &) { throw std::runtime_error("x"); };
    EXPECT_THROW(scan.Scan(), std::runtime_error);
    EXPECT_FALSE(scan.Busy());
}

TEST_F(UtilitiesFolder, TheMenuListsTheProgramsAndAnEntryStartsTheVeryFileItWasMadeFrom)
{
    QMenu menu;
    kavio::fillUtilitiesMenu(menu, root);
    QStringList captions;
    for (QAction *a : menu.actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("b&&c"), QStringLiteral("OUTIL"), QStringLiteral("calc2")}));

    menu.actions().at(2)->trigger(); // found in the sub-folder
    menu.actions().at(0)->trigger(); // "&" in its name
    ASSERT_EQ(platform::Launcher::records().size(), 2);
    EXPECT_EQ(platform::Launcher::records().at(0).target, root + QStringLiteral("/sous/calc2.exe"));
    EXPECT_EQ(platform::Launcher::records().at(1).target, root + QStringLiteral("/b&c"));

    // Checked again at the click: a file that is no longer a program starts nothing.
    QFile::setPermissions(root + QStringLiteral("/OUTIL.EXE"), QFile::ReadOwner | QFile::WriteOwner);
    menu.actions().at(1)->trigger();
    EXPECT_EQ(platform::Launcher::records().size(), 2);
}

TEST_F(UtilitiesFolder, AFolderOthersMayWriteToListsNothingAndSaysWhyOnce)
{
    QFile::setPermissions(root, QFile::permissions(root) | QFile::WriteOther);
    QMenu first, second;
    kavio::fillUtilitiesMenu(first, root);
    kavio::fillUtilitiesMenu(second, root);
    EXPECT_TRUE(first.actions().isEmpty());
    EXPECT_TRUE(second.actions().isEmpty());
    EXPECT_EQ(m_dialogs.shown.size(), 1);
}

} // namespace
