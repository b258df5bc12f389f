// The contact-lens window on a real practice: the brand list, the lens descriptions, the print
// and what it records.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/printing/printer.h"
#include "platform/system/sound.h"
#include "platform/store/table.h"
#include "clinical_window_fixture.h"
#include "support/testsupport.h"
#include "workstation/common/choicecontrols.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/main/practice_startup.h"
#include "workstation/common/wordlists.h"

using store::Table;

namespace {

// Each test starts from a reset lens copy, with agaFlag set to 1 and two brands in the brand
// table, before the window is built. The first test counts exactly these two entries.
class LensWindow : public ClinicalWindowTest {
protected:
    void SetUp() override
    {
        ClinicalWindowTest::SetUp();
        kavio::practice().copies.lenses = {};
        // With agaFlag 1, the print test expects no mention line.
        kavio::practice().copies.lenses.agaFlag = 1;
        addBrand("Acuvue");
        addBrand("Biofinity");
        window = std::make_unique<Tlentilles>();
    }
    void TearDown() override
    {
        window.reset();
        ClinicalWindowTest::TearDown();
    }
    void open(const QString &number, const QString &name) { ClinicalWindowTest::open(*window, number, name); }
    // Appends one brand row: open, insert, set the field, then post; without the post, the row
    // would not be written.
    static void addBrand(const char *brand)
    {
        store::Table t(QStringLiteral("kavio"), QStringLiteral("MARQUELE.DB"));
        t.open();
        t.insert();
        t.setAsString(QStringLiteral("Marque lentille"), QString::fromUtf8(brand));
        t.post();
    }

    // An entry chosen as a person does with the keyboard: its text typed into the box, then Return.
    static void choose(QComboBox *box, const char *entry)
    {
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(entry));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    std::unique_ptr<Tlentilles> window;
};
} // namespace

TEST_F(LensWindow, LensChoicesDescribeTheLensesAndKeepWhatTheSecondEyeNeeds)
{
    // Before any patient is opened, the list holds the two brands and none is chosen.
    EXPECT_EQ(window->Marque->count(), 2);
    EXPECT_EQ(window->Marque->currentIndex(), -1);
    open("12", "DUPONT Marie");
    choose(window->Marque, "Biofinity");
    choose(window->diametre, "14");
    choose(window->rayon, "8.60");
    window->negatif->choose("-2.50");
    // BitBtn3 composes the right lens: brand, then "D:" diameter, "Ro:" radius and "P:" power,
    // joined by spaces.
    QTest::mouseClick(window->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentdroite"), "Biofinity D:14 Ro:8.60 P:-2.50");
    // The power is cleared after one eye, while brand, diameter and radius stay for the other eye.
    EXPECT_EQ(window->negatif->itemIndex(), -1);
    EXPECT_EQ(window->Marque->chosenText(), "Biofinity"); // kept for the other eye
    window->negatif->choose("-3");
    window->positif->choose("Plan");
    window->rayon->setEditText("9.99"); // typed text is never taken
    QTest::mouseClick(window->BitBtn2, Qt::LeftButton);
    // Both power lists were chosen, so the left lens carries two "P:" parts, and the radius is
    // still the chosen 8.60.
    EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentgauche"), "Biofinity D:14 Ro:8.60 P:-3 P:Plan");

    QTest::mouseClick(window->BitBtn1, Qt::LeftButton); // both eyes: then every choice is cleared
    // The previous composition cleared both powers, so the right lens now ends at the radius.
    EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentdroite"), "Biofinity D:14 Ro:8.60");
    EXPECT_EQ(window->Marque->currentIndex(), -1);
    EXPECT_EQ(window->rayon->currentIndex(), -1);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton); // nothing chosen: both lenses emptied
    // With every choice cleared, both lenses are written as empty strings.
    EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentdroite"), "");
    EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentgauche"), "");
}

TEST_F(LensWindow, TextTypedIntoTheBrandDiameterOrRadiusBoxIsNeverTaken)
{
    open("12", "DUPONT Marie");
    // Typed with Return, with or without an entry chosen before: none of it reaches the lens.
    struct Case {
        QComboBox *box;
        const char *typed;
    } cases[] = {{window->Marque, "Marque inconnue"}, {window->diametre, "12.5"}, {window->rayon, "7.99"}};
    for (const Case &c : cases) {
        QTest::mouseClick(c.box->lineEdit(), Qt::LeftButton);
        // Down picks the first entry, then Ctrl+A and the typed text replace it. The result below
        // shows that neither the picked entry nor the typed text is taken.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // the first entry chosen
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    window->negatif->choose("-2.50");
    QTest::mouseClick(window->BitBtn3, Qt::LeftButton);
    // Brand, diameter and radius contribute nothing, so only the separator and the power remain: "
    // P:-2.50".
    EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentdroite"), " P:-2.50");
    // Typed text is never added to a box's entries.
    for (const Case &c : cases)
        EXPECT_EQ(c.box->findText(QString::fromUtf8(c.typed)), -1) << "typed text became an entry";

    // An entry chosen with the keyboard counts.
    choose(window->diametre, "14");
    QTest::mouseClick(window->BitBtn2, Qt::LeftButton);
    // An entry that exists, chosen with Return, is taken: the left lens is only " D:14".
    EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentgauche"), " D:14");
}

TEST_F(LensWindow, PrintDrawsAndRecordsBothLensesAfterItsJob)
{
    // Only the right lens is stored, so the left lens prints as an empty line.
    setStored("LENTILLE.DB", 12, "Lentdroite", "Acuvue D:14");
    setStored("CONSULT.DB", 12, "Consultation", "");
    open("12", "DUPONT Marie");
    // Index 1 of the duration list is the "Prescription pour 3 mois" line that the print shows.
    window->pour->setItemIndex(1);
    window->libre->setText("A porter 8 heures");
    QTest::mouseClick(window->Impression, Qt::LeftButton);
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 1);
    const QStringList texts = platform::Printer::recordedJobs().first().texts();
    // mid(12) skips the first twelve texts, so the comparison covers only the patient block.
    const QStringList body = texts.mid(12);
    EXPECT_EQ(body, QStringList({"DUPONT Marie", "Lentille Odt:", "Acuvue D:14", "Lentille OGche:", "",
                                 "Prescription pour 3 mois", "A porter 8 heures"})); // no mention with Aga 1
    // The lens field records both eyes as "Odt:" and "Ogche:" lines with CRLF, the left one empty.
    EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentilles"), "Odt:Acuvue D:14\r\nOgche:\r\n");
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), "Lentilles Prescrites\r\n");
    EXPECT_EQ(window->libre->text(), "A porter 8 heures"); // stays until the window closes
    window->close();
    // The free text is emptied only by closing the window; the duration choice survives the close.
    EXPECT_TRUE(window->libre->text().isEmpty());
    EXPECT_EQ(window->pour->chosen(), "Prescription pour 3 mois");
}

// At the scales and margins the settings take, every line of the lens prescription is printed
// once, inside the sheet: lines the scale puts below it go on over a next page with the letterhead
// and the name.
TEST_F(LensWindow, AtEveryScaleAndMarginEachLineIsPrintedOnceOnTheSheets)
{
    // Both lenses are stored, so each page break has two eye blocks to place.
    setStored("LENTILLE.DB", 12, "Lentdroite", "Acuvue D:14 Ro:8.60 P:-2.50");
    setStored("LENTILLE.DB", 12, "Lentgauche", "Biofinity D:14 Ro:8.60 P:-3");
    platform::Printer::setRecording(false);
    QTemporaryDir pdf;
    platform::printer().setPdfFolder(pdf.path());
    const auto noFolder = qScopeGuard([] { platform::printer().setPdfFolder(QString()); });
    open("12", "DUPONT Marie");
    window->libre->setText("A porter 8 heures");
    const struct {
        int vertical, bottom, pages;
    } cases[] = {{100, 100, 1}, {133, 100, 1}, {150, 100, 2}, {200, 600, 3}, {200, 0, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("Intervalle %1, marge bas %2").arg(c.vertical).arg(c.bottom).toStdString());
        // The lens window's own copy of the layout is changed between prints, with the window left
        // open.
        kavio::practice().copies.lenses.layout.verticalScale = c.vertical;
        kavio::practice().copies.lenses.layout.bottomMargin = c.bottom;
        // The dialog log is cleared each round so that the error check sees only this print.
        dialogs.clear();
        QTest::mouseClick(window->Impression, Qt::LeftButton);
        EXPECT_EQ(dialogs.errors(), QStringList());
        const QStringList pages = pdfPages(platform::printer().lastOutputFile());
        EXPECT_EQ(pages.size(), c.pages);
        const QString all = pages.join(u' ');
        // Each line must appear exactly once across the pages, neither repeated nor lost at a
        // break.
        for (const QString &line : {QStringLiteral("Lentille Odt:"), QStringLiteral("Acuvue D:14 Ro:8.60 P:-2.50"),
                                    QStringLiteral("Lentille OGche:"), QStringLiteral("Biofinity D:14 Ro:8.60 P:-3"),
                                    QStringLiteral("Prescription pour 1 an"), QStringLiteral("A porter 8 heures")})
            EXPECT_EQ(all.count(line), 1) << line.toStdString() << " in " << all.toStdString();
        // The patient's name must be on every page.
        for (const QString &page : pages)
            EXPECT_TRUE(page.contains(QStringLiteral("DUPONT Marie"))) << page.toStdString();
    }
}

TEST_F(LensWindow, AQueueThatTakesNoJobsIsReportedAndNothingIsNoted)
{
    // Runs against a real CUPS queue set up for the test.
    KAVIO_REQUIRE_CUPS();
    platform::Printer::setRecording(false);
    testing_kavio::TestQueue queue;
    queue.beTheProgramsPrinter();
    setStored("LENTILLE.DB", 12, "Lentdroite", "Acuvue D:14");
    setStored("CONSULT.DB", 12, "Consultation", "");
    open("12", "DUPONT Marie");
    // Each refusal is applied and undone in turn, so every attempt meets one refusal only.
    for (const auto &refusal : testing_kavio::queueRefusals()) {
        SCOPED_TRACE(refusal.what);
        (queue.*refusal.make)();
        dialogs.clear();
        QTest::mouseClick(window->Impression, Qt::LeftButton);
        // The error text is formatted with the queue's name.
        EXPECT_EQ(dialogs.errors(), QStringList({refusal.error.arg(queue.name())}));
        // A refused job writes neither the lens field nor the consultation row.
        EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentilles"), "");
        EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), "");
        (queue.*refusal.undo)();
    }
    // None of the refused attempts left a job in the queue.
    EXPECT_EQ(queue.jobs(), 0);
    dialogs.clear();
    QTest::mouseClick(window->Impression, Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(" | ").toStdString();
    EXPECT_EQ(queue.jobs(), 1);
    // Once the queue accepts the job, the consultation row gets its marker.
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), "Lentilles Prescrites\r\n");
}

TEST_F(LensWindow, AFailedPrintRecordsNothing)
{
    platform::Printer::setRecording(false);
    ASSERT_TRUE(platform::printer().isPdf());
    // The blocked PDF folder makes this print fail.
    blockPdfFolder();
    setStored("CONSULT.DB", 12, "Consultation", "");
    open("12", "DUPONT Marie");
    QTest::mouseClick(window->Impression, Qt::LeftButton);
    // The folder is reset before the checks, so a failing check cannot leave it blocked.
    platform::printer().setPdfFolder(QString());
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(stored("LENTILLE.DB", 12, "Lentilles"), "");
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), "");
}

TEST_F(LensWindow, AnEmptyBrandTableGivesOneEmptyEntry)
{
    // Empties the brand table row by row, since deleteRecord removes one row at a time, then
    // closes it before the window reloads.
    Table t(QStringLiteral("kavio"), QStringLiteral("MARQUELE.DB"));
    t.open();
    while (!t.isEmpty())
        t.deleteRecord();
    t.close();
    // The window was built in SetUp with two brands, so the list is reloaded from the now empty
    // table.
    window->loadBrands();
    ASSERT_EQ(window->Marque->count(), 1);
    // An empty table still yields one entry, with empty text.
    EXPECT_EQ(window->Marque->itemText(0), "");
}
