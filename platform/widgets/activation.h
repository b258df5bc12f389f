#pragma once

namespace platform {

// When the active window of the program closes (a dialog answered, a record window left), the
// window it was opened from becomes the active one again. Window managers do this themselves; a
// display without one leaves no window active, and the program would then take no shortcut and
// no focus change until a window is clicked. Installed once for the whole program.
void giveActivationBack();

} // namespace platform
