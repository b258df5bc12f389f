#include "environment.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <sys/stat.h>

#include "platform/store/textfile.h"

namespace platform {

namespace {
QString g_programFolder;
QString g_windowsFolder;
qint64 g_freeSpace = -1;
QDateTime g_clock;
QString g_settingsFolder;
bool g_recording = false;

const char *const kDays[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
const char *const kShortDays[] = {"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."};
const char *const kMonths[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                               "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
const char *const kShortMonths[]
    = {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."};
} // namespace

// ---------------------------------------------------------------- folders

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

QString programFile(const QString &name)
{
    return findFileNoCase(QDir(programFolder()).filePath(name));
}

QString windowsFolder()
{
    if (!g_windowsFolder.isEmpty())
        return g_windowsFolder;
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kavio/windows");
    // It holds the text of the archive appends: its owner's only, as every folder made on the way.
    ownerOnlyFolder(folder);
    return folder;
}

namespace {
// An existing folder loses its group's and others' rights; the owner keeps what he had. Returns
// false when nothing is there (or not a folder).
bool closeFolderToOthers(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        ::chmod(name.constData(), st.st_mode & S_IRWXU);
    return true;
}
} // namespace

bool ownerOnlyFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (closeFolderToOthers(path))
        return true;
    if (QFileInfo::exists(path) || !makeOwnerOnlyPath(QFileInfo(path).absolutePath()))
        return false;
    // Made meanwhile by someone else: it is taken only once closed to others.
    return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
           || closeFolderToOthers(path);
}

void setWindowsFolder(const QString &folder)
{
    g_windowsFolder = folder;
}

QString mapWindowsPath(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    static const QString prefix = QStringLiteral("c:/windows/");
    if (p.startsWith(prefix, Qt::CaseInsensitive))
        return findFileNoCase(QDir(windowsFolder()).filePath(p.mid(prefix.size())));
    return p;
}

qint64 freeDiskSpace()
{
    if (g_freeSpace >= 0)
        return g_freeSpace;
    return QStorageInfo(programFolder()).bytesAvailable();
}

void setFreeDiskSpaceForTests(qint64 bytes)
{
    g_freeSpace = bytes;
}

// ---------------------------------------------------------------- clock and formats

QDateTime now()
{
    return g_clock.isValid() ? g_clock : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setClock(const QDateTime &fixed)
{
    g_clock = fixed;
}

void useFrenchLocale()
{
    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    // Qt's own dialogs (printing, page set-up, file choosers, standard buttons) speak French too.
    static QTranslator *qtTexts = nullptr;
    if (qtTexts || !QCoreApplication::instance())
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        qtTexts = translator;
    else
        delete translator;
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString longTime(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString longDayName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf8(kDays[dayOfWeek - 1]) : QString();
}

QString shortDayName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf8(kShortDays[dayOfWeek - 1]) : QString();
}

QString longMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kMonths[month - 1]) : QString();
}

QString shortMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kShortMonths[month - 1]) : QString();
}

QString formatDateTime(const QString &format, const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < format.size() && format[i + n].toLower() == c)
            ++n;
        return n;
    };
    bool lastWasHour = false;
    while (i < format.size()) {
        const QChar c = format[i].toLower();
        int n = 0;
        if (c == u'"' || c == u'\'') {
            const int end = format.indexOf(format[i], i + 1);
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (c == u'd') {
            n = run(c);
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (n == 3)
                out += shortDayName(d.dayOfWeek());
            else
                out += longDayName(d.dayOfWeek());
            lastWasHour = false;
        } else if (c == u'm') {
            n = run(c);
            if (lastWasHour && n <= 2) // "m" or "mm" just after an hour means minutes, as in "hh:mm"
                out += n == 1 ? QString::number(t.minute())
                              : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            else if (n == 1)
                out += QString::number(d.month());
            else if (n == 2)
                out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            else if (n == 3)
                out += shortMonthName(d.month());
            else
                out += longMonthName(d.month());
            lastWasHour = false;
        } else if (c == u'y') {
            n = run(c);
            out += n <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                          : QString::number(d.year());
            lastWasHour = false;
        } else if (c == u'h') {
            n = run(c);
            out += n == 1 ? QString::number(t.hour()) : QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'));
            lastWasHour = true;
        } else if (c == u'n') {
            n = run(c);
            out += n == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
        } else if (c == u's') {
            n = run(c);
            out += n == 1 ? QString::number(t.second()) : QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
        } else {
            out += format[i];
            n = 1;
        }
        i += n;
    }
    return out;
}

// ---------------------------------------------------------------- settings key

SettingsKey::SettingsKey(const QString &keyName) : m_key(keyName) {}

QString SettingsKey::folder()
{
    if (!g_settingsFolder.isEmpty())
        return g_settingsFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kavio");
}

void SettingsKey::setFolder(const QString &folder)
{
    g_settingsFolder = folder;
}

QString SettingsKey::filePath() const
{
    QString name = m_key;
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return QDir(folder()).filePath(name + QStringLiteral(".ini"));
}

bool SettingsKey::exists() const
{
    return QFileInfo::exists(filePath());
}

namespace {

// The key of a settings line as the settings file writes it: "%20" for a blank, "%U00E9" for a
// letter outside ASCII.
QString unescapedKey(const QString &raw)
{
    QString out;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'%' && i + 2 < raw.size()) {
            bool ok = false;
            if (raw[i + 1] == u'U' && i + 5 < raw.size()) {
                const uint code = raw.mid(i + 2, 4).toUInt(&ok, 16);
                if (ok) {
                    out += QChar(char16_t(code));
                    i += 5;
                    continue;
                }
            }
            const uint code = raw.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 2;
                continue;
            }
        }
        out += raw[i];
    }
    return out;
}

// The text after '=' on the line of a value, as it stands in the file (a value written by hand
// with a comma and no quotes, which the settings reader would split into a list).
QString rawValueText(const QString &path, const QString &section, const QString &name)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    QString current;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = unescapedKey(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const int eq = int(line.indexOf(u'='));
        if (eq <= 0 || current.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        if (unescapedKey(line.left(eq).trimmed()) == name)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

QString SettingsKey::read(const QString &name) const
{
    // The settings reader would wait on a FIFO and take in a damaged text as it comes.
    if (condition() != Condition::Sound)
        return {};
    QSettings s(filePath(), QSettings::IniFormat);
    const QVariant value = s.value(QStringLiteral("values/") + name);
    // Every value is one text, commas included.
    if (value.typeId() == QMetaType::QStringList)
        return rawValueText(filePath(), QStringLiteral("values"), name);
    return value.toString();
}

bool SettingsKey::hasValue(const QString &name) const
{
    if (condition() != Condition::Sound)
        return false;
    QSettings s(filePath(), QSettings::IniFormat);
    return s.contains(QStringLiteral("values/") + name);
}

bool SettingsKey::isReadable() const
{
    const Condition c = condition();
    return c == Condition::Absent || c == Condition::Sound;
}

bool SettingsKey::holdsNoValue() const
{
    if (condition() != Condition::Sound)
        return false;
    QSettings s(filePath(), QSettings::IniFormat);
    return s.allKeys().isEmpty();
}

SettingsKey::Condition SettingsKey::condition() const
{
    // Found open to others, the folder of the settings is closed again by any program reading it;
    // a missing one is made only by a writer.
    closeFolderToOthers(folder());
    // Read as a regular file only: anything else standing there (a FIFO, a folder) is never
    // waited on, and a folder on the way that cannot be searched makes the key unreadable.
    QByteArray bytes;
    switch (readRegularFile(filePath(), &bytes, kMaxFileBytes)) {
    case FileRead::Read:
        break;
    case FileRead::Absent:
        return Condition::Absent;
    case FileRead::TooLarge:
        return Condition::Damaged;
    default:
        return Condition::Unreadable;
    }
    if (!isSoundText(bytes))
        return Condition::Damaged;
    QSettings s(filePath(), QSettings::IniFormat);
    return s.status() == QSettings::NoError ? Condition::Sound : Condition::Damaged;
}

bool SettingsKey::isSoundText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return true;
    if (!bytes.endsWith('\n'))
        return false; // the file was cut short: its last line may have lost the end of a value
    // No real value comes near this length; checked on the bytes, before any decoding.
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        if (end - from > kMaxLineBytes)
            return false;
        from = end + 1;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return false;
    for (QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c.unicode() == 0x7F)
            return false;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed(); // a byte-order mark
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (line.size() < 3 || !line.endsWith(u']'))
                return false;
            continue;
        }
        const int eq = int(line.indexOf(u'='));
        if (eq <= 0 || line.left(eq).trimmed().isEmpty())
            return false;
    }
    return true;
}

bool SettingsKey::write(const QString &name, const QString &value, bool create)
{
    // The settings writer reads the file first: never something that is not a regular file.
    if (condition() == Condition::Unreadable)
        return false;
    if (!exists() && !create)
        return false;
    // The folder of the settings and of the password's hash: its owner's only, found so or not.
    ownerOnlyFolder(folder());
    if (!exists()) {
        // A new key is written whole under a temporary name (made with the owner's rights only),
        // then takes its name, unless another program made the key meanwhile.
        QTemporaryFile made(filePath() + QStringLiteral(".XXXXXX"));
        if (!made.open())
            return false;
        made.close();
        {
            QSettings s(made.fileName(), QSettings::IniFormat);
            s.setValue(QStringLiteral("values/") + name, value);
            s.sync();
            if (s.status() != QSettings::NoError)
                return false;
        }
        if (QFile::rename(made.fileName(), filePath())) {
            made.setAutoRemove(false);
            return true;
        }
        if (!exists())
            return false;
    }
    // The settings writer saves through a temporary file that then replaces the key, with the
    // key's mode.
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("values/") + name, value);
    s.sync();
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return s.status() == QSettings::NoError;
}

bool SettingsKey::remove(const QString &name)
{
    if (!exists() || condition() == Condition::Unreadable)
        return false;
    QSettings s(filePath(), QSettings::IniFormat);
    s.remove(QStringLiteral("values/") + name);
    s.sync();
    return true;
}

// ---------------------------------------------------------------- launcher

QList<LaunchRecord> &Launcher::records()
{
    static QList<LaunchRecord> list;
    return list;
}

void Launcher::setRecording(bool on)
{
    g_recording = on;
    records().clear();
}

QString Launcher::resolveProgram(const QString &program)
{
    QString p = mapWindowsPath(program);
    if (QDir::isRelativePath(p))
        p = QDir(programFolder()).filePath(p);
    if (p.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QString bare = findFileNoCase(p.left(p.size() - 4));
        if (QFileInfo(bare).isFile())
            return bare;
    }
    return findFileNoCase(p);
}

namespace {
// Name endings of files that run, or that make the desktop run something, when opened.
const char *const kRunningSuffixes[] = {
    "desktop",    "sh",  "bash", "csh",   "ksh", "zsh", "fish", "command", "run",  "bin",     "appimage",
    "flatpakref", "py",  "pyc",  "pyw",   "pl",  "pm",  "rb",   "php",     "lua",  "tcl",     "js",
    "jse",        "mjs", "jar",  "class", "exe", "com", "bat",  "cmd",     "msi",  "msp",     "scr",
    "pif",        "cpl", "hta",  "vbs",   "vbe", "wsf", "wsh",  "ps1",     "psm1", "lnk",     "reg",
    "inf",        "so",  "dll",  "elf",   "deb", "rpm", "apk",  "x86_64",  "ko",   "service",
};

// Content types that run when opened; their sub-types too (Python, Perl and shell scripts are
// sub-types of the executable type).
const char *const kRunningTypes[] = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-shellscript",
    "application/x-desktop",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/java-archive",
    "application/x-java-archive",
    "application/x-java",
    "application/vnd.appimage",
    "application/x-iso9660-appimage",
    "application/x-perl",
    "text/x-python",
    "text/x-python3",
    "application/x-ruby",
    "application/x-php",
    "application/javascript",
    "text/javascript",
    "application/x-bat",
    "application/x-deb",
    "application/vnd.debian.binary-package",
    "application/x-rpm",
    "application/x-object",
    "application/x-core",
    "application/vnd.android.package-archive",
    "application/x-flatpak-ref",
};

bool runs(const QMimeType &type)
{
    for (const char *name : kRunningTypes)
        if (type.inherits(QLatin1String(name)))
            return true;
    return false;
}
} // namespace

QString Launcher::refusalToOpen(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists() || !info.isFile())
        return QStringLiteral("« %1 » n'est pas un fichier : il ne peut pas être ouvert.").arg(name);
    const QString refused
        = QStringLiteral("« %1 » est un programme ou un script : il n'est pas ouvert, pour ne rien exécuter "
                         "qui viendrait de l'extérieur.")
              .arg(name);
    // The last ending names the type: "lettre.pdf.desktop" is a launcher; "script.txt" is judged by
    // its content as well.
    const QString suffix = info.suffix();
    for (const char *running : kRunningSuffixes)
        if (suffix.compare(QLatin1String(running), Qt::CaseInsensitive) == 0)
            return refused;
    const QMimeDatabase types;
    if (runs(types.mimeTypeForFile(info, QMimeDatabase::MatchExtension))
        || runs(types.mimeTypeForFile(info, QMimeDatabase::MatchContent)))
        return refused;
    return QString();
}

bool Launcher::startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    const QString resolved = resolveProgram(program);
    if (g_recording) {
        records() << LaunchRecord{QStringLiteral("program"), resolved, arguments, {}};
        return true;
    }
    return QProcess::startDetached(resolved, arguments, workingFolder);
}

bool Launcher::openDocument(const QString &path)
{
    const QString resolved = findFileNoCase(mapWindowsPath(path));
    if (g_recording) {
        records() << LaunchRecord{QStringLiteral("document"), resolved, {}, {}};
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(resolved));
}

QString Launcher::helpPage(const QString &helpFile)
{
    const QString resolved = findFileNoCase(mapWindowsPath(helpFile));
    // Help files are shown as HTML pages beside them (name.hlp -> name.htm).
    const QFileInfo info(resolved);
    if (info.suffix().compare(QLatin1String("hlp"), Qt::CaseInsensitive) == 0) {
        for (const char *ext : {".htm", ".html"}) {
            const QString page = findFileNoCase(info.path() + u'/' + info.completeBaseName() + QLatin1String(ext));
            if (QFileInfo(page).isFile())
                return page;
        }
    }
    return info.isFile() ? resolved : QString();
}

bool Launcher::openHelp(const QString &helpFile, const QString &topic)
{
    QString page = helpPage(helpFile);
    if (page.isEmpty())
        page = findFileNoCase(mapWindowsPath(helpFile)); // the desktop tells that it is missing
    if (g_recording) {
        records() << LaunchRecord{QStringLiteral("help"), page, {}, topic};
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

} // namespace platform
