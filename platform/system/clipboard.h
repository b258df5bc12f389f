#pragma once
#include <QString>

// The system clipboard, as the programs exchange texts with outside programs through it.
namespace platform {

// True when the clipboard holds text (an empty text counts).
bool clipboardHasText();
// The clipboard's text; empty when it holds none.
QString clipboardText();
void setClipboardText(const QString &text);
// Empties the clipboard: it then holds no text.
void clearClipboard();

} // namespace platform
