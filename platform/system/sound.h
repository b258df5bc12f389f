#pragma once
#include <QString>
#include <QStringList>

// Short sounds the programs play (the click of the buttons).
namespace platform {

// Plays a wave file without waiting for it. Nothing happens, and nothing is said, when the file
// does not exist or the system has no sound output.
void playSoundAsync(const QString &path);

// Recording for tests: while on, nothing is played, a sound output is taken to exist, and the
// path of every sound that would play is kept.
void setSoundRecording(bool on);
QStringList &soundRecords();

} // namespace platform
