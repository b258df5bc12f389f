#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The front desk's three cabinets: each a database alias and a user name.
namespace secretary {

struct Cabinet {
    QString alias = QStringLiteral("Kavio");
    QString user = QStringLiteral("Sans nom");
    bool operator==(const Cabinet &) const = default;
};

class Cabinets {
public:
    static constexpr int kCount = 3;

    // Cabinet 1 to 3 (index 0 to 2).
    const Cabinet &at(int index) const { return m_cabinets.at(index); }
    Cabinet &at(int index) { return m_cabinets.at(index); }

    // Reads "Alias 0" to "Alias 2", "Cabinet 1" and "Cabinet 2" from the settings key: a value that
    // is not empty replaces the default. The user of cabinet 3 is never stored. False (and nothing
    // read) when the key does not exist.
    bool read(const QString &keyName);
    // Writes the five values, creating the key when missing. False when the key cannot be written.
    bool write(const QString &keyName) const;

    // "Kavio Secrétariat - Cabinet Médical N°1: <user> - Alias :<alias>", the caption at start.
    QString startCaption() const;
    // "Kavio32 - Cabinet Médical N°<n>: <user> - Alias :<alias>", the caption after a switch.
    QString switchCaption(int index) const;

    static QString aliasValueName(int index);   // "Alias 0" ...
    static QString userValueName(int index);    // "Cabinet 1", "Cabinet 2"; empty for cabinet 3

private:
    std::array<Cabinet, kCount> m_cabinets;
};

} // namespace secretary
