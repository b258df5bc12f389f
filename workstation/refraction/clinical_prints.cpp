#include "workstation/refraction/clinical_prints.h"

#include <functional>
#include <limits>

#include "workstation/common/bodypaging.h"
#include "workstation/common/letterhead.h"
#include "platform/printing/canvas.h"

namespace kavio::print {

using platform::Canvas;

namespace {
constexpr int kHeading = platform::fsBold | platform::fsUnderline;

// A row of the body: its design y and what it draws at a device y.
struct Row {
    int y;
    std::function<void(int)> draw;
};

// Every page carries the letterhead, the name and the mention; the rows stand where the layout
// puts them while they fit on the sheet (and above the mention), the others go on over the next
// pages from the body's top `top` (a design y).
void drawPages(Canvas &canvas, const platform::PrintScale &s, const workstation::LetterheadLines &letterhead,
               int agaFlag, const QDate &today, const QString &patientName, int top, const QList<Row> &rows)
{
    canvas.setFontName(kPrescriptionFace);
    const platform::CanvasFont before = canvas.font();
    canvas.setFontSize(10);
    const int rowHeight = canvas.textHeight(QStringLiteral("Ég"));
    canvas.setFont(before);
    QList<int> ys;
    for (const Row &row : rows)
        ys << s.y(row.y);
    const int foot = agaFlag == 0 ? s.bottom(3700) : std::numeric_limits<int>::max();
    const QList<RowPlace> places = placeRows(ys, s.y(top), rowHeight, {canvas.pageSize().height(), foot});
    const int pages = places.isEmpty() ? 1 : places.last().page + 1;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            canvas.newPage();
        LetterheadBlock(canvas, s, letterhead, today);
        drawText(canvas, 10, kHeading, s.x(1250), s.y(1000), patientName);
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (places[i].page == page)
                rows[i].draw(places[i].y);
        AgaMention(canvas, s, agaFlag);
    }
}
} // namespace

void drawGlassesPrescription(Canvas &canvas, const platform::PrintScale &s, const workstation::LetterheadLines &letterhead,
                             int agaFlag, const QDate &today, const GlassesPrescription &doc)
{
    QList<Row> rows;
    if (doc.printRight)
        rows << Row{1800, [&](int y) {
                        drawText(canvas, 10, kHeading, s.left(350), y, QStringLiteral("Oeil Droit :"));
                        drawText(canvas, 10, 0, s.left(650), y, doc.right);
                    }};
    if (doc.printLeft)
        rows << Row{2000, [&](int y) {
                        drawText(canvas, 10, kHeading, s.left(350), y, QStringLiteral("Oeil Gauche:"));
                        drawText(canvas, 10, 0, s.left(650), y, doc.left);
                    }};
    // In the style the eye lines leave: regular after the left eye's, bold and underlined otherwise.
    rows << Row{2200,
                [&](int y) { drawText(canvas, 10, doc.printLeft ? 0 : kHeading, s.left(1000), y, doc.freeText); }};
    rows << Row{2500,
                [&](int y) { drawText(canvas, 10, platform::fsBold, s.x(1250), y, QStringLiteral("1 Monture")); }};
    drawPages(canvas, s, letterhead, agaFlag, today, doc.patientName, 1800, rows);
}

void drawLensPrescription(Canvas &canvas, const platform::PrintScale &s, const workstation::LetterheadLines &letterhead,
                          int agaFlag, const QDate &today, const LensPrescription &doc)
{
    const QList<Row> rows = {
        {1500,
         [&](int y) {
             drawText(canvas, 10, kHeading, s.left(250), y, QStringLiteral("Lentille Odt:"));
             drawText(canvas, 10, 0, s.left(650), y, doc.right);
         }},
        {1600,
         [&](int y) {
             drawText(canvas, 10, kHeading, s.left(250), y, QStringLiteral("Lentille OGche:"));
             drawText(canvas, 10, 0, s.left(650), y, doc.left);
         }},
        {2200, [&](int y) { drawText(canvas, 10, 0, s.left(1000), y, doc.delay); }},
        {2500, [&](int y) { drawText(canvas, 10, 0, s.x(1000), y, doc.freeText); }},
    };
    drawPages(canvas, s, letterhead, agaFlag, today, doc.patientName, 1500, rows);
}

} // namespace kavio::print
