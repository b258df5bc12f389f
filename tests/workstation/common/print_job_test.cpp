/*
 * Tests printDocument, which runs a drawing callback on the platform printer's Canvas as one job
 * and reports the outcome through its bool result and through messages collected by the scripted
 * dialogs. With no printer, each job becomes a PDF file in the folder given to setPdfFolder. The
 * tests read that text back with the pdftotext and pdfinfo tools and check that expected texts
 * appear in order, on every page or on none. The PdfPrints fixture points the PDF folder into a
 * fresh temporary directory for each test and clears it afterwards. One test switches the printer
 * to recording instead and inspects the recorded jobs.
 */
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/widgets/dialogs.h"
#include "platform/store/errors.h"
#include "platform/printing/printer.h"
#include "workstation/refraction/clinical_prints.h"
#include "workstation/common/letterhead.h"
#include "workstation/prescription/presc_prints.h"
#include "workstation/common/printjob.h"

using namespace kavio::print;

namespace {
// Runs pdftotext in layout mode with its output on standard output ("-") and waits up to 20
// seconds. If the tool cannot start, times out or exits non-zero, it returns an empty string, so
// the text checks fail instead of crashing.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each text found after the one before it.
void expectInOrder(const QString &text, const QStringList &parts)
{
    // After each match the search starts just past it, so the parts must appear in the given order
    // without overlapping. For text "abc" and parts {"b", "a"}: "b" is found at 1, so the search
    // resumes at 2, and "a" fails.
    qsizetype from = 0;
    for (const QString &part : parts) {
        const qsizetype at = text.indexOf(part, from);
        EXPECT_GE(at, 0) << part.toStdString() << " after position " << from << " in:\n" << text.toStdString();
        // A missing part is reported and the search continues from the same position, so all later
        // parts are still checked.
        if (at >= 0)
            from = at + part.size();
    }
}

class PdfPrints : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test here relies on the printer writing PDF files rather than printing.
        ASSERT_TRUE(platform::printer().isPdf());
        platform::printer().setPdfFolder(dir.path() + "/pdf");
        settings.letterhead.name = QStringLiteral("Docteur Anne NOM");
        settings.letterhead.town = QStringLiteral("75011 PARIS");
    }
    // Clears the folder so that later tests do not write into this test's removed temporary
    // directory.
    void TearDown() override { platform::printer().setPdfFolder(QString()); }

    QTemporaryDir dir;
    workstation::PracticeSettings settings;
    // Collects the messages shown during a test. The tests read them back through texts() and
    // errors().
    platform::ScriptedDialogs dialogs;
    // One scale is shared by every draw call in the fixture.
    const platform::PrintScale scale{100, 100, 150, 100, 100};
};
} // namespace

TEST_F(PdfPrints, GlassesPrescriptionIsAPdfOfItsOwn)
{
    GlassesPrescription g;
    g.patientName = QStringLiteral("DUPONT Marie");
    g.printRight = g.printLeft = true;
    g.right = QStringLiteral("(90°-0.75)-2.50    Anti-reflets");
    g.left = QStringLiteral("-1.25");
    QWidget notice;
    // The notice widget must be visible while the callback draws and hidden once the job has
    // ended.
    const bool printed = printDocument(QStringLiteral("Verres"), &notice, [&](platform::Canvas &c) {
        EXPECT_TRUE(notice.isVisible()); // the notice shows while the job runs
        drawGlassesPrescription(c, scale, settings.letterhead, 0, QDate(2026, 12, 14), g);
    });
    // On failure, prints every message shown, to make the cause visible.
    ASSERT_TRUE(printed) << dialogs.texts().join(" | ").toStdString();
    EXPECT_FALSE(notice.isVisible());
    const QString file = platform::printer().lastOutputFile();
    // No printer: the person is told where the document went.
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Aucune imprimante n'est disponible : le document a été "
                                                           "enregistré dans le fichier %1")
                                                .arg(file)}));
    EXPECT_TRUE(file.startsWith(dir.path() + "/pdf/"));
    // The folder the printer made is its owner's only.
    EXPECT_EQ(QFile::permissions(dir.path() + "/pdf") & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    expectInOrder(pdfText(file), {"Docteur Anne NOM", "75011 PARIS", "OPHTALMOLOGISTE", "Le: 14/12/2026",
                                  "DUPONT Marie", "Oeil Droit :", "(90°-0.75)-2.50", "Anti-reflets", "Oeil Gauche:",
                                  "-1.25", "1 Monture", "Membre d'une association"});
}

TEST_F(PdfPrints, LensPrescriptionIsAPdfOfItsOwn)
{
    LensPrescription l;
    l.patientName = QStringLiteral("DUPONT Marie");
    l.right = QStringLiteral("Acuvue D:14 Ro:8.60 P:-2.50");
    l.left = QStringLiteral("Acuvue D:14 Ro:8.60 P:-3");
    l.delay = QStringLiteral("Prescription pour 1 an");
    // A null notice means no widget is shown during the job.
    ASSERT_TRUE(printDocument(QStringLiteral("Lentilles"), nullptr, [&](platform::Canvas &c) {
        drawLensPrescription(c, scale, settings.letterhead, 1, QDate(2026, 12, 14), l);
    }));
    const QString text = pdfText(platform::printer().lastOutputFile());
    expectInOrder(text, {"Docteur Anne NOM", "DUPONT Marie", "Lentille Odt:", "Acuvue D:14 Ro:8.60 P:-2.50",
                         "Lentille OGche:", "Acuvue D:14 Ro:8.60 P:-3", "Prescription pour 1 an"});
    // Unlike the glasses print, the lens print must not carry this line.
    EXPECT_FALSE(text.contains("Membre d'une association"));
}

// The folder path lies below an ordinary file, so it cannot be created. The job must fail before
// the callback runs, hide the notice, report exactly one error and leave the printer not printing.
TEST_F(PdfPrints, AFileThatCannotBeWrittenIsReportedAndEndsTheJob)
{
    // The folder is a file: the PDF cannot be made there.
    QFile blocker(dir.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::printer().setPdfFolder(blocker.fileName() + "/pdf");
    QWidget notice;
    bool drawn = false;
    EXPECT_FALSE(printDocument(QStringLiteral("Verres"), &notice, [&](platform::Canvas &) { drawn = true; }));
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(notice.isVisible());
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().startsWith("L'impression n'a pas pu commencer"));
    EXPECT_FALSE(platform::printer().printing());

    // A drawing that fails drops the job; the next print works.
    platform::printer().setPdfFolder(dir.path() + "/pdf");
    // A platform::Error thrown from the callback makes printDocument return false and show the
    // error's text. The successful job that follows shows that the failed one left no job open.
    EXPECT_FALSE(printDocument(QStringLiteral("Verres"), nullptr,
                               [](platform::Canvas &) { throw platform::Error(QStringLiteral("plus de papier")); }));
    EXPECT_EQ(dialogs.errors().last(), QStringLiteral("plus de papier"));
    EXPECT_TRUE(printDocument(QStringLiteral("Verres"), nullptr, [](platform::Canvas &c) { c.textOut(0, 0, "x"); }));
}

// No fixture here: recording stores each job with its title and texts instead of writing a PDF.
// Index 1 is the second job.
TEST(PrintJob, EachDocumentIsItsOwnRecordedJob)
{
    platform::Printer::setRecording(true);
    EXPECT_TRUE(printDocument(QStringLiteral("Verres"), nullptr, [](platform::Canvas &c) { c.textOut(1, 2, "a"); }));
    EXPECT_TRUE(printDocument(QStringLiteral("Lentilles"), nullptr, [](platform::Canvas &c) { c.textOut(1, 2, "b"); }));
    ASSERT_EQ(platform::Printer::recordedJobs().size(), 2);
    EXPECT_EQ(platform::Printer::recordedJobs()[1].title, QStringLiteral("Lentilles"));
    EXPECT_EQ(platform::Printer::recordedJobs()[1].texts(), QStringList({"b"}));
    platform::Printer::setRecording(false);
}

// The prescription window's four documents, each a PDF of its own.
TEST_F(PdfPrints, EachPrescriptionDocumentIsAPdfHoldingItsTexts)
{
    // A short alias captured by the document lambdas below.
    const platform::PrintScale &s = scale;
    using Draw = std::function<void(platform::Canvas &)>;
    PrescriptionDocument d;
    d.letterhead.name = QStringLiteral("Docteur Anne NOM");
    d.patientName = "DUPONT Marie";
    d.body = {"Xalatan: 1 flacon ", "", "1 gtte le soir pendant 1 mois Oeil Droit"};
    d.renewal = QStringLiteral("Ordonnance à renouveler: 2 fois");
    d.today = QDate(2026, 12, 14);
    // Each entry pairs a job title with its drawing callback and the texts its PDF must contain.
    const struct {
        const char *title;
        Draw draw;
        QStringList expected;
    } documents[] = {
        {"Ordonnance", [&](platform::Canvas &c) { drawPrescription(c, s, d, false); },
         {"Docteur Anne NOM", "DUPONT Marie", "Xalatan: 1 flacon", "1 gtte le soir", "Ordonnance"}},
        {"Duplicata", [&](platform::Canvas &c) { drawPrescription(c, s, d, true); },
         {"Duplicata ne permettant pas", "Xalatan"}},
        {"ALD", [&](platform::Canvas &c) { drawAldForm(c, s, d, true); },
         {"Prescriptions relatives au traitement", "DUPLICATA", "Xalatan"}},
        {"Certificat", [&](platform::Canvas &c) { drawCertificate(c, s, d); },
         {"Je soussigné", "Xalatan", "pour faire valoir ce que de droit."}},
        {"CR", [&](platform::Canvas &c) { drawExamReport(c, s, d); },
         {"Compte rendu de l'examen ophtalmologique", "Xalatan"}},
    };
    // SCOPED_TRACE tags every failure with the document's title. The ASSERT stops at the first job
    // that fails to print.
    for (const auto &document : documents) {
        SCOPED_TRACE(document.title);
        ASSERT_TRUE(printDocument(QString::fromUtf8(document.title), nullptr, document.draw))
            << dialogs.texts().join(" | ").toStdString();
        // simplified() collapses layout spacing and line breaks. This lets a body line such as
        // "Xalatan: 1 flacon " match its trimmed expectation.
        const QString text = pdfText(platform::printer().lastOutputFile()).simplified();
        for (const QString &part : document.expected)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    }
}

namespace {
// The text of each page of a PDF, read page by page.
QStringList pdfPages(const QString &file)
{
    // Reads the page count from pdfinfo, then extracts each page alone with -f n -l n. Any failing
    // tool gives an empty list. If no "Pages:" line matches, the count reads as 0 and the list is
    // empty too.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    if (!info.waitForFinished(20000) || info.exitCode() != 0)
        return {};
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    QStringList out;
    for (int n = 1; n <= pages.captured(1).toInt(); ++n) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                                                 QString::number(n), QStringLiteral("-l"), QString::number(n), file,
                                                 QStringLiteral("-")});
        if (!text.waitForFinished(20000) || text.exitCode() != 0)
            return {};
        out << QString::fromUtf8(text.readAllStandardOutput());
    }
    return out;
}
} // namespace

// A 60-line prescription runs over three pages: each page of each document is read back from its
// PDF and holds the document's whole layout, on plain paper and on pre-printed paper.
TEST_F(PdfPrints, EveryPageOfALongPrescriptionDocumentKeepsItsLayout)
{
    const platform::PrintScale &s = scale;
    PrescriptionDocument plain;
    plain.letterhead.name = QStringLiteral("Docteur Anne NOM");
    plain.letterhead.town = QStringLiteral("75011 PARIS");
    plain.patientName = "DUPONT Marie";
    // Zero-padded numbers: 1 gives "Traitement ligne 01 fin", so every line has the same width and
    // a unique text.
    for (int i = 1; i <= 60; ++i)
        plain.body << QStringLiteral("Traitement ligne %1 fin").arg(i, 2, 10, QLatin1Char('0'));
    plain.renewal = QStringLiteral("Ordonnance à renouveler: 2 fois");
    plain.today = QDate(2026, 12, 14);
    // The copy differs from the plain document only in letterheadFlag, so each pair of results
    // compares plain paper with pre-printed paper.
    PrescriptionDocument preprinted = plain;
    preprinted.letterheadFlag = 1;

    const QString date = QStringLiteral("Le: 14/12/2026");
    const QString aga = QStringLiteral("Membre d'une association agréée");
    const QString aldTitle = QStringLiteral("Prescriptions relatives au traitement de l'affection de longue durée");
    using Draw = std::function<void(platform::Canvas &)>;
    const struct {
        const char *title;
        Draw draw;
        QStringList everyPage; // on each page
        QStringList noPage;    // on none
        // Zero for the pre-printed ALD form, whose page does not show the patient's name.
        int names;             // how often each page shows the patient's name
    } documents[] = {
        {"Ordonnance", [&](platform::Canvas &c) { drawPrescription(c, s, plain, false); },
         {"Docteur Anne NOM", "75011 PARIS", "OPHTALMOLOGISTE", date, plain.renewal, aga},
         {"Duplicata"},
         1},
        {"Duplicata", [&](platform::Canvas &c) { drawPrescription(c, s, plain, true); },
         {"Docteur Anne NOM", date, "Duplicata ne permettant pas la délivrance", plain.renewal, aga},
         {},
         1},
        {"ALD", [&](platform::Canvas &c) { drawAldForm(c, s, plain, false); },
         {"Docteur Anne NOM", "OPHTALMOLOGISTE", aldTitle, date, plain.renewal, aga},
         {"75011 PARIS", "DUPLICATA"},
         1},
        {"ALD duplicata", [&](platform::Canvas &c) { drawAldForm(c, s, plain, true); },
         {aldTitle, date, "DUPLICATA", plain.renewal, aga},
         {},
         1},
        {"Certificat", [&](platform::Canvas &c) { drawCertificate(c, s, plain); },
         {"Docteur Anne NOM", date, "Je soussigné Docteur Anne NOM Déclare avoir examiné M(me)DUPONT Marie",
          "et constaté ce qui suit:", "Certificat fait à la demande", "pour faire valoir ce que de droit.", aga},
         {plain.renewal},
         1},
        {"CR", [&](platform::Canvas &c) { drawExamReport(c, s, plain); },
         {date, "Compte rendu de l'examen ophtalmologique de M(me)DUPONT Marie :"},
         {plain.renewal, aga},
         1},
        // Pre-printed paper: no letterhead on any page; the ALD form's name, title and rules are
        // the paper's.
        {"Ordonnance préimprimée", [&](platform::Canvas &c) { drawPrescription(c, s, preprinted, false); },
         {plain.renewal, aga},
         {"Docteur Anne NOM", "OPHTALMOLOGISTE", "Le:"},
         1},
        {"ALD préimprimée", [&](platform::Canvas &c) { drawAldForm(c, s, preprinted, true); },
         {"DUPLICATA", plain.renewal, aga},
         {"Docteur Anne NOM", "OPHTALMOLOGISTE", "Le:", "Prescriptions relatives"},
         0},
        {"Certificat préimprimé", [&](platform::Canvas &c) { drawCertificate(c, s, preprinted); },
         {"Déclare avoir examiné M(me)DUPONT Marie", "pour faire valoir ce que de droit."},
         {"OPHTALMOLOGISTE", "Le:"},
         1},
    };
    for (const auto &document : documents) {
        SCOPED_TRACE(document.title);
        ASSERT_TRUE(printDocument(QString::fromUtf8(document.title), nullptr, document.draw))
            << dialogs.texts().join(" | ").toStdString();
        const QStringList pages = pdfPages(platform::printer().lastOutputFile());
        // Sixty body lines must spread over exactly three pages for every document.
        ASSERT_EQ(pages.size(), 3);
        QString body;
        for (qsizetype n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n + 1));
            // pdftotext breaks a long line where the page's text flow does: compare without breaks.
            const QString page = pages[n].simplified();
            for (const QString &text : document.everyPage)
                EXPECT_TRUE(page.contains(text)) << text.toStdString() << " in " << page.toStdString();
            for (const QString &text : document.noPage)
                EXPECT_FALSE(page.contains(text)) << text.toStdString() << " in " << page.toStdString();
            EXPECT_EQ(page.count(QStringLiteral("DUPONT Marie")), document.names) << page.toStdString();
            // The simplified pages are joined so the body checks below can run over the whole
            // document.
            body += page;
        }
        // Only the body goes on: each of its lines once, in order, over the pages.
        QStringList lines;
        for (const QString &line : plain.body) {
            EXPECT_EQ(body.count(line), 1) << line.toStdString();
            lines << line;
        }
        expectInOrder(body, lines);
    }
}
