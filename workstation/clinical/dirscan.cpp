/*
 * Walks a folder tree breadth-first for file names that match a wildcard pattern, and builds the
 * utilities menu from that walk. ScanTree keeps a queue of folders and resolves each entry's
 * canonical path, so it skips loops and anything outside the root, and it reports through the
 * std::function handlers. Scan refuses a second walk because the pump lets window events run in
 * the middle of one. fillUtilitiesMenu refuses a folder that group or others can write to;
 * otherwise it walks the folder with "*.*" and adds one action per executable, and startUtility
 * checks that file again before launching it.
 */
#include "workstation/clinical/dirscan.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QScopeGuard>
#include <sys/stat.h>

#include "workstation/common/clinicalframe.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/guard.h"

namespace kavio {

TDirectoryScan::TDirectoryScan(QObject *owner) : QObject(owner), pump([] { QCoreApplication::processEvents(); }) {}

TDirectoryScan::Extension TDirectoryScan::SplitExtension(const QString &name)
{
    // Example: "notes.old.txt" gives dot 10 and ".txt"; "readme" gives {0, "."}; ".profile" gives
    // dot 1 and the whole name as its extension.
    const int i = name.lastIndexOf(u'.');
    if (i < 0)
        return {0, QStringLiteral(".")};
    return {i + 1, name.mid(i)};
}

bool TDirectoryScan::MatchesFileSpec(const QString &pattern, const QString &fileName)
{
    QString p = pattern.toLower();
    const QString n = fileName.toLower();
    if (!p.contains(u'*') && !p.contains(u'?'))
        return p == n;
    // A pattern like "ab*" becomes "ab*.*", so its extension part accepts any extension, including
    // none.
    if (!p.contains(u'.') && p.endsWith(u'*'))
        p += QStringLiteral(".*");
    const QString pExt = SplitExtension(p).text;
    const Extension name = SplitExtension(n);
    const QString &nExt = name.text;

    // The extension.
    if (pExt.size() != nExt.size() && !pExt.contains(u'*'))
        return false;
    // Index 0 is the dot on both sides. Example: "*.*" against "readme" compares ".*" with ".";
    // the lengths differ, but the '*' allows it, the dots match and the '*' stops the loop.
    for (int i = 0; i < pExt.size(); ++i) {
        const QChar c = pExt[i];
        if (c == u'*')
            break;
        if (c == u'?')
            continue;
        if (i >= nExt.size() || c != nExt[i])
            return false;
    }
    // The base: only the name's own base characters are compared.
    const int limit = name.dot > 0 ? name.dot : int(n.size()) + 1;
    for (int pos = 1; pos < limit; ++pos) {
        const int i = pos - 1;
        if (i >= p.size())
            return false;
        const QChar c = p[i];
        if (c == u'*')
            return true;
        if (c == u'?')
            continue;
        if (c != n[i])
            return false;
    }
    return true;
}

bool TDirectoryScan::writableByOthers(const QString &folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool TDirectoryScan::Scan()
{
    if (m_busy)
        return false;
    m_busy = true;
    return ScanTree();
}

bool TDirectoryScan::ScanTree()
{
    m_busy = true;
    // Sub-folders count too, so a tree holding only sub-folders still returns true.
    m_count = 0;
    QStringList queue;
    // Cleared however the walk ends, a handler's exception included.
    const auto done = qScopeGuard([&] {
        queue.clear();
        m_busy = false;
    });
    QString pattern = m_fileSpec.trimmed();
    if (pattern.isEmpty())
        pattern = QStringLiteral("*.*");
    QString root = m_directory.trimmed();
    if (root.endsWith(u'/') || root.endsWith(u'\\'))
        root.chop(1);
    // A missing root gives an empty canonical path and ends the walk with false. Every later
    // prefix test compares against this canonical form.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return false;
    const QString rootPrefix = canonicalRoot + u'/';
    QSet<QString> seen{canonicalRoot};

    queue << root;
    while (!queue.isEmpty()) {
        const QString folder = queue.first();
        // Without QDir::Hidden, hidden entries are never listed.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                                       QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &entry : entries) {
            if (pump)
                pump();
            if (OnProgress)
                OnProgress(*this);
            if (entry.isDir()) {
                if (!m_subdirectories || entry.isSymLink())
                    continue;
                const QString canonical = entry.canonicalFilePath();
                if (canonical.isEmpty() || seen.contains(canonical) || !canonical.startsWith(rootPrefix))
                    continue;
                seen.insert(canonical);
                ++m_count;
                // The queued path keeps the trimmed root's own spelling rather than the canonical
                // one, so reported paths start with it.
                queue << folder + u'/' + entry.fileName();
                if (OnDirectoryFound)
                    OnDirectoryFound(*this, entry.fileName());
            } else if (MatchesFileSpec(pattern, entry.fileName())) {
                const QString canonical = entry.canonicalFilePath();
                // A file link that resolves outside the root, or one with no canonical path, is
                // skipped even when its name matches.
                if (canonical.isEmpty() || !canonical.startsWith(rootPrefix))
                    continue;
                ++m_count;
                if (OnFileFound)
                    OnFileFound(*this, folder + u'/' + entry.fileName());
            }
        }
        queue.removeFirst();
    }
    if (m_count > 0 && OnProgress)
        OnProgress(*this);
    return m_count > 0;
}

// ---------------------------------------------------------------- the utilities menu

namespace {

bool isProgramInside(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    // A broken link fails exists(). The canonical target must be a regular file strictly below the
    // folder's canonical path, so a link pointing elsewhere is refused.
    if (!info.exists() || !info.isExecutable())
        return false;
    const QFileInfo target(info.canonicalFilePath());
    const QString root = QFileInfo(folder).canonicalFilePath();
    return target.isFile() && !root.isEmpty() && target.absoluteFilePath().startsWith(root + u'/');
}

} // namespace

QString utilityCaption(const QString &fileName)
{
    // Example: "Calc.EXE" gives "Calc"; any other name stays whole.
    if (fileName.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return fileName.chopped(4);
    return fileName;
}

bool startUtility(const QString &path, const QString &folder)
{
    // Checked again at click time, because the file may have changed after the menu was filled.
    if (!isProgramInside(path, folder))
        return false;
    return LaunchFile(path);
}

void fillUtilitiesMenu(QMenu &menu, const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return;
    if (TDirectoryScan::writableByOthers(folder)) {
        static bool told = false;
        if (!told) {
            told = true;
            platform::Dialogs::current().showMessage(
                QStringLiteral("Le dossier « %1 » peut être modifié par d'autres utilisateurs : "
                               "ses programmes ne sont pas proposés dans le menu Utilitaires.")
                    .arg(QDir::toNativeSeparators(folder)),
                menu.window());
        }
        return;
    }
    TDirectoryScan scan;
    scan.setDirectory(folder);
    scan.setFileSpec(QStringLiteral("*.*"));
    QMenu *target = &menu;
    scan.OnFileFound = [target, folder](TDirectoryScan &, const QString &filename) {
        if (!isProgramInside(filename, folder))
            return;
        QString caption = utilityCaption(QFileInfo(filename).fileName());
        // Doubling '&' keeps it literal: "R&D" shows as "R&D" instead of underlining D.
        caption.replace(u'&', QStringLiteral("&&"));
        QAction *item = target->addAction(caption);
        item->setData(filename);
        // The menu is the connection's context, so the slot is dropped along with the menu.
        // guarded shows a launch error against the menu's window.
        QObject::connect(item, &QAction::triggered, target, [target, filename, folder] {
            platform::guarded([&] { startUtility(filename, folder); }, target->window());
        });
    };
    scan.Scan();
}

} // namespace kavio
