/*
 * Plays wave files without waiting for them to finish. While recording is on, it only collects
 * their paths. A path that is not an existing file is skipped in both cases. With multimedia
 * support built in and a sound output present, each path gets one effect, loaded on first use and
 * replayed after that.
 */
#include "sound.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

#ifdef KAVIO_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

namespace platform {

namespace {
bool g_recording = false;
}

void setSoundRecording(bool on)
{
    g_recording = on;
    // Both switching on and switching off empty the list, so each test starts with no paths.
    soundRecords().clear();
}

QStringList &soundRecords()
{
    static QStringList records;
    return records;
}

void playSoundAsync(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    if (g_recording) {
        soundRecords() << path;
        return;
    }
#ifdef KAVIO_HAVE_MULTIMEDIA
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    // One effect per file, kept for the program's life: playing returns at once.
    static QHash<QString, QSoundEffect *> effects;
    QSoundEffect *&effect = effects[path];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(path));
    }
    effect->play();
#endif
}

} // namespace platform
