/*
 * Formats the texts of the main window's status panels, picks the next step of the four-picture
 * animation and turns the saved position texts into numbers, all without touching a widget.
 */
#include "workstation/main/framelogic.h"

#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/store/strtoint.h"

namespace kavio::frame {

qint64 freeMegabytes(qint64 freeBytes)
{
    // Integer division cuts toward zero: 2,048,000 bytes give 2, and 1,023,999 give 0.
    return freeBytes / 1024000;
}

QString freeSpacePanel(qint64 freeBytes)
{
    return QStringLiteral("Espace Libre du Disque en Cours: %1 Mo").arg(freeMegabytes(freeBytes));
}

QString recordCountPanel(int rows)
{
    return QStringLiteral("Nombre de Dossiers : %1").arg(rows);
}

QString datePanel(const QDate &today)
{
    return QStringLiteral("Date : ") + platform::shortDate(today);
}

QString clockPanel(const QTime &now)
{
    return QStringLiteral("Heure: ") + platform::longTime(now);
}

std::optional<AnimationStep> nextAnimationStep(const std::array<bool, 4> &visible)
{
    // The first visible picture is hidden and the next one shown, wrapping from index 3 back to 0;
    // when several are visible, only the lowest index counts.
    for (int i = 0; i < 4; ++i)
        if (visible[i])
            return AnimationStep{i, (i + 1) % 4};
    return std::nullopt;
}

PositionRestore readPosition(const QString &haut, const QString &gauche)
{
    PositionRestore r;
    // An empty text leaves its edge unset. The top is converted first, so a bad top leaves both
    // edges unset, while a bad left keeps the top already read.
    try {
        if (!haut.isEmpty())
            r.top = platform::strToInt(haut);
        if (!gauche.isEmpty())
            r.left = platform::strToInt(gauche);
    } catch (const platform::ConversionError &e) {
        r.error = e.message();
    }
    return r;
}

} // namespace kavio::frame
