#pragma once
#include <QDate>
#include <QString>

#include "platform/printing/printscale.h"

namespace platform {
class Canvas;
}
namespace workstation {
struct LetterheadLines;
struct PrintLayout;
}

// The practice's letterhead and the lines every prescription print shares.
namespace kavio::print {

// The face of the prescriptions.
inline const QString kPrescriptionFace = QStringLiteral("Times New Roman");

// The scale and margins of one print, taken from the settings when the print starts.
platform::PrintScale printScaleOf(const workstation::PrintLayout &layout);

// The texts the letterhead lines are centred on: a line is drawn so that its middle falls on the
// middle of its reference drawn from the line's place.
struct LetterheadReference {
    static const QString name;         // 19 characters: a practitioner's name
    static const QString town;         // 26 characters: a postal code and town
    static const QString diploma;      // 30 characters: a diploma
    static const QString street;       // 36 characters: a street
    static const QString registration; // 20 characters: a registration number
    static const QString telephone;    // 18 characters: "Tél. : " and a number
    static const QString free1;        // "Sur Rendez-vous"
    static const QString free2;        // "Fermé le Jeudi Après-Midi"
};

// Sets the size and style, then draws the text by its top-left corner.
void drawText(platform::Canvas &canvas, int size, int style, int x, int y, const QString &text);

// The x of a line centred on a reference from `anchor`, in the canvas's font in force:
// anchor - Trunc((w(line) - w(reference)) / 2).
int centredX(const platform::Canvas &canvas, int anchor, const QString &line, const QString &reference);

// The twelve items of the letterhead, in Times New Roman, with "Le: " and the date of `today`.
void LetterheadBlock(platform::Canvas &canvas, const platform::PrintScale &scale,
                     const workstation::LetterheadLines &lines, const QDate &today);

// The mention of the approved fee association, drawn at the foot of the page when `agaFlag` is 0.
inline const QString kAgaMention = QStringLiteral(
    "Membre d'une association agréée par l'administration fiscale et acceptant à ce titre le réglement des "
    "honoraires par chèque libellé à son nom");
void AgaMention(platform::Canvas &canvas, const platform::PrintScale &scale, int agaFlag);

} // namespace kavio::print
