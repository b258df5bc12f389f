/*
 * Holds the alias and user of each of the three cabinets and moves them to and from a settings key
 * through SettingsKey, under the value names built here. It also builds the window captions from
 * them. Cabinet 3's user has no value name, so it is neither read nor written.
 */
#include "cabinets.h"

#include "platform/system/environment.h"

namespace secretary {

QString Cabinets::aliasValueName(int index)
{
    return QStringLiteral("Alias %1").arg(index);
}

QString Cabinets::userValueName(int index)
{
    // Only indexes 0 and 1 have a user value name; any higher index gives an empty name.
    return index < 2 ? QStringLiteral("Cabinet %1").arg(index + 1) : QString();
}

bool Cabinets::read(const QString &keyName)
{
    const platform::SettingsKey key(keyName);
    if (!key.exists())
        return false;
    // An empty or missing value keeps what the cabinet already holds, which is the default on a
    // fresh object.
    auto take = [&key](const QString &name, QString *value) {
        const QString stored = key.read(name);
        if (!stored.isEmpty())
            *value = stored;
    };
    for (int i = 0; i < kCount; ++i)
        take(aliasValueName(i), &m_cabinets[i].alias);
    for (int i = 0; i < 2; ++i)
        take(userValueName(i), &m_cabinets[i].user);
    return true;
}

bool Cabinets::write(const QString &keyName) const
{
    platform::SettingsKey key(keyName);
    bool ok = true;
    // The write comes before "&& ok", so every value is still attempted after an earlier one
    // fails.
    for (int i = 0; i < kCount; ++i)
        ok = key.write(aliasValueName(i), m_cabinets[i].alias, true) && ok;
    for (int i = 0; i < 2; ++i)
        ok = key.write(userValueName(i), m_cabinets[i].user, true) && ok;
    return ok;
}

QString Cabinets::startCaption() const
{
    return QStringLiteral("Kavio Secrétariat - Cabinet Médical N°1: ") + m_cabinets[0].user + QStringLiteral(" - Alias :")
           + m_cabinets[0].alias;
}

QString Cabinets::switchCaption(int index) const
{
    // at() throws std::out_of_range for an index outside 0 to 2.
    return QStringLiteral("Kavio32 - Cabinet Médical N°%1: ").arg(index + 1) + m_cabinets.at(index).user
           + QStringLiteral(" - Alias :") + m_cabinets.at(index).alias;
}

} // namespace secretary
