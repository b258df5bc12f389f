#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/printing/printscale.h"
#include "workstation/common/settings.h"

namespace platform {
class Canvas;
}

// The four documents of the prescription window, drawn on the letterhead: the prescription and
// its duplicate, the long-term illness ("ALD") form and its duplicate, the certificate and the
// exam report.
namespace kavio::print {

// What every one of them shows.
struct PrescriptionDocument {
    workstation::LetterheadLines letterhead;
    int letterheadFlag = 0; // "Entête": 0 prints the letterhead, any other value pre-printed paper
    int agaFlag = 0;        // "Aga": 0 prints the approved-association mention
    QString patientName;
    QStringList body;       // the memo's lines
    QString renewal;        // the renewal mention; empty: none
    QDate today;
};

// The letterhead of the prescription, the certificate and the report (nothing on pre-printed paper).
void Entete(platform::Canvas &canvas, const platform::PrintScale &scale, const PrescriptionDocument &doc);
// The letterhead of the ALD form, with the patient's name, its title and its two rules.
void Entete100(platform::Canvas &canvas, const platform::PrintScale &scale, const PrescriptionDocument &doc);

// One job each; a body longer than a page goes on over the next pages, each of them carrying the
// whole layout of the first (letterhead, name, headings, duplicate's mark, foot lines and mention).
// A page holds the body lines that stand inside the printable height of the sheet and above the
// page's foot, at any scale and margin; a page break keeps a drug's lines together where they fit
// on one page; a line that would run past the right edge of the sheet goes on below.
void drawPrescription(platform::Canvas &canvas, const platform::PrintScale &scale, const PrescriptionDocument &doc,
                      bool duplicate);
void drawAldForm(platform::Canvas &canvas, const platform::PrintScale &scale, const PrescriptionDocument &doc,
                 bool duplicate);
void drawCertificate(platform::Canvas &canvas, const platform::PrintScale &scale, const PrescriptionDocument &doc);
void drawExamReport(platform::Canvas &canvas, const platform::PrintScale &scale, const PrescriptionDocument &doc);

// The documents, for the room their body has.
enum class PrescriptionKind { Prescription, Ald, Certificate, ExamReport };
// The y of body line `index` (counted from 0) of the layout's first page.
int bodyLineY(const platform::PrintScale &scale, PrescriptionKind kind, int index);

} // namespace kavio::print
