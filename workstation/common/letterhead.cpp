/*
 * Draws the practice's letterhead and the fee association mention on a Canvas, placing every item
 * through a PrintScale built from the print layout. Each item sets its own size and style before
 * drawing, so no item depends on what the previous one left; only the face is set once. Centred
 * items are measured against the reference texts below, so a line as wide as its reference starts
 * exactly at its anchor.
 */
#include "workstation/common/letterhead.h"

#include "platform/system/environment.h"
#include "platform/printing/canvas.h"
#include "workstation/common/settings.h"

namespace kavio::print {

using platform::Canvas;

// Only their measured widths matter: changing one shifts where its letterhead line lands on every
// print.
const QString LetterheadReference::name = QStringLiteral("Docteur Jean DUPONT");
const QString LetterheadReference::town = QStringLiteral("69003 LYON CEDEX 03 FRANCE");
const QString LetterheadReference::diploma = QStringLiteral("Ancien Chef de Clinique à Lyon");
const QString LetterheadReference::street = QStringLiteral("12, boulevard de la République Ouest");
const QString LetterheadReference::registration = QStringLiteral("ADELI : 75 1 23456 7");
const QString LetterheadReference::telephone = QStringLiteral("Tél. : 01 45678901");
const QString LetterheadReference::free1 = QStringLiteral("Sur Rendez-vous");
const QString LetterheadReference::free2 = QStringLiteral("Fermé le Jeudi Après-Midi");

platform::PrintScale printScaleOf(const workstation::PrintLayout &layout)
{
    return platform::PrintScale(layout.horizontalScale, layout.verticalScale, layout.leftMargin, layout.rightMargin,
                                layout.bottomMargin);
}

// Example: a 100-wide line against a 130-wide reference gives anchor - (-30 / 2) = anchor + 15; a
// 131-wide line gives anchor - 0.
int centredX(const Canvas &canvas, int anchor, const QString &line, const QString &reference)
{
    // Whole-number division cuts toward zero (not down), for a line wider or narrower than the
    // reference alike.
    return anchor - (canvas.textWidth(line) - canvas.textWidth(reference)) / 2;
}

void drawText(Canvas &canvas, int size, int style, int x, int y, const QString &text)
{
    canvas.setFontSize(size);
    canvas.setFontStyle(style);
    canvas.textOut(x, y, text);
}

namespace {
void centred(Canvas &canvas, int size, int style, int anchor, int y, const QString &line, const QString &reference)
{
    // The font is set before centredX measures, so both texts are measured in this item's size and
    // style.
    canvas.setFontSize(size);
    canvas.setFontStyle(style);
    canvas.textOut(centredX(canvas, anchor, line, reference), y, line);
}
} // namespace

void LetterheadBlock(Canvas &canvas, const platform::PrintScale &s, const workstation::LetterheadLines &lines,
                     const QDate &today)
{
    using R = LetterheadReference;
    const int bold = platform::fsBold;
    const int italic = platform::fsItalic;
    canvas.setFontName(kPrescriptionFace);
    // Left-column items are placed from s.left, right-column items from s.right; a shared y puts a
    // pair on one row.
    centred(canvas, 12, bold, s.left(130), s.y(100), lines.name, R::name);
    centred(canvas, 10, bold, s.right(1900), s.y(100), lines.town, R::town);
    centred(canvas, 7, italic, s.left(200), s.y(200), lines.diploma, R::diploma);
    centred(canvas, 9, bold, s.right(1950), s.y(200), lines.street, R::street);
    drawText(canvas, 9, 0, s.left(350), s.y(240), QStringLiteral("_____"));
    centred(canvas, 8, 0, s.left(235), s.y(300), lines.registration, R::registration);
    centred(canvas, 9, bold, s.right(2100), s.y(300), lines.telephone, R::telephone);
    drawText(canvas, 10, 0, s.left(175), s.y(350), QStringLiteral("OPHTALMOLOGISTE"));
    drawText(canvas, 10, 0, s.right(2100), s.y(400), QStringLiteral("Le: ") + platform::shortDate(today));
    drawText(canvas, 9, 0, s.left(350), s.y(400), QStringLiteral("_____"));
    centred(canvas, 7, italic, s.left(270), s.y(480), lines.free1, R::free1);
    centred(canvas, 7, italic, s.left(205), s.y(520), lines.free2, R::free2);
}

void AgaMention(Canvas &canvas, const platform::PrintScale &s, int agaFlag)
{
    // Any non-zero flag, negative included, draws nothing.
    if (agaFlag != 0)
        return;
    drawText(canvas, 8, platform::fsItalic, s.x(400), s.bottom(3700), kAgaMention);
}

} // namespace kavio::print
