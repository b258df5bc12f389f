// kavio_apicrypt: makes the one call into the outside encipher library for kavio_2000, in a process
// of its own, so that a library that crashes or hangs takes only this process with it.
//
// Standard input: five texts, each ended by a NUL byte: the library's path, the export's name,
// then the export's three texts (the plain file, the identifier, the program folder with its
// trailing separator) as the library takes them. The library is loaded after the checks of its
// file and folders, the export is called with those texts, three null texts and 0, and its result
// is ignored.
// Exit status: 0 once the call returned; 2 when the library was refused or not found (the French
// reason on standard output); 3 when the input is not five texts.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/library.h"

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

} // namespace

int main()
{
    const QByteArray input = readInput();
    QList<QByteArray> fields = input.split('\0');
    // Five texts each ended by a NUL: the split leaves an empty sixth after the last NUL.
    if (input.size() > kMaxInput || fields.size() != 6 || !fields.last().isEmpty())
        return refuse(QStringLiteral("L'appel de la bibliothèque de chiffrement est mal formé"), 3);
    const QByteArray &exportName = fields[1];
    QString error;
    auto encipher = reinterpret_cast<EncipherFunction>(
        platform::loadLibraryFunction(QFile::decodeName(fields[0]), exportName.constData(), &error));
    if (!encipher)
        return refuse(error, 2);
    encipher(fields[2].constData(), fields[3].constData(), fields[4].constData(), nullptr, nullptr, nullptr, 0);
    return 0;
}
