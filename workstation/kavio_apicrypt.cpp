// kavio_apicrypt: makes the one call into the outside encipher library for kavio_2000, in a process
// of its own, so that a library that crashes or hangs takes only this process with it.
//
// Standard input: five texts, each ended by a NUL byte: the library's path, the export's name,
// then the export's three texts (the plain file, the identifier, the program folder with its
// trailing separator) as the library takes them. The library is loaded after the checks of its
// file and folders, the export is called with those texts, three null texts and 0, and its result
// is ignored.
// Exit status: 0 once the call returned; 2 when the library was refused or not found (the French
// reason on standard output); 3 when the input is not five texts. A library that crashes ends
// this program by the same signal.
//
// Whatever the library starts stays in this program's keeping, even a child that leaves the
// process group and the session (setsid) or whose parent ended: this program is the "child
// subreaper" of its descendants, and makes the call in a child process of its own while it only
// watches. When the call ends (the library returned, or crashed), and when this program is told
// to stop (SIGTERM: the workstation cancels the call, its time limit is over, or the workstation
// itself ended), every descendant is killed and reaped before this program ends, so that nothing
// of the library's goes on writing once the exchange is over.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/system/library.h"

namespace {

using EncipherFunction = int (*)(const char *, const char *, const char *, const char *, const char *, const char *,
                                 int);

// The input is a few paths and a name; anything far larger is not what kavio_2000 writes.
constexpr qsizetype kMaxInput = 64 * 1024;

QByteArray readInput()
{
    QByteArray input;
    char buffer[4096];
    while (input.size() <= kMaxInput) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        input.append(buffer, got);
    }
    return input;
}

int refuse(const QString &reason, int status)
{
    const QByteArray text = reason.toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return status;
}

// The parent of a process, from /proc/PID/stat (0 when it cannot be read).
pid_t parentOf(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[1024];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    // "pid (name) state ppid ...": the name may hold blanks and parentheses; it ends at the last ')'.
    const char *end = std::strrchr(text, ')');
    int parent = 0;
    char state = 0;
    if (!end || std::sscanf(end + 1, " %c %d", &state, &parent) != 2)
        return 0;
    return pid_t(parent);
}

// Every process that descends from this one, as the process table stands now.
std::vector<pid_t> descendants()
{
    std::vector<std::pair<pid_t, pid_t>> table; // (pid, parent)
    if (DIR *proc = ::opendir("/proc")) {
        while (const dirent *entry = ::readdir(proc)) {
            char *end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid > 0 && end && *end == '\0')
                table.emplace_back(pid_t(pid), parentOf(pid_t(pid)));
        }
        ::closedir(proc);
    }
    std::vector<pid_t> found{::getpid()};
    for (size_t i = 0; i < found.size(); ++i)
        for (const auto &[pid, parent] : table)
            if (parent == found[i])
                found.push_back(pid);
    found.erase(found.begin());
    return found;
}

// Kills every descendant and reaps them, until none is left: one whose parent dies meanwhile
// becomes a child of this program (the subreaper) and is found on the next round.
void endDescendants()
{
    for (;;) {
        for (const pid_t pid : descendants())
            ::kill(pid, SIGKILL);
        if (::waitpid(-1, nullptr, 0) < 0 && errno == ECHILD)
            return;
    }
}

// The call itself, in the child process: returns the exit status.
int call(const QList<QByteArray> &fields)
{
    const QByteArray &exportName = fields[1];
    QString error;
    auto encipher = reinterpret_cast<EncipherFunction>(
        platform::loadLibraryFunction(QFile::decodeName(fields[0]), exportName.constData(), &error));
    if (!encipher)
        return refuse(error, 2);
    encipher(fields[2].constData(), fields[3].constData(), fields[4].constData(), nullptr, nullptr, nullptr, 0);
    return 0;
}

} // namespace

int main()
{
    const QByteArray input = readInput();
    QList<QByteArray> fields = input.split('\0');
    // Five texts each ended by a NUL: the split leaves an empty sixth after the last NUL.
    if (input.size() > kMaxInput || fields.size() != 6 || !fields.last().isEmpty())
        return refuse(QStringLiteral("L'appel de la bibliothèque de chiffrement est mal formé"), 3);

    // The end of the call and the order to stop are taken in turn, never in the middle of a step.
    sigset_t watched, previous;
    sigemptyset(&watched);
    for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&watched, signal);
    sigprocmask(SIG_BLOCK, &watched, &previous);
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        return refuse(QStringLiteral("Le programme qui appelle la bibliothèque de chiffrement ne peut pas garder "
                                     "les processus qu'elle lance"),
                      2);
    const pid_t watcher = ::getpid();
    std::fflush(stdout);
    const pid_t worker = ::fork();
    if (worker < 0)
        return refuse(QStringLiteral("L'appel de la bibliothèque de chiffrement ne peut pas être lancé"), 2);
    if (worker == 0) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != watcher)
            ::_exit(127);
        const int status = call(fields);
        // Whatever the library left to run at exit is not waited for.
        std::fflush(stdout);
        ::_exit(status);
    }

    int status = 0;
    bool stopped = false;
    for (bool ended = false; !ended && !stopped;) {
        int signal = 0;
        if (sigwait(&watched, &signal) != 0)
            continue;
        if (signal != SIGCHLD) {
            stopped = true;
            break;
        }
        // Reaps what ended: the call's own process ends the wait; others are the library's.
        for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) > 0;)
            if (pid == worker) {
                ended = true;
                break;
            }
    }
    endDescendants();
    if (stopped)
        return 128 + SIGTERM;
    if (WIFSIGNALED(status)) {
        // A crash of the call is told as a crash of this program.
        const int signal = WTERMSIG(status);
        std::signal(signal, SIG_DFL);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::raise(signal);
        ::raise(SIGKILL);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
