#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "agenda/agenda.h"
#include "agenda/daypageprint.h"
#include "agenda/dbcontrols.h"
#include "agenda/preview/previewcombo.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/printing/printer.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using agenda::Tagenda;
using namespace agenda::preview;

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The agenda on a day with appointments, printing on the program's printer: the PDF file
// printer of a system without printers.
class AgendaPrint : public ::testing::Test {
protected:
    AgendaPrint()
    {
        m_desktop.programFolder(programDir.path()).clock(QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
        platform::setTerminateHandler([](int code) { throw platform::ProgramEnded{code}; });
        store::Table t(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
        t.setIndexFieldNames(QStringLiteral("Jour"));
        t.open();
        EXPECT_TRUE(t.findKey({QDate(2024, 3, 6)}));
        t.edit();
        t.setAsString(QStringLiteral("9 h"), QStringLiteral("DUPONT Marie"));
        t.setAsString(QStringLiteral("10h30"), QStringLiteral("MARTIN Paul (fond d'oeil)"));
        t.post();
        platform::printer().setPdfFolder(pdfDir.path());
    }
    ~AgendaPrint() override
    {
        w.reset();
        platform::printer().setPdfFolder(QString());
        platform::setTerminateHandler(nullptr);
    }
    void open()
    {
        w = std::make_unique<Tagenda>();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QCoreApplication::processEvents();
    }
    QList<QWidget *> notOnPage() const
    {
        return {w->LabelCalendrier, w->LabelAbsences, w->Label38, w->Recherche, w->DBGrid1, w->DateTimePicker1,
                w->DBNavigator1};
    }
    bool allShown() const
    {
        for (QWidget *c : notOnPage())
            if (!c->isVisible())
                return false;
        return true;
    }

    testing_kavio::Practice practice{testing_kavio::year2024()};
    QTemporaryDir programDir;
    QTemporaryDir pdfDir;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<Tagenda> w;
};

} // namespace

TEST_F(AgendaPrint, PrintsTheDayPageOnOneLandscapePageWithoutADialog)
{
    ASSERT_TRUE(platform::printer().isPdf());
    open();
    ASSERT_EQ(w->slotEdits[0]->text(), QStringLiteral("DUPONT Marie"));
    TControlPrintJob *job = w->dayPagePrint->ControlPrintJob1;
    bool hiddenWhilePrinting = false;
    job->OnStartPrint = [&](TCustomPrintJob *) {
        hiddenWhilePrinting = true;
        for (QWidget *c : notOnPage())
            hiddenWhilePrinting = hiddenWhilePrinting && !c->isVisible();
    };
    w->Imprimer1->trigger();
    // No question; without a printer the secretary is told where the page went.
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Aucune imprimante n'est disponible : le document a été "
                                                           "enregistré dans le fichier %1")
                                                .arg(platform::printer().lastOutputFile())}));
    EXPECT_TRUE(hiddenWhilePrinting);
    EXPECT_TRUE(allShown());

    // The snapshot is the page area without the seven controls: where the date picker stood, the
    // page's white shows.
    const QImage &picture = job->bitmap();
    ASSERT_EQ(picture.size(), w->ScrollBox->size());
    const QPoint picker = w->DateTimePicker1->mapTo(w->ScrollBox, QPoint(60, 10));
    EXPECT_EQ(picture.pixelColor(picker), QColor(Qt::white));

    const QString file = platform::printer().lastOutputFile();
    ASSERT_TRUE(file.startsWith(pdfDir.path())) << file.toStdString();
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    ASSERT_FALSE(info.isEmpty());
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    // A4 in landscape: 842 × 595 points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+841.\\d+ x 595.\\d+|Page size:\\s+842 x 595"))))
        << info.toStdString();

    // The printed page: white header band and margins, the day page in the middle.
    const QString base = QDir(pdfDir.path()).filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), file, base});
    const QImage page(base + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    EXPECT_EQ(page.pixelColor(page.width() / 2, 3), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(3, page.height() / 2), QColor(Qt::white));
    int dark = 0;
    for (int x = page.width() / 4; x < 3 * page.width() / 4; ++x)
        for (int y = page.height() / 4; y < 3 * page.height() / 4; ++y)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20); // texts and frames of the slots
}

// The printed page is the day's matter only: the slot or the notes being typed in print as they
// would without the keyboard (no caret, no focus frame), and the typing goes on where it was,
// with nothing stored on the way.
TEST_F(AgendaPrint, TheControlBeingTypedInPrintsWithoutCaretOrFocusFrame)
{
    ASSERT_TRUE(platform::printer().isPdf());
    open();
    TControlPrintJob *job = w->dayPagePrint->ControlPrintJob1;
    struct Case {
        const char *name;
        QWidget *typedIn;
        QWidget *elsewhere;
    };
    // The day's row as stored; a day gone from the table fails the test.
    auto storedDay = []() -> QString {
        store::Table t(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
        t.setIndexFieldNames(QStringLiteral("Jour"));
        t.open();
        if (!t.findKey({QDate(2024, 3, 6)})) {
            ADD_FAILURE() << "the day's row is not stored";
            return QStringLiteral("<no row>");
        }
        return t.asString(QStringLiteral("10h")) + u'|' + t.asString(QStringLiteral("Notes"));
    };
    const Case cases[] = {
        {"slot 10h", w->slotEdits[4], w->slotEdits[20]},
        {"notes", w->MemoNotes, w->slotEdits[20]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(c.typedIn, Qt::LeftButton, {}, QPoint(8, 8));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Durand"));
        ASSERT_EQ(QApplication::focusWidget(), c.typedIn);
        const QString stored = storedDay();
        w->Imprimer1->trigger();
        const QRect area(c.typedIn->mapTo(w->ScrollBox, QPoint(0, 0)), c.typedIn->size());
        const QImage whileTyping = job->bitmap().copy(area);
        EXPECT_EQ(QApplication::focusWidget(), c.typedIn);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
        auto *line = qobject_cast<QLineEdit *>(c.typedIn);
        auto *memo = qobject_cast<QPlainTextEdit *>(c.typedIn);
        EXPECT_TRUE((line ? line->text() : memo->toPlainText()).contains(QStringLiteral("DurandX")));
        EXPECT_EQ(storedDay(), stored);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);

        // The same control once the keyboard is elsewhere.
        QTest::mouseClick(c.elsewhere, Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_EQ(QApplication::focusWidget(), c.elsewhere);
        w->Imprimer1->trigger();
        EXPECT_TRUE(job->bitmap().copy(area) == whileTyping) << "the picture shows the keyboard's marks";
    }
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(AgendaPrint, AFailedPrintIsReportedAndTheControlsComeBack)
{
    ASSERT_TRUE(platform::printer().isPdf());
    open();
    // A folder that cannot be made: the document cannot start.
    QFile blocker(QDir(pdfDir.path()).filePath(QStringLiteral("fichier")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::printer().setPdfFolder(QDir(blocker.fileName()).filePath(QStringLiteral("sous-dossier")));
    int ended = 0;
    w->dayPagePrint->ControlPrintJob1->OnEndPrint = [&](TCustomPrintJob *) { ++ended; };
    w->Imprimer1->trigger();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(dialogs.errors()[0],
              QStringLiteral("L'impression n'a pas pu commencer sur l'imprimante %1").arg(platform::printer().printerName()));
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(allShown());
    EXPECT_FALSE(platform::printer().printing());
}

TEST_F(AgendaPrint, PreviewShowsTheDayPageInAModalWindowAndItsButtonsWork)
{
    ASSERT_TRUE(platform::printer().isPdf());
    open();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        TPreviewForm *f = w->dayPagePrint->PreviewWindow1->form();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        EXPECT_TRUE(f->isModal());
        EXPECT_EQ(f->size(), QSize(400, 500));
        // Centred on the agenda's window.
        EXPECT_LE((f->frameGeometry().center() - w->frameGeometry().center()).manhattanLength(), 2);
        EXPECT_FALSE(allShown());
        TPreview *p = f->preview();
        EXPECT_EQ(p->ViewMode(), vmPageWidth);
        EXPECT_TRUE(p->pagePanel()->isVisible()) << "the PDF printer counts as a printer";
        EXPECT_EQ(f->statusBar()->partTexts().value(0), QStringLiteral("Page 1 de 1"));
        EXPECT_EQ(f->toolbar()->scaleBox()->currentText(), p->ScaleText());
        TPreviewToolbar *t = f->toolbar();
        for (TButtonKind k : {btnPrint, btnPrinterSetupDialog, btnZoomOut, btnZoomIn})
            EXPECT_TRUE(t->button(k)->isVisible()) << k;
        EXPECT_FALSE(t->button(btnFirstPage)->isVisible());
        t->button(btnZoomIn)->click();
        EXPECT_EQ(p->ViewMode(), vmCustom);
        t->button(btnPrinterSetupDialog)->click(); // through the dialogs, answered OK
        t->button(btnPrint)->click();
        EXPECT_TRUE(QFile::exists(platform::printer().lastOutputFile()));
        checked = true;
        QTest::keyClick(p, Qt::Key_Escape);
    });
    w->Prvisualiser1->trigger();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(allShown());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown.value(0).kind, QStringLiteral("printerSetup"));
    // PDF output confirmed in the set-up: the file is the secretary's choice, and its name is told.
    EXPECT_EQ(
        dialogs.shown.value(1).text,
        QStringLiteral("Le document a été enregistré dans le fichier %1").arg(platform::printer().lastOutputFile()));
}

TEST_F(AgendaPrint, OnAQueueThePageCountsAsPrintedOnlyWhenTheQueueTookIt)
{
    KAVIO_REQUIRE_CUPS();
    testing_kavio::TestQueue queue;
    queue.beTheProgramsPrinter();
    open();
    int ended = 0;
    w->dayPagePrint->ControlPrintJob1->OnEndPrint = [&](TCustomPrintJob *) { ++ended; };
    for (const auto &refusal : testing_kavio::queueRefusals()) {
        SCOPED_TRACE(refusal.what);
        (queue.*refusal.make)();
        dialogs.clear();
        w->Imprimer1->trigger();
        EXPECT_EQ(dialogs.errors(), QStringList({refusal.error.arg(queue.name())}));
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(allShown());
        (queue.*refusal.undo)();
    }
    EXPECT_EQ(queue.jobs(), 0);
    dialogs.clear();
    w->Imprimer1->trigger();
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(" | ").toStdString();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(queue.jobs(), 1);
}

// The agenda printed on a queue once; then the queue's server stops, or the queue is deleted: the
// next print, in the same run or after the agenda started again (the system then names no
// printer), is reported as not printed and becomes no PDF file.
TEST_F(AgendaPrint, APrinterThatIsGoneIsReportedAndNoFileIsWritten)
{
    KAVIO_REQUIRE_CUPS();
    const auto noPrinter = qScopeGuard([] { testing_kavio::useNoPrinter(); });
    open();
    int ended = 0;
    w->dayPagePrint->ControlPrintJob1->OnEndPrint = [&](TCustomPrintJob *) { ++ended; };
    using testing_kavio::TestCupsServer;
    for (const auto &way : testing_kavio::printerGoneWays()) {
        SCOPED_TRACE(way.what);
        TestCupsServer server;
        ASSERT_TRUE(server.running());
        server.startTheProgramOnIt();
        dialogs.clear();
        ended = 0;
        w->Imprimer1->trigger();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(ended, 1);
        (server.*way.gone)();
        for (const bool startedAgain : {false, true}) {
            SCOPED_TRACE(startedAgain ? "started again" : "same run");
            if (startedAgain)
                server.startTheProgramOnIt();
            dialogs.clear();
            w->Imprimer1->trigger();
            EXPECT_EQ(dialogs.texts(),
                      QStringList({QStringLiteral("L'imprimante %1 est introuvable ou le service d'impression ne "
                                                  "répond pas : le document n'a pas été imprimé")
                                       .arg(server.queue())}));
            EXPECT_EQ(ended, 1);
            EXPECT_TRUE(allShown());
            EXPECT_TRUE(QDir(pdfDir.path()).isEmpty()) << QDir(pdfDir.path()).entryList().join(u' ').toStdString();
        }
    }
}

TEST_F(AgendaPrint, ThePrinterSetUpAsksNothingAboutTheLastPdfAndKeepsIt)
{
    ASSERT_TRUE(platform::printer().isPdf());
    open();
    w->Imprimer1->trigger();
    const QString last = platform::printer().lastOutputFile();
    ASSERT_TRUE(QFile::exists(last));
    const QByteArray printed = [&] {
        QFile f(last);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // The real dialogs, answered with keys: the set-up dialog confirmed with Return; a question
    // coming from it noted and refused; the preview closed with Escape once its set-up is done.
    platform::QtDialogs real;
    platform::Dialogs::install(&real);
    const auto restore = qScopeGuard([this] { platform::Dialogs::install(&dialogs); });
    QStringList questions;
    int setups = 0;              // set-up dialogs confirmed
    QWidget *setupShown = nullptr; // the set-up dialog answered last, and the questions then
    qsizetype questionsThen = 0;
    QWidget *preview = nullptr;  // the preview, and how far its steps went
    int previewStep = 0;
    testing_kavio::ModalAnswerer answerer([&](QWidget *modal) {
        // Keys are pressed from the dialog's own loop, where a question it asks is answered too.
        const auto later = [](QWidget *target, Qt::Key key) {
            QTimer::singleShot(0, target, [target, key] { QTest::keyClick(target, key); });
        };
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            questions << box->text();
            later(box, Qt::Key_Escape);
        } else if (auto *form = qobject_cast<TPreviewForm *>(modal)) {
            if (form != preview) {
                preview = form;
                previewStep = 0;
            }
            if (previewStep == 0) { // its set-up button, once
                previewStep = 1;
                QToolButton *button = form->toolbar()->button(btnPrinterSetupDialog);
                QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
            } else if (previewStep == 1 && setupShown) { // back from the set-up: closed
                previewStep = 2;
                later(form->preview(), Qt::Key_Escape);
            }
        } else if (qobject_cast<QPrintDialog *>(modal)) {
            if (modal != setupShown) { // confirmed
                setupShown = modal;
                questionsThen = questions.size();
                ++setups;
                later(QApplication::focusWidget(), Qt::Key_Return);
            } else if (questions.size() > questionsThen) { // still there after a refused question
                questionsThen = questions.size();
                later(QApplication::focusWidget(), Qt::Key_Escape);
            }
        }
    });
    struct Way {
        const char *what;
        std::function<void()> run;
    } ways[] = {
        {"the menu's printer set-up", [&] { w->ConfigurationImprimante1->trigger(); }},
        {"the preview's printer set-up", [&] { w->Prvisualiser1->trigger(); }},
    };
    for (const Way &way : ways) {
        const int before = setups;
        setupShown = nullptr;
        way.run();
        EXPECT_EQ(setups, before + 1) << way.what;
        EXPECT_TRUE(questions.isEmpty()) << way.what << ": " << questions.join(u'|').toStdString();
    }
    QFile f(last);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), printed) << "the last document is kept";
    f.close();

    // The next document is a file of its own.
    platform::Dialogs::install(&dialogs);
    w->Imprimer1->trigger();
    EXPECT_NE(platform::printer().lastOutputFile(), last);
    EXPECT_TRUE(QFile::exists(platform::printer().lastOutputFile()));
}
