/*
 * Builds the splash: a fixed 330 by 315 frameless label showing the drawn splash picture, centred
 * on the primary screen when one exists.
 */
#include "logo.h"

#include <QGuiApplication>
#include <QScreen>

#include "pictures.h"

namespace agenda {

TLogo::TLogo(QWidget *parent) : QLabel(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(330, 315);
    setScaledContents(true);
    setPixmap(splashPicture(size()));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace agenda
