/*
 * Draws the glasses and contact-lens prescriptions on a canvas. The letterhead and date come
 * first, then the patient's name in bold and underlined, then each eye's label and value, the free
 * text, and the mention chosen by the AGA flag. All positions go through the print scale. text()
 * sets size and style before each line, while a bare textOut keeps whatever was set last.
 */
#include "clinical_prints.h"

#include "letterhead.h"
#include "platform/printing/canvas.h"

namespace kavio::print {

using platform::Canvas;

namespace {
constexpr int kHeading = platform::fsBold | platform::fsUnderline;

void text(Canvas &canvas, int size, int style, int x, int y, const QString &line)
{
    canvas.setFontSize(size);
    canvas.setFontStyle(style);
    canvas.textOut(x, y, line);
}
} // namespace

void drawGlassesPrescription(Canvas &canvas, const platform::PrintScale &s, const workstation::LetterheadLines &letterhead,
                             int agaFlag, const QDate &today, const GlassesPrescription &doc)
{
    LetterheadBlock(canvas, s, letterhead, today);
    text(canvas, 10, kHeading, s.x(1250), s.y(1000), doc.patientName);
    if (doc.printRight) {
        canvas.textOut(s.left(350), s.y(1800), QStringLiteral("Oeil Droit :"));
        text(canvas, 10, 0, s.left(650), s.y(1800), doc.right);
    }
    // The right eye's value left the style plain, so the heading style is set again for the left
    // label; when the right eye is off, that style was already in force.
    canvas.setFontStyle(kHeading);
    if (doc.printLeft) {
        canvas.textOut(s.left(350), s.y(2000), QStringLiteral("Oeil Gauche:"));
        text(canvas, 10, 0, s.left(650), s.y(2000), doc.left);
    }
    // Plain when the left eye was printed, bold and underlined otherwise.
    canvas.textOut(s.left(1000), s.y(2200), doc.freeText); // in the style in force
    text(canvas, 10, platform::fsBold, s.x(1250), s.y(2500), QStringLiteral("1 Monture"));
    AgaMention(canvas, s, agaFlag);
}

void drawLensPrescription(Canvas &canvas, const platform::PrintScale &s, const workstation::LetterheadLines &letterhead,
                          int agaFlag, const QDate &today, const LensPrescription &doc)
{
    LetterheadBlock(canvas, s, letterhead, today);
    text(canvas, 10, kHeading, s.x(1250), s.y(1000), doc.patientName);
    text(canvas, 10, kHeading, s.left(250), s.y(1500), QStringLiteral("Lentille Odt:"));
    text(canvas, 10, 0, s.left(650), s.y(1500), doc.right);
    text(canvas, 10, kHeading, s.left(250), s.y(1600), QStringLiteral("Lentille OGche:"));
    text(canvas, 10, 0, s.left(650), s.y(1600), doc.left);
    text(canvas, 10, 0, s.left(1000), s.y(2200), doc.delay);
    text(canvas, 10, 0, s.x(1000), s.y(2500), doc.freeText);
    AgaMention(canvas, s, agaFlag);
}

} // namespace kavio::print
