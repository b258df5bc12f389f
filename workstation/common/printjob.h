#pragma once
#include <QString>
#include <functional>

class QWidget;
namespace platform {
class Canvas;
}

namespace kavio::print {

// Prints one document as a job of its own on the program's printer, without a print dialog, while
// the printing notice ("Impression en cours") shows. Returns true only when the job ended without
// error; otherwise the error box has said why (the job could not begin, the printer is in error,
// the file could not be written), the notice is closed, and the caller records nothing as printed.
// `notice` may be null (no notice).
bool printDocument(const QString &title, QWidget *notice, const std::function<void(platform::Canvas &)> &draw,
                   QWidget *parent = nullptr);

} // namespace kavio::print
