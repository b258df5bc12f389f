#pragma once
#include <QString>

namespace agenda {

// One cabinet of the practice: the alias of its agenda database and the name shown in the caption.
struct Cabinet {
    QString alias;
    QString user;
};

// The agenda's settings file, seven lines: alias and user of cabinets 1 to 3, then the agenda
// folder (help file and saved settings). Read as "Agenda.ini" from the program folder, written
// as "agenda.ini" into the agenda folder.
class AgendaSettings {
public:
    static constexpr int kLines = 7;

    Cabinet cabinets[3];
    QString folder; // AgendaFolder

    // Aliases "agenda", users "Sans nom", the folder given.
    void setDefaults(const QString &programFolder);

    // Reads "Agenda.ini" (any case) from the program folder; false when there is none. Something
    // there that cannot be read as a file (a FIFO, a device, a folder) raises platform::Error,
    // without waiting on it. A file of fewer than seven lines raises the list-index error for the
    // first missing line, keeping the values read before it. Lines after the seventh are ignored.
    bool load(const QString &programFolder);

    // Writes the seven lines (CR LF) to the agenda folder as "agenda.ini", over any file of that
    // name whatever its case. Throws platform::Error when the file cannot be written.
    void save() const;
    QString savePath() const;

    // The help file of the agenda, in the agenda folder.
    QString helpFile() const;

    // The error of a line read past the file's end: "Indice de liste hors limites (6)".
    static QString listIndexError(int index);
};

} // namespace agenda
