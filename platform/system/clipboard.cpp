/*
 * Plain-text exchange with the system clipboard through the application's clipboard object.
 */
#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // A clipboard with no data at all counts as holding no text.
    return data && data->hasText();
}

QString clipboardText()
{
    return clipboardHasText() ? QGuiApplication::clipboard()->text() : QString();
}

void setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

} // namespace platform
