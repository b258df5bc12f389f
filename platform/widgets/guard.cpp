/*
 * Runs handlers so that Error and std::exception failures end in the error box and a false result.
 * A fatal end goes through a hook that tests can replace.
 */
#include "guard.h"

#include <QCoreApplication>
#include <cstdlib>

#include "dialogs.h"
#include "platform/store/errors.h"
#include "platform/store/table.h"

namespace platform {

namespace {
std::function<void(int)> g_terminate;
}

bool guarded(const std::function<void()> &handler, QWidget *parent)
{
    try {
        handler();
        return true;
    } catch (const ProgramEnded &) {
        // Passed on untouched, so a test's terminate handler unwinds past every guarded handler.
        throw;
    } catch (const Error &e) {
        Dialogs::current().showError(e.message(), parent);
    } catch (const std::exception &e) {
        Dialogs::current().showError(QString::fromLocal8Bit(e.what()), parent);
    }
    return false;
}

void openAtStartup(store::Table &table)
{
    try {
        table.open();
    } catch (const Error &e) {
        Dialogs::current().showError(e.message());
        terminateProgram(1);
    }
}

void terminateProgram(int code)
{
    if (g_terminate) {
        // A handler that returns, rather than throwing, skips std::exit and lets the caller carry
        // on.
        g_terminate(code);
        return;
    }
    std::exit(code);
}

void setTerminateHandler(std::function<void(int)> handler)
{
    g_terminate = std::move(handler);
}

} // namespace platform
