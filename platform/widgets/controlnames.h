#pragma once

namespace platform {

// Names for assistive technology (screen readers): a button that shows only a picture is named by
// its hint. Installed once for the whole program; every window created afterwards benefits. A text
// control is named by the label tied to it (QLabel::setBuddy), which Qt reads itself.
void nameControlsByTheirHints();

} // namespace platform
