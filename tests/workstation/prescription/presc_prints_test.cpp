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
    // A 300 dpi canvas with a 2480 by 3508 page; the test on drugs checks that every body line
    // stays within the 3508 height.
    FixedWidthCanvas() : RecordingCanvas(300, QSize(2480, 3508)) {}
    // Each character is 5 units wide, so two centred lines that differ by 3 characters are offset
    // by Trunc(15 / 2) = 7. This is the +7 expected for the ALD name.
    int textWidth(const QString &text) const override { return 5 * int(text.size()); }
    // Returns the first text item with this exact text, so a repeated text is only ever seen at
    // its first place. The pointer stays valid only while items is left unchanged.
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

// A fixed day, so the date line always reads "Le: 14/12/2026".
const QDate kToday(2026, 12, 14);
constexpr int kBoldItalic = platform::fsBold | platform::fsItalic;
constexpr int kHeading = platform::fsBold | platform::fsUnderline;

// entete becomes letterheadFlag, where 1 selects pre-printed paper. aga becomes agaFlag, and a
// nonzero value drops kAgaMention from the page.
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
    // The trailing space of the first line and the empty middle line are part of the texts, and
    // both are matched exactly below.
    d.body = {"Xalatan: 1 flacon ", "", "1 gtte le soir pendant 1 mois Oeil Droit"};
    d.renewal = QStringLiteral("Ordonnance à renouveler: 2 fois");
    d.today = kToday;
    return d;
}

struct Expect {
    const char16_t *text;
    int size, style, x, y;
};

// The ASSERT_NE leaves only expectAt when the text is missing; the calling test still goes on to
// its other checks.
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
    // h and v are the horizontal and vertical scales in percent, each applied on its own axis.
    return PrintScale(h, v, 150, 100, 100);
}

} // namespace

TEST(PrescriptionPrint, PageAndDuplicateAtTheDefaultAndAtTheTruncationBoundaries)
{
    struct Case {
        int h, v;
        int bodyX, bodyY0, step, nameX, nameY, renewalY, agaX, agaY, dupX, dupY;
    };
    // The renewal foot at 100 % is 3100, which is 400 above an unscaled 3500. At 133 % that
    // becomes Trunc(3500 * 1.33) - 400 = 4655 - 400 = 4255. The renewal x is h * 12, giving 1200
    // at 100 % and 1800 at 150 %.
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
        // The same document is drawn as a page and as a duplicate; the only text the two should
        // differ by is the duplicata mark.
        drawPrescription(page, scale(k.h, k.v), doc(), false);
        drawPrescription(dup, scale(k.h, k.v), doc(), true);
        for (FixedWidthCanvas *c : {&page, &dup}) {
            expectAt(*c, {u"DUPONT Marie", 10, kHeading, k.nameX, k.nameY});
            expectAt(*c, {u"Xalatan: 1 flacon ", 12, 0, k.bodyX, k.bodyY0});
            expectAt(*c, {u"1 gtte le soir pendant 1 mois Oeil Droit", 12, 0, k.bodyX, k.bodyY0 + 2 * k.step});
            expectAt(*c, {u"Ordonnance à renouveler: 2 fois", 10, platform::fsBold, k.h * 12, k.renewalY});
            // kAgaMention is a named QString, so the pointer to its null-terminated UTF-16 data
            // stays valid through this call.
            expectAt(*c, {reinterpret_cast<const char16_t *>(kAgaMention.utf16()), 8, platform::fsItalic, k.agaX, k.agaY});
            EXPECT_NE(c->find(QStringLiteral("OPHTALMOLOGISTE")), nullptr);
        }
        EXPECT_EQ(page.find(QStringLiteral("Duplicata ne permettant pas la délivrance")), nullptr);
        expectAt(dup, {u"Duplicata ne permettant pas la délivrance", 18, kBoldItalic, k.dupX, k.dupY});
        // The empty body line is printed too, as a text of its own.
        const qsizetype first = page.texts().indexOf(QStringLiteral("Xalatan: 1 flacon "));
        EXPECT_EQ(page.items[first + 1].text, QString());
        // The empty line takes one step of its own, so the third body line falls two steps below
        // the first.
        EXPECT_EQ(page.items[first + 1].at, QPoint(k.bodyX, k.bodyY0 + k.step));
    }
}

TEST(PrescriptionPrint, PrePrintedPaperAndNoMention)
{
    FixedWidthCanvas page, ald;
    // Pre-printed paper with the mention turned off, for both documents.
    drawPrescription(page, scale(100, 100), doc(1, 1), false);
    drawAldForm(ald, scale(100, 100), doc(1, 7), false);
    // Only the name, the body and the renewal line; the ALD page not even the name.
    EXPECT_EQ(page.texts(), QStringList({"DUPONT Marie", "Xalatan: 1 flacon ", "",
                                         "1 gtte le soir pendant 1 mois Oeil Droit",
                                         QStringLiteral("Ordonnance à renouveler: 2 fois")}));
    EXPECT_EQ(ald.texts(), QStringList({"Xalatan: 1 flacon ", "", "1 gtte le soir pendant 1 mois Oeil Droit",
                                        QStringLiteral("Ordonnance à renouveler: 2 fois")}));
    // On pre-printed paper the ALD form draws no rules, where its plain version draws two.
    EXPECT_TRUE(ald.lines().isEmpty());
    // The face is set by every document, letterhead or not.
    for (const CanvasItem &item : page.items)
        EXPECT_EQ(item.font.name, QStringLiteral("Times New Roman"));

    PrescriptionDocument noRenewal = doc();
    // An empty renewal text means the renewal line is not drawn at all, rather than drawn as an
    // empty text.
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
        // Exactly two rules are expected, both with a pen width of 10.
        ASSERT_EQ(rules.size(), 2);
        EXPECT_EQ(rules[0].at, QPoint(120 + 150, 689));
        EXPECT_EQ(rules[0].to, QPoint(4050 - 100, 689));
        EXPECT_EQ(rules[1].at, QPoint(270, 919));
        EXPECT_EQ(rules[1].to, QPoint(3950, 919));
        EXPECT_EQ(rules[0].penWidth, 10);
        EXPECT_EQ(rules[1].penWidth, 10);
    }
    EXPECT_EQ(page.find("DUPLICATA"), nullptr);
    // The duplicate adds only the DUPLICATA mark, and its position is scaled like every other
    // item.
    expectAt(dup, {u"DUPLICATA", 14, kBoldItalic, 1875, 1379});
}

TEST(CertificateAndReport, HeadingsBodyAndFoot)
{
    FixedWidthCanvas cert, report;
    drawCertificate(cert, scale(150, 133), doc());
    drawExamReport(report, scale(150, 133), doc());
    // The body: Y0 1600, step 70 (93.1 cut to 93); the heading stands at the body's x.
    expectAt(cert, {u"Je soussigné Docteur Anne NOM Déclare avoir examiné M(me)DUPONT Marie", 12, 0, 450, 1729});
    // The second heading line stands one step (93) below the first: 1729 + 93 = 1822.
    expectAt(cert, {u" et constaté ce qui suit:", 12, 0, 450, 1822});
    expectAt(cert, {u"Xalatan: 1 flacon ", 12, 0, 450, 2128});
    expectAt(cert, {u"1 gtte le soir pendant 1 mois Oeil Droit", 12, 0, 450, 2128 + 2 * 93});
    expectAt(cert, {u"Certificat fait à la demande de l'intéressé(e) et remis en main propre", 12, 0, 450, 4721 - 400});
    // The certificate's two foot lines are one step apart as well: 4721 + 93 = 4814.
    expectAt(cert, {u"pour faire valoir ce que de droit.", 12, 0, 450, 4814 - 400});
    EXPECT_NE(cert.find(kAgaMention), nullptr);
    // The renewal mention belongs to the prescription alone.
    EXPECT_EQ(cert.texts().filter(QStringLiteral("renouveler")).size(), 0);

    expectAt(report, {u"Compte rendu de l'examen ophtalmologique de M(me)DUPONT Marie :", 12, 0, 450, 1729});
    expectAt(report, {u"Xalatan: 1 flacon ", 12, 0, 450, 2128});
    // The report leaves out the mention even when agaFlag is 0.
    EXPECT_EQ(report.find(kAgaMention), nullptr);
    EXPECT_EQ(report.texts().filter(QStringLiteral("renouveler")).size(), 0);

    FixedWidthCanvas noAga;
    // doc(0, 1) turns off the mention while the letterhead is kept.
    drawCertificate(noAga, scale(100, 100), doc(0, 1));
    EXPECT_EQ(noAga.find(kAgaMention), nullptr);
    EXPECT_NE(noAga.find(QStringLiteral("OPHTALMOLOGISTE")), nullptr);
}

// The items of each page of a recorded document.
QList<QList<CanvasItem>> pagesOf(const FixedWidthCanvas &c)
{
    // Starts with one page, so items drawn before the first NewPage belong to page 1. The NewPage
    // items themselves are kept on no page.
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

// A page's layout as drawn: every item but the body's lines, in order.
QStringList layoutOf(const QList<CanvasItem> &page, const QStringList &body)
{
    QStringList out;
    for (const CanvasItem &item : page) {
        if (item.kind == CanvasItem::Text && body.contains(item.text))
            continue;
        out << QStringLiteral("%1 '%2' %3/%4/%5 at %6,%7 to %8,%9 pen %10")
                   .arg(item.kind)
                   .arg(item.text, item.font.name)
                   .arg(item.font.size)
                   .arg(item.font.style)
                   .arg(item.at.x())
                   .arg(item.at.y())
                   .arg(item.to.x())
                   .arg(item.to.y())
                   .arg(item.penWidth);
    }
    return out;
}

TEST(EveryDocument, ABodyLongerThanAPageGoesOnOverTheNextPagesEachWithTheWholeLayout)
{
    PrescriptionDocument long60 = doc();
    long60.body.clear();
    for (int i = 1; i <= 60; ++i)
        long60.body << QStringLiteral("ligne %1").arg(i);
    const QString dupMark = QStringLiteral("Duplicata ne permettant pas la délivrance");
    const QString renewal = QStringLiteral("Ordonnance à renouveler: 2 fois");
    const QString certFoot = QStringLiteral("pour faire valoir ce que de droit.");
    const QString aldTitle = QStringLiteral(
        "Prescriptions relatives au traitement de l'affection de longue durée reconnue (liste ou hors liste)");
    // Margins 150 / 100 / 100 at 100 %: the body's foot is 400 above its unscaled place.
    struct Case {
        const char *name;
        std::function<void(FixedWidthCanvas &, const PrescriptionDocument &)> draw;
        int y0, step, perPage;
        QStringList layout; // texts that stand on every page, at the same place
        int rules;          // lines drawn on every page
    } cases[] = {
        {"prescription", [](auto &c, auto &d) { drawPrescription(c, scale(100, 100), d, false); }, 1400, 60, 28,
         {"OPHTALMOLOGISTE", "Le: 14/12/2026", "DUPONT Marie", renewal, kAgaMention}, 0},
        {"duplicate", [](auto &c, auto &d) { drawPrescription(c, scale(100, 100), d, true); }, 1400, 60, 28,
         {"OPHTALMOLOGISTE", "DUPONT Marie", dupMark, renewal, kAgaMention}, 0},
        {"ALD", [](auto &c, auto &d) { drawAldForm(c, scale(100, 100), d, false); }, 1400, 60, 28,
         {"Docteur Anne NOM", "DUPONT Marie", aldTitle, "Le: 14/12/2026", renewal, kAgaMention}, 2},
        {"ALD duplicate", [](auto &c, auto &d) { drawAldForm(c, scale(100, 100), d, true); }, 1400, 60, 28,
         {aldTitle, "DUPLICATA", renewal, kAgaMention}, 2},
        {"certificate", [](auto &c, auto &d) { drawCertificate(c, scale(100, 100), d); }, 1600, 70, 22,
         {"Le: 14/12/2026", " et constaté ce qui suit:", certFoot, kAgaMention}, 0},
        {"report", [](auto &c, auto &d) { drawExamReport(c, scale(100, 100), d); }, 1600, 70, 24,
         {"Le: 14/12/2026", "Compte rendu de l'examen ophtalmologique de M(me)DUPONT Marie :"}, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FixedWidthCanvas c;
        k.draw(c, long60);
        const QList<QList<CanvasItem>> pages = pagesOf(c);
        // A rounded-up division: 60 lines at 28 per page make 3 pages, at 22 per page 3 pages, and
        // at 24 per page 3 pages.
        ASSERT_EQ(pages.size(), (60 + k.perPage - 1) / k.perPage);
        // Every line once, where its page puts it: each page starts again at the body's top, at
        // the same left margin.
        for (int i = 0; i < 60; ++i) {
            const QString line = long60.body[i];
            EXPECT_EQ(c.texts().count(line), 1) << line.toStdString();
            const int page = i / k.perPage;
            const int row = i % k.perPage;
            const CanvasItem *item = findIn(pages[page], line);
            ASSERT_NE(item, nullptr) << line.toStdString();
            EXPECT_EQ(item->at, QPoint(200 + 150, k.y0 + row * k.step)) << line.toStdString();
            EXPECT_EQ(item->font.size, 12);
            EXPECT_EQ(item->font.style, 0);
            EXPECT_EQ(item->font.name, QStringLiteral("Times New Roman"));
        }
        // Every page draws the first one's layout, item for item, in the same fonts and places.
        const QStringList first = layoutOf(pages[0], long60.body);
        for (const QString &text : k.layout)
            EXPECT_NE(findIn(pages[0], text), nullptr) << text.toStdString();
        EXPECT_EQ(std::count_if(pages[0].begin(), pages[0].end(),
                                [](const CanvasItem &i) { return i.kind == CanvasItem::Line; }),
                  k.rules);
        // Later pages are compared with the first page's layout, so a missing or moved heading on
        // any page fails here.
        for (qsizetype page = 1; page < pages.size(); ++page)
            EXPECT_EQ(layoutOf(pages[page], long60.body), first) << "page " << page + 1;

        // A body that just fits stays on one page.
        PrescriptionDocument fits = long60;
        // Exactly perPage lines is the edge case that must not spill over onto a second page.
        fits.body = long60.body.mid(0, k.perPage);
        FixedWidthCanvas one;
        k.draw(one, fits);
        EXPECT_EQ(pagesOf(one).size(), 1);
    }

    // Scales too small to give the body a step (the defaults of 1 %): everything on one page.
    FixedWidthCanvas tiny;
    // No margins are given here, only the 1 % scales.
    drawPrescription(tiny, PrintScale(1, 1), long60, false);
    EXPECT_EQ(pagesOf(tiny).size(), 1);
    EXPECT_EQ(bodyLineY(scale(100, 115), PrescriptionKind::Ald, 3), 1609 + 3 * 68);
}

// A page break falls between drugs, not inside one, wherever the drugs start and at every scale:
// the line builder's name line, empty line and dosage line (drugs parted by two empty lines), or a
// typed drug's lines (drugs parted by one), stand on one page. Every line once, inside the sheet.
TEST(EveryDocument, APageBreakKeepsEachDrugsLinesTogetherInsideTheSheet)
{
    // The line-builder form of a drug has five lines, ending in two empty ones; the typed form has
    // four, ending in one.
    const struct {
        const char *name;
        QStringList drug; // %1: the drug's number
    } forms[] = {
        {"line builder", {"Collyre %1: 1 flacon ", "", "1 gtte le soir pendant 1 mois (%1) Oeil Droit", "", ""}},
        {"typed", {"Collyre %1: 1 flacon", "1 gtte le soir (%1)", "pendant 1 mois (%1)", ""}},
    };
    for (const auto &form : forms) {
        for (const int vertical : {100, 133, 200}) {
            for (int header = 0; header < 7; ++header) {
                SCOPED_TRACE(std::string(form.name) + ", Intervalle " + std::to_string(vertical) + ", "
                             + std::to_string(header) + " lines before");
                PrescriptionDocument d = doc();
                d.body.clear();
                // A remark before the drugs, parted from them as they are from one another.
                for (int i = 1; i <= header; ++i)
                    d.body << QStringLiteral("Remarque %1").arg(i);
                if (header > 0)
                    d.body << QStringList(form.drug.size() == 5 ? 2 : 1, QString());
                // Fourteen drugs make 70 or 56 lines, more than one page at each scale tried, so
                // there is always at least one break.
                for (int k = 1; k <= 14; ++k)
                    for (const QString &line : form.drug)
                        d.body << (line.contains(u'%') ? line.arg(k) : line);
                FixedWidthCanvas c;
                drawPrescription(c, scale(100, vertical), d, false);
                // The height is measured after drawing, in the body's face and size, so the check
                // below uses the body line's own height.
                c.setFontName(QStringLiteral("Times New Roman"));
                c.setFontSize(12);
                const int height = c.textHeight(QStringLiteral("Ég"));
                const QList<QList<CanvasItem>> pages = pagesOf(c);
                EXPECT_GT(pages.size(), 1);
                auto pageOf = [&](const QString &text) {
                    for (qsizetype page = 0; page < pages.size(); ++page)
                        if (findIn(pages[page], text))
                            return int(page);
                    return -1;
                };
                // Empty lines are skipped, because many empty texts are drawn and counting them
                // would say nothing.
                for (const QString &line : d.body)
                    if (!line.isEmpty())
                        EXPECT_EQ(c.texts().count(line), 1) << line.toStdString();
                for (int k = 1; k <= 14; ++k) {
                    // "(1)" does not match "(12)", and "Collyre 1:" does not match "Collyre 12:",
                    // so each filter returns only drug k's lines. That is the name line and the
                    // dosage line, plus the third line of the typed form.
                    const QStringList lines = d.body.filter(QStringLiteral("(%1)").arg(k))
                                              + d.body.filter(QStringLiteral("Collyre %1:").arg(k));
                    ASSERT_GE(lines.size(), 2);
                    for (const QString &line : lines)
                        EXPECT_EQ(pageOf(line), pageOf(lines.first())) << line.toStdString();
                }
                // Each body line's top plus the text height must fit within the 3508 page height.
                for (const QList<CanvasItem> &page : pages)
                    for (const CanvasItem &item : page)
                        if (d.body.contains(item.text))
                            EXPECT_LE(item.at.y() + height, 3508) << item.text.toStdString();
            }
        }
    }
}

TEST(EveryDocument, OnPrePrintedPaperNoPageDrawsWhatThePaperCarries)
{
    // doc(1) selects pre-printed paper, with the mention still turned on.
    PrescriptionDocument long60 = doc(1);
    long60.body.clear();
    for (int i = 1; i <= 60; ++i)
        long60.body << QStringLiteral("ligne %1").arg(i);
    const QString renewal = QStringLiteral("Ordonnance à renouveler: 2 fois");
    struct Case {
        const char *name;
        std::function<void(FixedWidthCanvas &)> draw;
        QStringList layout; // each page's texts beside its body, in order
    } cases[] = {
        // The prescription's name stands on the page (the paper has no place for it) ...
        {"prescription", [&](auto &c) { drawPrescription(c, scale(100, 100), long60, false); },
         {"DUPONT Marie", renewal, kAgaMention}},
        // ... the ALD form's is the pre-printed form's.
        {"ALD", [&](auto &c) { drawAldForm(c, scale(100, 100), long60, false); }, {renewal, kAgaMention}},
        {"report", [&](auto &c) { drawExamReport(c, scale(100, 100), long60); },
         {"Compte rendu de l'examen ophtalmologique de M(me)DUPONT Marie :"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FixedWidthCanvas c;
        k.draw(c);
        const QList<QList<CanvasItem>> pages = pagesOf(c);
        // 60 lines give three pages here, both at 28 and at 24 lines per page.
        ASSERT_EQ(pages.size(), 3);
        for (qsizetype page = 0; page < pages.size(); ++page) {
            QStringList texts;
            for (const CanvasItem &item : pages[page]) {
                // Pre-printed paper carries its own rules, so no page draws a line.
                EXPECT_NE(item.kind, CanvasItem::Line) << "page " << page + 1;
                if (item.kind == CanvasItem::Text && !long60.body.contains(item.text))
                    texts << item.text;
            }
            // Every page must repeat the same texts around its body, in the same order.
            EXPECT_EQ(texts, k.layout) << "page " << page + 1;
        }
    }
}
