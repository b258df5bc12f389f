#include "library.h"

#include <QDir>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Owned by this user or root, and writable by nobody else. A folder that others may write is
// accepted only when it is root's and sticky (/tmp): its entries then stay their owners'.
bool safeEntry(const struct stat &st)
{
    if (st.st_uid != 0 && st.st_uid != geteuid())
        return false;
    if (!(st.st_mode & (S_IWGRP | S_IWOTH)))
        return true;
    return S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & S_ISVTX);
}

// The real path (every link resolved), or an empty text.
QByteArray realPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

// Every folder from this real path up to the root is safe.
bool safeFolders(QByteArray path)
{
    while (true) {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0)
            return false;
        path.truncate(slash > 0 ? slash : 1);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !safeEntry(st))
            return false;
        if (path == "/")
            return true;
    }
}

} // namespace

QString nativeLibraryName(const QString &windowsName)
{
    QString base = windowsName;
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".so");
}

void *loadLibraryFunction(const QString &path, const char *exportName, QString *error)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.isFile()) {
        *error = QStringLiteral("La bibliothèque %1 est introuvable").arg(shown);
        return nullptr;
    }
    const QString unsafe = QStringLiteral("La bibliothèque %1 n'est pas chargée : elle ou son dossier peut être "
                                          "modifié par d'autres utilisateurs")
                               .arg(shown);
    // The folder the library is named in, and the file it really is once its links are followed:
    // both, and every folder above them, must be out of other users' reach, or one of them could
    // put its own code in the program.
    const QByteArray folder = realPath(QFile::encodeName(info.absolutePath()));
    const QByteArray file = realPath(QFile::encodeName(info.absoluteFilePath()));
    if (folder.isEmpty() || file.isEmpty() || !safeFolders(folder + "/") || !safeFolders(file)) {
        *error = unsafe;
        return nullptr;
    }
    // With every folder on the way out of others' reach, the file checked is the file loaded.
    struct stat st {};
    if (::stat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || !safeEntry(st)) {
        *error = unsafe;
        return nullptr;
    }
    void *handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *error = QStringLiteral("La bibliothèque %1 ne peut pas être chargée (%2)")
                     .arg(shown, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    void *function = dlsym(handle, exportName);
    if (!function) {
        *error
            = QStringLiteral("La fonction %1 est absente de la bibliothèque %2").arg(QLatin1String(exportName), shown);
        return nullptr;
    }
    return function;
}

} // namespace platform
