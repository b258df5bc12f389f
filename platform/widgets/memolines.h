#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

// The lines of memo texts, as stored and as they stand on screen.
namespace platform {

// A memo text with one more line: an empty text, or one ending with CR LF, gets the line and
// CR LF; any other text gets CR LF, the line and CR LF.
QString appendMemoLine(const QString &text, const QString &line);

// The lines of a stored memo text as they stand on screen in a memo whose text area is
// `textWidth` pixels wide in `font`: the text is cut at CR LF, CR or LF, and each of these lines
// is wrapped as the memo wraps it (at a word boundary, or anywhere in a word longer than the
// line). The same text, font and width always give the same lines.
QStringList screenLines(const QString &storedText, const QFont &font, qreal textWidth);

// The width of the text area of a memo of the given outer width with a vertical scroll bar, as
// the memo lays its text out.
qreal memoTextWidth(const QPlainTextEdit &memo, int outerWidth);

// The memo's text as it stands on screen at the given outer width, in the memo's font.
QStringList screenLines(const QPlainTextEdit &memo, const QString &storedText, int outerWidth);

} // namespace platform
