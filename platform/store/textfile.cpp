/*
 * Converts between text and the Windows-1252 code page, and reads and writes whole text files in
 * it. Decoding maps bytes 0x80..0x9F through the 32-entry table and takes every other byte as the
 * same code point; encoding reverses that by searching the table. A write is refused first when
 * outsideWindows1252 finds characters the page cannot hold, so encodeWindows1252's '?' never
 * reaches a file. Reads go through readRegularFile, which opens without blocking and checks the
 * file type before reading.
 */
#include "textfile.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes (kept as the C1 code point).
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    // One character per byte, so the output is sized once and filled by index.
    out.resize(bytes.size());
    QChar *d = out.data();
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // An unassigned byte (table entry 0) keeps its own value as a C1 code point, so decoding
        // never fails and encoding gives the same byte back.
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            d[i] = QChar(kHigh[b - 0x80]);
        else
            d[i] = QChar(b);
    }
    return out;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Written as one byte: ASCII, 0xA0..0xFF, and the C1 code points that decoding made from
        // unassigned bytes; for example U+00E9 becomes byte 0xE9.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] == 0)) {
            out.append(static_cast<char>(u));
            continue;
        }
        // Anything else is searched in the table; its index plus 0x80 is the byte, and a character
        // found nowhere becomes '?'.
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        out.append(mapped);
    }
    return out;
}

qsizetype firstOutsideWindows1252(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Characters up to 0xFF that encode as themselves are skipped; any other counts as held
        // only when the table lists it.
        if (u <= 0xFF && !(u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] != 0))
            continue;
        if (std::find(std::begin(kHigh), std::end(kHigh), u) == std::end(kHigh))
            return i;
    }
    return -1;
}

QString outsideWindows1252(const QString &text)
{
    QString out;
    for (qsizetype from = 0;;) {
        // Each search restarts just after the last hit, so no character is reported twice from one
        // position; contains keeps each character once, in order of first appearance.
        const qsizetype at = firstOutsideWindows1252(text.mid(from));
        if (at < 0)
            return out;
        if (!out.contains(text[from + at]))
            out += text[from + at];
        from += at + 1;
    }
}

QString decodeTextFile(const QByteArray &bytes)
{
    // Only a text behind the mark that decodes without error is taken as UTF-8, without the mark;
    // an invalid body falls back to Windows-1252 with the mark's three bytes kept.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes.mid(3));
        if (!utf8.hasError())
            return text;
    }
    return decodeWindows1252(bytes);
}

FileRead readRegularFile(const QString &path, QByteArray *bytes, qint64 maxBytes)
{
    bytes->clear();
    // Opening without waiting: a FIFO opened for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Absent : errno == ENXIO ? FileRead::NotRegular : FileRead::Failed;
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return FileRead::Failed;
    // The type is checked on the opened descriptor, not the path, so a FIFO or device is refused
    // before any read could wait on it.
    if (!S_ISREG(st.st_mode))
        return FileRead::NotRegular;
    // A negative maxBytes means no limit; with 100, a 101-byte file is refused without being read.
    if (maxBytes >= 0 && st.st_size > maxBytes)
        return FileRead::TooLarge;
    QByteArray out;
    out.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is retried instead of failing.
            if (errno == EINTR)
                continue;
            return FileRead::Failed;
        }
        if (n == 0)
            break;
        out.append(buffer, qsizetype(n));
        if (maxBytes >= 0 && out.size() > maxBytes)
            return FileRead::TooLarge; // it grew while being read
    }
    *bytes = std::move(out);
    return FileRead::Read;
}

bool readTextFile(const QString &path, QString *text)
{
    QByteArray bytes;
    // A missing file or one that is not regular fails the read and leaves `text` untouched.
    if (readRegularFile(findFileNoCase(path), &bytes) != FileRead::Read)
        return false;
    *text = decodeTextFile(bytes);
    return true;
}

namespace {
bool writeText(const QString &path, const QString &text, QString *error, bool ownerOnly)
{
    // Checked before anything is opened, so a refused text leaves an existing file as it was.
    const QString lost = outsideWindows1252(text);
    if (!lost.isEmpty()) {
        if (error)
            *error = QStringLiteral("Le fichier %1 ne peut pas contenir ces caractères du texte : %2")
                         .arg(QDir::toNativeSeparators(path), lost);
        return false;
    }
    // A file that exists keeps its mode (QSaveFile gives it to the new content).
    const bool created = !QFileInfo::exists(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)
        || (ownerOnly && created && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        || f.write(encodeWindows1252(text)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("Impossible d'écrire le fichier %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}
} // namespace

bool writeTextFile(const QString &path, const QString &text, QString *error)
{
    return writeText(path, text, error, false);
}

bool writePrivateTextFile(const QString &path, const QString &text, QString *error)
{
    return writeText(path, text, error, true);
}

bool makeOwnerOnlyPath(const QString &folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(path).isDir())
        return true;
    // From the root down: each missing folder is made with the owner's rights only (mkdir takes
    // the umask off the mode, which cannot add rights to 0700 but could take the owner's).
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = path.indexOf(u'/', from);
        const QString part = slash < 0 ? path : path.left(slash);
        const QByteArray name = QFile::encodeName(part);
        // An existing folder (EEXIST) keeps its mode; any other failure stops the walk.
        if (::mkdir(name.constData(), S_IRWXU) == 0)
            ::chmod(name.constData(), S_IRWXU);
        else if (errno != EEXIST)
            return false;
        if (slash < 0)
            break;
        from = slash + 1;
    }
    // Checked at the end because a plain file of that name also gives EEXIST.
    return QFileInfo(path).isDir();
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    int start = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            // CR LF counts as one break, a lone CR or LF as one each: "a\r\n\nb" gives "a", "",
            // "b".
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A text ending in a break gets no empty last line; joinLines then puts CR LF after every
    // line, the last included.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString joinLines(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

QString findFileNoCase(const QString &path)
{
    QFileInfo info(path);
    if (info.exists())
        return path;
    QDir dir = info.dir();
    if (!dir.exists())
        return path;
    const QString wanted = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Every entry, hidden files and folders included, is compared; when several differ only by
    // case, the first listed is returned.
    for (const QString &e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return path;
}

} // namespace platform
