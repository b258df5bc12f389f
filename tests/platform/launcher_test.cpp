/*
 * Checks Launcher::refusalToOpen on files written to a temporary folder: an empty text lets the
 * desktop open the file, and any other text is a refusal that must name the file. Files are
 * refused by their extension, or by their first bytes whatever the extension says. The execute
 * bits are not looked at, and a folder or a missing path is refused as well.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/system/environment.h"

namespace {

// One file: its name, the bytes written into it, and whether a refusal is expected.
struct Case {
    const char *name;
    QByteArray content;
    bool refused;
};

// Files that came from outside: what the desktop may open, and what it must not because it runs.
TEST(OpeningOutsideFiles, RunningTypesAreRefusedByNameAndByContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray elf = QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(57, '\0');
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) + QByteArray(32, '\0');
    // The name alone does not decide. "12-script.txt" is refused for its content despite the .txt,
    // "12-lettre.pdf.desktop" for its last extension, and "12-sans extension" may be opened.
    const Case cases[] = {
        {"12-lettre.txt", "Cher confrère,\r\n", false},
        {"12-compte rendu.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", false},
        {"12-fond d'oeil.jpg", jpeg, false},
        {"12-page.htm", "<html><body>Bilan</body></html>", false},
        {"12-sans extension", "Courrier sans extension\r\n", false},
        {"12-lanceur.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n", true},
        {"12-lettre.pdf.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n", true},
        {"12-script.sh", "echo bonjour\n", true},
        {"12-script.txt", "#!/bin/sh\nrm -rf ~\n", true},
        {"12-programme", elf, true},
        {"12-programme.exe", QByteArray("MZ\x90\x00", 4) + QByteArray(60, '\0'), true},
        {"12-commandes.BAT", "del *.*\r\n", true},
        {"12-outil.jar", QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0'), true},
        {"12-appli.AppImage", elf, true},
        {"12-script.py", "import os\n", true},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        const QString refusal = platform::Launcher::refusalToOpen(path);
        // Only whether the text is empty is compared with the case, so the wording of a refusal is
        // free as long as it contains the file's name.
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.name << ": " << refusal.toStdString();
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.name))) << refusal.toStdString();
        }
    }

    // Mode bits do not decide: a network share marks every file as executable.
    const QString letter = dir.filePath(QStringLiteral("12-lettre.txt"));
    // Adds owner and group execute bits to a letter that was accepted above; it must still be
    // accepted.
    QFile::setPermissions(letter, QFile::permissions(letter) | QFileDevice::ExeOwner | QFileDevice::ExeGroup);
    EXPECT_TRUE(platform::Launcher::refusalToOpen(letter).isEmpty());

    // Only regular files are opened.
    QDir(dir.path()).mkdir(QStringLiteral("12-dossier"));
    // A folder and a path with no file behind it both get a refusal text.
    EXPECT_FALSE(platform::Launcher::refusalToOpen(dir.filePath(QStringLiteral("12-dossier"))).isEmpty());
    EXPECT_FALSE(platform::Launcher::refusalToOpen(dir.filePath(QStringLiteral("12-absent.txt"))).isEmpty());
}

} // namespace
