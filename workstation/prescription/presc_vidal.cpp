/*
 * Checks where the drug database's pieces are installed and takes its answer from the clipboard.
 * VidalWatcher polls every 100 ms while a request is Armed or Late. The first clipboard text that
 * vidalAnswer accepts returns it to Idle and stops the timer. An Armed answer clears the clipboard
 * and emits answered with the request's file number; a Late one leaves the clipboard alone and
 * emits strayAnswer. A tick while Idle only stops the timer.
 */
#include "workstation/prescription/presc_vidal.h"

#include <QDir>
#include <QFileInfo>

#include "platform/system/clipboard.h"
#include "platform/system/environment.h"
#include "platform/store/textfile.h"
#include "workstation/notation/presc_lines.h"

namespace kavio::presc {

namespace {
bool programPresent(const QString &path)
{
    return QFileInfo(platform::Launcher::resolveProgram(path)).isFile();
}
} // namespace

QString vidalAccessProgram()
{
    return platform::programFile(QStringLiteral("accesvidalcd.exe"));
}

bool vidalAccessProgramPresent()
{
    return programPresent(vidalAccessProgram());
}

bool vidalLibraryPresent()
{
    return QFileInfo(platform::findFileNoCase(platform::programFile(QStringLiteral("VIDAL32.dll")))).isFile();
}

bool vidalCdPresent()
{
    // Each folder of the path is found without regard to case.
    QString path = platform::programFolder();
    for (const char *part : {"VIDAL", "VIDAL CD", "Bin"})
        path = platform::findFileNoCase(QDir(path).filePath(QString::fromUtf8(part)));
    return programPresent(QDir(path).filePath(QStringLiteral("VIDALcd.exe")));
}

VidalWatcher::VidalWatcher(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &VidalWatcher::poll);
}

void VidalWatcher::arm(const QString &fileNumber)
{
    // An answer already on the clipboard is cleared so it cannot be taken as the reply to this
    // request.
    if (vidalAnswer(platform::clipboardText()))
        platform::clearClipboard();
    m_fileNumber = fileNumber;
    m_state = State::Armed;
    m_timer.start();
}

void VidalWatcher::disarm()
{
    // Only Armed becomes Late, and the timer keeps running, so a late answer is still seen and
    // reported once. Disarming while Idle changes nothing.
    if (m_state == State::Armed)
        m_state = State::Late;
}

void VidalWatcher::poll()
{
    if (m_state == State::Idle) {
        m_timer.stop();
        return;
    }
    const std::optional<QStringList> lines = vidalAnswer(platform::clipboardText());
    if (!lines)
        return;
    // The state is kept before the reset, because it decides between answered and strayAnswer.
    const State was = m_state;
    m_state = State::Idle;
    m_timer.stop();
    if (was == State::Late) {
        Q_EMIT strayAnswer();
        return;
    }
    platform::clearClipboard();
    Q_EMIT answered(m_fileNumber, *lines);
}

} // namespace kavio::presc
