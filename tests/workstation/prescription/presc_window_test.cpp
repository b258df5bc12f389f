// The prescription window in the program's real windows on a real practice: the line builder and
// its note in the consultation memo, the usual posology, the contraindication warning, the drug
// database's answer, models, the four prints with the archive of the last prescription, the
// exam report's file and the hand-off to the message editor.
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <memory>

#include "platform/system/clipboard.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/printing/printer.h"
#include "platform/system/sound.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/common/choicecontrols.h"
#include "workstation/common/forms.h"
#include "workstation/common/imprime.h"
#include "workstation/main/kavio.h"
#include "workstation/messaging/messageeditor.h"
#include "workstation/main/practice_startup.h"
#include "workstation/prescription/presc.h"
#include "workstation/prescription/presc_vidal.h"
#include "workstation/main/startup.h"
#include "workstation/common/statusbar.h"
#include "workstation/common/wordlists.h"
#include "workstation/settings/marges.h"

using platform::mrNo;
using platform::mrYes;
using store::Table;
using testing_kavio::addPatient;

namespace {

const QString kNo = QStringLiteral("N°Dossier");
const QString kReplace = QStringLiteral(
    "Cette ordonnance est différente de l'ordonnance sauvegardée.Voulez-vous remplacer l'ordonnance sauvegardée par "
    "celle-ci?");

class Prescription : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.practiceDay(m_program.path(), m_keys.path())
            .recordLaunches()
            .recordSounds()
            .recordPrinting();
        platform::clearClipboard();
        kavio::practice() = kavio::Practice();
        addPatient("MARTIN", "Paul", 1);
        addPatient("PETIT", "Luc", 5);
        for (double n : {1.0, 5.0})
            addRow("CONSULT.DB", {{kNo, n}, {"Consultation", "Motif\r\n"}});
        addRow("BETA.DB", {{"Marque", "Timoptol"}, {"Posologie", "1 gtte 2 fois/j"}});
        addRow("BETA.DB", {{"Marque", "Betoptic"}, {"Posologie", "1 gtte le matin"}});
        addRow("GLAUC.DB", {{"Marque", "Xalatan"}, {"Posologie", "1 gtte le soir"}});
        addRow("ANTE.DB", {{kNo, 1.0}, {QStringLiteral("Antécédents ophtalmo"), "Glaucome\r\nasthme: pas de Timoptol"}});
    }
    void TearDown() override
    {
        m_ws.reset();
        kavio::practice() = kavio::Practice();
        platform::printer().setPdfFolder(QString());
        platform::clearClipboard();
    }

    static void addRow(const char *table, const QList<QPair<QString, QVariant>> &values)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        t.insert();
        for (const auto &[field, value] : values)
            t.setValue(field, value);
        t.post();
    }
    static QString stored(const char *table, double number, const char *field)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        return t.locate(kNo, number) ? t.asString(QString::fromUtf8(field)) : QStringLiteral("<none>");
    }
    static QString consultation(double number = 1) { return stored("CONSULT.DB", number, "Consultation"); }
    static QString archive(double number = 1) { return stored("ARCH.DB", number, "Prescription"); }
    static QStringList jobTitles()
    {
        QStringList out;
        for (const platform::RecordedJob &job : platform::Printer::recordedJobs())
            out << job.title;
        return out;
    }

    // The program's windows, the prescription opened from the main window on MARTIN Paul.
    Tpresc *open()
    {
        m_ws = std::make_unique<kavio::Workstation>();
        m_ws->create();
        k = m_ws->mainWindow();
        kavio::practice().copies.prescription.lettersFolder = m_letters.path();
        kavio::practice().copies.prescription.letterhead.name = QStringLiteral("Docteur Anne NOM");
        k->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(k));
        p = kavio::forms().presc;
        k->BitBtn10Click();
        EXPECT_TRUE(QTest::qWaitForWindowActive(p));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !p->history.isEmpty(); }));
        return p;
    }
    // Chooses an entry of a drug list with the keyboard, as the doctor does.
    void choose(kavio::WordCombo *list, const QString &entry)
    {
        const int at = list->findText(entry);
        ASSERT_GE(at, 0) << entry.toStdString();
        list->setFocus();
        list->setCurrentIndex(at - 1); // no choice made yet: the arrow key makes it
        QTest::keyClick(list, Qt::Key_Down);
    }
    void memo(const QString &text)
    {
        p->ordonnance->setPlainText(text);
    }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_program;
    QTemporaryDir m_keys;
    testing_kavio::TestDesktop m_desktop;
    QTemporaryDir m_letters;
    platform::ScriptedDialogs m_dialogs;
    std::unique_ptr<kavio::Workstation> m_ws;
    TKavio *k = nullptr;
    Tpresc *p = nullptr;
};

} // namespace

TEST_F(Prescription, EveryChoiceShowsItsWholeText)
{
    open();
    int choices = 0;
    for (QRadioButton *b : p->findChildren<QRadioButton *>()) {
        ++choices;
        EXPECT_LE(kavio::ChoiceGroup::shownWidth(b), b->width()) << b->text().toStdString();
    }
    EXPECT_GE(choices, 36);
}

TEST_F(Prescription, ValiderAppendsTheLinesNotesTheDrugAndResetsTheChoices)
{
    open();
    EXPECT_EQ(p->beta->count(), 2);
    EXPECT_EQ(p->vaso->count(), 1); // an empty list shows one empty entry
    choose(p->glauc, "Xalatan");
    p->quantite->setItemIndex(0);
    p->nbre->setItemIndex(0);
    p->horaire->setItemIndex(3);
    p->periode->setItemIndex(2);
    p->oeil->setItemIndex(2);
    p->arenouv->setItemIndex(1);
    p->arenouvClick();
    p->valider->click();
    EXPECT_EQ(p->ordonnance->toPlainText(),
              QStringLiteral("Xalatan: 1 flacon \n\n1 gtte matin et soir pendant 1 mois Oeil Droit-Gauche\n\n"));
    EXPECT_EQ(consultation(), "Motif\r\nXalatan\r\n");
    EXPECT_EQ(consultation(5), "Motif\r\n"); // the patient's own memo only
    for (kavio::ChoiceGroup *g : {p->quantite, p->nbre, p->horaire, p->periode, p->oeil, p->arenouv})
        EXPECT_EQ(g->itemIndex(), -1);
    EXPECT_EQ(p->glauc->chosenText(), QString());
    EXPECT_EQ(p->RenewalMention, QStringLiteral("Ordonnance à renouveler: 2 fois")); // kept for the print
    EXPECT_TRUE(p->hprim->isEnabled());

    // The usual posology replaces number and schedule; a name no longer in its table leaves it.
    choose(p->beta, "Betoptic");
    p->radioposoClick();
    EXPECT_EQ(p->UsualPosology, "1 gtte le matin");
    {
        Table beta(QStringLiteral("kavio"), QStringLiteral("BETA.DB"));
        beta.open();
        ASSERT_TRUE(beta.locate("Marque", "Betoptic"));
        beta.deleteRecord();
    }
    p->radioposoClick();
    EXPECT_EQ(p->UsualPosology, "1 gtte le matin");
    p->nbre->setItemIndex(1);
    p->valider->click();
    EXPECT_TRUE(p->ordonnance->toPlainText().endsWith(QStringLiteral("\n\nBetoptic \n\n1 gtte le matin  \n\n")));
    EXPECT_EQ(p->UsualPosology, QString());
}

// The tool bar holds the prints, the models and "Quitter": a right click on it, or on the menu bar
// beside it, offers no menu that would hide it for the rest of the day.
TEST_F(Prescription, ARightClickOnTheToolBarOffersNoWayToHideIt)
{
    open();
    auto *bar = p->findChild<QToolBar *>();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->isVisible());
    QWidget *print = p->findChild<QToolButton *>("BitBtn4");
    const QPoint beyondButtons(bar->width() - 5, bar->height() / 2);
    for (const auto &[widget, at] :
         {std::pair<QWidget *, QPoint>{bar, beyondButtons}, std::pair<QWidget *, QPoint>{print, QPoint(5, 5)},
          std::pair<QWidget *, QPoint>{p->menuBar(), QPoint(p->menuBar()->width() - 5, 5)}}) {
        SCOPED_TRACE(widget->objectName().toStdString() + " " + widget->metaObject()->className());
        // The right click as the window system delivers it: a context menu event on the widget
        // under the pointer, which passes it on to its parents.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &click);
        QApplication::processEvents();
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            ADD_FAILURE() << "a menu came: " << menu->actions().value(0)->text().toStdString();
            // What the person then clicks.
            for (QAction *a : menu->actions())
                a->trigger();
            menu->close();
            QApplication::processEvents();
        }
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(print->isVisible());
    }
}

TEST_F(Prescription, AContraindicatedDrugWarnsOnceAndIsUnchosen)
{
    open();
    choose(p->beta, "Betoptic");
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    choose(p->beta, "Timoptol");
    ASSERT_EQ(m_dialogs.texts(),
              QStringList({QStringLiteral("Attention !\rIl y a une contre-indication à l'utilisation du médicament\r"
                                          "Timoptol")}));
    EXPECT_EQ(p->beta->chosenText(), QString());
    // A patient without history never gets the warning.
    k->Table1->locate(kNo, 5.0);
    k->BitBtn10Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->history.isEmpty(); }));
    m_dialogs.clear();
    choose(p->beta, "Timoptol");
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(Prescription, TheDrugDatabaseAnswerIsTakenOnlyForThePendingRequest)
{
    QFile program(m_program.filePath("accesvidalcd"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    open();
    EXPECT_TRUE(p->Vidal->isEnabled()); // the access program lies beside the program
    kavio::presc::VidalWatcher *w = p->vidalWatcher;

    // Without a request an answer is left alone.
    platform::setClipboardText("VIDALCD->\r\n- COSOPT -");
    w->poll();
    EXPECT_EQ(p->lines(), QStringList());
    EXPECT_TRUE(platform::clipboardHasText());

    // "Vidal" drops the stale answer, starts the program with no argument and waits for the answer.
    memo("Ancienne - ligne -");
    p->Vidal->click();
    ASSERT_FALSE(platform::Launcher::records().isEmpty());
    EXPECT_EQ(platform::Launcher::records().last().target, m_program.filePath("accesvidalcd"));
    EXPECT_EQ(platform::Launcher::records().last().arguments, QStringList());
    EXPECT_FALSE(platform::clipboardHasText());
    platform::setClipboardText("VIDALCD-> \r\nX"); // not the answer's first line
    w->poll();
    EXPECT_EQ(w->state(), kavio::presc::VidalWatcher::State::Armed);
    platform::setClipboardText("VIDALCD->\r\n- COSOPT -\r\nsans tiret");
    const QStringList noted({"Ancienne - ligne -", "- COSOPT -", "sans tiret"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->lines() == noted; }));
    ASSERT_EQ(p->lines(), noted);
    EXPECT_FALSE(platform::clipboardHasText());
    // Only this answer's lines holding "-" are noted, without their two first and last characters.
    EXPECT_EQ(consultation(), "Motif\r\nCOSOPT\r\n");
    EXPECT_EQ(w->state(), kavio::presc::VidalWatcher::State::Idle);

    // A second answer without a new request is not taken.
    platform::setClipboardText("VIDALCD->\r\n- AZOPT -");
    w->poll();
    EXPECT_EQ(p->lines().size(), 3);

    // A request dropped by a patient change: the late answer is told once and left on the clipboard.
    p->Vidal->click();
    m_dialogs.answer(mrNo); // keep the memo
    k->Table1->locate(kNo, 5.0);
    k->BitBtn10Click();
    platform::setClipboardText("VIDALCD->\r\n- AZOPT -");
    w->poll();
    w->poll();
    EXPECT_EQ(p->lines().size(), 3);
    EXPECT_EQ(m_dialogs.texts().filter(QStringLiteral("réponse du Vidal")).size(), 1);
    EXPECT_TRUE(platform::clipboardHasText());
    EXPECT_EQ(consultation(5), "Motif\r\n");
}

TEST_F(Prescription, ThePrescriptionIsArchivedOnceItPrinted)
{
    open();
    memo("Xalatan: 1 flacon \n\n1 gtte le soir");
    p->arenouv->setItemIndex(0);
    p->arenouvClick();
    // A first print stores the prescription without a question; the duplicate follows.
    p->findChild<QToolButton *>("BitBtn4")->click();
    EXPECT_EQ(jobTitles(), QStringList({"Ordonnance", "Ordonnance (duplicata)"}));
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(archive(), "Xalatan: 1 flacon \r\n\r\n1 gtte le soir\r\n");
    const QStringList page = platform::Printer::recordedJobs()[0].texts();
    EXPECT_TRUE(page.contains("MARTIN Paul"));
    EXPECT_TRUE(page.contains(QStringLiteral("Ordonnance à renouveler: 1 fois")));
    EXPECT_TRUE(p->RenewalMention.isEmpty());
    EXPECT_EQ(p->arenouv->itemIndex(), -1);
    EXPECT_TRUE(p->StatusBar1->panelText(2).isEmpty());
    EXPECT_FALSE(kavio::forms().Imprime->isVisible());

    // The same prescription again: no question. Without "Duplicata obligatoire": one page.
    platform::Printer::recordedJobs().clear();
    p->dupobl->setChecked(false);
    p->findChild<QToolButton *>("BitBtn4")->click();
    EXPECT_EQ(jobTitles(), QStringList({"Ordonnance"}));
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    // Another one: the question comes before the page; No keeps the old one and notes "TTT idem".
    memo("Azopt");
    platform::Printer::recordedJobs().clear();
    m_dialogs.answer(mrNo);
    p->findChild<QToolButton *>("BitBtn4")->click();
    ASSERT_EQ(m_dialogs.texts(), QStringList({kReplace}));
    EXPECT_EQ(jobTitles(), QStringList({"Ordonnance"}));
    EXPECT_TRUE(platform::Printer::recordedJobs()[0].texts().contains("Azopt"));
    EXPECT_EQ(archive(), "Xalatan: 1 flacon \r\n\r\n1 gtte le soir\r\n");
    EXPECT_EQ(consultation(), "Motif\r\nTTT idem\r\n");
    // Yes replaces it.
    m_dialogs.answer(mrYes);
    p->findChild<QToolButton *>("BitBtn4")->click();
    EXPECT_EQ(archive(), "Azopt\r\n");
    EXPECT_EQ(consultation(), "Motif\r\nTTT idem\r\n");
}

TEST_F(Prescription, TheLongTermIllnessForm)
{
    addRow("am.db", {{kNo, 1.0}, {QStringLiteral("Type d'AM"), "ALD"}});
    open();
    p->AldPatient = true;
    addRow("ARCH.DB", {{kNo, 1.0}, {QStringLiteral("Nomprénom"), "MARTIN Paul"}, {"Prescription", "Ancienne\r\n"}});
    memo("Cosopt");
    // Yes: the ALD form and its duplicate, whatever "Duplicata obligatoire" says, after the question.
    p->dupobl->setChecked(false);
    m_dialogs.answer(mrYes);
    m_dialogs.answer(mrNo);
    p->findChild<QToolButton *>("BitBtn4")->click();
    EXPECT_EQ(m_dialogs.texts(), QStringList({"La prescription est-elle en rapport avec les 100%?", kReplace}));
    EXPECT_EQ(jobTitles(), QStringList({"Ordonnance 100%", "Ordonnance 100% (duplicata)"}));
    EXPECT_TRUE(platform::Printer::recordedJobs()[1].texts().contains("DUPLICATA"));
    EXPECT_EQ(consultation(), "Motif\r\nTTT idem\r\n");
    // No: the prescription, stored without the replacement question.
    m_dialogs.clear();
    platform::Printer::recordedJobs().clear();
    m_dialogs.answer(mrNo);
    p->findChild<QToolButton *>("BitBtn4")->click();
    EXPECT_EQ(m_dialogs.texts(), QStringList({"La prescription est-elle en rapport avec les 100%?"}));
    EXPECT_EQ(jobTitles(), QStringList({"Ordonnance"}));
    EXPECT_EQ(archive(), "Cosopt\r\n");

    // The flag follows the patient: the consultation's opener hands only the number.
    k->Table1->locate(kNo, 5.0);
    m_dialogs.answer(mrNo);
    kavio::handOnOpening(kavio::PatientWindow::Presc, *p, {"5", "PETIT Luc"}, QString());
    EXPECT_FALSE(p->AldPatient);
    kavio::handOnOpening(kavio::PatientWindow::Presc, *p, {"1", "MARTIN Paul"}, QString());
    EXPECT_TRUE(p->AldPatient);
}

TEST_F(Prescription, AQueueThatTakesNoJobsIsReportedAndTheLastPrescriptionStays)
{
    KAVIO_REQUIRE_CUPS();
    addRow("ARCH.DB", {{kNo, 1.0}, {"Prescription", "Azopt\r\n"}});
    open();
    platform::Printer::setRecording(false);
    testing_kavio::TestQueue queue;
    queue.beTheProgramsPrinter();
    memo("Xalatan");
    p->arenouv->setItemIndex(2);
    p->arenouvClick();
    for (const auto &refusal : testing_kavio::queueRefusals()) {
        SCOPED_TRACE(refusal.what);
        (queue.*refusal.make)();
        m_dialogs.clear();
        m_dialogs.answer(mrYes); // replace the last prescription
        p->findChild<QToolButton *>("BitBtn4")->click();
        EXPECT_EQ(m_dialogs.errors(), QStringList({refusal.error.arg(queue.name())}));
        EXPECT_EQ(archive(), "Azopt\r\n");
        EXPECT_EQ(p->RenewalMention, QStringLiteral("Ordonnance à renouveler: 5 fois"));
        // The exam report is not kept in the letters folder either.
        m_dialogs.clear();
        p->findChild<QToolButton *>("IEButton10")->click();
        EXPECT_EQ(m_dialogs.errors(), QStringList({refusal.error.arg(queue.name())}));
        EXPECT_TRUE(QDir(m_letters.path()).entryList({"1-*"}).isEmpty());
        (queue.*refusal.undo)();
    }
    EXPECT_EQ(queue.jobs(), 0);
    m_dialogs.clear();
    m_dialogs.answer(mrYes);
    p->findChild<QToolButton *>("BitBtn4")->click();
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(" | ").toStdString();
    EXPECT_EQ(archive(), "Xalatan\r\n");
    EXPECT_GE(queue.jobs(), 1); // and the duplicate when the practice asks for one
}

// The prescription printed on a queue once; then the queue's server stops, or the queue is deleted:
// "Impression", in the same run or after the workstation started again (the system then names no
// printer), is reported as not printed: no PDF file instead, the last prescription stays.
TEST_F(Prescription, APrinterThatIsGoneIsReportedAndNothingIsArchivedOrWrittenToAFile)
{
    KAVIO_REQUIRE_CUPS();
    const auto noPrinter = qScopeGuard([] { testing_kavio::useNoPrinter(); });
    open();
    platform::Printer::setRecording(false);
    const QString pdf = m_letters.filePath("pdf");
    platform::printer().setPdfFolder(pdf);
    using testing_kavio::TestCupsServer;
    for (const auto &way : testing_kavio::printerGoneWays()) {
        SCOPED_TRACE(way.what);
        TestCupsServer server;
        ASSERT_TRUE(server.running());
        server.startTheProgramOnIt();
        memo("Xalatan");
        m_dialogs.clear();
        p->findChild<QToolButton *>("BitBtn4")->click();
        EXPECT_TRUE(m_dialogs.shown.isEmpty()) << m_dialogs.texts().join(" | ").toStdString();
        ASSERT_EQ(archive(), "Xalatan\r\n");
        (server.*way.gone)();
        memo("Timoptol");
        for (const bool startedAgain : {false, true}) {
            SCOPED_TRACE(startedAgain ? "started again" : "same run");
            if (startedAgain)
                server.startTheProgramOnIt();
            m_dialogs.clear();
            m_dialogs.answer(mrYes); // replace the last prescription, once printed
            p->findChild<QToolButton *>("BitBtn4")->click();
            EXPECT_EQ(m_dialogs.errors(),
                      QStringList({QStringLiteral("L'imprimante %1 est introuvable ou le service d'impression ne "
                                                  "répond pas : le document n'a pas été imprimé")
                                       .arg(server.queue())}));
            EXPECT_EQ(archive(), "Xalatan\r\n");
            EXPECT_TRUE(QDir(pdf).entryList(QDir::Files).isEmpty())
                << QDir(pdf).entryList(QDir::Files).join(' ').toStdString();
        }
    }
}

TEST_F(Prescription, AFailedPrintRecordsNothingAndAFailedDuplicateKeepsTheOriginal)
{
    open();
    ASSERT_TRUE(platform::printer().isPdf());
    platform::Printer::setRecording(false);
    QFile blocker(m_letters.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::printer().setPdfFolder(blocker.fileName() + "/pdf");
    memo("Xalatan");
    p->arenouv->setItemIndex(2);
    p->arenouvClick();
    p->findChild<QToolButton *>("BitBtn4")->click();
    EXPECT_EQ(m_dialogs.errors().size(), 1);
    EXPECT_EQ(archive(), "<none>");
    EXPECT_EQ(p->RenewalMention, QStringLiteral("Ordonnance à renouveler: 5 fois"));
    EXPECT_TRUE(p->StatusBar1->panelText(2).isEmpty());
    EXPECT_FALSE(kavio::forms().Imprime->isVisible());
    p->findChild<QToolButton *>("IEButton10")->click();
    EXPECT_TRUE(QDir(m_letters.path()).entryList({"1-*"}).isEmpty());

    // The printer fails when the notice shows for the duplicate: the original stays recorded.
    platform::printer().setPdfFolder(m_letters.filePath("pdf"));
    struct SecondJobFails : QObject {
        QString blocked;
        int shown = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Show && ++shown == 2)
                platform::printer().setPdfFolder(blocked);
            return false;
        }
    } filter;
    filter.blocked = blocker.fileName() + "/pdf";
    kavio::forms().Imprime->installEventFilter(&filter);
    m_dialogs.clear();
    p->findChild<QToolButton *>("BitBtn4")->click();
    kavio::forms().Imprime->removeEventFilter(&filter);
    EXPECT_EQ(m_dialogs.errors().size(), 1);
    EXPECT_EQ(archive(), "Xalatan\r\n");
    EXPECT_TRUE(p->StatusBar1->panelText(2).isEmpty());
}

// Seven drugs: 29 lines, one more than a page of the prescription holds at the usual settings.
QStringList sevenDrugs()
{
    QStringList lines;
    for (int d = 1; d <= 7; ++d)
        lines << QStringLiteral("Collyre %1: 1 flacon").arg(d)
              << QStringLiteral("1 gtte le soir pendant 1 mois (%1)").arg(d) << QStringLiteral("Oeil Droit-Gauche %1").arg(d)
              << QString();
    lines << QStringLiteral("Ne pas renouveler");
    return lines;
}

TEST_F(Prescription, ALongPrescriptionGoesOnOverASecondPageWithoutAQuestion)
{
    open();
    // Typed into the prescription as the doctor types it.
    p->ordonnance->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == p->ordonnance; }));
    const QStringList typed = sevenDrugs();
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (i > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), typed[i]);
    }
    ASSERT_EQ(p->lines(), sevenDrugs());
    QTest::mouseClick(p->findChild<QToolButton *>("BitBtn4"), Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    ASSERT_EQ(jobTitles(), QStringList({"Ordonnance", "Ordonnance (duplicata)"}));
    for (const platform::RecordedJob &job : platform::Printer::recordedJobs()) {
        SCOPED_TRACE(job.title.toStdString());
        EXPECT_EQ(std::count_if(job.items.begin(), job.items.end(),
                                [](const platform::CanvasItem &i) { return i.kind == platform::CanvasItem::NewPage; }),
                  1);
        EXPECT_EQ(job.texts().count("MARTIN Paul"), 2); // on each page
        EXPECT_EQ(job.texts().count("Ne pas renouveler"), 1);
    }
    EXPECT_EQ(archive(), sevenDrugs().join("\r\n") + "\r\n");

    // The certificate and the report go on the same way.
    platform::Printer::recordedJobs().clear();
    QTest::mouseClick(p->findChild<QToolButton *>("SpeedButton3"), Qt::LeftButton);
    QTest::mouseClick(p->findChild<QToolButton *>("IEButton10"), Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    ASSERT_EQ(jobTitles(), QStringList({"Certificat", "Compte rendu"}));
    for (const platform::RecordedJob &job : platform::Printer::recordedJobs())
        EXPECT_EQ(job.texts().count("Collyre 7: 1 flacon"), 1) << job.title.toStdString();
}

// "Valider" ends each drug with empty lines, and a doctor often ends a typed prescription with
// Enter: the empty lines after the last written one are no body of a page of their own. Six
// drugs built with "Valider" fill the first page (28 lines at the default scales and margins)
// with the empty lines of the last drug running past it: the prescription and its duplicate are
// one sheet each, not a second sheet with only the letterhead, the name and the foot.
TEST_F(Prescription, TheEmptyLinesAfterTheLastDrugPrintNoSheetOfTheirOwn)
{
    open();
    ASSERT_EQ(kavio::practice().copies.prescription.layout, workstation::PrintLayout());
    for (int d = 0; d < 6; ++d) {
        choose(p->glauc, "Xalatan");
        p->quantite->setItemIndex(0);
        p->nbre->setItemIndex(0);
        p->valider->click();
    }
    // The same written lines, and then two more empty ones typed.
    const QStringList built = p->lines();
    qsizetype written = built.size();
    while (written > 0 && built[written - 1].trimmed().isEmpty())
        --written;
    ASSERT_GT(built.size(), 28);
    ASSERT_LE(written, 28);
    QTest::mouseClick(p->findChild<QToolButton *>("BitBtn4"), Qt::LeftButton);
    memo(built.join('\n') + "\n\n");
    QTest::mouseClick(p->findChild<QToolButton *>("BitBtn4"), Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(" | ").toStdString();
    ASSERT_EQ(jobTitles(),
              QStringList({"Ordonnance", "Ordonnance (duplicata)", "Ordonnance", "Ordonnance (duplicata)"}));
    for (const platform::RecordedJob &job : platform::Printer::recordedJobs()) {
        SCOPED_TRACE(job.title.toStdString());
        EXPECT_EQ(std::count_if(job.items.begin(), job.items.end(),
                                [](const platform::CanvasItem &i) { return i.kind == platform::CanvasItem::NewPage; }),
                  0);
        EXPECT_EQ(job.texts().count("MARTIN Paul"), 1);
        EXPECT_EQ(job.texts().count("Xalatan: 1 flacon "), 6);
    }
}

TEST_F(Prescription, ALongPrescriptionPrintsTwoPdfPagesHoldingEveryLineOnce)
{
    ASSERT_TRUE(platform::printer().isPdf());
    open();
    platform::Printer::setRecording(false);
    platform::printer().setPdfFolder(m_letters.filePath("pdf"));
    ASSERT_TRUE(QDir().mkpath(m_letters.filePath("pdf")));
    p->dupobl->setChecked(false);
    memo(sevenDrugs().join('\n'));
    p->arenouv->setItemIndex(0);
    p->arenouvClick();
    const QString renewal = p->RenewalMention;
    ASSERT_FALSE(renewal.isEmpty());
    QTest::mouseClick(p->findChild<QToolButton *>("BitBtn4"), Qt::LeftButton);
    const QString pdf = platform::printer().lastOutputFile();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // Nothing asked; the doctor is told where the prescription went, the system having no printer.
    EXPECT_EQ(m_dialogs.texts(), QStringList({QStringLiteral("Aucune imprimante n'est disponible : le document a été "
                                                             "enregistré dans le fichier %1")
                                                  .arg(pdf)}));
    // The patient's prescription is its owner's only.
    EXPECT_EQ(QFile::permissions(pdf), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                           QFileDevice::WriteUser);

    auto run = [](const QString &program, const QStringList &args) {
        QProcess process;
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));
    const QStringList pages = run("pdftotext", {"-enc", "UTF-8", pdf, "-"}).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    QStringList printed;
    for (const QString &line : pages.join('\n').split('\n'))
        printed << line.trimmed();
    for (const QString &line : sevenDrugs()) {
        if (!line.isEmpty()) {
            EXPECT_EQ(printed.count(line), 1) << line.toStdString();
        }
    }
    // Each page is a whole prescription page: letterhead, date, name, renewal line and mention.
    for (const QString &page : pages.mid(0, 2)) {
        const QString text = page.simplified();
        for (const QString &part : {QStringLiteral("Docteur Anne NOM"), QStringLiteral("OPHTALMOLOGISTE"),
                                    QStringLiteral("Le: ") + platform::shortDate(platform::today()),
                                    QStringLiteral("MARTIN Paul"), renewal, QStringLiteral("Membre d'une association")})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    }
    EXPECT_TRUE(pages[0].contains("Collyre 1: 1 flacon"));
    EXPECT_TRUE(pages[1].contains("Ne pas renouveler"));
}

// The scales and margins of "Marges Imprimante", from the smallest to the largest the dialog takes:
// every document of a 60-line prescription is printed to PDF files, and every page of each is read
// back. Each line stands once in each document, inside the sheet (text drawn below or beside the
// sheet is not on the page and is not read back), in order.
TEST_F(Prescription, AtEveryScaleAndMarginEachDocumentHoldsEveryLineOnceOnItsSheets)
{
    open();
    platform::Printer::setRecording(false);
    QStringList typed;
    for (int i = 1; i <= 60; ++i)
        typed << (i == 30 ? QStringLiteral("Ligne 30 : Xalatan une goutte le soir dans chaque oeil pendant trois mois, "
                                           "puis contrôle de la pression oculaire chez l'ophtalmologiste")
                          : QStringLiteral("Ligne %1 : Xalatan 1 gtte le soir").arg(i, 2, 10, QLatin1Char('0')));
    memo(typed.join('\n'));
    const QStringList body = p->lines();
    ASSERT_GE(body.size(), 60);
    struct Case {
        int horizontal, vertical, left, right, bottom;
    } cases[] = {
        {150, 133, 150, 100, 100}, {100, 115, 150, 100, 100}, {100, 200, 150, 100, 100}, {500, 200, 600, 600, 600},
        {100, 100, 0, 0, 0},       {100, 100, 150, 100, 600}, {250, 160, 300, 0, 450},
    };
    auto run = [](const QString &program, const QStringList &args) {
        QProcess process;
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("Espacement %1, Intervalle %2, marges %3 %4 %5")
                         .arg(c.horizontal)
                         .arg(c.vertical)
                         .arg(c.left)
                         .arg(c.right)
                         .arg(c.bottom)
                         .toStdString());
        // Set as the doctor sets them, in the margins dialog.
        TMarges *margins = kavio::forms().Marges;
        QTimer::singleShot(0, margins, [margins, c] {
            margins->TrackBar[TMarges::LeftMargin]->setValue(c.left);
            margins->TrackBar[TMarges::RightMargin]->setValue(c.right);
            margins->TrackBar[TMarges::BottomMargin]->setValue(c.bottom);
            margins->TrackBar[TMarges::HorizontalScale]->setValue(c.horizontal);
            margins->TrackBar[TMarges::VerticalScale]->setValue(c.vertical);
            margins->Button1->click();
        });
        k->MargesImprimante1Click();
        ASSERT_EQ(kavio::practice().copies.prescription.layout.verticalScale, c.vertical);
        const QString folder = m_letters.filePath(QStringLiteral("pdf%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        platform::printer().setPdfFolder(folder);
        m_dialogs.clear();
        for (const char *button : {"BitBtn4", "BitBtn5", "SpeedButton3", "IEButton10"})
            p->findChild<QToolButton *>(button)->click();
        EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(" | ").toStdString();
        // The prescription, its duplicate, the ALD form, its duplicate, the certificate, the report.
        const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
        ASSERT_EQ(pdfs.size(), 6) << pdfs.join(" | ").toStdString();
        for (const QString &pdf : pdfs) {
            SCOPED_TRACE(pdf.toStdString());
            const QStringList pages
                = run("pdftotext", {"-enc", "UTF-8", QDir(folder).filePath(pdf), "-"}).split('\f', Qt::SkipEmptyParts);
            ASSERT_FALSE(pages.isEmpty());
            QString text;
            for (const QString &page : pages)
                text += page.simplified() + u' ';
            // Each of the memo's lines (a typed line wider than the memo is several).
            QStringList lines;
            for (const QString &line : body) {
                if (line.trimmed().isEmpty())
                    continue;
                EXPECT_EQ(text.count(line.simplified()), 1) << line.toStdString();
                lines << line.simplified();
            }
            qsizetype from = 0;
            for (const QString &line : lines) {
                const qsizetype at = text.indexOf(line, from);
                EXPECT_GE(at, from) << "out of order: " << line.toStdString();
                from = std::max(from, at);
            }
        }
    }
}

TEST_F(Prescription, CertificateAndReportWithTheReportsFile)
{
    open();
    // A line longer than the memo is wide is several lines on paper and in the file.
    const QString longLine = QStringLiteral("Fond d'oeil: papille normale, macula sèche, vaisseaux fins, périphérie à plat "
                                            "sans déchirure");
    memo("Acuité 10/10\n" + longLine);
    const QStringList lines = p->lines();
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines.mid(1).join(QString()), longLine);
    EXPECT_EQ(p->lines(), lines); // the same text gives the same lines
    p->arenouv->setItemIndex(0);
    p->arenouvClick();
    p->findChild<QToolButton *>("SpeedButton3")->click();
    p->findChild<QToolButton *>("IEButton10")->click();
    p->findChild<QToolButton *>("IEButton10")->click();
    EXPECT_EQ(jobTitles(), QStringList({"Certificat", "Compte rendu", "Compte rendu"}));
    const QStringList report = platform::Printer::recordedJobs()[1].texts();
    for (const QString &line : lines)
        EXPECT_TRUE(report.contains(line)) << line.toStdString();
    EXPECT_FALSE(report.join(" ").contains(QStringLiteral("renouveler")));
    EXPECT_FALSE(p->RenewalMention.isEmpty()); // neither prints nor forgets it
    EXPECT_EQ(archive(), "<none>");

    // Two reports of the day: two files, the later beside the first.
    const QDir letters(m_letters.path());
    EXPECT_EQ(letters.entryList({"1-*"}, QDir::Files, QDir::Name),
              QStringList({"1-en date du 6 3 2026 (2).txt", "1-en date du 6 3 2026.txt"}));
    QFile file(letters.filePath("1-en date du 6 3 2026.txt"));
    // The patient's report is its owner's only.
    EXPECT_EQ(file.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                      QFileDevice::WriteUser);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString expected;
    for (const QString &line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(file.readAll(), QByteArray("Acuit\xe9 10/10\r\n") + expected.mid(14).toLatin1());
}

TEST_F(Prescription, ModelsTheLastPrescriptionAndTheHandOff)
{
    QDir(m_program.path()).mkdir("Modeles");
    const QString model = m_program.filePath("Modeles/glaucome");
    open();
    memo(QStringLiteral("Xalatan: 1 flacon \n1 gtte paupière inf."));
    m_dialogs.answerInput(model);
    p->findChild<QToolButton *>("SpeedButton2")->click();
    ASSERT_TRUE(QFile::exists(model));
    EXPECT_EQ(testing_kavio::firstRecorded(m_dialogs.shown).detail, m_program.filePath("Modeles"));
    // Saving over it asks; No leaves the file as it was.
    memo("Autre");
    m_dialogs.answerInput(model);
    m_dialogs.answer(mrNo);
    p->findChild<QToolButton *>("SpeedButton2")->click();
    EXPECT_EQ(testing_kavio::lastRecorded(m_dialogs.texts()), "Attention. Voulez-vous effacer le fichier existant?");
    // Loading appends the model's lines.
    m_dialogs.answerInput(model);
    p->findChild<QToolButton *>("SpeedButton4")->click();
    EXPECT_EQ(p->lines(), QStringList({"Autre", "Xalatan: 1 flacon ", QStringLiteral("1 gtte paupière inf.")}));
    m_dialogs.cancelInput();
    p->findChild<QToolButton *>("SpeedButton4")->click();
    EXPECT_EQ(p->lines().size(), 3);

    // The hand-off: the text and the patient, in-process; the clipboard is not used.
    platform::setClipboardText("autre chose");
    p->hprim->click();
    TfrmMessageEditor *editor = kavio::forms().frmMessageEditor;
    EXPECT_EQ(editor->reportText, QStringLiteral("Autre\r\nXalatan: 1 flacon \r\n1 gtte paupière inf."));
    EXPECT_EQ(editor->fileNumber, "1");
    EXPECT_EQ(editor->identity.surname, "MARTIN");
    EXPECT_EQ(editor->lettersFolder, m_letters.path());
    EXPECT_EQ(platform::clipboardText(), "autre chose");

    // Another patient handed while the memo holds text: the doctor is asked; close empties all.
    m_dialogs.clear();
    m_dialogs.answer(mrYes);
    kavio::handOnOpening(kavio::PatientWindow::Presc, *p, {"5", "PETIT Luc"}, QString());
    EXPECT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(p->ordonnance->toPlainText().isEmpty());
    memo("x");
    p->dupobl->setChecked(false);
    p->close();
    EXPECT_TRUE(p->ordonnance->toPlainText().isEmpty());
    EXPECT_TRUE(p->dupobl->isChecked());
    EXPECT_FALSE(p->hprim->isEnabled());
}
