#include "workstation/prescription/presc_prints.h"

#include <functional>

#include "workstation/common/letterhead.h"
#include "platform/environment.h"
#include "platform/printing/canvas.h"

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

void drawBody(Canvas &canvas, const PrintScale &s, PrescriptionKind kind, const QStringList &body)
{
    canvas.setFontSize(12);
    canvas.setFontStyle(0);
    for (int i = 0; i < body.size(); ++i)
        canvas.textOut(s.left(200), bodyLineY(s, kind, i), body[i]);
}

// The body cut into the pages that hold it (at least one page, empty for an empty body).
QList<QStringList> bodyPages(const PrintScale &s, PrescriptionKind kind, const QStringList &body)
{
    const int perPage = bodyLinesPerPage(s, kind);
    if (perPage <= 0 || body.size() <= perPage)
        return {body};
    QList<QStringList> pages;
    for (qsizetype from = 0; from < body.size(); from += perPage)
        pages << body.mid(from, perPage);
    return pages;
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

int bodyLinesPerPage(const PrintScale &s, PrescriptionKind kind)
{
    const BodyGeometry g = geometryOf(kind);
    const int step = s.y(g.step);
    const int room = s.bottom(g.foot) - s.y(g.top);
    // A line fits when the place of the next one is not below the foot.
    if (step <= 0 || room < step)
        return 0; // scales that leave no room for paging: the body stays on one page
    return room / step;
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

// Every page carries the document's whole layout: `head` draws what stands above the body (the
// letterhead, the name, the headings, a duplicate's mark), `foot` what stands below it; only the
// body goes on from one page to the next, starting again at its top.
void drawPages(Canvas &canvas, const PrintScale &s, PrescriptionKind kind, const PrescriptionDocument &doc,
               const std::function<void()> &head, const std::function<void()> &foot)
{
    const QList<QStringList> pages = bodyPages(s, kind, doc.body);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        if (page > 0)
            canvas.newPage();
        startPage(canvas);
        head();
        drawBody(canvas, s, kind, pages[page]);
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
