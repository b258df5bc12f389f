#pragma once
#include <QPixmap>
#include <QString>

// Pictures of the main window: toolbar glyphs, the four animation pictures, the printing picture.
namespace kavio::artwork {

enum class Glyph {
    Previous, Next, Search, NewFile, Delete, Validate, Recorder, Agenda, PrintRecord, ReadWindow, Quit,
    History, Treatments, VisualField, Exams, LetterSent, LetterReceived, Lenses, Glasses, Acuity,
    Consultation, Prescriptions
};

QPixmap glyph(Glyph which, int size = 40);
// The animation pictures choix1 to choix4 (index 0 to 3), 32 × 32.
QPixmap animationFrame(int index);
// The 32 × 32 picture of the printing notice.
QPixmap printingPicture();

} // namespace kavio::artwork
