#include "workstation/prescription/presc_prints.h"

#include <algorithm>
#include <functional>

#include "workstation/common/bodypaging.h"
#include "workstation/common/letterhead.h"
#include "platform/system/environment.h"
#include "platform/printing/canvas.h"
#include "platform/printing/textprint.h"

namespace kavio::print {

using platform::Canvas;
using platform::PrintScale;

namespace {

constexpr int kBold = platform::fsBold;
constexpr int kItalic = platform::fsItalic;

struct BodyGeometry {
    int top;
    int step;
    int foot; // the first foot line below the body (unscaled y of a foot line)
};

BodyGeometry geometryOf(PrescriptionKind kind)
{
    switch (kind) {
    case PrescriptionKind::Prescription:
    case PrescriptionKind::Ald:
        return {1400, 60, 3500};
    case PrescriptionKind::Certificate:
        return {1600, 70, 3550};
    case PrescriptionKind::ExamReport:
        return {1600, 70, 3700};
    }
    return {1400, 60, 3500};
}

void setBodyFont(Canvas &canvas)
{
    canvas.setFontSize(12);
    canvas.setFontStyle(0);
}

void renewalLine(Canvas &canvas, const PrintScale &s, const PrescriptionDocument &doc)
{
    if (!doc.renewal.isEmpty())
        drawText(canvas, 10, kBold, s.x(1200), s.bottom(3500), doc.renewal);
}

void patientName(Canvas &canvas, const PrintScale &s, const PrescriptionDocument &doc)
{
    drawText(canvas, 10, kBold | platform::fsUnderline, s.x(1250), s.y(1000), doc.patientName);
}

// Every document starts in the prescriptions' face, whether the letterhead is printed or not.
void startPage(Canvas &canvas)
{
    canvas.setFontName(kPrescriptionFace);
}

} // namespace

int bodyLineY(const PrintScale &s, PrescriptionKind kind, int index)
{
    const BodyGeometry g = geometryOf(kind);
    return s.y(g.top) + index * s.y(g.step);
}

void Entete(Canvas &canvas, const PrintScale &s, const PrescriptionDocument &doc)
{
    if (doc.letterheadFlag != 0)
        return;
    LetterheadBlock(canvas, s, doc.letterhead, doc.today);
}

void Entete100(Canvas &canvas, const PrintScale &s, const PrescriptionDocument &doc)
{
    if (doc.letterheadFlag != 0)
        return;
    using R = LetterheadReference;
    const workstation::LetterheadLines &l = doc.letterhead;
    auto centred = [&](int size, int style, int anchor, int y, const QString &line, const QString &reference) {
        canvas.setFontSize(size);
        canvas.setFontStyle(style);
        canvas.textOut(centredX(canvas, anchor, line, reference), y, line);
    };
    canvas.setFontName(kPrescriptionFace);
    centred(12, kBold, s.left(130), s.y(100), l.name, R::name);
    centred(7, kItalic, s.left(200), s.y(200), l.diploma, R::diploma);
    drawText(canvas, 9, 0, s.left(350), s.y(240), QStringLiteral("_____"));
    centred(8, 0, s.left(235), s.y(300), l.registration, R::registration);
    drawText(canvas, 10, kBold | platform::fsUnderline, s.x(1600), s.y(300), doc.patientName);
    drawText(canvas, 10, 0, s.left(175), s.y(350), QStringLiteral("OPHTALMOLOGISTE"));
    drawText(canvas, 9, 0, s.left(350), s.y(400), QStringLiteral("_____"));
    centred(7, kItalic, s.left(270), s.y(480), l.free1, R::free1);
    centred(7, kItalic, s.left(205), s.y(520), l.free2, R::free2);
    canvas.moveTo(s.left(80), s.y(600));
    canvas.setPenWidth(10);
    canvas.lineTo(s.right(2700), s.y(600));
    drawText(canvas, 10, kBold, s.left(350), s.y(670),
             QStringLiteral("Prescriptions relatives au traitement de l'affection de longue durée reconnue (liste ou "
                            "hors liste)"));
    canvas.moveTo(s.left(80), s.y(800));
    canvas.lineTo(s.right(2700), s.y(800));
    drawText(canvas, 10, 0, s.right(2000), s.y(900), QStringLiteral("Le: ") + platform::shortDate(doc.today));
}

namespace {

// The body's lines as printed: each line of the memo, cut where it would run past the right edge
// of the sheet (it goes on below, at the body's x); `continues` marks the pieces after the first.
QStringList printedLines(const Canvas &canvas, int x, const QStringList &body, QList<bool> *continues)
{
    const int width = canvas.pageSize().width() - x;
    QStringList lines;
    for (const QString &line : body) {
        const QStringList pieces = width > 0 ? platform::wrapLine(canvas, line, width) : QStringList{line};
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            lines << pieces[i];
            *continues << (i > 0);
        }
    }
    return lines;
}

// Every page carries the document's whole layout: `head` draws what stands above the body (the
// letterhead, the name, the headings, a duplicate's mark), `foot` what stands below it; only the
// body goes on from one page to the next, starting again at its top. How many lines a page holds
// comes from the sheet (its printable height) and the foot, not from the scaled design alone.
void drawPages(Canvas &canvas, const PrintScale &s, PrescriptionKind kind, const PrescriptionDocument &doc,
               const std::function<void()> &head, const std::function<void()> &foot)
{
    const BodyGeometry g = geometryOf(kind);
    const int x = s.left(200);
    const platform::CanvasFont before = canvas.font();
    startPage(canvas);
    setBodyFont(canvas);
    QList<bool> continues;
    const QStringList lines = printedLines(canvas, x, doc.body, &continues);
    const LinePaging paging = linePaging(s.y(g.top), s.y(g.step), canvas.textHeight(QStringLiteral("Ég")),
                                         {canvas.pageSize().height(), s.bottom(g.foot)});
    canvas.setFont(before);
    const QList<qsizetype> starts = pageStarts(lines, paging.perPage, continues);
    for (qsizetype page = 0; page < starts.size(); ++page) {
        if (page > 0)
            canvas.newPage();
        startPage(canvas);
        head();
        setBodyFont(canvas);
        qsizetype end = page + 1 < starts.size() ? starts[page + 1] : lines.size();
        if (paging.perPage > 0) // the empty lines that end the body stop at the page's room
            end = std::min(end, starts[page] + paging.perPage);
        for (qsizetype i = starts[page]; i < end; ++i)
            canvas.textOut(x, paging.top + int(i - starts[page]) * paging.step, lines[i]);
        foot();
    }
}

} // namespace

// The foot of every page of the prescription and of the long-term-illness form.
void renewalAndFeeMention(Canvas &canvas, const PrintScale &s, const PrescriptionDocument &doc)
{
    renewalLine(canvas, s, doc);
    AgaMention(canvas, s, doc.agaFlag);
}

void drawPrescription(Canvas &canvas, const PrintScale &s, const PrescriptionDocument &doc, bool duplicate)
{
    drawPages(
        canvas, s, PrescriptionKind::Prescription, doc,
        [&] {
            Entete(canvas, s, doc);
            patientName(canvas, s, doc);
            if (duplicate)
                drawText(canvas, 18, kBold | kItalic, s.x(850), s.y(1200),
                         QStringLiteral("Duplicata ne permettant pas la délivrance"));
        },
        [&] { renewalAndFeeMention(canvas, s, doc); });
}

void drawAldForm(Canvas &canvas, const PrintScale &s, const PrescriptionDocument &doc, bool duplicate)
{
    drawPages(
        canvas, s, PrescriptionKind::Ald, doc,
        [&] {
            Entete100(canvas, s, doc);
            if (duplicate)
                drawText(canvas, 14, kBold | kItalic, s.x(1250), s.y(1200), QStringLiteral("DUPLICATA"));
        },
        [&] { renewalAndFeeMention(canvas, s, doc); });
}

void drawCertificate(Canvas &canvas, const PrintScale &s, const PrescriptionDocument &doc)
{
    drawPages(
        canvas, s, PrescriptionKind::Certificate, doc,
        [&] {
            Entete(canvas, s, doc);
            drawText(canvas, 12, 0, s.left(200), s.y(1300),
                     QStringLiteral("Je soussigné ") + doc.letterhead.name +
                         QStringLiteral(" Déclare avoir examiné M(me)") + doc.patientName);
            canvas.textOut(s.left(200), s.y(1370), QStringLiteral(" et constaté ce qui suit:"));
        },
        [&] {
            canvas.textOut(s.left(200), s.bottom(3550),
                           QStringLiteral("Certificat fait à la demande de l'intéressé(e) et remis en main propre"));
            canvas.textOut(s.left(200), s.bottom(3620), QStringLiteral("pour faire valoir ce que de droit."));
            AgaMention(canvas, s, doc.agaFlag);
        });
}

void drawExamReport(Canvas &canvas, const PrintScale &s, const PrescriptionDocument &doc)
{
    drawPages(
        canvas, s, PrescriptionKind::ExamReport, doc,
        [&] {
            Entete(canvas, s, doc);
            drawText(canvas, 12, 0, s.left(200), s.y(1300),
                     QStringLiteral("Compte rendu de l'examen ophtalmologique de M(me)") + doc.patientName +
                         QStringLiteral(" :"));
        },
        [] {});
}

} // namespace kavio::print
