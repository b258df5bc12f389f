#include "helperprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
QString g_helperFolder;
int g_timeLimitMs = 0;

// The longest a helper told to stop may take to end what it started before it is killed.
constexpr int kStopGraceMs = 3000;

// Tells the helper to stop: it ends whatever it started, wherever that went (its own group or
// session), and ends. One that does not end in time is killed with its group; then it is reaped.
void stopAndReap(QProcess *process, pid_t group)
{
    process->terminate();
    if (!process->waitForFinished(kStopGraceMs)) {
        if (group > 0)
            ::kill(-group, SIGKILL);
        process->kill();
        process->waitForFinished(5000);
    }
    if (group > 0)
        ::kill(-group, SIGKILL);
}
} // namespace

QString helperFolder()
{
    if (!g_helperFolder.isEmpty())
        return g_helperFolder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void setHelperFolder(const QString &folder)
{
    g_helperFolder = folder;
}

int HelperRun::timeLimitMs()
{
    return g_timeLimitMs > 0 ? g_timeLimitMs : kDefaultTimeLimitMs;
}

void HelperRun::setTimeLimitMs(int ms)
{
    g_timeLimitMs = ms;
}

HelperRun::HelperRun(QObject *parent) : QObject(parent)
{
    m_limit = new QTimer(this);
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, [this] { stop(End::TimedOut); });
}

HelperRun::~HelperRun()
{
    discardProcess();
}

void HelperRun::discardProcess()
{
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning)
        stopAndReap(process, m_group);
    m_group = 0;
    process->deleteLater();
}

bool HelperRun::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void HelperRun::start(const QString &name, const QByteArray &input)
{
    discardProcess();
    m_limit->stop();
    m_output.clear();
    m_stoppedAs.reset();

    auto *process = new QProcess(this);
    m_process = process;
    process->setProgram(QDir(helperFolder()).filePath(name));
    // What the helper says on its error output goes where this program's goes.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        // A group of its own, so that whatever the helper starts is killed with it; and it is
        // told to stop when this program ends, however it ends, so that neither the helper nor
        // what it started outlives a program that was killed.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, &HelperRun::readOutput);
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        if (process != m_process)
            return;
        finish(m_stoppedAs.value_or(status == QProcess::CrashExit ? End::Crashed : End::Finished), exitCode);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (process == m_process && error == QProcess::FailedToStart)
            finish(End::NotStarted, -1);
    });
    process->start(QIODevice::ReadWrite);
    if (process != m_process || process->state() == QProcess::NotRunning)
        return; // it did not start, and was told
    m_group = pid_t(process->processId());
    process->write(input);
    process->closeWriteChannel();
    m_limit->start(timeLimitMs());
}

void HelperRun::cancel()
{
    stop(End::Cancelled);
}

void HelperRun::stop(End reason)
{
    if (!isRunning())
        return;
    m_stoppedAs = reason;
    stopAndReap(m_process, m_group); // `ended` is told from here
}

void HelperRun::readOutput()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAllStandardOutput();
    m_output.append(bytes.left(qMax<qint64>(0, kMaxOutput - m_output.size())));
}

void HelperRun::finish(End end, int exitCode)
{
    // Whatever the helper started goes with it, also when it ended by itself: nothing of the run
    // may still write once its caller is told it ended.
    if (m_group > 0)
        ::kill(-m_group, SIGKILL);
    m_group = 0;
    m_limit->stop();
    readOutput();
    QProcess *process = m_process;
    m_process = nullptr;
    if (process) {
        process->disconnect(this);
        process->deleteLater();
    }
    const QByteArray output = std::exchange(m_output, QByteArray());
    Q_EMIT ended(end, exitCode, output);
}

} // namespace platform
