#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: two files in kavio_2000; the
# consultation of the second one typed in, the prescription opened from it notes a drug there,
# the consultation made active again and typed in once more; then the main window moves to the
# first file and the program quits with "Oui": the second file's consultation holds everything
# typed and the drug line, the first file's holds none of it.
#   consultation_move_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

add_timabak
consult() { sql kavio 'SELECT replace(coalesce("Consultation", ?), char(13, 10), ?) FROM "CONSULT" WHERE "N°Dossier" = ?' "" "|" "$1"; }
consult_said() { echo "file 2 holds '$(consult 2)'"; }
holds() { [[ "$(consult 2)" == *"$1"* ]]; }
TODAY=$(date +%d/%m/%Y)

start kavio_2000
KAVIO=$STARTED
type_a_new_file # file 1, SMOKE Anne
# A second file: F8 asks, "Oui", then the name and the birth date.
xdotool key F8
window "^Kavio 2012$"
take_focus "^Kavio 2012$"
xdotool key Return
gone "^Kavio 2012$"
take_focus "^Kavio 2012 - Cabinet"
for field in test luc 4 5 1970; do xdotool type --delay 20 "$field"; xdotool key Return; done

# Its consultation (the lower toolbar's "Consultation"), date question "Oui", a line typed.
click_in "^Kavio 2012 - Cabinet" 719 504
window "^Kavio 2006$"
take_focus "^Kavio 2006$"
xdotool key Return
gone "^Kavio 2006$"
focus_in "^Consultation$"
xdotool type --delay 20 "Vu ce jour"

# "Prescription" from the consultation's own menu (a right click on the window), "Timabak 0,25%"
# with "1 flacon", "Valider": the drug is noted in the consultation.
program_windows() { xdotool search --onlyvisible --classname kavio_2000 2>/dev/null | wc -l; }
more_windows_than() { [ "$(program_windows)" -gt "$1" ]; }
BEFORE=$(program_windows)
click_in "^Consultation$" 600 30 right
wait_for "the consultation's menu" more_windows_than "$BEFORE"
xdotool key p
window "^Prescription$"
take_focus "^Prescription$"
xdotool key alt+b Down
xdotool key alt+q space
click_in "^Prescription$" 100 446 # "Valider"
WAIT_WHY=consult_said wait_for "the drug noted in file 2's consultation" holds "Timabak 0,25%"

# The prescription closed ("Quitter"), the consultation active again: it shows the note; one
# more line typed at its end.
click_in "^Prescription$" 561 33
gone "^Prescription$"
take_focus "^Consultation$"
xdotool key ctrl+End
xdotool type --delay 20 "Suite"

# The main window moves to the first file (Page Up); the program quits with "Oui".
take_focus "^Kavio 2012 - Cabinet"
xdotool key Prior
xdotool key --clearmodifiers alt+m q # "&Menu Principal", "&Quitter"
answer "^Kavio 2012$" alt+o # "Quitter Kavio 2012 ?": "&Oui"
wait_exit "$KAVIO"

EXPECTED="|$TODAY||Vu ce jour|Timabak 0,25%|Suite"
[ "$(consult 2)" = "$EXPECTED" ] || fail "file 2's consultation holds '$(consult 2)', not '$EXPECTED'"
[[ "$(consult 1)" != *Vu* && "$(consult 1)" != *Timabak* && "$(consult 1)" != *Suite* ]] ||
  fail "file 1's consultation holds '$(consult 1)'"
echo "consultation move smoke test passed"
