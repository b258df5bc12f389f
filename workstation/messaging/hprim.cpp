/*
 * Builds the lines of an HPRIM text. The memo's existing lines come first. A header block follows,
 * with the patient's identity, the date, two mailbox lines and the practitioner's name and
 * address. The report's own lines come next, then two closing markers.
 */
#include "workstation/messaging/hprim.h"

#include "platform/environment.h"
#include "platform/store/sortkey.h"
#include "platform/textfile.h"

namespace kavio::hprim {

QString mailboxLine(const QString &email)
{
    const qsizetype at = email.indexOf(u'@');
    // An address without "@" gives the fixed prefix followed by an empty name. Otherwise the part
    // before "@" is upper-cased after the prefix.
    return QStringLiteral(".          ") + store::asciiUpper(at < 0 ? QString() : email.left(at));
}

QString dateLine(const QDate &today)
{
    // Drops the two characters at positions 6 and 7 of the platform's short date.
    return platform::shortDate(today).remove(6, 2);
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
    // The memo's lines are kept in front, so building twice appends a second header and report
    // after the first.
    QStringList lines = memoLines;
    lines << headerLines(parties, today) << platform::splitLines(reportText);
    lines << QStringLiteral("****FIN****") << QStringLiteral("****FIN FICHIER****");
    return lines;
}

} // namespace kavio::hprim
