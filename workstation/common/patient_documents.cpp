#include "workstation/common/patient_documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <unistd.h>

#include "platform/store/textfile.h"

namespace kavio {

namespace {

QString documentStem(const QString &fileNumber, const QDate &date)
{
    return fileNumber + QStringLiteral("-en date du %1 %2 %3").arg(date.day()).arg(date.month()).arg(date.year());
}

} // namespace

QString PatientDocumentName(const QString &fileNumber, const QDate &date)
{
    return documentStem(fileNumber, date) + QStringLiteral(".txt");
}

QString writeNewPatientDocument(const QString &folder, const QString &fileNumber, const QDate &date,
                                const QString &text, QString *error)
{
    const QDir dir(folder);
    const QByteArray bytes = platform::encodeWindows1252(text);
    const QString stem = documentStem(fileNumber, date);
    *error = QStringLiteral("Le document ne peut pas être enregistré dans le dossier %1")
                 .arg(QDir::toNativeSeparators(folder));
    // The text is written whole to a file of its own first, then given its name, which never
    // replaces a file: a document is either complete under its name or not there at all.
    // The document holds the patient's identity and care: it is its owner's only, from its first byte.
    QTemporaryFile temp(dir.filePath(QStringLiteral(".document-XXXXXX")));
    if (!dir.exists() || !temp.open() || !temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QString();
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
        return QString();
    for (int n = 1; n < 1000; ++n) {
        const QString path =
            dir.filePath(n == 1 ? stem + QStringLiteral(".txt") : stem + QStringLiteral(" (%1).txt").arg(n));
        if (QFileInfo::exists(path))
            continue;
        if (temp.rename(path)) {
            temp.setAutoRemove(false);
            error->clear();
            return path;
        }
        if (!QFileInfo::exists(path))
            break;
    }
    return QString();
}

} // namespace kavio
