#pragma once
#include <QString>

// Outside libraries that a program calls into (an encipher library beside the program).
namespace platform {

// The file name of a library named as on Windows ("dllapi.dll"): the same base name with this
// system's suffix ("dllapi.so").
QString nativeLibraryName(const QString &windowsName);

// Loads the library from exactly this path and returns the address of the export, or nullptr
// with a French reason in `error`: a missing file; a file, or a folder from it up to the root,
// that another user owns or may write (anyone could then put code into the program), links
// followed to the real file and a sticky folder of root's (/tmp) excepted; a library that does
// not load; or a missing export. A loaded library stays loaded.
void *loadLibraryFunction(const QString &path, const char *exportName, QString *error);

} // namespace platform
