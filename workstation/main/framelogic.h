#pragma once
#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <optional>

// What the main window shows and restores, without the window.
namespace kavio::frame {

// Status panels of the main window.
QString freeSpacePanel(qint64 freeBytes);   // "Espace Libre du Disque en Cours: 1024 Mo"
QString recordCountPanel(int rows);         // "Nombre de Dossiers : 12"
QString datePanel(const QDate &today);      // "Date : 06/03/2026"
QString clockPanel(const QTime &now);       // "Heure: 14:05:09"

// The free megabytes of the status bar: bytes divided by 1,024,000, cut toward zero.
qint64 freeMegabytes(qint64 freeBytes);

// The animation: given which of the four pictures are visible, the picture to hide and the one to
// show next; nothing when none is visible.
struct AnimationStep {
    int hide;
    int show;
};
std::optional<AnimationStep> nextAnimationStep(const std::array<bool, 4> &visible);

// The saved window position, as read from the settings key. Each value is applied by itself, top
// first; a value that is not a whole number stops the restore with its message.
struct PositionRestore {
    std::optional<int> top;
    std::optional<int> left;
    QString error; // the message of the value that stopped the restore
};
PositionRestore readPosition(const QString &haut, const QString &gauche);

} // namespace kavio::frame
