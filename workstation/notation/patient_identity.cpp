/*
 * Builds the PatientIdentity from the register's current row and the address memo's lines, and
 * formats the birth date as dd/mm/yy.
 */
#include "workstation/notation/patient_identity.h"

#include "platform/store/table.h"
#include "platform/store/strtoint.h"

namespace kavio {

namespace {
QString twoDigits(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The value from strToInt decides: "5" gives "05", and "12" stays "12".
    return platform::strToInt(text) > 9 ? text : u'0' + text;
}
} // namespace

QString PatientIdentity::formatBirthDate(const QString &day, const QString &month, const QString &year)
{
    // Day "3", month "11" and year "1987" give "03/11/87"; only the year's 3rd and 4th characters
    // are kept.
    return twoDigits(day) + u'/' + twoDigits(month) + u'/' + year.mid(2, 2);
}

PatientIdentity PatientIdentity::ofRegister(const store::Table &donnees, const QStringList &addressLines,
                                            bool withBirthDate)
{
    PatientIdentity id;
    id.surname = donnees.asString(QStringLiteral("Nom"));
    id.firstName = donnees.asString(QStringLiteral("Prénom"));
    id.socialSecurity = donnees.asString(QStringLiteral("SS"));
    id.address1 = addressLines.value(0);
    id.address2 = addressLines.value(1);
    // Only this branch converts numbers, so with withBirthDate false the call cannot throw a
    // conversion error.
    if (withBirthDate)
        id.birthDate
            = formatBirthDate(donnees.asString(QStringLiteral("Jour")), donnees.asString(QStringLiteral("Mois")),
                              donnees.asString(QStringLiteral("Année")));
    return id;
}

} // namespace kavio
