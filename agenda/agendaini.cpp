/*
 * Reads, writes and defaults the agenda's seven settings lines. load maps each line of the program
 * folder's Agenda.ini, in order, onto cabinet 1 to 3's alias and user and then the folder. save
 * writes the same seven values back in that order to the folder's agenda.ini. savePath and
 * helpFile derive their paths from folder, so they depend on what load or setDefaults left there.
 */
#include "agendaini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/store/textfile.h"

namespace agenda {

void AgendaSettings::setDefaults(const QString &programFolder)
{
    for (Cabinet &c : cabinets) {
        c.alias = QStringLiteral("agenda");
        c.user = QStringLiteral("Sans nom");
    }
    // cleanPath drops redundant and trailing separators, so the later folder + "\\..." joins do
    // not double one.
    folder = QDir::cleanPath(programFolder);
}

bool AgendaSettings::load(const QString &programFolder)
{
    const QString path = platform::findFileNoCase(QDir(programFolder).filePath(QStringLiteral("Agenda.ini")));
    if (!QFileInfo::exists(path))
        return false;
    QString text;
    // Never waited on: a FIFO, a device or a folder in its place is told as a file not read.
    if (!platform::readTextFile(path, &text))
        throw platform::Error(QStringLiteral("Impossible de lire le fichier %1").arg(QDir::toNativeSeparators(path)));
    const QStringList lines = platform::splitLines(text);
    // This order must match the list in save. Line i goes to targets[i]: for example, the fifth
    // line (index 4) becomes cabinet 3's alias.
    QString *targets[kLines] = {&cabinets[0].alias, &cabinets[0].user, &cabinets[1].alias, &cabinets[1].user,
                                &cabinets[2].alias, &cabinets[2].user, &folder};
    for (int i = 0; i < kLines; ++i) {
        // A short file throws at the first missing index. A four-line file throws "(4)" with
        // cabinets 1 and 2 already set.
        if (i >= lines.size())
            throw platform::Error(listIndexError(i));
        *targets[i] = lines[i];
    }
    return true;
}

QString AgendaSettings::savePath() const
{
    // findFileNoCase lets an existing file whose name differs only in case be overwritten instead
    // of a second one being created.
    return platform::findFileNoCase(platform::mapWindowsPath(folder + QStringLiteral("\\agenda.ini")));
}

void AgendaSettings::save() const
{
    const QStringList lines{cabinets[0].alias, cabinets[0].user, cabinets[1].alias, cabinets[1].user,
                            cabinets[2].alias, cabinets[2].user, folder};
    const QString path = savePath();
    // This must be tested before writing, since the file exists afterwards. Only a newly created
    // file is narrowed to owner read and write; an existing one keeps its permissions.
    const bool created = !QFileInfo::exists(path);
    QString error;
    if (!platform::writeTextFile(path, platform::joinLines(lines), &error))
        throw platform::Error(error);
    if (created)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString AgendaSettings::helpFile() const
{
    return platform::mapWindowsPath(folder + QStringLiteral("\\aide\\agenda.hlp"));
}

QString AgendaSettings::listIndexError(int index)
{
    return QStringLiteral("Indice de liste hors limites (%1)").arg(index);
}

} // namespace agenda
