#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Folders, clock, formats, settings key and program launching: the services the programs take
// from the desktop. Each has a real behaviour and a switch the tests use.
namespace platform {

// ---------------------------------------------------------------- folders

// The folder of the running program (tests may point it elsewhere).
QString programFolder();
void setProgramFolder(const QString &folder);
// A file beside the program: programFile("clic.wav").
QString programFile(const QString &name);

// The per-user folder that stands for the Windows folder ("c:\windows\..." maps into it).
QString windowsFolder();
void setWindowsFolder(const QString &folder);
// Maps a fixed Windows path ("c:\windows\kavio.ini") to its place here; other paths are returned
// with backslashes turned into slashes.
QString mapWindowsPath(const QString &path);

// A folder that holds patient data or settings: made when it is missing (the folders on the way
// to it as well), the folder itself its owner's only; one found open to its group or to others
// loses their rights. Returns whether the folder is there.
bool ownerOnlyFolder(const QString &folder);

// Free bytes on the disk that holds the program folder (tests may fix the figure; -1 restores).
qint64 freeDiskSpace();
void setFreeDiskSpaceForTests(qint64 bytes);

// ---------------------------------------------------------------- clock and formats

// The clock every window reads; tests set it.
QDateTime now();
QDate today();
void setClock(const QDateTime &fixed); // an invalid date-time restores the real clock

// Every program calls this at its start, before its first window: the calendars, dates and
// numbers that Qt's own controls show (a date picker and its pop-up calendar, the print dialogs'
// paper sizes) are then French whatever the system's language, and so are the texts of Qt's own
// dialogs and buttons (the translations Debian ships with Qt).
void useFrenchLocale();

// French formats, whatever the system's language.
QString shortDate(const QDate &date); // 06/03/2026
QString longTime(const QTime &time);  // 14:05:09
QString longDayName(int dayOfWeek);   // 1 = lundi ... 7 = dimanche
QString longMonthName(int month);     // 1 = janvier
QString shortDayName(int dayOfWeek);  // lun.
QString shortMonthName(int month);    // janv.
// "dddd dd mmmm yyyy" and the like, with these format letters (not Qt's): d, dd, ddd, dddd,
// m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss).
QString formatDateTime(const QString &format, const QDateTime &value);

// ---------------------------------------------------------------- settings key

// The per-user settings key that stands for HKEY_CURRENT_USER\Software\<key>: one INI file per
// key in the user's configuration folder, created only by a writer and readable by its owner only.
// Every value is text.
class SettingsKey {
public:
    explicit SettingsKey(const QString &keyName); // e.g. "Kavio 20xx"
    bool exists() const;
    // Reading never creates the key; a missing key or value reads as an empty text, and so does
    // every value of a key that is not sound (see condition()).
    QString read(const QString &name) const;
    bool hasValue(const QString &name) const;
    // False when the key exists but cannot be read or parsed (its values would all read empty).
    bool isReadable() const;
    // True when the key's file is there, sound, and holds no value at all: what a crash or a full
    // disk during a save leaves, since no writer ever leaves a key without a value.
    bool holdsNoValue() const;
    // What the key's file is: absent (nor is there anything in its place); sound (readable, a
    // well-formed settings text); unreadable (it, or the folder on the way to it, cannot be read,
    // or something else than a regular file stands in its place: it is never waited on); damaged
    // (bytes that are no UTF-8 text, control characters, a line that is neither a section, a
    // value nor a comment, a line longer than any real value, a last line cut short, a file
    // larger than a key can be).
    enum class Condition { Absent, Sound, Unreadable, Damaged };
    Condition condition() const;
    // Whether a settings text is well formed (see Damaged above).
    static bool isSoundText(const QByteArray &bytes);
    // The longest line a sound key holds, and the largest file.
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    // Writing creates the key when `create` is true; otherwise it writes only into an existing
    // key and returns false when there is none. Nothing is written into a key whose file is not a
    // regular file. The file is never written in place: the new text goes to a temporary file of
    // the owner's only beside it, which then takes the key's name, so that a crash or a full disk
    // during a save leaves the key as it was, never empty or cut short. The key stays its owner's
    // only.
    bool write(const QString &name, const QString &value, bool create = true);
    bool remove(const QString &name);
    QString filePath() const;

    // The folder of the key files (tests point it at a temporary folder).
    static QString folder();
    static void setFolder(const QString &folder);

private:
    QString m_key;
};

// ---------------------------------------------------------------- programs, documents, help

// One call to the desktop: a program started, a document or page opened, a help topic asked.
struct LaunchRecord {
    QString kind;   // "program", "document", "help"
    QString target; // the program or file
    QStringList arguments;
    QString context; // help: the topic
};

// Starts programs with an argument list (never a shell string), opens documents with their
// associated program, opens help. Tests record the calls instead of running them.
class Launcher {
public:
    // A program of the program folder named "x.exe" is the program "x" there.
    static bool startProgram(const QString &program, const QStringList &arguments = {},
                             const QString &workingFolder = QString());
    static bool openDocument(const QString &path);
    // Shows the page of a help file (see helpPage); the record names that page.
    static bool openHelp(const QString &helpFile, const QString &topic = QString());
    // The page a help file is shown as: "name.hlp" as the HTML page beside it ("name.htm" or
    // "name.html", any case) when there is one, any other file as itself. Empty when neither exists.
    static QString helpPage(const QString &helpFile);

    static QString resolveProgram(const QString &program);

    // Why a file that came from outside (a practice folder, a mail) must not be opened through the
    // desktop: it is not a regular file, or its type runs (a program, a script, a launcher,
    // judged by its name and by its content, never by its mode bits, which network shares set on
    // every file). An empty text when it may be opened.
    static QString refusalToOpen(const QString &path);

    // Recording for tests: while on, nothing runs and every call is kept.
    static void setRecording(bool on);
    static QList<LaunchRecord> &records();
};

} // namespace platform
