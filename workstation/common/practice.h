#pragma once

#include "workstation/common/settings.h"
#include "workstation/common/settings_secrets.h"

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

} // namespace kavio
