#pragma once
#include <QString>
#include <QStringList>

#include "canvas.h"

namespace platform {

class Printer;

// Prints lines of plain text as one document, as a text control prints its content: each line from
// the left edge of the printable area (leading blanks kept), a line wider than the page wrapped at
// its last blank that fits (or cut where no blank fits), a new page when the next line does not
// fit. No header, no footer. Throws platform::Error when the printer cannot print; a document that
// failed half-way is dropped.
void printPlainText(Printer &printer, const QString &title, const QStringList &lines, const CanvasFont &font);

// The pieces a line of text is cut into on a page `width` device units wide, measured by `canvas`.
QStringList wrapLine(const Canvas &canvas, const QString &line, int width);

} // namespace platform
