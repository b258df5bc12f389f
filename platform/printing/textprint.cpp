/*
 * Lays plain text out on the printer's canvas. wrapLine cuts each line to the page width by
 * searching measured prefix widths. printPlainText stacks the pieces one line height apart and
 * starts a new page when the next piece would run past the bottom.
 */
#include "textprint.h"

#include "printer.h"

namespace platform {

QStringList wrapLine(const Canvas &canvas, const QString &line, int width)
{
    QStringList pieces;
    QString rest = line;
    // A single character that is still too wide is kept as the last piece, so the loop always
    // ends.
    while (canvas.textWidth(rest) > width && rest.size() > 1) {
        // The longest head that fits, then back to its last blank (but keep at least one character).
        int fits = 1;
        // Binary search over prefix lengths from 1 to size-1 for the longest that fits; if not
        // even one character fits, fits stays 1.
        int lo = 1, hi = int(rest.size()) - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (canvas.textWidth(rest.left(mid)) <= width) {
                fits = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        int cut = fits;
        // Looking at fits+1 characters lets a blank just after the fitting head count: for "ab cd"
        // where "ab" fits, the blank at 2 is found. A blank at 0, or one with only blanks before
        // it, is not used, so leading blanks do not become a piece of their own.
        const int blank = int(rest.left(fits + 1).lastIndexOf(u' '));
        if (blank > 0 && !rest.left(blank).trimmed().isEmpty())
            cut = blank;
        pieces << rest.left(cut);
        rest = rest.mid(cut);
        // The blank the line was wrapped at starts no line.
        if (cut == blank)
            rest = rest.mid(1);
    }
    pieces << rest;
    return pieces;
}

void printPlainText(Printer &printer, const QString &title, const QStringList &lines, const CanvasFont &font)
{
    Canvas &canvas = printer.beginDoc(title);
    try {
        canvas.setFont(font);
        const QSize page = canvas.pageSize();
        // One height is measured once on a sample string and used for every line.
        const int lineHeight = canvas.textHeight(QStringLiteral("Ég"));
        int y = 0;
        for (const QString &line : lines) {
            for (const QString &piece : wrapLine(canvas, line, page.width())) {
                // y > 0 keeps a page from being started while it is still empty.
                if (y > 0 && y + lineHeight > page.height()) {
                    canvas.newPage();
                    y = 0;
                }
                // Empty pieces, such as blank lines, take their height but draw nothing.
                if (!piece.isEmpty())
                    canvas.textOut(0, y, piece);
                y += lineHeight;
            }
        }
    } catch (...) {
        // endDoc is outside the try, so an error it throws is passed on without abort.
        printer.abort();
        throw;
    }
    printer.endDoc();
}

} // namespace platform
