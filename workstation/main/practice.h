#pragma once
#include <memory>

#include "workstation/common/settings.h"
#include "workstation/common/settings_secrets.h"
#include "workstation/main/startup.h"

namespace kavio {

// What the program holds for its whole run besides its windows: the practice settings read at
// start-up, the receivers' own copies of them, and the secret store of the SMTP password.
struct Practice {
    workstation::PracticeSettings settings;
    workstation::SettingsCopies copies;
};
Practice &practice();

// The system's secret store; tests put an in-memory one in its place (not owned; nullptr restores).
workstation::SecretStore &secretStore();
void setSecretStore(workstation::SecretStore *store);

// Pushes the settings into the receivers' copies and the caption: at start-up and after each
// settings dialog, nowhere else.
void pushSettings(TKavio &main);

// The program's start-up steps: settings read and pushed while the main window is created, the
// password lock as the last window, and the lock passed before any patient is shown.
StartupHooks workstationHooks();

} // namespace kavio
