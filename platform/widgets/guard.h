#pragma once
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;
namespace store {
class Table;
}

namespace platform {

// Runs one handler (menu, button, key, timer). An engine or conversion error is shown in the
// error box and the rest of the handler is skipped; the program goes on. Returns false when
// the handler was stopped by an error.
bool guarded(const std::function<void()> &handler, QWidget *parent = nullptr);

// Wraps a handler for connect(): the slot runs through guarded(). The handler takes the signal's
// arguments, or none: connect(button, &QPushButton::clicked, this, guard([this] { Button1Click(); }))
// drops clicked's bool.
template <typename F> auto guard(F &&f)
{
    return [f = std::forward<F>(f)](auto &&...args) {
        if constexpr (std::is_invocable_v<F &, decltype(args)...>)
            guarded([&] { f(args...); });
        else
            guarded([&] { f(); });
    };
}

// Opens a table that a window needs while it is created: on failure the error box shows the
// engine's text and the program ends.
void openAtStartup(store::Table &table);

// Ends the program after a fatal start-up error. Tests replace it to catch the end.
void terminateProgram(int code);
void setTerminateHandler(std::function<void(int)> handler);

// Thrown by the tests' terminate handler so that the caller's stack unwinds.
struct ProgramEnded {
    int code;
};

} // namespace platform
