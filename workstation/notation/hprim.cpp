/*
 * Lays out the HPRIM text report: the header's patient lines and sender block, then the report
 * text and the two end lines, all appended after the memo's lines. headerLines builds the
 * seventeen lines from a ReportParties and today's date, using mailboxLine for the two addresses
 * and dateLine for the date. appendReport adds them to a copy of the memo.
 */
#include "workstation/notation/hprim.h"

#include "platform/store/sortkey.h"
#include "platform/store/textfile.h"

namespace kavio::hprim {

QString mailboxLine(const QString &email)
{
    const qsizetype at = email.indexOf(u'@');
    return QStringLiteral(".          ") + store::asciiUpper(at < 0 ? QString() : email.left(at));
}

QString dateLine(const QDate &today)
{
    // The short date of the program's formats (dd/mm/yyyy, platform::shortDate), written here as
    // it stands: the report's texts need nothing above the store.
    return today.toString(QStringLiteral("dd/MM/yyyy")).remove(6, 2);
}

QStringList headerLines(const ReportParties &p, const QDate &today)
{
    const PatientIdentity &id = p.patient;
    return {QString(),
            id.surname,
            id.firstName,
            id.address1,
            QString(),
            id.address2,
            id.birthDate,
            id.socialSecurity,
            QString(),
            dateLine(today),
            mailboxLine(p.practitionerEmail),
            mailboxLine(p.recipientEmail),
            QString(),
            p.sender + QStringLiteral("- Ophtalmologiste"),
            p.street,
            p.town,
            QString()};
}

QStringList appendReport(const QStringList &memoLines, const ReportParties &parties, const QDate &today,
                         const QString &reportText)
{
    QStringList lines = memoLines;
    // splitLines turns the report text into lines; the memo list is copied and left unchanged.
    lines << headerLines(parties, today) << platform::splitLines(reportText);
    lines << QStringLiteral("****FIN****") << QStringLiteral("****FIN FICHIER****");
    return lines;
}

} // namespace kavio::hprim
