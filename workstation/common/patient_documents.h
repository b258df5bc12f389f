#pragma once
#include <QDate>
#include <QString>

namespace kavio {

// A patient's document of a given day: the file number, "-", "en date du ", day, month and
// four-digit year without leading zeros, ".txt" ("12-en date du 5 3 2027.txt").
QString PatientDocumentName(const QString &fileNumber, const QDate &date);

// Writes the text (Windows-1252) as a new document of the patient for that day in the folder,
// never replacing a file: under PatientDocumentName, or when a document of that name exists,
// with " (2)", " (3)"... after the date. Returns the path written, or an empty text with the
// French reason in `error`.
QString writeNewPatientDocument(const QString &folder, const QString &fileNumber, const QDate &date,
                                const QString &text, QString *error);

} // namespace kavio
