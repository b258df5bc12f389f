/*
 * Prints one document as its own job. The notice is shown first, then the caller draws on the
 * canvas that beginDoc returns. The job is ended, or aborted when a platform error is thrown, and
 * the notice is hidden before any failure is reported.
 */
#include "workstation/common/printjob.h"

#include <QApplication>

#include "workstation/common/imprime.h"
#include "platform/widgets/dialogs.h"
#include "platform/store/errors.h"
#include "platform/printing/printer.h"

namespace kavio::print {

bool printDocument(const QString &title, QWidget *notice, const std::function<void(platform::Canvas &)> &draw,
                   QWidget *parent)
{
    // A TImprime notice is shown through showNow; any other widget is shown plainly.
    if (auto *imprime = qobject_cast<TImprime *>(notice))
        imprime->showNow();
    else if (notice)
        notice->show();
    platform::Printer &printer = platform::printer();
    bool ended = false;
    QString failure;
    try {
        draw(printer.beginDoc(title));
        printer.endDoc();
        ended = true;
    } catch (const platform::Error &error) {
        printer.abort();
        failure = error.message();
    }
    if (notice)
        notice->hide();
    // The error box comes after the notice is hidden, so the two never show at once.
    if (!ended)
        platform::Dialogs::current().showError(failure, parent);
    return ended;
}

} // namespace kavio::print
