// The glasses window on a real practice: the compositions append their lines, the print records
// the prescription only once its job has ended, and activation forgets the last patient's lines.
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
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
#include "workstation/common/letterhead.h"
#include "workstation/main/practice_startup.h"
#include "workstation/refraction/verres.h"

using kavio::glasses::Command;
using store::Table;

namespace {

class GlassesWindow : public ClinicalWindowTest {
protected:
    void SetUp() override
    {
        ClinicalWindowTest::SetUp();
        // Clearing the glasses copy first keeps scales, margins and letterhead lines left by an
        // earlier test out of this test's prints; the letterhead name is then the one text every
        // print check can look for.
        kavio::practice().copies.glasses = {};
        kavio::practice().copies.glasses.letterhead.name = "Docteur Anne NOM";
        // Patient 12 gets two stored corrections: the right one has an axis, a cylinder part and
        // an addition, the left one a plain sphere with an addition. The stored compositions write
        // them out, and the near compositions derive from them by adding the addition to the
        // sphere.
        setStored("VERRES.DB", 12, "Correctiondroite", QStringLiteral("(90°-1.50)-2.50 add:+2.50"));
        setStored("VERRES.DB", 12, "Correctiongauche", QStringLiteral("-1.25 add:+2"));
        // The window is built only after the practice copy and the stored rows are set.
        window = std::make_unique<TVerres>();
    }
    void TearDown() override
    {
        // The window goes before the base fixture's own teardown runs, so it never outlives what
        // that teardown clears.
        window.reset();
        ClinicalWindowTest::TearDown();
    }
    void open(const QString &number, const QString &name) { ClinicalWindowTest::open(*window, number, name); }
    // The command's integer value indexes CompositionButtons, so the enum order and the order of
    // the button array have to agree.
    void press(Command c) { QTest::mouseClick(window->CompositionButtons[int(c)], Qt::LeftButton); }

    std::unique_ptr<TVerres> window;
};
} // namespace

TEST_F(GlassesWindow, CompositionsAppendTheirLinesAndClearTheirChoices)
{
    open("12", "DUPONT Marie");
    // These choices apply only to the next composition: the first press uses them and clears them,
    // so the later lines carry no options.
    window->Teinte->setItemIndex(0);
    window->special->setItemIndex(0);
    window->ryser1->choose("2/10");
    window->dioptrieg->choose("3 d");
    window->axeg->choose("90°");
    // One line per eye from the stored corrections. The right line takes the tint, the
    // anti-reflection option and the Ryser filter from ryser1. The left line takes the tint, the
    // anti-reflection option and the prism power and axis from the left lists.
    press(Command::StoredBoth);
    // Near adds the addition to the sphere and keeps the axis and cylinder part. Right: -2.50 +
    // 2.50 gives 0, so the line is "(90°-1.50)0". Left: -1.25 + 2 gives +0.75. No options follow,
    // because the previous press cleared them.
    press(Command::NearBoth);
    window->DBEdit4->setFocus();
    window->DBEdit4->selectAll();
    QTest::keyClicks(window->DBEdit4, "-3"); // typed, used as typed and stored with the line
    // FarLeft takes the value typed into the left correction edit, "-3", rather than the stored
    // one, and writes it back to Correctiongauche.
    press(Command::FarLeft);
    // Lines are appended in press order and each ends with CRLF. The eye labels "Odt  =" and
    // "Ogche=" are padded to the same width.
    EXPECT_EQ(stored("VERRES.DB", 12, "Antécédents verres"),
              QStringLiteral("Odt  =(90°-1.50)-2.50 add:+2.50 Teinté I   Anti-reflets + Filtre Ryser: 2/10\r\n"
                             "Ogche=-1.25 add:+2 Teinté I   Anti-reflets + Prisme: 3 d Axe:90°\r\n"
                             "Odt  =(90°-1.50)0    \r\n"
                             "Ogche=+0.75    \r\n"
                             "Ogche=-3    \r\n"));
    EXPECT_EQ(stored("VERRES.DB", 12, "Correctiongauche"), "-3");
    // An index of -1 means nothing is chosen: after a composition that used them, the choices read
    // empty.
    EXPECT_EQ(window->Teinte->itemIndex(), -1);
    EXPECT_EQ(window->ryser1->itemIndex(), -1);
    EXPECT_EQ(window->axeg->itemIndex(), -1);
    // Verreodt and Verreogche hold the last line composed for each eye: the right near line and
    // the typed left far line, not the first lines written.
    EXPECT_EQ(window->Verreodt, QStringLiteral("(90°-1.50)0    "));
    EXPECT_EQ(window->Verreogche, QStringLiteral("-3    "));
    // Each eye received at least one line, so both print flags are raised.
    EXPECT_TRUE(window->Imprimeodt && window->Imprimeogche);
}

// A patient seen before: the glasses of earlier visits fill "Verres Prescrits" past its height.
// The lines a composition writes, both eyes, are in sight after it.
TEST_F(GlassesWindow, TheLinesJustComposedAreInSightBelowEarlierVisits)
{
    // Three dated visits, each with both eyes and the prescribed marker, give more lines than the
    // memo shows at its height.
    QString earlier;
    for (const char *day : {"06/03/2020", "06/03/2022", "06/03/2024"})
        earlier += QStringLiteral("\r\n%1\r\n\r\nOdt  =-2.00    \r\nOgche=-1.75    \r\n=>Verres Prescrits\r\n").arg(QString::fromLatin1(day));
    setStored("VERRES.DB", 12, "Antécédents verres", earlier);
    open("12", "DUPONT Marie");
    // The window has to be active before its geometry and its keyboard focus are those the checks
    // below rely on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    platform::DbMemo *memo = window->atcd;
    // Precondition: the memo's text is taller than its viewport. Without this, the in-sight check
    // below would pass even if the memo never scrolled.
    ASSERT_GT(memo->document()->blockCount() * memo->fontMetrics().lineSpacing(), memo->viewport()->height());
    // The lambda walks the blocks from the last one backwards and skips empty blocks. For each of
    // the last `count` non-empty lines, it tests whether the line's start lies inside the
    // viewport. It returns the texts that do not, so an empty list means every line is visible.
    const auto lastLinesInSight = [memo](int count) {
        QStringList hidden;
        for (QTextBlock b = memo->document()->lastBlock(); b.isValid() && count > 0; b = b.previous()) {
            if (b.text().isEmpty())
                continue; // the end of the last line
            --count;
            QTextCursor at(b);
            QRect line = memo->cursorRect(at);
            // Only a one-pixel strip at the line's left edge is tested, so only the vertical
            // position decides whether the line is in sight.
            line.setRight(line.left() + 1);
            if (!memo->viewport()->rect().contains(line))
                hidden << b.text();
        }
        return hidden;
    };
    // The right eye's correction looked at, then "&Loin D-G" from the keyboard.
    QTest::mouseClick(window->DBEdit3, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), window->DBEdit3);
    // Alt+L is the accelerator of the button captioned "&Loin D-G".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    // A button's letter presses it as a click would, a moment later.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The far lines drop the addition and carry no options. The stored "(90°-1.50)-2.50
        // add:+2.50" becomes "(90°-1.50)-2.50" followed by padding. The wait covers the delay
        // between the key and the click.
        return stored("VERRES.DB", 12, "Antécédents verres").endsWith("Odt  =(90°-1.50)-2.50     \r\nOgche=-1.25     \r\n");
    }));
    // The hidden lines are joined into one string, so a failure names every line that is out of
    // view.
    EXPECT_EQ(lastLinesInSight(2).join(QLatin1String(" | ")).toStdString(), "");
    // The memo shows the same lines with LF endings, while the stored field keeps CRLF.
    EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("Odt  =(90°-1.50)-2.50     \nOgche=-1.25     \n")));
}

TEST_F(GlassesWindow, RefusedCompositionsSayWhyAndWriteNothing)
{
    open("12", "DUPONT Marie");
    const QString before = stored("VERRES.DB", 12, "Antécédents verres");
    // A Ryser filter chosen for both eyes is refused. StoredBoth writes nothing, and only the two
    // Ryser lists are cleared.
    window->ryser1->choose("1/10");
    window->ryser2->choose("2/10");
    window->Type1->setItemIndex(1);
    press(Command::StoredBoth);
    EXPECT_EQ(window->ryser1->itemIndex(), -1);
    EXPECT_EQ(window->ryser2->itemIndex(), -1);
    EXPECT_EQ(window->Type1->itemIndex(), 1); // the other choices stay

    // A prism power without an axis is refused for the right eye. The power stays chosen so that
    // only the axis has to be added.
    window->dioptried->choose("2 d");
    press(Command::StoredRight);
    EXPECT_EQ(window->dioptried->chosen(), "2 d");

    // The sound count is taken just before the near command, so the check after it sees only that
    // command's sounds.
    const int sounds = int(platform::soundRecords().size());
    window->DBEdit3->setFocus();
    window->DBEdit3->selectAll();
    // With "-1" typed as the right correction and no addition in it, NearRight is refused with the
    // third message.
    QTest::keyClicks(window->DBEdit3, "-1");
    press(Command::NearRight);
    EXPECT_EQ(platform::soundRecords().size(), sounds); // a refused near command is silent
    // One message per refusal, in the order the three commands were pressed.
    EXPECT_EQ(messages(), QStringList({"Vous avez prescrit un Filtre Ryser des 2 côtés!", "Choisissez l'axe du prisme",
                                       "Pas de correction de près à droite!"}));
    // None of the three refused commands changed the glasses memo.
    EXPECT_EQ(stored("VERRES.DB", 12, "Antécédents verres"), before);
    // Nothing was composed, so neither eye can be printed.
    EXPECT_FALSE(window->Imprimeodt || window->Imprimeogche);
}

TEST_F(GlassesWindow, PrintRecordsThePrescriptionAfterItsJob)
{
    // An existing empty consultation row makes the print append its marker there as well; the test
    // without a row shows the other case.
    setStored("CONSULT.DB", 12, "Consultation", QString());
    kavio::practice().copies.glasses.layout.horizontalScale = 150; // the window's own copy of the settings
    kavio::practice().copies.glasses.layout.verticalScale = 115;
    open("12", "DUPONT Marie");
    // Only the right eye is composed, so the print carries a right-eye block and no left one.
    press(Command::FarRight);
    window->libre->setText("Verres incassables");
    QTest::mouseClick(window->Imprimer, Qt::LeftButton);
    // In this fixture the printer records jobs instead of sending them, so the drawn items can be
    // read back.
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 1);
    const QList<platform::CanvasItem> &items = platform::Printer::recordedJobs().first().items;
    const auto name = std::find_if(items.begin(), items.end(), [](const auto &i) { return i.text == "DUPONT Marie"; });
    ASSERT_NE(name, items.end());
    EXPECT_EQ(name->at, QPoint(1875, 1149)); // [1250] and [1000] at 150 % and 115 %
    const QStringList texts = platform::Printer::recordedJobs().first().texts();
    // The letterhead name set in SetUp reaches the print through the window's copy of the
    // settings.
    EXPECT_TRUE(texts.contains("Docteur Anne NOM"));
    EXPECT_TRUE(texts.contains("DUPONT Marie"));
    EXPECT_TRUE(texts.contains("Oeil Droit :"));
    EXPECT_TRUE(texts.contains(QStringLiteral("(90°-1.50)-2.50     ")));
    EXPECT_FALSE(texts.contains("Oeil Gauche:"));
    EXPECT_TRUE(texts.contains("Verres incassables"));
    EXPECT_TRUE(texts.contains(kavio::print::kAgaMention));
    // The marker is appended to the glasses memo and to the consultation row only after the job.
    EXPECT_TRUE(stored("VERRES.DB", 12, "Antécédents verres").endsWith("=>Verres Prescrits\r\n"));
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), "=>Verres Prescrits\r\n");
    // A successful print empties the free text.
    EXPECT_TRUE(window->libre->text().isEmpty());

    // Nothing composed since: the print is refused and records nothing.
    QTest::mouseClick(window->Imprimer, Qt::LeftButton);
    // The refused print adds no job and shows exactly one message.
    EXPECT_EQ(platform::Printer::recordedJobs().size(), 1);
    EXPECT_EQ(messages().size(), 1);
    // The marker is still there only once, so the refused print noted nothing.
    EXPECT_EQ(stored("VERRES.DB", 12, "Antécédents verres").count("=>Verres Prescrits"), 1);
}

// At the scales and margins the settings take, every line of the prescription is printed once,
// inside the sheet (text beside or below the sheet is not read back from the PDF): lines the
// scale puts below the sheet go on over a next page, which carries the letterhead, the name and
// the mention again.
TEST_F(GlassesWindow, AtEveryScaleAndMarginEachLineIsPrintedOnceOnTheSheets)
{
    setStored("CONSULT.DB", 12, "Consultation", QString());
    // With recording off, the printer writes real PDF files into the temporary folder, and
    // pdfPages reads their text back page by page.
    platform::Printer::setRecording(false);
    QTemporaryDir pdf;
    platform::printer().setPdfFolder(pdf.path());
    // The guard clears the PDF folder on every exit, including a failed ASSERT, so later tests do
    // not write into the temporary folder once it is removed.
    const auto noFolder = qScopeGuard([] { platform::printer().setPdfFolder(QString()); });
    open("12", "DUPONT Marie");
    // Each case gives the vertical scale, the bottom margin and the page count expected for them.
    // Both settings move the page breaks, so the count follows from the pair and not from either
    // value alone.
    const struct {
        int vertical, bottom, pages;
    } cases[] = {{100, 100, 1}, {133, 300, 1}, {150, 100, 2}, {100, 300, 2}, {100, 600, 1}, {200, 100, 4}, {200, 0, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("Intervalle %1, marge bas %2").arg(c.vertical).arg(c.bottom).toStdString());
        kavio::practice().copies.glasses.layout.verticalScale = c.vertical;
        kavio::practice().copies.glasses.layout.bottomMargin = c.bottom;
        // Each round composes both eyes again, because a successful print consumes the composition
        // and would refuse a second print.
        press(Command::FarBoth);
        window->libre->setText(QStringLiteral("Verres incassables"));
        // The dialog log is cleared each round so that the error check sees only this print.
        dialogs.clear();
        QTest::mouseClick(window->Imprimer, Qt::LeftButton);
        const QString file = platform::printer().lastOutputFile();
        EXPECT_EQ(dialogs.errors(), QStringList());
        const QStringList pages = pdfPages(file);
        EXPECT_EQ(pages.size(), c.pages);
        const QString all = pages.join(u' ');
        // Each line is expected exactly once across all pages: a line that a page break repeats or
        // loses fails the count.
        for (const QString &line :
             {QStringLiteral("Oeil Droit :"), QStringLiteral("(90°-1.50)-2.50"), QStringLiteral("Oeil Gauche:"),
              QStringLiteral("-1.25"), QStringLiteral("Verres incassables"), QStringLiteral("1 Monture")})
            EXPECT_EQ(all.count(line), 1) << line.toStdString() << " in " << all.toStdString();
        // Every page, not only the first, must carry the letterhead name and the patient's name.
        for (const QString &page : pages) {
            EXPECT_TRUE(page.contains(QStringLiteral("Docteur Anne NOM"))) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("DUPONT Marie"))) << page.toStdString();
        }
    }
}

TEST_F(GlassesWindow, AFreeTextAlonePrintsWithoutEyeLinesAndNothingAtAllIsRefused)
{
    setStored("CONSULT.DB", 12, "Consultation", QString());
    open("12", "DUPONT Marie");
    window->libre->setFocus();
    // The keystrokes below go to the focused widget, so the test waits until focus has actually
    // landed on the free text.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == window->libre; }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Monture solaire"));
    QTest::mouseClick(window->Imprimer, Qt::LeftButton);
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 1);
    // A free text alone is enough to print: no refusal message is shown.
    EXPECT_TRUE(messages().isEmpty());
    const platform::RecordedJob &job = platform::Printer::recordedJobs().first();
    const QStringList texts = job.texts();
    for (const QString &t : {QStringLiteral("Docteur Anne NOM"), QStringLiteral("DUPONT Marie"),
                             QStringLiteral("1 Monture"), kavio::print::kAgaMention})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    EXPECT_FALSE(texts.contains("Oeil Droit :"));
    EXPECT_FALSE(texts.contains("Oeil Gauche:"));
    // The item is found by its exact text so that the font it was drawn with can be checked.
    const auto free = std::find_if(job.items.begin(), job.items.end(),
                                   [](const auto &i) { return i.text == "Monture solaire"; });
    ASSERT_NE(free, job.items.end());
    EXPECT_EQ(free->font.style, platform::fsBold | platform::fsUnderline); // no eye line before it
    // A print made of free text alone notes the prescription in both places, just as an eye line
    // would.
    EXPECT_TRUE(stored("VERRES.DB", 12, "Antécédents verres").endsWith("=>Verres Prescrits\r\n"));
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), "=>Verres Prescrits\r\n");
    EXPECT_TRUE(window->libre->text().isEmpty());

    // Neither a composed glass nor a free text (blanks count as none): refused, nothing noted.
    QTest::keyClicks(window->libre, QStringLiteral("   "));
    QTest::mouseClick(window->Imprimer, Qt::LeftButton);
    EXPECT_EQ(platform::Printer::recordedJobs().size(), 1);
    ASSERT_EQ(messages().size(), 1);
    // Exactly one message is shown, and its wording is checked.
    EXPECT_EQ(messages().first(), QStringLiteral("Aucun verre composé depuis la dernière impression : composez les "
                                                 "verres avant d'imprimer."));
    EXPECT_EQ(stored("VERRES.DB", 12, "Antécédents verres").count("=>Verres Prescrits"), 1);
}

TEST_F(GlassesWindow, WithoutAConsultationRowOnlyTheGlassesMemoIsNoted)
{
    open("12", "DUPONT Marie");
    press(Command::StoredLeft);
    QTest::mouseClick(window->Imprimer, Qt::LeftButton);
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), "<none>");
    EXPECT_TRUE(stored("VERRES.DB", 12, "Antécédents verres").endsWith("=>Verres Prescrits\r\n"));
}

TEST_F(GlassesWindow, AQueueThatTakesNoJobsIsReportedAndNothingIsNoted)
{
    // Runs against a real CUPS queue set up for the test.
    KAVIO_REQUIRE_CUPS();
    platform::Printer::setRecording(false);
    testing_kavio::TestQueue queue;
    // The test queue is made the program's printer, so clicks on Imprimer reach it.
    queue.beTheProgramsPrinter();
    setStored("CONSULT.DB", 12, "Consultation", QString());
    open("12", "DUPONT Marie");
    // One right-eye composition serves every refused attempt and the final print, since a refused
    // print does not consume it.
    press(Command::StoredRight);
    const QString glasses = stored("VERRES.DB", 12, "Antécédents verres");
    // Each refusal is set up and taken down through member-function pointers on the queue, so
    // every attempt meets exactly one kind of refusal.
    for (const auto &refusal : testing_kavio::queueRefusals()) {
        SCOPED_TRACE(refusal.what);
        (queue.*refusal.make)();
        dialogs.clear();
        QTest::mouseClick(window->Imprimer, Qt::LeftButton);
        // Each refusal shows one error, formatted with the queue's name.
        EXPECT_EQ(dialogs.errors(), QStringList({refusal.error.arg(queue.name())}));
        EXPECT_EQ(stored("VERRES.DB", 12, "Antécédents verres"), glasses);
        EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), "");
        EXPECT_TRUE(window->Imprimeodt); // the prescription can be printed again
        (queue.*refusal.undo)();
    }
    // None of the refused attempts left a job in the queue.
    EXPECT_EQ(queue.jobs(), 0);
    // Once the queue takes jobs, the same print goes and is noted.
    dialogs.clear();
    // The same composition, still pending after all the refusals, now prints.
    QTest::mouseClick(window->Imprimer, Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(" | ").toStdString();
    EXPECT_EQ(queue.jobs(), 1);
    EXPECT_TRUE(stored("VERRES.DB", 12, "Antécédents verres").endsWith("=>Verres Prescrits\r\n"));
}

TEST_F(GlassesWindow, AFailedPrintIsReportedAndRecordsNothing)
{
    platform::Printer::setRecording(false);
    // The default printer writes PDFs, so a blocked PDF folder makes the job fail.
    ASSERT_TRUE(platform::printer().isPdf());
    blockPdfFolder();
    setStored("CONSULT.DB", 12, "Consultation", QString());
    open("12", "DUPONT Marie");
    press(Command::StoredRight);
    window->libre->setText("libre");
    QTest::mouseClick(window->Imprimer, Qt::LeftButton);
    // The folder is reset right after the click, before any ASSERT, so an early return cannot
    // leave the folder blocked for later tests.
    platform::printer().setPdfFolder(QString());
    ASSERT_EQ(dialogs.errors().size(), 1);
    // The failed job noted nothing anywhere.
    EXPECT_FALSE(stored("VERRES.DB", 12, "Antécédents verres").contains("=>Verres Prescrits"));
    EXPECT_EQ(stored("CONSULT.DB", 12, "Consultation"), "");
    EXPECT_TRUE(window->Imprimeodt); // the prescription can be printed again
    // The free text survives the failure so that it can be printed again.
    EXPECT_EQ(window->libre->text(), "libre");
}

TEST_F(GlassesWindow, ActivationForgetsTheLinesComposedBefore)
{
    open("12", "DUPONT Marie");
    // Lines are composed for patient 12, then the window is closed with them still pending.
    press(Command::StoredBoth);
    window->close();
    open("13", "MARTIN Paul");
    // Opening the window for another patient empties the pending lines and lowers both print
    // flags.
    EXPECT_TRUE(window->Verreodt.isEmpty());
    EXPECT_FALSE(window->Imprimeodt || window->Imprimeogche);
    // With nothing composed for this patient, the print is refused.
    QTest::mouseClick(window->Imprimer, Qt::LeftButton);
    EXPECT_TRUE(platform::Printer::recordedJobs().isEmpty()); // never another patient's line
    // Opening the window writes the given name into patient 13's glasses row.
    EXPECT_EQ(stored("VERRES.DB", 13, "Nomprénom"), "MARTIN Paul");
}

// Each eye's lists stand under their captions: the Ryser filter, and the prism's power and axis.
TEST_F(GlassesWindow, EachEyesListsStandUnderTheirCaptions)
{
    // Gives the title of the list's parent group box, or an empty string when the parent is not a
    // group box.
    const auto groupOf = [](QWidget *list) {
        auto *box = qobject_cast<QGroupBox *>(list->parentWidget());
        return box ? box->title() : QString();
    };
    for (kavio::ChoiceList *ryser : {window->ryser1, window->ryser2})
        EXPECT_EQ(groupOf(ryser), QStringLiteral("Filtre Ryser"));
    for (kavio::ChoiceList *list : {window->dioptried, window->axed, window->dioptrieg, window->axeg})
        EXPECT_EQ(groupOf(list), QStringLiteral("Prisme"));
    // The labels are collected from the right prism lists' parent and compared in findChildren
    // order, so both texts and their order count.
    QStringList labels;
    for (QLabel *label : window->dioptried->parentWidget()->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList({QStringLiteral("Dioptries"), QStringLiteral("Axe")}));
}
