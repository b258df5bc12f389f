#include "helperprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

namespace {
QString g_helperFolder;
int g_timeLimitMs = 0;

// Kills the helper and its group (the group exists once the helper has made it), then reaps it.
// Only the reaping of a killed process is waited for, which takes no time, so that nothing the
// helper started still writes once its caller is told it ended.
void killAndReap(QProcess *process)
{
    const qint64 pid = process->processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process->kill();
    process->waitForFinished(5000);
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
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning)
            killAndReap(m_process);
    }
}

bool HelperRun::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void HelperRun::start(const QString &name, const QByteArray &input)
{
    if (m_process) {
        QProcess *old = m_process;
        m_process = nullptr;
        old->disconnect(this);
        if (old->state() != QProcess::NotRunning)
            killAndReap(old);
        old->deleteLater();
    }
    m_limit->stop();
    m_output.clear();
    m_stopped = false;

    auto *process = new QProcess(this);
    m_process = process;
    process->setProgram(QDir(helperFolder()).filePath(name));
    // What the helper says on its error output goes where this program's goes.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        // A group of its own, so that whatever the helper starts is killed with it; and it dies
        // with this program, so that no helper outlives a program that was killed.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, &HelperRun::readOutput);
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        if (process != m_process)
            return;
        if (m_stopped)
            finish(m_stoppedAs, exitCode);
        else
            finish(status == QProcess::CrashExit ? End::Crashed : End::Finished, exitCode);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (process == m_process && error == QProcess::FailedToStart)
            finish(End::NotStarted, -1);
    });
    process->start(QIODevice::ReadWrite);
    if (process != m_process || process->state() == QProcess::NotRunning)
        return; // it did not start, and was told
    process->write(input);
    process->closeWriteChannel();
    m_limit->start(timeLimitMs());
}

void HelperRun::cancel()
{
    if (isRunning())
        stop(End::Cancelled);
}

void HelperRun::stop(End reason)
{
    if (!isRunning())
        return;
    m_stopped = true;
    m_stoppedAs = reason;
    killAndReap(m_process); // `ended` is told from here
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
