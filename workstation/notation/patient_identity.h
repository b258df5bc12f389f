#pragma once
#include <QString>
#include <QStringList>

namespace store {
class Table;
}

namespace kavio {

// The identity handed to the consultation window and the message editor.
struct PatientIdentity {
    QString surname;
    QString firstName;
    QString socialSecurity; // as the edit shows it, with its hyphen
    QString address1;       // lines 0 and 1 of the address memo, empty when absent
    QString address2;
    QString birthDate; // dd/mm/yy

    // From the register's current row and the address memo's lines. Throws ConversionError
    // "'%s' n'est pas une valeur entière correcte" when the birth day or month is not a whole
    // number.
    // Without `withBirthDate` the birth date is left empty and nothing is converted.
    static PatientIdentity ofRegister(const store::Table &donnees, const QStringList &addressLines,
                                      bool withBirthDate = true);
    // The day and the month each as its text when its value is above 9, otherwise "0" and its
    // text; the 3rd and 4th characters of the year; joined by "/". An empty day or month is left
    // empty.
    static QString formatBirthDate(const QString &day, const QString &month, const QString &year);
    bool operator==(const PatientIdentity &) const = default;
};

} // namespace kavio
