/*
 * Names and writes a patient's dated text documents. Both the name and the writer share one stem:
 * the file number followed by "-en date du", then the day, month and year, unpadded. The writer
 * encodes the text as Windows-1252 and saves it under the first free name in the folder, never
 * replacing an existing file.
 */
#include "patient_documents.h"

#include <QDir>
#include <QFile>

#include "platform/textfile.h"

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
    // Tries the plain name, then " (2)" and so on up to " (999)". NewOnly makes the open fail on
    // an existing file, so a taken name moves on to the next number, while any other open failure
    // stops the search.
    for (int n = 1; n < 1000; ++n) {
        const QString path =
            dir.filePath(n == 1 ? stem + QStringLiteral(".txt") : stem + QStringLiteral(" (%1).txt").arg(n));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            break;
        }
        if (file.write(bytes) == bytes.size() && file.flush()) {
            file.close();
            return path;
        }
        // A short or unflushed write leaves a partial file, so it is removed and no further name
        // is tried.
        file.remove();
        break;
    }
    *error = QStringLiteral("Le document ne peut pas être enregistré dans le dossier %1")
                 .arg(QDir::toNativeSeparators(folder));
    // Reached after an open failure, a failed write or 999 taken names; `error` is written without
    // a null check, so callers must pass one.
    return QString();
}

} // namespace kavio
