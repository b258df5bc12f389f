/*
 * Keeps a file's correspondents, four lines each, in a list sorted by French sort key. load()
 * fills the list through add(), so the file's order matters only among equal keys, and save()
 * writes the list back in list order. An incomplete file sets m_keepAside, and the next save()
 * copies that file to a fresh ".incomplet" name before overwriting it. If the copy fails, nothing
 * is written.
 */
#include "workstation/messaging/address_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "workstation/notation/hprim_mail.h"
#include "platform/store/sortkey.h"
#include "platform/store/textfile.h"

namespace kavio {

namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool isValidCorrespondent(const Correspondent &c)
{
    // Each field must hold more than blanks and no CR or LF, since a line break would shift every
    // later entry by a line in the four-line file format.
    for (const QString *field : {&c.name, &c.address, &c.speciality, &c.email})
        if (field->trimmed().isEmpty() || hasLineBreak(*field))
            return false;
    return hprim::isMailAddress(c.email);
}

AddressBook::AddressBook(QString path) : m_path(std::move(path)) {}

QString AddressBook::load()
{
    m_entries.clear();
    m_keepAside = false;
    if (!QFileInfo::exists(m_path))
        return QString();
    QString text;
    if (!platform::readTextFile(m_path, &text))
        return QStringLiteral("Le carnet d'adresses %1 ne peut pas être lu").arg(shown(m_path));
    const QStringList lines = platform::splitLines(text);
    for (qsizetype i = 0; i + 3 < lines.size(); i += 4)
        add({lines[i], lines[i + 1], lines[i + 2], lines[i + 3]});
    // For 10 lines this gives 2, the count named in the warning.
    const qsizetype stray = lines.size() % 4;
    if (stray == 0)
        return QString();
    m_keepAside = true;
    return QStringLiteral("Le carnet d'adresses %1 est incomplet : ses %2 dernière(s) ligne(s) ne forment pas "
                          "un correspondant complet et ne sont pas reprises. Le fichier sera conservé sous le "
                          "nom %3 avant toute modification du carnet.")
        .arg(shown(m_path))
        .arg(stray)
        .arg(QFileInfo(m_path).fileName() + QStringLiteral(".incomplet"));
}

int AddressBook::add(const Correspondent &c)
{
    const QString key = store::frenchSortKey(c.name);
    // upper_bound places the new entry after every entry with an equal key, so equal names keep
    // their adding order. The key of each compared entry is recomputed on every comparison.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const QString &k, const Correspondent &e) {
                                         return k < store::frenchSortKey(e.name);
                                     });
    const int row = int(at - m_entries.begin());
    m_entries.insert(row, c);
    return row;
}

void AddressBook::removeRows(QList<int> rows)
{
    // Removing from the highest row down keeps the lower indices valid. Duplicates are dropped
    // after sorting, so rows {1, 3, 1} become {3, 1}, and each is removed once. Rows outside the
    // list are skipped.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        if (row >= 0 && row < m_entries.size())
            m_entries.removeAt(row);
}

QString AddressBook::save()
{
    if (m_keepAside) {
        // The incomplete file is kept under a name no earlier copy holds.
        QString aside = m_path + QStringLiteral(".incomplet");
        // If hprim.ini.incomplet is taken, .incomplet.2, .incomplet.3 and so on are tried until a
        // free name is found.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = m_path + QStringLiteral(".incomplet.%1").arg(n);
        // If the file has vanished since load(), there is nothing to copy and the save goes on.
        if (QFileInfo::exists(m_path) && !QFile::copy(m_path, aside))
            return QStringLiteral("Le carnet d'adresses incomplet %1 ne peut pas être conservé sous le nom %2 : "
                                  "il n'est pas réécrit")
                .arg(shown(m_path), shown(aside));
        // Cleared only once the copy has succeeded, so a failed copy is tried again on the next
        // save.
        m_keepAside = false;
    }
    QStringList lines;
    for (const Correspondent &c : m_entries)
        lines << c.name << c.address << c.speciality << c.email;
    if (!platform::writePrivateTextFile(m_path, platform::joinLines(lines)))
        return QStringLiteral("Le carnet d'adresses %1 ne peut pas être enregistré").arg(shown(m_path));
    return QString();
}

} // namespace kavio
