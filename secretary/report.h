#pragma once
#include <QString>
#include <QStringList>

// The record report of the front desk: the patient's name, then the consultation, acuity, glasses
// and lens memos under their titles.
namespace secretary {

struct RecordReport {
    QString date;      // today, as short-date text
    QString surname;   // as the surname field shows it
    QString firstName; // as the first-name field shows it
    QString consultation;
    QString acuity;
    QString glasses;
    QString lenses;

    // The report's lines: each title line starts with 32 blanks; a memo's lines follow its
    // underline directly (an empty memo adds none).
    QStringList lines() const;
};

} // namespace secretary
