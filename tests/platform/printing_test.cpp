#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/printing/printer.h"

using platform::CanvasItem;
using platform::Printer;

namespace {
struct Recording {
    Recording() { Printer::setRecording(true); }
    ~Recording() { Printer::setRecording(false); }
};
} // namespace

TEST(Printer, ResolutionAndPageAreSetExplicitly)
{
    Printer &p = platform::printer();
    EXPECT_EQ(&p, &Printer::instance()); // one printer for the program
    EXPECT_EQ(p.resolution(), 300);
    EXPECT_EQ(p.qprinter().resolution(), 300);
    if (p.isPdf()) {
        // A4 without margins at 300 dpi.
        EXPECT_NEAR(p.pageWidth(), 2480, 1);
        EXPECT_NEAR(p.pageHeight(), 3508, 1);
    }
}

TEST(Printer, RecordsEachDocumentWithItsTextsFontsAndLines)
{
    Recording recording;
    Printer &p = platform::printer();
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
    EXPECT_EQ(job.items[3].at, QPoint(2100, 300));
    EXPECT_EQ(job.items[3].to, QPoint(2100, 400));

    // The next document is its own job.
    p.beginDoc(QStringLiteral("Certificat")).textOut(0, 0, QStringLiteral("x"));
    p.endDoc();
    EXPECT_EQ(Printer::recordedJobs().size(), 2);
}

TEST(Printer, TextIsSizedAndMeasuredAtThePrinterResolution)
{
    Recording recording;
    platform::Canvas &c = platform::printer().beginDoc();
    EXPECT_EQ(platform::Canvas::pixelSize(12, 300), 50);
    EXPECT_EQ(platform::Canvas::pixelSize(10, 300), 42); // 41.67 rounds up
    EXPECT_EQ(platform::Canvas::pixelSize(8, 96), 11);   // 10.67
    c.setFontName(QStringLiteral("Times New Roman"));
    c.setFontSize(12);
    const int w12 = c.textWidth(QStringLiteral("Ordonnance"));
    c.setFontSize(24);
    const int w24 = c.textWidth(QStringLiteral("Ordonnance"));
    EXPECT_GT(w12, 150); // about 200 device units at 300 dpi, not screen pixels
    EXPECT_NEAR(w24, 2 * w12, 4);
    EXPECT_GT(c.textHeight(QStringLiteral("Ordonnance")), 90);
    platform::printer().endDoc();
}

TEST(Printer, PrintsAPdfFileWhenTheSystemHasNoPrinter)
{
    Printer &p = platform::printer();
    if (!p.isPdf())
        GTEST_SKIP() << "a printer of the system is the current printer";
    QTemporaryDir dir;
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
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    if (text.waitForFinished(10000) && text.exitCode() == 0)
        EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Acuité visuelle")));
    p.setPdfFolder(QString());
}

TEST(Printer, SetUpGoesThroughTheDialogsAndKeepsTheResolution)
{
    platform::ScriptedDialogs dialogs;
    dialogs.answer(platform::mrCancel);
    EXPECT_FALSE(platform::printer().setup());
    dialogs.answer(platform::mrOk);
    EXPECT_TRUE(platform::printer().setup());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("printerSetup"));
    EXPECT_EQ(platform::printer().qprinter().resolution(), 300);
}
