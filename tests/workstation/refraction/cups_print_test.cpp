#include <QDeadlineTimer>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>

#include "clinical_window_fixture.h"
#include "support/testsupport.h"
#include "platform/printing/paintercanvas.h"
#include "workstation/common/choicecontrols.h"
#include "workstation/refraction/clinical_prints.h"
#include "workstation/common/letterhead.h"
#include "workstation/main/practice_startup.h"
#include "workstation/refraction/verres.h"

namespace {
// The page of a PDF drawn at 100 dpi in grey levels.
QImage pageImage(const QString &pdf, const QString &base)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, base});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QImage();
    return QImage(base + QStringLiteral(".pgm"));
}

QList<QPoint> inkedDots(const QImage &image)
{
    QList<QPoint> dots;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                dots << QPoint(x, y);
    return dots;
}

// The share of the dots that have an inked dot of the image within one dot of their place + shift.
double matched(const QList<QPoint> &dots, const QImage &image, const QPoint &shift)
{
    int found = 0;
    for (const QPoint &dot : dots) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) {
                const QPoint at = dot + shift + QPoint(dx, dy);
                near = image.valid(at) && qGray(image.pixel(at)) < 160;
            }
        found += near;
    }
    return dots.isEmpty() ? 0 : double(found) / dots.size();
}
} // namespace

// The glasses prescription printed as a practice prints it: the glasses window's print command,
// through the system's print queue. The test run starts a CUPS server of its own with a PDF queue
// as the default printer (tools/cups-test-server.sh); the PDF the queue writes is read back.
class CupsPrint : public ClinicalWindowTest {};

TEST_F(CupsPrint, GlassesPrescriptionReachesTheDefaultQueue)
{
    KAVIO_REQUIRE_CUPS();
    const QString out = qEnvironmentVariable("KAVIO_TEST_CUPS_OUT");
    // The system's printers are those of this server; its default is the program's printer.
    platform::Printer::useCupsServer(qEnvironmentVariable("KAVIO_TEST_CUPS_SERVER"));
    auto noPrinter = qScopeGuard([] { testing_kavio::useNoPrinter(); });
    platform::Printer::setRecording(false);

    platform::Printer &printer = platform::printer();
    ASSERT_FALSE(printer.isPdf());
    EXPECT_EQ(printer.printerName(), qEnvironmentVariable("KAVIO_TEST_CUPS_QUEUE"));
    EXPECT_EQ(printer.qprinter().resolution(), platform::Printer::kDefaultResolution);

    workstation::GlassesSettings &settings = kavio::practice().copies.glasses;
    settings = {};
    settings.letterhead.name = QStringLiteral("Docteur Anne NOM");
    setStored("VERRES.DB", 12, "Correctiondroite", QStringLiteral("-1.25 add:+2"));
    setStored("VERRES.DB", 12, "Correctiongauche", QStringLiteral("-2.50 add:+2"));
    TVerres window;
    open(window, QStringLiteral("12"), QStringLiteral("DUPONT Marie"));
    window.Teinte->setItemIndex(0);
    QTest::mouseClick(window.CompositionButtons[int(kavio::glasses::Command::FarBoth)], Qt::LeftButton);
    kavio::print::GlassesPrescription g;
    g.patientName = QStringLiteral("DUPONT Marie");
    g.printRight = g.printLeft = true;
    g.right = window.Verreodt;
    g.left = window.Verreogche;
    ASSERT_EQ(g.right, QStringLiteral("-1.25  Teinté I   "));
    QTest::mouseClick(window.Imprimer, Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(" | ").toStdString();
    EXPECT_TRUE(stored("VERRES.DB", 12, "Antécédents verres").endsWith("=>Verres Prescrits\r\n"));
    const auto draw = [&](platform::Canvas &c) {
        kavio::print::drawGlassesPrescription(c, kavio::print::printScaleOf(settings.layout), settings.letterhead,
                                              settings.agaFlag, platform::today(), g);
    };

    // The queue converts and writes the file on its own time.
    QString file;
    QDeadlineTimer deadline(60000);
    while (file.isEmpty() && !deadline.hasExpired()) {
        const QFileInfoList found = QDir(out).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
        if (!found.isEmpty() && found.first().size() > 0)
            file = found.first().absoluteFilePath();
        else
            QThread::msleep(100);
    }
    ASSERT_FALSE(file.isEmpty()) << "the queue wrote no PDF in " << out.toStdString();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Verres"))); // the job's title

    // The queue turns the document into PostScript and back, and its fonts into drawn glyphs that
    // carry no text: the page is compared, as drawn, with the same document written as a PDF here.
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("reference.pdf"));
    {
        QPdfWriter writer(reference);
        writer.setResolution(platform::Printer::kDefaultResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        platform::PainterCanvas canvas(&writer, writer.resolution(), QSize(2480, 3508));
        draw(canvas);
    }
    QImage queued;
    while (queued.isNull() && !deadline.hasExpired()) { // the file is complete once it renders
        queued = pageImage(file, dir.filePath(QStringLiteral("queued")));
        if (queued.isNull())
            QThread::msleep(100);
    }
    const QImage expected = pageImage(reference, dir.filePath(QStringLiteral("expected")));
    ASSERT_FALSE(queued.isNull());
    ASSERT_EQ(queued.size(), expected.size());
    // The queue's page starts at the printable area of the printer: the drawings are matched at the
    // shift that fits best, each inked dot of one near an inked dot of the other.
    const QList<QPoint> expectedInk = inkedDots(expected);
    const QList<QPoint> queuedInk = inkedDots(queued);
    ASSERT_GT(expectedInk.size(), 1000); // the letterhead and the glasses
    double best = 0, bestBack = 0;
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx) {
            const double there = matched(expectedInk, queued, QPoint(dx, dy));
            if (there > best) {
                best = there;
                bestBack = matched(queuedInk, expected, QPoint(-dx, -dy));
            }
        }
    EXPECT_GT(best, 0.99) << "of the document's dots are on the queue's page";
    EXPECT_GT(bestBack, 0.99) << "of the queue's dots are in the document";
}
