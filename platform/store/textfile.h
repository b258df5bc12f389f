#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Text files of the practice use the Windows-1252 code page; a file that starts with the
// UTF-8 byte-order mark and is valid UTF-8 is read as UTF-8.
QString decodeWindows1252(const QByteArray &bytes);
QByteArray encodeWindows1252(const QString &text); // characters outside the code page become '?'
// The position of the first character the code page cannot hold, or -1.
qsizetype firstOutsideWindows1252(const QString &text);
// The characters of a text that the code page cannot hold, each once, in order of appearance.
QString outsideWindows1252(const QString &text);
QString decodeTextFile(const QByteArray &bytes);

// Reads a whole file that is a regular file, never waiting on what stands in its place: a FIFO,
// a socket, a device or a folder is refused at once, and so is a file larger than `maxBytes`
// (when it is not negative).
enum class FileRead { Read, Absent, NotRegular, TooLarge, Failed };
FileRead readRegularFile(const QString &path, QByteArray *bytes, qint64 maxBytes = -1);

// Whole-file helpers; lines are split on CR LF, LF or CR and written with CR LF. Only a regular
// file is read.
bool readTextFile(const QString &path, QString *text);
// Writes the text in the code page. A text holding characters the code page cannot hold is
// refused (nothing is written, `error` tells which), never written with '?' in their place.
bool writeTextFile(const QString &path, const QString &text, QString *error = nullptr);
// The same for a file of the practice's own data: a new file is readable and writable by its
// owner only; a file that exists keeps its mode.
bool writePrivateTextFile(const QString &path, const QString &text, QString *error = nullptr);
QStringList splitLines(const QString &text);
QString joinLines(const QStringList &lines);

// Makes a folder and every folder missing on the way to it, each one made readable, writable and
// searchable by its owner only whatever the umask; folders already there keep their mode. Returns
// whether the folder is there.
bool makeOwnerOnlyPath(const QString &folder);

// Finds a file in its folder without regard to case; returns the path as it exists,
// or the path as given when no file matches.
QString findFileNoCase(const QString &path);

} // namespace platform
