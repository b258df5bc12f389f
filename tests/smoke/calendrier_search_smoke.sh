#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: one appointment typed into the
# agenda, F5 finds it, its message is closed and the search prompt does not come back; the agenda
# is left with Ctrl+Q and its confirmation, ending with status 0.
#   calendrier_search_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

booked() { [ "$(sql agenda 'SELECT count(*) FROM "CALEND" WHERE "9 h" = ?' "DUPONT Jean")" = 1 ]; }

start calendrier
AGENDA=$STARTED
take_focus "^Agenda 2012"
click_in "^Agenda 2012" 150 100 # into the first slot, 9 h
xdotool type --delay 20 "DUPONT Jean"
xdotool key --clearmodifiers Tab # leaving the slot saves the day
wait_for "the appointment in the agenda" booked
xdotool key --clearmodifiers F5
window_id "^Recherche$"
PROMPT=$WINDOW
xdotool windowfocus --sync "$PROMPT"
wait_for "the focus in the prompt" focused_on "$PROMPT"
xdotool type --delay 20 "dupont"
xdotool key --clearmodifiers Return
gone_id "$PROMPT"
answer "^Agenda$" Return # "dupont: RV à 9h"
never "^Recherche$" 2
take_focus "^Agenda 2012"
xdotool key --clearmodifiers ctrl+q
answer "^Confirmation$" Return
wait_exit "$AGENDA"
echo "agenda search smoke test passed"
