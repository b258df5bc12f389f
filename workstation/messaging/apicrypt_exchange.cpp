#include "workstation/messaging/apicrypt_exchange.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/library.h"
#include "platform/textfile.h"
#include "workstation/common/settings.h"

namespace {

// The library's export: the plain file, the identifier, the program folder with its trailing
// separator, three texts left null and 0. The result tells nothing the program uses.
using EncipherFunction = int (*)(const char *, const char *, const char *, const char *, const char *, const char *,
                                 int);

const QString kInputName = QStringLiteral("cryptage.txt");

} // namespace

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

bool ApicryptExchange::isRunning() const
{
    return Timer1->isActive() || Timer2->isActive();
}

void ApicryptExchange::reset()
{
    Timer1->stop();
    Timer2->stop();
    m_folder.reset(); // removes the folder with whatever it holds
    if (m_called)
        QFile::remove(programOutputPath());
    m_called = false;
    m_handedOff = -1;
    m_lastSize = -1;
    m_lastModified = -1;
}

void ApicryptExchange::abandon(const QString &message)
{
    reset();
    platform::Dialogs::current().showMessage(message);
}

bool ApicryptExchange::start(const QStringList &lines)
{
    reset();
    QFile::remove(programOutputPath()); // an earlier exchange's
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kavio-apicrypt-XXXXXX"));
    QFile file(inputPath());
    const QByteArray bytes = platform::encodeWindows1252(platform::joinLines(lines));
    if (!m_folder->isValid() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        abandon(QStringLiteral("Le fichier d'échange d'Apicrypt ne peut pas être écrit"));
        return false;
    }
    file.close();
    // The time as the file system keeps it: an enciphered file older than the plain one is not ours.
    // A share beside the program may keep times only to two seconds: that much earlier still counts.
    m_handedOff = QFileInfo(inputPath()).lastModified().toMSecsSinceEpoch() - 2000;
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
    QString error;
    auto encipher = reinterpret_cast<EncipherFunction>(platform::loadLibraryFunction(libraryPath(), kExport, &error));
    if (!encipher) {
        abandon(error);
        return;
    }
    Timer2->stop();
    m_called = true;
    const QByteArray path = QFile::encodeName(input);
    const QByteArray id = platform::encodeWindows1252(identifier);
    const QByteArray programFolder = QFile::encodeName(platform::programFolder() + u'/');
    encipher(path.constData(), id.constData(), programFolder.constData(), nullptr, nullptr, nullptr, 0);
    Timer1->start();
}

QString ApicryptExchange::newOutput() const
{
    for (const QString &path : {inputPath() + QStringLiteral(".api"), programOutputPath()}) {
        const QFileInfo output(path);
        if (output.isFile() && output.lastModified().toMSecsSinceEpoch() >= m_handedOff)
            return path;
    }
    return QString();
}

void ApicryptExchange::Timer1Timer()
{
    const QString path = newOutput();
    if (path.isEmpty())
        return;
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
