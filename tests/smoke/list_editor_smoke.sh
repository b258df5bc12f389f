#!/usr/bin/env bash
# End to end on a virtual display with a window manager, with real key presses: a new practice, a
# new file and its consultation; "Listes › Motif": "Insertion", a word typed, "Validation" and OK
# with the mouse; then "Listes › Laf" (still empty) and "Cornée claire" typed at once: the words
# land in their lists' new rows, the consultation holds only its date, and the editor opens at
# the same height each time.
#   list_editor_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"
window_manager
# A French keyboard, as the practice's: "é" has a key of its own, which xdotool presses instead
# of remapping a spare key for each accented letter (a remapping the program may read late).
setxkbmap -display "$DISPLAY" fr || fail "no French keyboard layout"

words() { sql kavio "SELECT \"$2\" FROM \"$1\" ORDER BY \"$2\""; }
TODAY=$(date +%d/%m/%Y)

start kavio_2000
type_a_new_file

# Its consultation (the lower toolbar's "Consultation"), the date question: Oui.
click_in "^Kavio 2012 - Cabinet" 719 504
window "^Consultation$"
answer "^Kavio 2006$" Return
WAIT_WHY=consultation_holds wait_for "the date line" consultation_is "|$TODAY||"
focus_in "^Consultation$"

# The navigator's buttons and OK, in the editor's client area (354 wide once the consultation
# placed it, 342 high).
INSERTION="24 21"
VALIDATION="114 21"
OK_BUTTON="305 320"
# "&Listes › &Motif": "Insertion", a word, "Validation", OK, all but the word with the mouse.
xdotool key alt+l m
window_id "^Motif$"
geometry "$WINDOW"
MOTIF_Y=$Y
focus_in "^Motif$"
click_in "^Motif$" $INSERTION
xdotool type --delay 30 "Keratite"
click_in "^Motif$" $VALIDATION
wait_for "the word in MOTIF" test "$(words MOTIF Motif)" = "Keratite"
click_in "^Motif$" $OK_BUTTON
gone "^Motif$"
focus_in "^Consultation$"

# "&Listes › &Laf", still empty: the words typed at once go into its new row.
xdotool key alt+l l
window_id "^Laf$"
geometry "$WINDOW"
LAF_Y=$Y
focus_in "^Laf$"
xdotool type --delay 30 "Cornée claire"
visible "^Laf$" || fail "the editor closed while the words were typed"
xdotool key Return
click_in "^Laf$" $OK_BUTTON
gone "^Laf$"
focus_in "^Consultation$"
wait_for "the words in LAF" test "$(words LAF Laf)" = "Cornée claire"
[ "$(words MOTIF Motif)" = "Keratite" ] || fail "MOTIF holds '$(words MOTIF Motif)'"
[ "$LAF_Y" = "$MOTIF_Y" ] || fail "the editor opened at $MOTIF_Y, then at $LAF_Y"

# Closed with "&Quitter" of its menu: the consultation holds its date line and nothing typed.
xdotool key alt+m q
gone "^Consultation$"
[ "$(consultation)" = "|$TODAY||" ] || fail "the consultation holds '$(consultation)'"
screenshot_if_asked
echo "list editor smoke test passed"
