#pragma once
#include <QList>
#include <QString>

// The HPRIM address book: hprim.ini beside the program, four lines per correspondent (name,
// address, speciality, e-mail) in the list's display order, Windows-1252.
namespace kavio {

struct Correspondent {
    QString name;
    QString address;
    QString speciality;
    QString email;
    bool operator==(const Correspondent &) const = default;
};

// The four fields filled, none holding a line break, and the e-mail one address.
bool isValidCorrespondent(const Correspondent &c);

class AddressBook {
public:
    explicit AddressBook(QString path);
    QString path() const { return m_path; }

    // Reads the file; a missing file gives an empty book. A file whose line count is not a
    // multiple of four gives its complete entries; the returned warning says so, and the file is
    // kept aside (hprim.ini.incomplet) before it is next written. Returns an empty text otherwise.
    QString load();
    // Display order: by name with the French sort rule, entries of equal names in the order
    // they were added.
    const QList<Correspondent> &entries() const { return m_entries; }
    // Returns the row the entry takes.
    int add(const Correspondent &c);
    // Removes the rows (display order).
    void removeRows(QList<int> rows);
    // Writes every entry, replacing the file. Returns an empty text, or the French reason of a
    // failure.
    QString save();

private:
    QString m_path;
    QList<Correspondent> m_entries;
    bool m_keepAside = false; // the file read was incomplete and has not been kept aside yet
};

} // namespace kavio
