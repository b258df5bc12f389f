#pragma once
#include <QString>
#include <QStringList>

namespace store {
class Table;
}

// What the consultation window writes and finds, without the window.
namespace kavio::consult {

// The lists of the window whose choice is appended to the memo.
enum class WordList { Motif, Laf, Fo, Arevoir, Tocdt, Tocgche };

// The fixed items of the recall and pressure lists.
QStringList arevoirItems();
QStringList tocItems();
// The line a chosen item appends: the item, or its list's prefix and the item ("A revoir dans:",
// "Toc Dte:", "Toc Gche:", without a blank after the colon).
QString listLine(WordList list, const QString &item);

// The fixed lines. "Rien à signaler" is one line holding two bare carriage returns.
inline const QString kRienASignaler = QStringLiteral("Laf:RAS\rToc:Nle\rFo:RAS");
inline const QString kIdem = QStringLiteral("examen idem");
inline const QString kCouleursNormales = QStringLiteral("Vision des Couleurs:Nle");
inline const QString kCouleursAnormales = QStringLiteral("Vision des Couleurs:Anormale");

// The acuity summary of the current row of ACUITE.DB: one line for each latest acuity that is not
// empty, right eye first, with correction, without, with lenses.
QStringList acuitySummary(const store::Table &acuite);

// The text search: the first line from `from` up to and including line `lines.size()` (which is
// empty) that holds `text`, letter case counting; -1 when none does or the text is empty.
int findLine(const QStringList &lines, int from, const QString &text);

// The drawings of a patient: file names that start with the file number not followed by another
// digit, with the ".bmp" extension; and the name filter that lists only them.
bool isPatientPicture(const QString &fileName, const QString &fileNumber);
QString patientPictureFilter(const QString &fileNumber);

// A word list: the field of every row of the table, in the table's order; a table without rows
// gives one empty entry. The table is opened and closed again.
QStringList loadWordList(store::Table &table, const QString &field);

} // namespace kavio::consult
