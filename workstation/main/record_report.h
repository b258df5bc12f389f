#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace platform {
class Printer;
}

// The whole-record report of one patient: identity, letterhead lines and the six clinical memos.
namespace kavio {

struct RecordMemos {
    QString medical;      // "Antécédents médicaux" of ANTE.DB
    QString ophthalmic;   // "Antécédents ophtalmo" of ANTE.DB
    QString consultation; // "Consultation" of CONSULT.DB
    QString acuity;       // "Avodtgche" of ACUITE.DB
    QString glasses;      // "Antécédents verres" of VERRES.DB
    QString lenses;       // "Lentilles" of LENTILLE.DB
    bool operator==(const RecordMemos &) const = default;
};

struct RecordReport {
    QString identifiant; // letterhead "Identifiant"
    QString ville;       // letterhead "Ville"
    QString telephone;   // letterhead "Téléphone"
    QDate date;
    QString surname;
    QString firstName;
    RecordMemos memos;
};

// The six memos of a file number as their tables hold them now (each read on its own, so that what
// another program stored a moment ago is in); empty texts where a table has no row for it.
RecordMemos readRecordMemos(const QString &fileNumber);

// The report's lines. A memo gives its lines as a text file does: a final line break ends its last
// line and starts no other, and an empty memo gives one empty line.
QStringList recordReportLines(const RecordReport &report);

// Prints the lines as one job with an empty title in Times New Roman 9 points (the 12 pixels of
// the screen), within margins of 2 cm, a line longer than the page going on over the next ones, as
// many pages as needed. An error of the printer is thrown; nothing is left printing.
void printPlainText(platform::Printer &printer, const QStringList &lines);

} // namespace kavio
