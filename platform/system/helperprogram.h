#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>
#include <sys/types.h>

class QProcess;
class QTimer;

// A helper program installed beside the programs, run for one task in a process of its own so
// that whatever it loads (an outside library) cannot take the calling program down with it.
namespace platform {

// The folder the helper programs are installed in: the running program's own folder (tests point
// it at the build's program folder).
QString helperFolder();
void setHelperFolder(const QString &folder);

// One run of a helper: its input is written to its standard input, and the caller is told how it
// ended through `ended`, from the event loop; the windows keep answering meanwhile. A run that
// outlives the time limit is stopped, and so is one that is cancelled or whose owner goes: the
// helper is told to stop (SIGTERM), which it takes to end whatever it started, and is killed with
// its process group when it has not ended a moment later. It is told the same when the calling
// program ends; whatever is left in its group is killed when it ends, however it ends.
class HelperRun : public QObject {
    Q_OBJECT
public:
    enum class End {
        Finished,   // exited by itself: see the exit code
        Crashed,    // ended by a signal (a crash, or killed from outside)
        TimedOut,   // killed after the time limit
        Cancelled,  // killed by cancel()
        NotStarted, // the helper program could not be started
    };
    Q_ENUM(End)

    explicit HelperRun(QObject *parent = nullptr);
    ~HelperRun() override; // kills a helper still running, without telling

    // Starts the helper of that name in the helper folder. Returns at once; `ended` follows.
    // A run still going is killed first, without telling.
    void start(const QString &name, const QByteArray &input);
    // Kills a running helper; `ended` follows with Cancelled. Nothing when none runs.
    void cancel();
    bool isRunning() const;
    // The longest a run may take (60 s); tests shorten it. 0 or less restores the default.
    static int timeLimitMs();
    static void setTimeLimitMs(int ms);
    static constexpr int kDefaultTimeLimitMs = 60 * 1000;
    // The most of its standard output that is kept.
    static constexpr qint64 kMaxOutput = 64 * 1024;

Q_SIGNALS:
    // The exit code counts only with Finished; `output` is its standard output (at most kMaxOutput).
    void ended(platform::HelperRun::End end, int exitCode, const QByteArray &output);

private:
    void stop(End reason);
    void finish(End end, int exitCode);
    void readOutput();
    void discardProcess(); // kills a running helper without telling

    QProcess *m_process = nullptr;
    pid_t m_group = 0; // the helper's process group, while it may hold processes
    QTimer *m_limit = nullptr;
    QByteArray m_output;
    std::optional<End> m_stoppedAs; // why this side killed the helper, when it did
};

} // namespace platform
