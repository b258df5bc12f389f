#include "workstation/refraction/clinical_prints.h"

#include "workstation/common/letterhead.h"
#include "platform/printing/canvas.h"

namespace kavio::print {

using platform::Canvas;

namespace {
constexpr int kHeading = platform::fsBold | platform::fsUnderline;
} // namespace

void drawGlassesPrescription(Canvas &canvas, const platform::PrintScale &s, const workstation::LetterheadLines &letterhead,
                             int agaFlag, const QDate &today, const GlassesPrescription &doc)
{
    LetterheadBlock(canvas, s, letterhead, today);
    drawText(canvas, 10, kHeading, s.x(1250), s.y(1000), doc.patientName);
    if (doc.printRight) {
        canvas.textOut(s.left(350), s.y(1800), QStringLiteral("Oeil Droit :"));
        drawText(canvas, 10, 0, s.left(650), s.y(1800), doc.right);
    }
    canvas.setFontStyle(kHeading);
    if (doc.printLeft) {
        canvas.textOut(s.left(350), s.y(2000), QStringLiteral("Oeil Gauche:"));
        drawText(canvas, 10, 0, s.left(650), s.y(2000), doc.left);
    }
    canvas.textOut(s.left(1000), s.y(2200), doc.freeText); // in the style in force
    drawText(canvas, 10, platform::fsBold, s.x(1250), s.y(2500), QStringLiteral("1 Monture"));
    AgaMention(canvas, s, agaFlag);
}

void drawLensPrescription(Canvas &canvas, const platform::PrintScale &s, const workstation::LetterheadLines &letterhead,
                          int agaFlag, const QDate &today, const LensPrescription &doc)
{
    LetterheadBlock(canvas, s, letterhead, today);
    drawText(canvas, 10, kHeading, s.x(1250), s.y(1000), doc.patientName);
    drawText(canvas, 10, kHeading, s.left(250), s.y(1500), QStringLiteral("Lentille Odt:"));
    drawText(canvas, 10, 0, s.left(650), s.y(1500), doc.right);
    drawText(canvas, 10, kHeading, s.left(250), s.y(1600), QStringLiteral("Lentille OGche:"));
    drawText(canvas, 10, 0, s.left(650), s.y(1600), doc.left);
    drawText(canvas, 10, 0, s.left(1000), s.y(2200), doc.delay);
    drawText(canvas, 10, 0, s.x(1000), s.y(2500), doc.freeText);
    AgaMention(canvas, s, agaFlag);
}

} // namespace kavio::print
