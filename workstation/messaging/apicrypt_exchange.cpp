#include "workstation/messaging/apicrypt_exchange.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/system/helperprogram.h"
#include "platform/system/library.h"
#include "platform/store/textfile.h"
#include "workstation/common/settings.h"

namespace {

const QString kInputName = QStringLiteral("cryptage.txt");
// The lock of the exchanges in the program folder, which every workstation of the practice may share.
const QString kLockName = QStringLiteral("cryptage.verrou");
// The exchange folders in the temporary folder: "kavio-apicrypt-<pid>-XXXXXX", the process that
// made it in the name; earlier versions made "kavio-apicrypt-XXXXXX".
const QString kFolderPrefix = QStringLiteral("kavio-apicrypt-");

// Whether the process of that id runs (one of another user's counts as running).
bool processRuns(qint64 pid)
{
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

const char *const ApicryptExchange::kHelper = "kavio_apicrypt";

const char *const ApicryptExchange::kExport = "APICcrypter2";

ApicryptExchange::ApicryptExchange(QObject *parent) : QObject(parent)
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &ApicryptExchange::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &ApicryptExchange::Timer2Timer);
    m_call = new platform::HelperRun(this);
    connect(m_call, &platform::HelperRun::ended, this, &ApicryptExchange::callEnded);
}

ApicryptExchange::~ApicryptExchange()
{
    reset();
}

QString ApicryptExchange::libraryPath()
{
    return platform::programFile(platform::nativeLibraryName(QStringLiteral("dllapi.dll")));
}

QString ApicryptExchange::inputPath() const
{
    return m_folder ? m_folder->filePath(kInputName) : QString();
}

QString ApicryptExchange::programOutputPath()
{
    return platform::programFile(kInputName + QStringLiteral(".api"));
}

QString ApicryptExchange::lockPath()
{
    return QDir(platform::programFolder()).filePath(kLockName);
}

int ApicryptExchange::turnWaitLimitMs()
{
    return 2 * platform::HelperRun::timeLimitMs();
}

bool ApicryptExchange::isRunning() const
{
    return Timer1->isActive() || Timer2->isActive() || m_call->isRunning();
}

bool ApicryptExchange::isCalling() const
{
    return m_call->isRunning() || isWaitingForTurn();
}

void ApicryptExchange::cancelCall()
{
    if (isWaitingForTurn()) {
        abandon(QStringLiteral("Le chiffrement a été interrompu : rien n'a été envoyé"));
        return;
    }
    m_call->cancel();
}

void ApicryptExchange::reset()
{
    Timer1->stop();
    Timer2->stop();
    stopWaiting();
    if (m_call->isRunning()) {
        // Stopped without a word: whoever resets has moved on.
        QSignalBlocker quiet(m_call);
        m_call->cancel();
    }
    m_folder.reset(); // removes the folder with whatever it holds
    releaseTurn();
    m_called = false;
    m_lastSize = -1;
    m_lastModified = -1;
}

void ApicryptExchange::stopWaiting()
{
    if (m_waitingSince < 0)
        return;
    m_waitingSince = -1;
    Q_EMIT waiting(false);
}

bool ApicryptExchange::takeTurn()
{
    if (!m_turn) {
        m_turn = std::make_unique<QLockFile>(lockPath());
        // A lock whose workstation ended without giving it back (its process gone, or the lock
        // older than any exchange lasts and no longer held) is taken over.
        m_turn->setStaleLockTime(turnWaitLimitMs());
    }
    if (m_turn->tryLock(0)) {
        stopWaiting();
        // No exchange runs but this one: a file beside the program is what an exchange that
        // ended without reading it left, never the output of this call.
        const QString leftover = programOutputPath();
        const QFileInfo found(leftover);
        if ((found.exists() || found.isSymLink()) && !QFile::remove(leftover)) {
            abandon(QStringLiteral("Le fichier %1 laissé par un chiffrement précédent ne peut pas être supprimé : le "
                                   "message ne peut pas être chiffré")
                        .arg(QDir::toNativeSeparators(leftover)));
            return false;
        }
        return true;
    }
    if (m_turn->error() != QLockFile::LockFailedError) {
        abandon(QStringLiteral("Le verrou %1 du chiffrement ne peut pas être créé dans le dossier du programme : le "
                               "message ne peut pas être chiffré")
                    .arg(QDir::toNativeSeparators(lockPath())));
        return false;
    }
    // Another workstation's exchange runs: this one waits for its turn, at most as long as two
    // calls may last.
    const qint64 now = QDeadlineTimer::current().deadline();
    if (m_waitingSince < 0) {
        m_waitingSince = now;
        Q_EMIT waiting(true);
    } else if (now - m_waitingSince > turnWaitLimitMs()) {
        abandon(QStringLiteral("Un autre poste chiffre un message depuis plus de %1 secondes : le chiffrement de "
                               "celui-ci est abandonné, rien n'a été envoyé")
                    .arg(turnWaitLimitMs() / 1000));
    }
    return false;
}

void ApicryptExchange::releaseTurn()
{
    if (!m_turn)
        return;
    if (m_turn->isLocked()) {
        // What lies beside the program while the lock is held is this exchange's own.
        if (m_called) {
            const QString output = programOutputPath();
            if (QFileInfo::exists(output))
                QFile::remove(output);
        }
        m_turn->unlock();
    }
    m_turn.reset();
}

void ApicryptExchange::abandon(const QString &message)
{
    reset();
    platform::Dialogs::current().showMessage(message);
}

bool ApicryptExchange::start(const QStringList &lines)
{
    reset();
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + kFolderPrefix +
                                               QString::number(QCoreApplication::applicationPid()) +
                                               QStringLiteral("-XXXXXX"));
    QFile file(inputPath());
    const QByteArray bytes = platform::encodeWindows1252(platform::joinLines(lines));
    if (!m_folder->isValid() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        abandon(QStringLiteral("Le fichier d'échange d'Apicrypt ne peut pas être écrit"));
        return false;
    }
    file.close();
    Timer2->start();
    return true;
}

void ApicryptExchange::Timer2Timer()
{
    const QString input = inputPath();
    if (input.isEmpty() || !QFileInfo::exists(input))
        return;
    if (!QFileInfo(platform::programFile(QStringLiteral("clefs"))).isDir()) {
        abandon(QStringLiteral("Le répertoire <Clefs> d'Apicrypt n'existe pas"));
        return;
    }
    const QString identifier = platform::SettingsKey(workstation::kPracticeKeyName).read(QStringLiteral("Apicrypt"));
    if (identifier.isEmpty()) {
        abandon(QStringLiteral("Il n'y a pas d'utilisateur enregistré pour Apicrypt"));
        return;
    }
    if (!takeTurn())
        return; // the next tick asks again, unless the exchange was abandoned
    Timer2->stop();
    m_called = true;
    // The helper checks and loads the library and makes the call; the texts go as the library
    // takes them, each ended by a NUL.
    QByteArray call;
    for (const QByteArray &text : {QFile::encodeName(libraryPath()), QByteArray(kExport), QFile::encodeName(input),
                                   platform::encodeWindows1252(identifier),
                                   QFile::encodeName(platform::programFolder() + u'/')})
        call += text + '\0';
    m_call->start(QLatin1String(kHelper), call);
}

void ApicryptExchange::callEnded(platform::HelperRun::End end, int exitCode, const QByteArray &output)
{
    using End = platform::HelperRun::End;
    if (!m_called)
        return; // a call of an exchange that was reset meanwhile
    const QString nothingSent = QStringLiteral(" : rien n'a été envoyé");
    switch (end) {
    case End::Finished:
        if (exitCode == 0) {
            Timer1->start(); // the enciphered file is waited for
            return;
        }
        if (exitCode == 2 && !output.isEmpty()) { // the library was refused: the helper says why
            abandon(QString::fromUtf8(output));
            return;
        }
        break;
    case End::Crashed:
        break;
    case End::TimedOut:
        abandon(QStringLiteral("La bibliothèque de chiffrement n'a pas répondu en %1 secondes et a été arrêtée")
                    .arg(platform::HelperRun::timeLimitMs() / 1000) +
                nothingSent);
        return;
    case End::Cancelled:
        abandon(QStringLiteral("Le chiffrement a été interrompu") + nothingSent);
        return;
    case End::NotStarted:
        abandon(QStringLiteral("Le programme %1 qui appelle la bibliothèque de chiffrement ne peut pas être lancé")
                    .arg(QDir::toNativeSeparators(QDir(platform::helperFolder()).filePath(QLatin1String(kHelper)))) +
                nothingSent);
        return;
    }
    abandon(QStringLiteral("La bibliothèque de chiffrement s'est arrêtée anormalement") + nothingSent);
}

int ApicryptExchange::removeLeftovers(const QString &folder)
{
    static const QRegularExpression name(u'^' + QRegularExpression::escape(kFolderPrefix) +
                                         QStringLiteral("(?:([0-9]+)-)?[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        // Only folders of this user's, never what a link points to, and never the folder of a
        // workstation that still runs (this one included).
        if (!match.hasMatch() || entry.isSymLink() || !entry.isDir() || entry.ownerId() != ::geteuid())
            continue;
        if (match.hasCaptured(1) && processRuns(match.captured(1).toLongLong()))
            continue;
        if (QDir(entry.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

QString ApicryptExchange::newOutput() const
{
    const QString beside = inputPath() + QStringLiteral(".api");
    if (QFileInfo(beside).isFile())
        return beside;
    // Beside the program, only while the lock taken for the call is held.
    if (m_turn && m_turn->isLocked() && QFileInfo(programOutputPath()).isFile())
        return programOutputPath();
    return QString();
}

void ApicryptExchange::Timer1Timer()
{
    const QString path = newOutput();
    if (path.isEmpty()) {
        // Nothing came of the call beside the program, and nothing will (whatever the library
        // started ended with the call): the other workstations may have their turn.
        releaseTurn();
        return;
    }
    const QFileInfo output(path);
    const QString tooLarge = QStringLiteral("Le message chiffré dépasse 1 Mo : il ne peut pas être envoyé");
    if (output.size() > kMaxOutputSize) {
        abandon(tooLarge);
        return;
    }
    // Read only once the library has finished writing: the same size and time on two ticks.
    const qint64 size = output.size();
    const qint64 modified = output.lastModified().toMSecsSinceEpoch();
    if (size != m_lastSize || modified != m_lastModified) {
        m_lastSize = size;
        m_lastModified = modified;
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        abandon(QStringLiteral("Le message chiffré ne peut pas être lu"));
        return;
    }
    const QByteArray bytes = file.read(kMaxOutputSize + 1);
    file.close();
    if (bytes.size() > kMaxOutputSize) {
        abandon(tooLarge);
        return;
    }
    if (bytes.contains('\0')) {
        abandon(QStringLiteral("Le message chiffré contient un caractère nul : il ne peut pas être envoyé"));
        return;
    }
    reset(); // both exchange files go
    Q_EMIT enciphered(platform::splitLines(platform::decodeTextFile(bytes)));
}
