// The prescription window's four documents on the recording canvas.
#include <functional>
#include <gtest/gtest.h>

#include "platform/printing/recordingcanvas.h"
#include "workstation/common/letterhead.h"
#include "workstation/prescription/presc_prints.h"

using namespace kavio::print;
using platform::CanvasItem;
using platform::PrintScale;

namespace {

// Measures a text as 5 device units per character, so that centred lines can be told apart.
class FixedWidthCanvas : public platform::RecordingCanvas {
public:
    FixedWidthCanvas() : RecordingCanvas(300, QSize(2480, 3508)) {}
    int textWidth(const QString &text) const override { return 5 * int(text.size()); }
    const CanvasItem *find(const QString &text) const
    {
        for (const CanvasItem &item : items)
            if (item.kind == CanvasItem::Text && item.text == text)
                return &item;
        return nullptr;
    }
    QList<CanvasItem> lines() const
    {
        QList<CanvasItem> out;
        for (const CanvasItem &item : items)
            if (item.kind == CanvasItem::Line)
                out << item;
        return out;
    }
};

const QDate kToday(2026, 12, 14);
constexpr int kBoldItalic = platform::fsBold | platform::fsItalic;
constexpr int kHeading = platform::fsBold | platform::fsUnderline;

PrescriptionDocument doc(int entete = 0, int aga = 0)
{
    PrescriptionDocument d;
    d.letterhead.name = QStringLiteral("Docteur Anne NOM"); // 3 characters shorter than its reference
    d.letterhead.diploma = QStringLiteral("Chirurgien de l'oeil");
    d.letterhead.registration = QStringLiteral("N° 75 1 00000 0");
    d.letterhead.free1 = "Sur RDV";
    d.letterhead.free2 = QStringLiteral("Fermé le samedi");
    d.letterhead.town = "75011 PARIS";
    d.letterheadFlag = entete;
    d.agaFlag = aga;
    d.patientName = "DUPONT Marie";
    d.body = {"Xalatan: 1 flacon ", "", "1 gtte le soir pendant 1 mois Oeil Droit"};
    d.renewal = QStringLiteral("Ordonnance à renouveler: 2 fois");
    d.today = kToday;
    return d;
}

struct Expect {
    const char16_t *text;
    int size, style, x, y;
};

void expectAt(const FixedWidthCanvas &c, const Expect &e)
{
    const QString text = QString::fromUtf16(e.text);
    SCOPED_TRACE(text.toStdString());
    const CanvasItem *item = c.find(text);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->font.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(item->font.size, e.size);
    EXPECT_EQ(item->font.style, e.style);
    EXPECT_EQ(item->at, QPoint(e.x, e.y));
}

// Margins: left 150, right 100, bottom 100.
PrintScale scale(int h, int v)
{
    return PrintScale(h, v, 150, 100, 100);
}

} // namespace

TEST(PrescriptionPrint, PageAndDuplicateAtTheDefaultAndAtTheTruncationBoundaries)
{
    struct Case {
        int h, v;
        int bodyX, bodyY0, step, nameX, nameY, renewalY, agaX, agaY, dupX, dupY;
    };
    const Case cases[] = {
        // 100 %: page units as they stand.
        {100, 100, 350, 1400, 60, 1250, 1000, 3100, 400, 3300, 850, 1200},
        // 150 % across, 133 % down: the step 79.8 is cut to 79 before it is multiplied.
        {150, 133, 450, 1862, 79, 1875, 1330, 4255, 600, 4521, 1275, 1596},
        // 115 % down: 1.15 is held just below itself, so 60 gives 68, 1000 gives 1149, 1400 1609.
        {100, 115, 350, 1609, 68, 1250, 1149, 4024 - 400, 400, 4254 - 400, 850, 1379},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.h << "/" << k.v);
        FixedWidthCanvas page, dup;
        drawPrescription(page, scale(k.h, k.v), doc(), false);
        drawPrescription(dup, scale(k.h, k.v), doc(), true);
        for (FixedWidthCanvas *c : {&page, &dup}) {
            expectAt(*c, {u"DUPONT Marie", 10, kHeading, k.nameX, k.nameY});
            expectAt(*c, {u"Xalatan: 1 flacon ", 12, 0, k.bodyX, k.bodyY0});
            expectAt(*c, {u"1 gtte le soir pendant 1 mois Oeil Droit", 12, 0, k.bodyX, k.bodyY0 + 2 * k.step});
            expectAt(*c, {u"Ordonnance à renouveler: 2 fois", 10, platform::fsBold, k.h * 12, k.renewalY});
            expectAt(*c, {reinterpret_cast<const char16_t *>(kAgaMention.utf16()), 8, platform::fsItalic, k.agaX, k.agaY});
            EXPECT_NE(c->find(QStringLiteral("OPHTALMOLOGISTE")), nullptr);
        }
        EXPECT_EQ(page.find(QStringLiteral("Duplicata ne permettant pas la délivrance")), nullptr);
        expectAt(dup, {u"Duplicata ne permettant pas la délivrance", 18, kBoldItalic, k.dupX, k.dupY});
        // The empty body line is printed too, as a text of its own.
        const qsizetype first = page.texts().indexOf(QStringLiteral("Xalatan: 1 flacon "));
        EXPECT_EQ(page.items[first + 1].text, QString());
        EXPECT_EQ(page.items[first + 1].at, QPoint(k.bodyX, k.bodyY0 + k.step));
    }
}

TEST(PrescriptionPrint, PrePrintedPaperAndNoMention)
{
    FixedWidthCanvas page, ald;
    drawPrescription(page, scale(100, 100), doc(1, 1), false);
    drawAldForm(ald, scale(100, 100), doc(1, 7), false);
    // Only the name, the body and the renewal line; the ALD page not even the name.
    EXPECT_EQ(page.texts(), QStringList({"DUPONT Marie", "Xalatan: 1 flacon ", "",
                                         "1 gtte le soir pendant 1 mois Oeil Droit",
                                         QStringLiteral("Ordonnance à renouveler: 2 fois")}));
    EXPECT_EQ(ald.texts(), QStringList({"Xalatan: 1 flacon ", "", "1 gtte le soir pendant 1 mois Oeil Droit",
                                        QStringLiteral("Ordonnance à renouveler: 2 fois")}));
    EXPECT_TRUE(ald.lines().isEmpty());
    // The face is set by every document, letterhead or not.
    for (const CanvasItem &item : page.items)
        EXPECT_EQ(item.font.name, QStringLiteral("Times New Roman"));

    PrescriptionDocument noRenewal = doc();
    noRenewal.renewal.clear();
    FixedWidthCanvas plain;
    drawPrescription(plain, scale(100, 100), noRenewal, false);
    EXPECT_EQ(plain.texts().filter(QStringLiteral("renouveler")).size(), 0);
}

TEST(AldPrint, ItsOwnLetterheadRulesAndDuplicate)
{
    // 115 % down: 1.15 is held just below itself, so 100 gives 114 and 1400 gives 1609.
    FixedWidthCanvas page, dup;
    drawAldForm(page, scale(150, 115), doc(), false);
    drawAldForm(dup, scale(150, 115), doc(), true);
    for (FixedWidthCanvas *c : {&page, &dup}) {
        // Centred lines: anchor - Trunc((w(line) - w(reference)) / 2); name 3 characters shorter: +7.
        expectAt(*c, {u"Docteur Anne NOM", 12, platform::fsBold, 195 + 150 + 7, 114});
        expectAt(*c, {u"DUPONT Marie", 10, kHeading, 2400, 344});
        expectAt(*c, {u"OPHTALMOLOGISTE", 10, 0, 262 + 150, 402});
        expectAt(*c, {u"Prescriptions relatives au traitement de l'affection de longue durée reconnue (liste ou hors "
                      u"liste)",
                      10, platform::fsBold, 525 + 150, 770});
        expectAt(*c, {u"Le: 14/12/2026", 10, 0, 3000 - 100, 1034});
        expectAt(*c, {u"Xalatan: 1 flacon ", 12, 0, 300 + 150, 1609});
        expectAt(*c, {u"1 gtte le soir pendant 1 mois Oeil Droit", 12, 0, 450, 1609 + 2 * 68});
        // No town, street or telephone.
        EXPECT_EQ(c->find(QStringLiteral("75011 PARIS")), nullptr);
        const QList<CanvasItem> rules = c->lines();
        ASSERT_EQ(rules.size(), 2);
        EXPECT_EQ(rules[0].at, QPoint(120 + 150, 689));
        EXPECT_EQ(rules[0].to, QPoint(4050 - 100, 689));
        EXPECT_EQ(rules[1].at, QPoint(270, 919));
        EXPECT_EQ(rules[1].to, QPoint(3950, 919));
        EXPECT_EQ(rules[0].penWidth, 10);
        EXPECT_EQ(rules[1].penWidth, 10);
    }
    EXPECT_EQ(page.find("DUPLICATA"), nullptr);
    expectAt(dup, {u"DUPLICATA", 14, kBoldItalic, 1875, 1379});
}

TEST(CertificateAndReport, HeadingsBodyAndFoot)
{
    FixedWidthCanvas cert, report;
    drawCertificate(cert, scale(150, 133), doc());
    drawExamReport(report, scale(150, 133), doc());
    // The body: Y0 1600, step 70 (93.1 cut to 93); the heading stands at the body's x.
    expectAt(cert, {u"Je soussigné Docteur Anne NOM Déclare avoir examiné M(me)DUPONT Marie", 12, 0, 450, 1729});
    expectAt(cert, {u" et constaté ce qui suit:", 12, 0, 450, 1822});
    expectAt(cert, {u"Xalatan: 1 flacon ", 12, 0, 450, 2128});
    expectAt(cert, {u"1 gtte le soir pendant 1 mois Oeil Droit", 12, 0, 450, 2128 + 2 * 93});
    expectAt(cert, {u"Certificat fait à la demande de l'intéressé(e) et remis en main propre", 12, 0, 450, 4721 - 400});
    expectAt(cert, {u"pour faire valoir ce que de droit.", 12, 0, 450, 4814 - 400});
    EXPECT_NE(cert.find(kAgaMention), nullptr);
    // The renewal mention belongs to the prescription alone.
    EXPECT_EQ(cert.texts().filter(QStringLiteral("renouveler")).size(), 0);

    expectAt(report, {u"Compte rendu de l'examen ophtalmologique de M(me)DUPONT Marie :", 12, 0, 450, 1729});
    expectAt(report, {u"Xalatan: 1 flacon ", 12, 0, 450, 2128});
    EXPECT_EQ(report.find(kAgaMention), nullptr);
    EXPECT_EQ(report.texts().filter(QStringLiteral("renouveler")).size(), 0);

    FixedWidthCanvas noAga;
    drawCertificate(noAga, scale(100, 100), doc(0, 1));
    EXPECT_EQ(noAga.find(kAgaMention), nullptr);
    EXPECT_NE(noAga.find(QStringLiteral("OPHTALMOLOGISTE")), nullptr);
}

// The items of each page of a recorded document.
QList<QList<CanvasItem>> pagesOf(const FixedWidthCanvas &c)
{
    QList<QList<CanvasItem>> pages(1);
    for (const CanvasItem &item : c.items) {
        if (item.kind == CanvasItem::NewPage)
            pages.append(QList<CanvasItem>());
        else
            pages.last() << item;
    }
    return pages;
}

const CanvasItem *findIn(const QList<CanvasItem> &page, const QString &text)
{
    for (const CanvasItem &item : page)
        if (item.kind == CanvasItem::Text && item.text == text)
            return &item;
    return nullptr;
}

TEST(EveryDocument, ABodyLongerThanAPageGoesOnOverTheNextWithTheNameAndTheSameMargins)
{
    PrescriptionDocument long30 = doc();
    long30.body.clear();
    for (int i = 1; i <= 30; ++i)
        long30.body << QStringLiteral("ligne %1").arg(i);
    const QString dupMark = QStringLiteral("Duplicata ne permettant pas la délivrance");
    const QString certFoot = QStringLiteral("pour faire valoir ce que de droit.");
    // Margins 150 / 100 / 100 at 100 %: the body's foot is 400 above its unscaled place.
    struct Case {
        const char *name;
        std::function<void(FixedWidthCanvas &, const PrescriptionDocument &)> draw;
        int y0, step, perPage;
        QString mark;  // on every page
        QString foot;  // on the last page only
    } cases[] = {
        {"prescription", [](auto &c, auto &d) { drawPrescription(c, scale(100, 100), d, false); }, 1400, 60, 28,
         QString(), QStringLiteral("Ordonnance à renouveler: 2 fois")},
        {"duplicate", [](auto &c, auto &d) { drawPrescription(c, scale(100, 100), d, true); }, 1400, 60, 28, dupMark,
         kAgaMention},
        {"ALD", [](auto &c, auto &d) { drawAldForm(c, scale(100, 100), d, false); }, 1400, 60, 28, QString(),
         QStringLiteral("Ordonnance à renouveler: 2 fois")},
        {"ALD duplicate", [](auto &c, auto &d) { drawAldForm(c, scale(100, 100), d, true); }, 1400, 60, 28,
         QStringLiteral("DUPLICATA"), kAgaMention},
        {"certificate", [](auto &c, auto &d) { drawCertificate(c, scale(100, 100), d); }, 1600, 70, 22, QString(),
         certFoot},
        {"report", [](auto &c, auto &d) { drawExamReport(c, scale(100, 100), d); }, 1600, 70, 24, QString(),
         QString()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FixedWidthCanvas c;
        k.draw(c, long30);
        const QList<QList<CanvasItem>> pages = pagesOf(c);
        ASSERT_EQ(pages.size(), 2);
        // Every line once, where its page puts it: the second page starts again at the body's top,
        // at the same left margin.
        for (int i = 0; i < 30; ++i) {
            const QString line = long30.body[i];
            EXPECT_EQ(c.texts().count(line), 1) << line.toStdString();
            const int page = i < k.perPage ? 0 : 1;
            const int row = i - page * k.perPage;
            const CanvasItem *item = findIn(pages[page], line);
            ASSERT_NE(item, nullptr) << line.toStdString();
            EXPECT_EQ(item->at, QPoint(200 + 150, k.y0 + row * k.step)) << line.toStdString();
            EXPECT_EQ(item->font.size, 12);
            EXPECT_EQ(item->font.style, 0);
        }
        // The second page: the patient's name, no letterhead.
        const CanvasItem *name = findIn(pages[1], "DUPONT Marie");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->at, QPoint(1250, 1000));
        EXPECT_EQ(name->font.style, kHeading);
        EXPECT_EQ(name->font.name, QStringLiteral("Times New Roman"));
        EXPECT_NE(findIn(pages[0], "OPHTALMOLOGISTE"), nullptr);
        EXPECT_EQ(findIn(pages[1], "OPHTALMOLOGISTE"), nullptr);
        if (!k.mark.isEmpty()) {
            EXPECT_NE(findIn(pages[0], k.mark), nullptr);
            EXPECT_NE(findIn(pages[1], k.mark), nullptr);
        }
        if (!k.foot.isEmpty()) {
            EXPECT_EQ(findIn(pages[0], k.foot), nullptr);
            EXPECT_NE(findIn(pages[1], k.foot), nullptr);
        }

        // A body that just fits stays on one page.
        PrescriptionDocument fits = long30;
        fits.body = long30.body.mid(0, k.perPage);
        FixedWidthCanvas one;
        k.draw(one, fits);
        EXPECT_EQ(pagesOf(one).size(), 1);
    }

    // Scales too small to give the body a step (the defaults of 1 %): everything on one page.
    FixedWidthCanvas tiny;
    drawPrescription(tiny, PrintScale(1, 1), long30, false);
    EXPECT_EQ(pagesOf(tiny).size(), 1);
    EXPECT_EQ(bodyLineY(scale(100, 115), PrescriptionKind::Ald, 3), 1609 + 3 * 68);
}
