#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "workstation/notation/patient_identity.h"

// The HPRIM text report: twelve patient lines, the sender block, the report and two end lines.
namespace kavio::hprim {

// Who the report is about, from whom and to whom.
struct ReportParties {
    PatientIdentity patient;
    QString practitionerEmail; // "Email"
    QString recipientEmail;    // the "A:" box
    QString sender;            // the "Exp:" box
    QString street;            // "Résidence"
    QString town;              // "Ville"
};

// "." and ten blanks, then the part of the address before its first "@" with a to z in capitals
// (nothing after the blanks when there is no "@").
QString mailboxLine(const QString &email);
// Today's short date with its 7th and 8th characters removed: 05/03/2027 gives 05/03/27.
QString dateLine(const QDate &today);
// The seventeen lines that open a report: the patient's twelve, then the sender block.
QStringList headerLines(const ReportParties &parties, const QDate &today);
// The memo's lines followed by the header, the report's lines and the two end lines.
QStringList appendReport(const QStringList &memoLines, const ReportParties &parties, const QDate &today,
                         const QString &reportText);

} // namespace kavio::hprim
