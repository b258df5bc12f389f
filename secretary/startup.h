#pragma once
#include <QList>
#include <QWidget>

class TRechercher;
class Tapropos;
class Tmotdepasse;

namespace secretary {

class TKavio;

// The start-up of Kavio_secretariat: hourglass, splash window, application title, the main window,
// the About box, the search dialog and the password dialog created hidden in this order, the splash
// kept 3 seconds, then freed, normal pointer; the password lock before the main window shows, then
// the event loop until the main window closes.
class Secretariat {
public:
    Secretariat();
    ~Secretariat();
    Secretariat(const Secretariat &) = delete;
    Secretariat &operator=(const Secretariat &) = delete;

    // How long the splash stays after the windows exist (tests shorten it).
    static constexpr int kSplashMilliseconds = 3000;
    void setSplashMilliseconds(int ms) { m_splashMs = ms; }

    void create();
    // The password lock, then the main window shown and the event loop.
    int run();

    TKavio *mainWindow() const { return m_main; }
    TRechercher *searchDialog() const { return m_search; }
    Tapropos *aboutBox() const { return m_about; }
    Tmotdepasse *lock() const { return m_lock; }
    const QList<QWidget *> &windows() const { return m_windows; }

private:
    QList<QWidget *> m_windows;
    TKavio *m_main = nullptr;
    Tapropos *m_about = nullptr;
    TRechercher *m_search = nullptr;
    Tmotdepasse *m_lock = nullptr;
    int m_splashMs = kSplashMilliseconds;
};

int runSecretariat(int argc, char **argv);

} // namespace secretary
