#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;

namespace kavio {

// A breadth-first folder walker with its own wildcard test: every file of the folder whose name
// matches the file pattern is reported, then the files of its sub-folders, level by level. Hidden
// entries (names starting with a dot) are not looked at; a link to a folder is not followed, a
// folder already walked is not walked again, and a file that resolves outside the root is not
// reported. Entries of a folder come in name order.
class TDirectoryScan : public QObject {
    Q_OBJECT
public:
    explicit TDirectoryScan(QObject *owner = nullptr);

    bool Busy() const { return m_busy; }
    QString Directory() const { return m_directory; }
    void setDirectory(const QString &folder) { m_directory = folder; }
    QString FileSpec() const { return m_fileSpec; }
    void setFileSpec(const QString &pattern) { m_fileSpec = pattern; }
    bool Subdirectories() const { return m_subdirectories; }
    void setSubdirectories(bool on) { m_subdirectories = on; }

    // Events: a matching file (its full path), a sub-folder (its name alone), each entry looked
    // at and the end. An exception thrown by a handler ends the walk and reaches the caller.
    std::function<void(TDirectoryScan &, const QString &filename)> OnFileFound;
    std::function<void(TDirectoryScan &, const QString &pathname)> OnDirectoryFound;
    std::function<void(TDirectoryScan &)> OnProgress;
    // Lets pending window events through once per entry (the walk runs on the window thread).
    std::function<void()> pump;

    // Walks unless a walk runs already (then false at once); true when something was found.
    bool Scan();
    bool ScanTree();

    // The wildcard test of a file name ('?' one character, '*' the rest of the base or of the
    // extension), without regard to case.
    static bool MatchesFileSpec(const QString &pattern, const QString &fileName);
    // The 1-based place of the last '.' of the name (0 without one) and the extension from that
    // dot ("." alone when the name has none).
    struct Extension {
        int dot = 0;
        QString text;
    };
    static Extension SplitExtension(const QString &name);

    // A folder that others than its owner may write to: its programs are not to be trusted.
    static bool writableByOthers(const QString &folder);

private:
    QString m_directory;
    QString m_fileSpec = QStringLiteral("*.*");
    bool m_subdirectories = true;
    bool m_busy = false;
    int m_count = 0;
};

// The "&Utilitaires" menu of the clinical windows: one entry per program (regular file with the
// execute bit) of the folder and its sub-folders; a name ending in ".exe" is shown without it.
// An entry starts the very file it was made from, once it is checked again at the click. A folder
// that others than its owner may write to lists nothing, and the program says why once.
void fillUtilitiesMenu(QMenu &menu, const QString &folder);
// The caption of a program found in the folder.
QString utilityCaption(const QString &fileName);
// What a click on an entry starts: false (nothing started) when the file is no longer a regular
// executable file inside the folder.
bool startUtility(const QString &path, const QString &folder);

} // namespace kavio
