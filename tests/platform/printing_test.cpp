/*
 * Tests the program's single Printer: its fixed 300 dpi A4 page, the recording of each document's
 * canvas items, text sizes at the printer's resolution, the PDF file written when no system
 * printer exists, and how print queues take, refuse or lose documents. Most tests go through
 * platform::printer(), beginDoc, drawing on the returned Canvas, then endDoc, and a failure comes
 * out as a platform::Error from beginDoc or endDoc. ScriptedDialogs collects the messages the
 * printer shows. The queue and server tests use test queues and servers from the support code and
 * put the PDF folder and printer choice back at their end.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/widgets/dialogs.h"
#include "platform/store/errors.h"
#include "platform/printing/printer.h"
#include "support/testsupport.h"

using platform::CanvasItem;
using platform::Printer;

namespace {
// Turns recording on for its scope and off in its destructor, so an ASSERT that leaves the test
// early still switches it off.
struct Recording {
    Recording() { Printer::setRecording(true); }
    ~Recording() { Printer::setRecording(false); }
};
} // namespace

TEST(Printer, ResolutionAndPageAreSetExplicitly)
{
    Printer &p = platform::printer();
    // platform::printer() and Printer::instance() give the same object.
    EXPECT_EQ(&p, &Printer::instance()); // one printer for the program
    EXPECT_EQ(p.resolution(), 300);
    EXPECT_EQ(p.qprinter().resolution(), 300);
    // A4 without margins at 300 dpi.
    ASSERT_TRUE(p.isPdf());
    EXPECT_NEAR(p.pageWidth(), 2480, 1);
    EXPECT_NEAR(p.pageHeight(), 3508, 1);
}

TEST(Printer, RecordsEachDocumentWithItsTextsFontsAndLines)
{
    Recording recording;
    Printer &p = platform::printer();
    // beginDoc returns the Canvas to draw on, and printing() stays true until endDoc.
    platform::Canvas &c = p.beginDoc(QStringLiteral("Ordonnance"));
    EXPECT_TRUE(p.printing());
    c.setFontName(QStringLiteral("Times New Roman"));
    c.setFontSize(12);
    c.setFontStyle(platform::fsBold);
    c.textOut(100, 200, QStringLiteral("Docteur"));
    c.setFontStyle(0);
    c.textOut(100, 260, QStringLiteral("Ophtalmologiste")); // face and size persist
    c.setPenWidth(3);
    c.moveTo(0, 300);
    // moveTo adds no item and only places the pen, so the two texts and two lineTo calls make four
    // items, in call order.
    c.lineTo(2100, 300);
    c.lineTo(2100, 400); // from where the pen stands
    p.endDoc();
    EXPECT_FALSE(p.printing());

    ASSERT_EQ(Printer::recordedJobs().size(), 1);
    const platform::RecordedJob &job = Printer::recordedJobs().first();
    EXPECT_EQ(job.title, QStringLiteral("Ordonnance"));
    EXPECT_EQ(job.texts(), QStringList({QStringLiteral("Docteur"), QStringLiteral("Ophtalmologiste")}));
    ASSERT_EQ(job.items.size(), 4);
    EXPECT_EQ(job.items[0].at, QPoint(100, 200));
    EXPECT_EQ(job.items[0].font.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(job.items[0].font.style, platform::fsBold);
    EXPECT_EQ(job.items[1].font.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(job.items[1].font.size, 12);
    EXPECT_EQ(job.items[1].font.style, 0);
    EXPECT_EQ(job.items[2].kind, CanvasItem::Line);
    EXPECT_EQ(job.items[2].at, QPoint(0, 300));
    EXPECT_EQ(job.items[2].to, QPoint(2100, 300));
    EXPECT_EQ(job.items[2].penWidth, 3);
    // The second line starts where the first one ended.
    EXPECT_EQ(job.items[3].at, QPoint(2100, 300));
    EXPECT_EQ(job.items[3].to, QPoint(2100, 400));

    // The next document is its own job.
    p.beginDoc(QStringLiteral("Certificat")).textOut(0, 0, QStringLiteral("x"));
    // Jobs build up in recordedJobs, one per beginDoc/endDoc pair.
    p.endDoc();
    EXPECT_EQ(Printer::recordedJobs().size(), 2);
}

TEST(Printer, TextIsSizedAndMeasuredAtThePrinterResolution)
{
    Recording recording;
    platform::Canvas &c = platform::printer().beginDoc();
    // Points times dots per inch over 72: 12 × 300 / 72 = 50 exactly, 10 × 300 / 72 = 41.67 and 8
    // × 96 / 72 = 10.67.
    EXPECT_EQ(platform::Canvas::pixelSize(12, 300), 50);
    EXPECT_EQ(platform::Canvas::pixelSize(10, 300), 42); // 41.67 rounds up
    EXPECT_EQ(platform::Canvas::pixelSize(8, 96), 11);   // 10.67
    c.setFontName(QStringLiteral("Times New Roman"));
    c.setFontSize(12);
    const int w12 = c.textWidth(QStringLiteral("Ordonnance"));
    c.setFontSize(24);
    const int w24 = c.textWidth(QStringLiteral("Ordonnance"));
    EXPECT_GT(w12, 150); // about 200 device units at 300 dpi, not screen pixels
    // Doubling the point size doubles the width, give or take 4 units of rounding.
    EXPECT_NEAR(w24, 2 * w12, 4);
    EXPECT_GT(c.textHeight(QStringLiteral("Ordonnance")), 90);
    platform::printer().endDoc();
}

TEST(Printer, PrintsAPdfFileWhenTheSystemHasNoPrinterAndTellsItsName)
{
    platform::ScriptedDialogs dialogs;
    Printer &p = platform::printer();
    ASSERT_TRUE(p.isPdf());
    QTemporaryDir dir;
    // The PDF goes into the temporary folder, which is why the output file's path must start with
    // it.
    p.setPdfFolder(dir.path());
    platform::Canvas &c = p.beginDoc(QStringLiteral("Compte rendu"));
    c.setFontName(QStringLiteral("Arial"));
    c.setFontSize(14);
    c.textOut(300, 300, QStringLiteral("Acuité visuelle"));
    c.moveTo(300, 400);
    c.lineTo(1800, 400);
    p.endDoc();
    const QString file = p.lastOutputFile();
    EXPECT_TRUE(file.startsWith(dir.path()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    f.close();
    QProcess text;
    // pdftotext with "-" writes the text to its standard output, which shows the accented words
    // were put down as text that can be read back.
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(10000) && text.exitCode() == 0);
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Acuité visuelle")));
    // Nothing went to paper: the person is told where the document is.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Information"));
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Aucune imprimante n'est disponible : le document a été enregistré dans le fichier %1")
                  .arg(file));
    // Clears the folder so later documents do not go to this temporary folder, which is removed
    // with dir.
    p.setPdfFolder(QString());
}

TEST(Printer, APdfFileGoneBeforeTheDocumentEndedIsReportedNotPrinted)
{
    Printer &p = platform::printer();
    ASSERT_TRUE(p.isPdf());
    QTemporaryDir dir;
    p.setPdfFolder(dir.path());
    const auto noFolder = qScopeGuard([&p] { p.setPdfFolder(QString()); });
    p.beginDoc(QStringLiteral("Ordonnance")).textOut(300, 300, QStringLiteral("Xalatan"));
    const QString file = p.lastOutputFile();
    // The file already exists while the document is still being drawn; removing it must make
    // endDoc fail.
    ASSERT_TRUE(QFile::remove(file)); // taken away while the document was drawn
    try {
        p.endDoc();
        ADD_FAILURE() << "the document was reported printed";
    } catch (const platform::Error &e) {
        // The path in the message is in the platform's native separators.
        EXPECT_EQ(e.message(), QStringLiteral("Le fichier %1 n'a pas pu être écrit").arg(QDir::toNativeSeparators(file)));
    }
    // After the failed endDoc the printer is no longer printing.
    EXPECT_FALSE(p.printing());
}

TEST(Printer, SetUpGoesThroughTheDialogsAndKeepsTheResolution)
{
    platform::ScriptedDialogs dialogs;
    // The scripted answer is given before each setup(): Cancel makes setup() return false, and OK
    // makes it return true.
    dialogs.answer(platform::mrCancel);
    EXPECT_FALSE(platform::printer().setup());
    dialogs.answer(platform::mrOk);
    EXPECT_TRUE(platform::printer().setup());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("printerSetup"));
    // The 300 dpi resolution stays after a confirmed set-up.
    EXPECT_EQ(platform::printer().qprinter().resolution(), 300);
}

namespace {
// One document of one line on the program's printer; the error it ends with, or an empty text.
QString printOneDocument()
{
    // An empty text means both beginDoc and endDoc went through. On any platform::Error, abort()
    // is called before the message is returned.
    try {
        platform::printer().beginDoc(QStringLiteral("Ordonnance")).textOut(300, 300, QStringLiteral("Xalatan"));
        platform::printer().endDoc();
        return QString();
    } catch (const platform::Error &e) {
        platform::printer().abort();
        return e.message();
    }
}

} // namespace

// On a queue of the system, a document counts as printed only once the spooler created its job.
class QueuePrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAVIO_REQUIRE_CUPS();
        // Each test gets a new test queue, made the program's printer.
        queue = std::make_unique<testing_kavio::TestQueue>();
        queue->beTheProgramsPrinter();
    }
    std::unique_ptr<testing_kavio::TestQueue> queue;
};

TEST_F(QueuePrint, EachDocumentTheQueueTakesIsAJobOfItsOwn)
{
    EXPECT_EQ(printOneDocument(), QString());
    EXPECT_EQ(printOneDocument(), QString());
    EXPECT_EQ(queue->jobs(), 2);
    // On a system queue the printer is not in PDF mode and the QPrinter has no output file name.
    EXPECT_FALSE(platform::printer().isPdf());
    EXPECT_TRUE(platform::printer().qprinter().outputFileName().isEmpty());
}

TEST_F(QueuePrint, TheNumberOfCopiesChosenReachesTheQueue)
{
    QPrinter &chosen = platform::printer().qprinter();
    // The QPrinter is shared by every later test, so the copy count goes back to 1 whatever
    // happens.
    const auto oneCopy = qScopeGuard([&chosen] { chosen.setCopyCount(1); });
    chosen.setCopyCount(3); // as the print dialog leaves it
    ASSERT_EQ(printOneDocument(), QString());
    // The queue gives the attribute back as text, so three copies read as "3".
    EXPECT_EQ(queue->lastJobAttribute("copies"), QStringLiteral("3"));
}

TEST_F(QueuePrint, AQueueThatTakesNoJobsIsToldBeforeTheDocumentIsDrawn)
{
    // Each refusal brings member functions that make the queue refuse and undo it, and an error
    // text with %1 for the queue's name.
    for (const auto &c : testing_kavio::queueRefusals()) {
        SCOPED_TRACE(c.what);
        ((*queue).*c.make)();
        // The refusal comes from beginDoc, before anything is drawn, and leaves the printer not
        // printing.
        EXPECT_THROW(platform::printer().beginDoc(QStringLiteral("Verres")), platform::Error);
        EXPECT_FALSE(platform::printer().printing());
        EXPECT_EQ(printOneDocument(), c.error.arg(queue->name()));
        ((*queue).*c.undo)();
    }
    // None of the refused attempts left a job on the queue.
    EXPECT_EQ(queue->jobs(), 0);
    EXPECT_EQ(printOneDocument(), QString()); // the queue takes jobs again: the next document goes
    EXPECT_EQ(queue->jobs(), 1);

    // Once the queue is removed, the error starts with "introuvable" and the queue's name.
    queue->remove();
    EXPECT_TRUE(printOneDocument().startsWith(QStringLiteral("L'imprimante %1 est introuvable").arg(queue->name())));
}

TEST_F(QueuePrint, ADocumentTheSpoolerRefusesAfterItWasDrawnIsNotPrinted)
{
    platform::Canvas &canvas = platform::printer().beginDoc(QStringLiteral("Ordonnance"));
    canvas.textOut(300, 300, QStringLiteral("Xalatan"));
    // The queue starts refusing between beginDoc and endDoc, so the failure can only come from
    // endDoc.
    queue->rejectJobs(); // while the document is drawn
    try {
        platform::printer().endDoc();
        ADD_FAILURE() << "the document was reported printed";
    } catch (const platform::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("L'imprimante %1 n'a pas pris le document (").arg(queue->name())))
            << e.message().toStdString();
    }
    EXPECT_FALSE(platform::printer().printing());
    // The document the spooler refused made no job; after acceptJobs the next one makes exactly
    // one.
    EXPECT_EQ(queue->jobs(), 0);
    queue->acceptJobs();
    EXPECT_EQ(printOneDocument(), QString());
    EXPECT_EQ(queue->jobs(), 1);
}

TEST(Printer, APdfFileAndTheDocumentsFolderAreTheirOwnersOnly)
{
    platform::ScriptedDialogs dialogs;
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Drops the User flags, which describe the running user rather than the file's mode, so only
    // the owner, group and other bits are compared.
    auto mode = [](const QString &path) {
        return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    Printer &p = platform::printer();
    ASSERT_TRUE(p.isPdf());
    QTemporaryDir dir;
    // "made" does not exist yet, not even its parent, so the printer must create it. "found"
    // exists and can be read and entered by group and others, and must end up owner-only.
    const QString made = dir.filePath(QStringLiteral("made/Kavio"));
    const QString found = dir.filePath(QStringLiteral("found"));
    ASSERT_TRUE(QDir().mkdir(found, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther));
    for (const QString &folder : {made, found}) {
        SCOPED_TRACE(folder.toStdString());
        p.setPdfFolder(folder);
        p.beginDoc(QStringLiteral("Ordonnance")).textOut(300, 300, QStringLiteral("Xalatan"));
        p.endDoc();
        EXPECT_EQ(mode(folder), ownerOnly);
        EXPECT_TRUE(p.lastOutputFile().startsWith(folder));
        EXPECT_GT(QFileInfo(p.lastOutputFile()).size(), 0);
        // The PDF file itself ends up readable and writable by its owner only.
        EXPECT_EQ(mode(p.lastOutputFile()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    p.setPdfFolder(QString());
}

// A printer that existed and is gone is a failed print, not "no printer": PDF files are for a
// machine that never had a printer, or for the person who chose them.
namespace {
// The full message for a queue that has gone, with %1 filled by the queue's name.
QString goneError(const QString &queue)
{
    return QStringLiteral("L'imprimante %1 est introuvable ou le service d'impression ne répond pas : le document "
                          "n'a pas été imprimé")
        .arg(queue);
}
} // namespace

TEST(GonePrinter, AQueueWhoseServerStoppedOrThatWasDeletedIsNotPrintedAndNoFileIsWritten)
{
    KAVIO_REQUIRE_CUPS();
    platform::ScriptedDialogs dialogs;
    QTemporaryDir pdf;
    platform::printer().setPdfFolder(pdf.path());
    const auto restore = qScopeGuard([] {
        platform::printer().setPdfFolder(QString());
        testing_kavio::useNoPrinter();
    });
    using testing_kavio::TestCupsServer;
    // Each way brings a TestCupsServer member function that makes the queue disappear, run on a
    // new server for that way.
    for (const auto &way : testing_kavio::printerGoneWays()) {
        SCOPED_TRACE(way.what);
        TestCupsServer server;
        ASSERT_TRUE(server.running());
        server.startTheProgramOnIt();
        ASSERT_EQ(platform::printer().printerName(), server.queue());
        // The queue prints while it is there, so the program has printed to it before it goes.
        EXPECT_EQ(printOneDocument(), QString());
        (server.*way.gone)();
        // In the same run, and in a run started afterwards, when the system names no printer.
        EXPECT_EQ(printOneDocument(), goneError(server.queue()));
        // Starting the program on the server again stands for a later run. The system then names
        // no printer and the printer is in PDF mode, yet the result is still the gone error.
        server.startTheProgramOnIt();
        EXPECT_TRUE(platform::printer().isPdf());
        EXPECT_EQ(printOneDocument(), goneError(server.queue()));
        // No PDF file was written and no message was shown for any of the failed documents.
        EXPECT_TRUE(QDir(pdf.path()).isEmpty()) << QDir(pdf.path()).entryList().join(u' ').toStdString();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
}

TEST(GonePrinter, AQueueBackOnItsServerIsPrintedToAndAServerNeverPrintedToMeansNoPrinter)
{
    KAVIO_REQUIRE_CUPS();
    platform::ScriptedDialogs dialogs;
    QTemporaryDir pdf;
    platform::printer().setPdfFolder(pdf.path());
    const auto restore = qScopeGuard([] {
        platform::printer().setPdfFolder(QString());
        testing_kavio::useNoPrinter();
    });
    testing_kavio::TestCupsServer server;
    ASSERT_TRUE(server.running());
    server.startTheProgramOnIt();
    EXPECT_EQ(printOneDocument(), QString());
    // The queue is deleted and the program started again on the server, so the document that
    // follows fails with the gone error.
    server.deleteQueue();
    server.startTheProgramOnIt();
    EXPECT_EQ(printOneDocument(), goneError(server.queue()));
    // Made again by the administrator (no longer the system's default): the program prints there.
    server.addQueue();
    // Once the queue is added back, the next document goes to it by name with no further start.
    EXPECT_EQ(printOneDocument(), QString());
    EXPECT_FALSE(platform::printer().isPdf());
    EXPECT_EQ(platform::printer().printerName(), server.queue());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();

    // A server the program never printed to, that does not answer: no printer, no false alarm.
    testing_kavio::useNoPrinter();
    // With no printer and none printed to before, the document becomes a PDF file and the one
    // message says where it is.
    EXPECT_EQ(printOneDocument(), QString());
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Aucune imprimante n'est disponible : le document a été "
                                                           "enregistré dans le fichier %1")
                                                .arg(platform::printer().lastOutputFile())}));
}

TEST(GonePrinter, TheDefaultTheUsersCupsSettingsNameIsNotGivenUpForAFileUnlessFilesAreChosen)
{
    platform::ScriptedDialogs dialogs;
    QTemporaryDir home;
    QTemporaryDir pdf;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".cups")));
    {
        QFile options(home.filePath(QStringLiteral(".cups/lpoptions")));
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        // Only the "Default" line names the user's default destination, "cabinet-couleur"; "Dest
        // autre" is another entry.
        options.write("Dest autre\nDefault cabinet-couleur sides=one-sided\n");
    }
    const QByteArray homeBefore = qgetenv("HOME");
    // HOME points at the temporary home so that this lpoptions file is the one read. The guard
    // below puts HOME back.
    qputenv("HOME", home.path().toLocal8Bit());
    platform::printer().setPdfFolder(pdf.path());
    const auto restore = qScopeGuard([homeBefore] {
        qputenv("HOME", homeBefore);
        platform::printer().setPdfFolder(QString());
        testing_kavio::useNoPrinter();
    });
    testing_kavio::useNoPrinter(); // the configured default's server does not answer
    // The default named in lpoptions cannot be reached, so the document fails with the gone error
    // for it and no PDF file is written.
    EXPECT_EQ(printOneDocument(), goneError(QStringLiteral("cabinet-couleur")));
    EXPECT_TRUE(QDir(pdf.path()).isEmpty());

    // PDF files confirmed in the printer set-up are the person's choice.
    dialogs.answer(platform::mrOk);
    // Confirming the set-up with OK chooses PDF files. The message then shown has no "Aucune
    // imprimante" part, because the file was chosen.
    ASSERT_TRUE(platform::printer().setup());
    dialogs.clear();
    EXPECT_EQ(printOneDocument(), QString());
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Le document a été enregistré dans le fichier %1")
                                                .arg(platform::printer().lastOutputFile())}));
}
