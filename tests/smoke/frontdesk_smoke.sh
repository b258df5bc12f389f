#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: kavio_2000's first start chooses the
# password; Kavio_secretariat starts behind that password and a new file is typed in with the
# keyboard and stored; kavio_2000 started again passes its lock with the same password and shows it.
#   frontdesk_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

rows() { sql kavio 'SELECT "Nom", "Prénom", CAST("N°Dossier" AS INTEGER) FROM donnees ORDER BY "N°Dossier"'; }
registered() { [ "$(rows)" = "SMOKE|Test|1" ]; }
register_holds() { echo "the register holds '$(rows)'"; }

# kavio_2000, first start: the password is chosen.
start kavio_2000
WS=$STARTED
password "^Kavio 2012$" choose
window "^Kavio 2012 - Cabinet"
stop "$WS"

# The front desk behind that password: F8, the new file typed in, F10.
start Kavio_secretariat
FD=$STARTED
password "^Kavio 2006$" check
window "^Kavio Secrétariat - Cabinet Médical N°1"
focus_in "^Kavio Secrétariat"
xdotool key F8
window "^Information$"
focus_in "^Information$"
xdotool key Return
gone "^Information$"
xdotool type --delay 20 "smoke"; xdotool key Return
xdotool type --delay 20 "test"; xdotool key Return
xdotool type --delay 20 "12"; xdotool key Return
xdotool type --delay 20 "3"; xdotool key Return
xdotool type --delay 20 "1960"
# F10 is a menu shortcut: it needs the window active again once the dialog above has closed,
# also on this display without a window manager.
xdotool key F10
window "^Kavio secrétariat$"
focus_in "^Kavio secrétariat$"
xdotool key Return
gone "^Kavio secrétariat$"
WAIT_WHY=register_holds wait_for "the new file in the register" registered
stop "$FD"

# kavio_2000 again: the same password opens it on the new file.
start kavio_2000
password "^Kavio 2012$" check
window "^Kavio 2012 - Cabinet"
screenshot_if_asked
echo "front desk smoke test passed"
