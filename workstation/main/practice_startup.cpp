#include "workstation/main/practice_startup.h"

#include <QDir>

#include "workstation/clinical/consultation.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/messaging/apicrypt_exchange.h"
#include "workstation/messaging/messageeditor.h"
#include "shared/password.h"

namespace kavio {

namespace {
// Whether the main window's show handler goes on to restore its position after the lock.
bool g_restoreAfterLock = true;
} // namespace

void pushSettings(TKavio &main)
{
    Practice &p = practice();
    workstation::majparametres(p.settings, p.copies);
    main.setPracticeName(p.settings.practiceName);
    main.updateCaption();
    // The messaging values that the consultation window hands on and the message editor sends
    // with follow every change: an editor open while "Messagerie" is changed sends with the new ones.
    const MessagingValues messaging = MessagingValues::of(p.settings);
    if (Tconsultation *consultation = forms().consultation)
        consultation->messaging = messaging;
    if (TfrmMessageEditor *editor = forms().frmMessageEditor)
        editor->takeSettings(messaging, p.settings.letterhead.street, p.settings.letterhead.town);
}

StartupHooks workstationHooks()
{
    StartupHooks hooks;
    // A workstation that ended during an exchange with the encipher library left the plain report
    // in its exchange folder.
    hooks.beforeWindows = [] { ApicryptExchange::removeLeftovers(QDir::tempPath()); };
    hooks.main.readSettings = [](TKavio &main) {
        practice().settings = workstation::SettingsStore(secretStore(), TKavio::settingsKeyName()).load();
        workstation::makeDefaultFolders(practice().settings);
        pushSettings(main);
    };
    hooks.createLock = [](TKavio &main) -> QWidget * {
        return new Tmotdepasse(lockpassword::Program::Workstation, &main);
    };
    // The lock runs before the main window appears, so that no patient shows behind it; the
    // show handler then only restores the position.
    hooks.beforeFirstShow = [](TKavio &main) {
        auto *lock = static_cast<Tmotdepasse *>(forms().motdepasse);
        main.concealPatient();
        g_restoreAfterLock =
            lockpassword::showHandlerGoesOn(lockpassword::runPasswordStep(*lock, TKavio::settingsKeyName()));
        main.revealPatient();
    };
    hooks.main.passwordStep = [](TKavio &) { return g_restoreAfterLock; };
    return hooks;
}

} // namespace kavio
