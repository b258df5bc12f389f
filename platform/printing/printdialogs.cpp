/*
 * Runs the print dialogs: Qt's QPrintDialog with French titles, or, while a ScriptedDialogs is the
 * current dialogs, scripted ones that record each dialog there and return its answer. current()
 * chooses between them on every call.
 */
#include "printdialogs.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <optional>

#include "platform/widgets/dialogs.h"

namespace platform {

PrintDialogs &PrintDialogs::current()
{
    static QtPrintDialogs real;
    static std::optional<ScriptedPrintDialogs> scripted;
    auto *script = dynamic_cast<ScriptedDialogs *>(&Dialogs::current());
    if (!script)
        return real;
    // emplace destroys the previous scripted object and builds a new one in the same place, around
    // the script installed now.
    scripted.emplace(*script);
    return *scripted;
}

// ---------------------------------------------------------------- real dialogs

namespace {
bool runPrintDialog(QPrinter *printer, QWidget *parent, const QString &title)
{
    // Without a parent, the dialog is parented to the active window, which can be null when no
    // window is active.
    QPrintDialog dlg(printer, parent ? parent : QApplication::activeWindow());
    dlg.setWindowTitle(title);
    // Printing to a file is offered; selection, page ranges and current page are all turned off.
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dlg.exec() == QDialog::Accepted;
}
} // namespace

bool QtPrintDialogs::printerSetup(QPrinter *printer, QWidget *parent)
{
    return runPrintDialog(printer, parent, QStringLiteral("Configuration de l'impression"));
}

bool QtPrintDialogs::printDialog(QPrinter *printer, QWidget *parent)
{
    return runPrintDialog(printer, parent, QStringLiteral("Imprimer"));
}

bool QtPrintDialogs::printDialog(QPrinter *printer, int minPage, int maxPage, int *fromPage, int *toPage,
                                 QWidget *parent)
{
    QPrintDialog dlg(printer, parent ? parent : QApplication::activeWindow());
    dlg.setWindowTitle(QStringLiteral("Imprimer"));
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dlg.setMinMax(minPage, maxPage);
    // The proposed range is read through the pointers, so both must be valid even if the dialog is
    // cancelled.
    dlg.setFromTo(*fromPage, *toPage);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Any choice other than a page range, such as all pages, is reported as the whole allowed span
    // minPage to maxPage.
    if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
        *fromPage = dlg.fromPage();
        *toPage = dlg.toPage();
    } else {
        *fromPage = minPage;
        *toPage = maxPage;
    }
    return true;
}

// ---------------------------------------------------------------- scripted dialogs

bool ScriptedPrintDialogs::printerSetup(QPrinter *, QWidget *)
{
    return m_dialogs.answerShown(
               {QStringLiteral("printerSetup"), QStringLiteral("Configuration de l'impression"), {}, {}, mrOk})
           == mrOk;
}

bool ScriptedPrintDialogs::printDialog(QPrinter *, QWidget *)
{
    return m_dialogs.answerShown({QStringLiteral("printDialog"), QStringLiteral("Imprimer"), {}, {}, mrOk}) == mrOk;
}

bool ScriptedPrintDialogs::printDialog(QPrinter *, int, int, int *fromPage, int *toPage, QWidget *)
{
    // The proposed range becomes the recorded detail, so pages 2 to 5 give "2-5". The pointers
    // stay unchanged whatever the answer.
    return m_dialogs.answerShown({QStringLiteral("printDialog"),
                                  QStringLiteral("Imprimer"),
                                  {},
                                  QStringLiteral("%1-%2").arg(*fromPage).arg(*toPage),
                                  mrOk})
           == mrOk;
}

} // namespace platform
