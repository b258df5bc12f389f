// calendrier: the surgery's appointment agenda.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "agenda.h"
#include "logo.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::useFrenchLocale();
    // One wait cursor is pushed here and the single restoreOverrideCursor below pops it once the
    // main window is built.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *logo = new agenda::TLogo;
    logo->show();
    logo->repaint();
    QCoreApplication::processEvents();
    platform::Dialogs::setApplicationTitle(QStringLiteral("Agenda"));
    agenda::Tagenda window; // opens the agenda's tables; the program ends here without them
    {
        // Keeps the splash up one more second while paint and timer events still run; user input
        // is held back so nothing reaches the window yet.
        QEventLoop wait;
        QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    logo->hide();
    delete logo;
    QApplication::restoreOverrideCursor();
    window.show();
    return app.exec();
}
