/*
 * Loads one exported function from a shared library file and turns a Windows library name into
 * this system's name. Before dlopen, unsafeToLoad checks both the file and its folder, and every
 * failure returns nullptr with a French message in error.
 */
#include "library.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Writable by group or others, or owned by someone other than this user or root.
bool unsafeToLoad(const QByteArray &path)
{
    struct stat st {};
    // A path that can't be examined counts as unsafe, which stops the load.
    if (stat(path.constData(), &st) != 0)
        return true;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return true;
    // Files owned by root or by this program's effective user pass; any other owner is refused.
    return st.st_uid != 0 && st.st_uid != geteuid();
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
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // The folder is checked too, since whoever may write to it can replace the file.
    if (unsafeToLoad(file) || unsafeToLoad(folder)) {
        *error = QStringLiteral("La bibliothèque %1 n'est pas chargée : elle ou son dossier peut être modifié "
                                "par d'autres utilisateurs")
                     .arg(shown);
        return nullptr;
    }
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here instead of at a
    // later call.
    void *handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *error = QStringLiteral("La bibliothèque %1 ne peut pas être chargée (%2)")
                     .arg(shown, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    void *function = dlsym(handle, exportName);
    if (!function) {
        *error = QStringLiteral("La fonction %1 est absente de la bibliothèque %2").arg(QLatin1String(exportName), shown);
        return nullptr;
    }
    return function;
}

} // namespace platform
