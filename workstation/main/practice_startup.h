#pragma once
#include "workstation/common/practice.h"
#include "workstation/main/startup.h"

namespace kavio {

// Pushes the settings into the receivers' copies and the caption: at start-up and after each
// settings dialog, nowhere else.
void pushSettings(TKavio &main);

// The program's start-up steps: the exchange folders of ended workstations removed first, settings
// read and pushed while the main window is created, the password lock as the last window, and the
// lock passed before any patient is shown.
StartupHooks workstationHooks();

} // namespace kavio
