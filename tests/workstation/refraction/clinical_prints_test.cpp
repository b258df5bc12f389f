/*
 * Checks what the glasses and contact-lens prescriptions and their letterhead draw: each text's
 * words, font, size, style and place. A canvas that measures every character as 5 units makes each
 * centred line's place follow from the text lengths alone. Fixed expected tables hold the
 * letterhead's twelve rows and each body's rows at three scales, and expectRows compares them in
 * order. Further tests cover the free text's style without eye lines, the fee association mention
 * driven by the aga flag, and centring measured with the printer's real fonts.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "platform/system/environment.h"
#include "platform/printing/recordingcanvas.h"
#include "workstation/refraction/clinical_prints.h"
#include "workstation/common/letterhead.h"

using namespace kavio::print;
using platform::CanvasItem;

namespace {
// Measures a text as 5 device units per character, whatever the font, so that each centred line's
// place can be told from the texts alone.
class FixedWidthCanvas : public platform::RecordingCanvas {
public:
    // 300 dpi on a 2480 by 3508 page, which is A4 at that resolution.
    FixedWidthCanvas() : RecordingCanvas(300, QSize(2480, 3508)) {}
    // Ignores the font in force, so two texts of equal length always measure the same.
    int textWidth(const QString &text) const override { return 5 * int(text.size()); }
};

// One expected drawn text: its words, font size, style code and position in device units.
struct Row {
    const char16_t *text;
    int size, style, x, y;
};

// The lengths differ from the references by odd and even amounts, so centring is tested for both
// the exact half and the truncated one.
workstation::LetterheadLines lines()
{
    workstation::LetterheadLines l;
    l.name = "Docteur Anne NOM";            // 3 characters shorter than its reference
    l.town = "75011 PARIS";                  // 15 shorter
    l.diploma = "Chirurgien de l'oeil";
    l.street = "3, rue Oberkampf";
    l.registration = QStringLiteral("N° 75 1 00000 0"); // 5 shorter
    l.telephone = QStringLiteral("Tél. : 01 23 45 67 89"); // 3 longer
    l.free1 = "Sur RDV";
    l.free2 = QStringLiteral("Fermé le samedi");
    return l;
}

// Margins 150, 100 and 100 (the defaults); the scales vary. Centred lines stand at
// anchor - Trunc(difference / 2): an odd negative difference of -15 moves the line 7 units right.
const Row letterhead100_100[] = {
    {u"Docteur Anne NOM", 12, 1, 287, 100},
    {u"75011 PARIS", 10, 1, 1837, 100},
    {u"Chirurgien de l'oeil", 7, 2, 375, 200},
    {u"3, rue Oberkampf", 9, 1, 1900, 200},
    {u"_____", 9, 0, 500, 240},
    {u"N° 75 1 00000 0", 8, 0, 397, 300},
    {u"Tél. : 01 23 45 67 89", 9, 1, 1993, 300},
    {u"OPHTALMOLOGISTE", 10, 0, 325, 350},
    {u"Le: 14/12/2026", 10, 0, 2000, 400},
    {u"_____", 9, 0, 500, 400},
    {u"Sur RDV", 7, 2, 440, 480},
    {u"Fermé le samedi", 7, 2, 380, 520},
};
// The eye values keep their trailing spaces because the drawing writes the given strings as they
// are.
const Row glasses100_100[] = {
    {u"DUPONT Marie", 10, 5, 1250, 1000},
    {u"Oeil Droit :", 10, 5, 500, 1800},
    {u"-1    ", 10, 0, 800, 1800},
    {u"Oeil Gauche:", 10, 5, 500, 2000},
    {u"-2    ", 10, 0, 800, 2000},
    {u"Verres teintés", 10, 0, 1150, 2200},
    {u"1 Monture", 10, 1, 1250, 2500},
    {u"Membre d'une association agréée par l'administration fiscale et acceptant à ce titre le réglement des honoraires par chèque libellé à son nom", 8, 2, 400, 3300},
};
// The left lens line is still drawn, with empty text, although lens() sets no left value.
const Row lens100_100[] = {
    {u"DUPONT Marie", 10, 5, 1250, 1000},
    {u"Lentille Odt:", 10, 5, 400, 1500},
    {u"Brand D:14", 10, 0, 800, 1500},
    {u"Lentille OGche:", 10, 5, 400, 1600},
    {u"", 10, 0, 800, 1600},
    {u"Prescription pour 3 mois", 10, 0, 1150, 2200},
    {u"Libre", 10, 0, 1000, 2500},
    {u"Membre d'une association agréée par l'administration fiscale et acceptant à ce titre le réglement des honoraires par chèque libellé à son nom", 8, 2, 400, 3300},
};
// Horizontal scale 150 and vertical 115 with the same margins; positions are compared as exact
// integers, so any change in rounding moves them.
const Row letterhead150_115[] = {
    {u"Docteur Anne NOM", 12, 1, 352, 114},
    {u"75011 PARIS", 10, 1, 2787, 114},
    {u"Chirurgien de l'oeil", 7, 2, 475, 229},
    {u"3, rue Oberkampf", 9, 1, 2875, 229},
    {u"_____", 9, 0, 675, 275},
    {u"N° 75 1 00000 0", 8, 0, 514, 344},
    {u"Tél. : 01 23 45 67 89", 9, 1, 3043, 344},
    {u"OPHTALMOLOGISTE", 10, 0, 412, 402},
    {u"Le: 14/12/2026", 10, 0, 3050, 459},
    {u"_____", 9, 0, 675, 459},
    {u"Sur RDV", 7, 2, 575, 551},
    {u"Fermé le samedi", 7, 2, 482, 597},
};
const Row glasses150_115[] = {
    {u"DUPONT Marie", 10, 5, 1875, 1149},
    {u"Oeil Droit :", 10, 5, 675, 2069},
    {u"-1    ", 10, 0, 1125, 2069},
    {u"Oeil Gauche:", 10, 5, 675, 2299},
    {u"-2    ", 10, 0, 1125, 2299},
    {u"Verres teintés", 10, 0, 1650, 2529},
    {u"1 Monture", 10, 1, 1875, 2874},
    {u"Membre d'une association agréée par l'administration fiscale et acceptant à ce titre le réglement des honoraires par chèque libellé à son nom", 8, 2, 600, 3854},
};
const Row lens150_115[] = {
    {u"DUPONT Marie", 10, 5, 1875, 1149},
    {u"Lentille Odt:", 10, 5, 525, 1724},
    {u"Brand D:14", 10, 0, 1125, 1724},
    {u"Lentille OGche:", 10, 5, 525, 1839},
    {u"", 10, 0, 1125, 1839},
    {u"Prescription pour 3 mois", 10, 0, 1650, 2529},
    {u"Libre", 10, 0, 1500, 2874},
    {u"Membre d'une association agréée par l'administration fiscale et acceptant à ce titre le réglement des honoraires par chèque libellé à son nom", 8, 2, 600, 3854},
};
// Equal scales of 120 on both axes.
const Row letterhead120_120[] = {
    {u"Docteur Anne NOM", 12, 1, 312, 119},
    {u"75011 PARIS", 10, 1, 2216, 119},
    {u"Chirurgien de l'oeil", 7, 2, 414, 239},
    {u"3, rue Oberkampf", 9, 1, 2289, 239},
    {u"_____", 9, 0, 569, 287},
    {u"N° 75 1 00000 0", 8, 0, 443, 359},
    {u"Tél. : 01 23 45 67 89", 9, 1, 2412, 359},
    {u"OPHTALMOLOGISTE", 10, 0, 359, 419},
    {u"Le: 14/12/2026", 10, 0, 2419, 479},
    {u"_____", 9, 0, 569, 479},
    {u"Sur RDV", 7, 2, 493, 575},
    {u"Fermé le samedi", 7, 2, 420, 623},
};
const Row glasses120_120[] = {
    {u"DUPONT Marie", 10, 5, 1499, 1199},
    {u"Oeil Droit :", 10, 5, 569, 2159},
    {u"-1    ", 10, 0, 929, 2159},
    {u"Oeil Gauche:", 10, 5, 569, 2399},
    {u"-2    ", 10, 0, 929, 2399},
    {u"Verres teintés", 10, 0, 1349, 2639},
    {u"1 Monture", 10, 1, 1499, 2999},
    {u"Membre d'une association agréée par l'administration fiscale et acceptant à ce titre le réglement des honoraires par chèque libellé à son nom", 8, 2, 479, 4039},
};
const Row lens120_120[] = {
    {u"DUPONT Marie", 10, 5, 1499, 1199},
    {u"Lentille Odt:", 10, 5, 449, 1799},
    {u"Brand D:14", 10, 0, 929, 1799},
    {u"Lentille OGche:", 10, 5, 449, 1919},
    {u"", 10, 0, 929, 1919},
    {u"Prescription pour 3 mois", 10, 0, 1349, 2639},
    {u"Libre", 10, 0, 1199, 2999},
    {u"Membre d'une association agréée par l'administration fiscale et acceptant à ce titre le réglement des honoraires par chèque libellé à son nom", 8, 2, 479, 4039},
};

// The letterhead's twelve items, then the body's.
template <size_t H, size_t N>
void expectRows(const QList<CanvasItem> &items, const Row (&head)[H], const Row (&body)[N])
{
    // Asserted, not expected, so the loop below never indexes past the drawn items.
    ASSERT_EQ(items.size(), qsizetype(H + N));
    // Letterhead rows come first, then the body's, matching the order in which the items are
    // drawn.
    QList<Row> rows(std::begin(head), std::end(head));
    rows.append(QList<Row>(std::begin(body), std::end(body)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CanvasItem &item = items[i];
        // Names the failing row by its text in the test output.
        SCOPED_TRACE(QString::fromUtf16(rows[i].text).toStdString());
        EXPECT_EQ(item.kind, CanvasItem::Text);
        EXPECT_EQ(item.text, QString::fromUtf16(rows[i].text));
        EXPECT_EQ(item.font.name, QStringLiteral("Times New Roman"));
        EXPECT_EQ(item.font.size, rows[i].size);
        EXPECT_EQ(item.font.style, rows[i].style);
        EXPECT_EQ(item.at, QPoint(rows[i].x, rows[i].y));
    }
}

// Gives the letterhead its date row "Le: 14/12/2026" in every table.
const QDate kToday(2026, 12, 14);

GlassesPrescription glasses()
{
    GlassesPrescription g;
    g.patientName = "DUPONT Marie";
    g.printRight = g.printLeft = true;
    g.right = "-1    ";
    g.left = "-2    ";
    g.freeText = QStringLiteral("Verres teintés");
    return g;
}

LensPrescription lens()
{
    LensPrescription l;
    l.patientName = "DUPONT Marie";
    l.right = "Brand D:14";
    l.delay = "Prescription pour 3 mois";
    l.freeText = "Libre";
    return l;
}

// Margins 150, 100 and 100 match the tables; aga is passed through so a test can turn the fee
// mention on or off.
void drawGlasses(platform::Canvas &c, int h, int v, int aga, const GlassesPrescription &g = glasses())
{
    drawGlassesPrescription(c, platform::PrintScale(h, v, 150, 100, 100), lines(), aga, kToday, g);
}
} // namespace

// Each canvas gets its own scale; all three share the letterhead lines and the patient.
TEST(GlassesPrint, EveryTextWithItsFontAndPlaceAtEachScale)
{
    FixedWidthCanvas a, b, c;
    drawGlasses(a, 100, 100, 0);
    drawGlasses(b, 150, 115, 0);
    drawGlasses(c, 120, 120, 0);
    expectRows(a.items, letterhead100_100, glasses100_100);
    expectRows(b.items, letterhead150_115, glasses150_115);
    expectRows(c.items, letterhead120_120, glasses120_120);
}

TEST(LensPrint, EveryTextWithItsFontAndPlaceAtEachScale)
{
    // The canvas is returned by pointer and lives until the end of each expectRows statement, so
    // its items stay valid while they are checked.
    auto draw = [](int h, int v) {
        auto canvas = std::make_unique<FixedWidthCanvas>();
        drawLensPrescription(*canvas, platform::PrintScale(h, v, 150, 100, 100), lines(), 0, kToday, lens());
        return canvas;
    };
    expectRows(draw(100, 100)->items, letterhead100_100, lens100_100);
    expectRows(draw(150, 115)->items, letterhead150_115, lens150_115);
    expectRows(draw(120, 120)->items, letterhead120_120, lens120_120);
}

// With both eye lines off, the body has only the patient's name at index 12, so the free text is
// item 13.
TEST(GlassesPrint, WithoutEyeLinesTheFreeTextKeepsTheHeadingStyle)
{
    GlassesPrescription g = glasses();
    g.printRight = false;
    g.printLeft = false;
    FixedWidthCanvas canvas;
    drawGlasses(canvas, 100, 100, 0, g);
    const QStringList texts = canvas.texts();
    EXPECT_FALSE(texts.contains("Oeil Droit :") || texts.contains("Oeil Gauche:"));
    // 12 letterhead items, the name at 12, the free text at 13.
    const CanvasItem &free = canvas.items[13];
    EXPECT_EQ(free.text, QStringLiteral("Verres teintés"));
    // Bold and underline are the eye headings' style, left in force for the free text.
    EXPECT_EQ(free.font.style, platform::fsBold | platform::fsUnderline);

    // The right line alone: the left heading's style still applies to the free text.
    g.printRight = true;
    // With only the right line, the heading and value take items 13 and 14, pushing the free text
    // to 15.
    FixedWidthCanvas right;
    drawGlasses(right, 100, 100, 0, g);
    EXPECT_EQ(right.items[15].text, QStringLiteral("Verres teintés"));
    EXPECT_EQ(right.items[15].font.style, platform::fsBold | platform::fsUnderline);
}

// Flag 0 adds the mention as the last text; any other value tested here, 1, drops it.
TEST(GlassesPrint, TheFeeAssociationMentionOnlyWhenAgaIsZero)
{
    FixedWidthCanvas on, off;
    drawGlasses(on, 100, 100, 0);
    drawGlasses(off, 100, 100, 1);
    EXPECT_EQ(on.texts().last(), kAgaMention);
    // Exactly one text fewer: only the mention is missing, and "1 Monture" becomes last.
    EXPECT_EQ(off.texts().size(), on.texts().size() - 1);
    EXPECT_FALSE(off.texts().contains(kAgaMention));
    EXPECT_EQ(off.texts().last(), QStringLiteral("1 Monture"));
}

// The plain recording canvas measures with real fonts, unlike FixedWidthCanvas.
TEST(Letterhead, CentresOnTheReferenceInTheFontInForce)
{
    // With the printer's real fonts the middle of each centred line falls on the middle of its
    // reference, measured in the line's own size and style.
    platform::RecordingCanvas canvas(300, QSize(2480, 3508));
    // Scale 100 with the default margins, the same layout as the 100_100 tables.
    const platform::PrintScale scale(100, 100, 150, 100, 100);
    LetterheadBlock(canvas, scale, lines(), kToday);
    // Twelve items means the letterhead alone is drawn, so the indices below are letterhead rows.
    ASSERT_EQ(canvas.items.size(), 12);
    struct Centred {
        int item;
        QString reference;
        int anchor;
    };
    // Anchors are the reference's left edge at this scale. With the fixed-width canvas the name
    // (16 characters, reference 19) differs by -15 units and stands at 280 - Trunc(-7.5) = 287, as
    // in letterhead100_100.
    const Centred centred[] = {{0, LetterheadReference::name, 280},  {1, LetterheadReference::town, 1800},
                               {3, LetterheadReference::street, 1850}, {6, LetterheadReference::telephone, 2000},
                               {10, LetterheadReference::free1, 420}};
    for (const Centred &c : centred) {
        const CanvasItem &item = canvas.items[c.item];
        canvas.setFont(item.font);
        // The font is set before measuring so the width uses the item's own size and style.
        const double middle = item.at.x() + canvas.textWidth(item.text) / 2.0;
        const double referenceMiddle = c.anchor + canvas.textWidth(c.reference) / 2.0;
        // Half a unit of slack covers the truncation of the halved difference, as in an odd
        // difference of -15 moving the line only 7.
        EXPECT_NEAR(middle, referenceMiddle, 0.5) << item.text.toStdString();
    }
    // The references have the lengths of the lines they stand for.
    EXPECT_EQ(LetterheadReference::name.size(), 19);
    EXPECT_EQ(LetterheadReference::town.size(), 26);
    EXPECT_EQ(LetterheadReference::diploma.size(), 30);
    EXPECT_EQ(LetterheadReference::street.size(), 36);
    EXPECT_EQ(LetterheadReference::registration.size(), 20);
    EXPECT_EQ(LetterheadReference::telephone.size(), 18);
}
