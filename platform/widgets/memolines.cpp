/*
 * Builds memo texts with CR LF line ends and works out how a stored memo text breaks into lines on
 * screen. screenLines lays each stored line out with QTextLayout at a given width. memoTextWidth
 * derives that width from a memo's outer width by taking off what the memo spends on its frame,
 * scroll bar, document margins and cursor.
 */
#include "memolines.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/store/textfile.h"

namespace platform {

QString appendMemoLine(const QString &text, const QString &line)
{
    static const QString crlf = QStringLiteral("\r\n");
    // For example, "a" plus the line "b" gives "a\r\nb\r\n", and so does "a\r\n" plus "b".
    if (text.isEmpty() || text.endsWith(crlf))
        return text + line + crlf;
    return text + crlf + line + crlf;
}

QStringList screenLines(const QString &storedText, const QFont &font, qreal textWidth)
{
    QStringList out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &line : splitLines(storedText)) {
        // An empty stored line is kept as one empty screen line without being laid out.
        if (line.isEmpty()) {
            out << line;
            continue;
        }
        QTextLayout layout(line, font);
        layout.setTextOption(option);
        layout.beginLayout();
        // Lines are created until the text runs out, each given the full text width.
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine())
            l.setLineWidth(textWidth);
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine l = layout.lineAt(i);
            // Each screen line is the part of the stored line that the layout placed on it.
            out << line.mid(l.textStart(), l.textLength());
        }
    }
    return out;
}

qreal memoTextWidth(const QPlainTextEdit &memo, int outerWidth)
{
    const int frame = 2 * memo.frameWidth();
    const int bar = memo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &memo);
    const qreal margin = 2 * memo.document()->documentMargin();
    // The result is never below 1 pixel, even for a tiny outer width. Example: outer 200, frame 1,
    // bar 16, margin 4 and cursor 1 give 200 - 2 - 16 - 8 - 1 = 173.
    return qMax<qreal>(1, outerWidth - frame - bar - margin - memo.cursorWidth());
}

QStringList screenLines(const QPlainTextEdit &memo, const QString &storedText, int outerWidth)
{
    return screenLines(storedText, memo.font(), memoTextWidth(memo, outerWidth));
}

} // namespace platform
