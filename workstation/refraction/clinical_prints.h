#pragma once
#include <QDate>
#include <QString>

#include "platform/printing/printscale.h"
#include "workstation/common/settings.h"

namespace platform {
class Canvas;
}

// The glasses and contact-lens prescriptions, drawn on the letterhead. Each is one job; a row of
// the body that the scales and margins would put below the sheet (or under the mention) goes on
// over a next page, which carries the letterhead, the name and the mention again and starts its
// rows at the body's top.
namespace kavio::print {

// What the glasses prescription shows.
struct GlassesPrescription {
    QString patientName;
    bool printRight = false; // "Oeil Droit :" and the right glass
    bool printLeft = false;  // "Oeil Gauche:" and the left glass
    QString right;           // the right glass's description
    QString left;
    QString freeText;
};

// The letterhead, the patient's name, the eye lines, the free text, "1 Monture" and the fee
// association mention.
void drawGlassesPrescription(platform::Canvas &canvas, const platform::PrintScale &scale,
                             const workstation::LetterheadLines &letterhead, int agaFlag, const QDate &today,
                             const GlassesPrescription &doc);

// What the contact-lens prescription shows.
struct LensPrescription {
    QString patientName;
    QString right; // the right lens's description
    QString left;
    QString delay; // "Prescription pour 1 an"
    QString freeText;
};

void drawLensPrescription(platform::Canvas &canvas, const platform::PrintScale &scale,
                          const workstation::LetterheadLines &letterhead, int agaFlag, const QDate &today,
                          const LensPrescription &doc);

} // namespace kavio::print
