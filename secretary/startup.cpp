#include "startup.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "kavio.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "shared/apropos.h"
#include "shared/logo.h"
#include "shared/password.h"
#include "shared/rechercher.h"

namespace secretary {

Secretariat::Secretariat() = default;

Secretariat::~Secretariat()
{
    // Later windows may rely on earlier ones: destroy them in the reverse order.
    while (!m_windows.isEmpty())
        delete m_windows.takeLast();
}

void Secretariat::create()
{
    platform::useFrenchLocale();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        TLogo logo(kavio::ProductVariant::secretary());
        logo.showNow();
        platform::Dialogs::setApplicationTitle(QStringLiteral("Kavio secrétariat"));

        m_main = new TKavio;
        m_windows << m_main;
        m_about = new Tapropos(kavio::ProductVariant::secretary(), m_main);
        m_windows << m_about;
        m_search = new TRechercher(TRechercher::Variant::Secretary, m_main);
        m_windows << m_search;
        m_lock = new Tmotdepasse(lockpassword::Program::Secretary, m_main);
        m_windows << m_lock;
        m_main->setAboutBox(m_about);
        m_main->setSearchDialog(m_search);

        // The splash stays up a moment; the windows are painted meanwhile.
        QEventLoop wait;
        QTimer::singleShot(m_splashMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        logo.hide();
    }
    QApplication::restoreOverrideCursor();
}

int Secretariat::run()
{
    QObject::connect(m_main, &TKavio::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // The lock runs before the main window appears, and no patient shows anywhere behind it.
    m_main->concealPatient();
    lockpassword::runPasswordStep(*m_lock, TKavio::settingsKeyName());
    m_main->revealPatient();
    m_main->show();
    // The keyboard goes to the main window once the lock has closed, with or without a window manager.
    m_main->raise();
    m_main->activateWindow();
    return QApplication::exec();
}

int runSecretariat(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Secretariat program;
    program.create();
    return program.run();
}

} // namespace secretary
