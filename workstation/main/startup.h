#pragma once
#include <QList>
#include <QWidget>
#include <functional>

#include "workstation/main/kavio.h"

namespace kavio {

// What the program plugs into its start-up.
struct StartupHooks {
    // Runs first, before the splash window: what earlier runs left behind is cleared away.
    std::function<void()> beforeWindows;
    TKavio::Hooks main;
    // Creates the start-up lock dialog, the last window (a blank dialog until one is supplied).
    std::function<QWidget *(TKavio &)> createLock;
    // Runs once the windows exist and before the main window is first shown (the start-up lock).
    std::function<void(TKavio &)> beforeFirstShow;
};

// The start-up of kavio_2000: hourglass, splash window, application title, the 22 windows created
// hidden in order (main window first), splash freed, normal pointer; then the event loop until the
// main window closes. The windows live until the program ends.
class Workstation {
public:
    explicit Workstation(StartupHooks hooks = {});
    ~Workstation();
    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;

    static constexpr int kWindowCount = 22;

    // Steps 1 to 5.
    void create();
    // Shows the main window and runs the event loop until the main window closes.
    int run();

    TKavio *mainWindow() const;
    // The windows in the order they were created.
    const QList<QWidget *> &windows() const { return m_windows; }
    // True while the splash window is up (the creation of the windows).
    bool splashShown() const { return m_splashShown; }

private:
    StartupHooks m_hooks;
    QList<QWidget *> m_windows;
    bool m_splashShown = false;
};

// The program's entry: runs the start-up and the event loop.
int runWorkstation(int argc, char **argv, StartupHooks hooks = {});

} // namespace kavio
