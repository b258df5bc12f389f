#pragma once
#include <QString>

// Outside libraries that a program calls into (an encipher library beside the program).
namespace platform {

// The file name of a library named as on Windows ("dllapi.dll"): the same base name with this
// system's suffix ("dllapi.so").
QString nativeLibraryName(const QString &windowsName);

// Loads the library from exactly this path and returns the address of the export, or nullptr
// with a French reason in `error`: a missing file, a file or folder that others than its owner
// may write (anyone could then put code into the program), a library that does not load, or a
// missing export. A loaded library stays loaded.
void *loadLibraryFunction(const QString &path, const char *exportName, QString *error);

} // namespace platform
