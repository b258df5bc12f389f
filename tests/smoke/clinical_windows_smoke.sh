#!/usr/bin/env bash
# End to end on a 1280 x 1024 virtual display with a window manager, with real key presses:
# the password typed wrong once then right; a new file; its consultation, then the acuity window
# opened from it and closed: what is typed next goes on in the consultation's memo; the list
# editor and the archive viewer stay above the consultation that opened them; the prescription
# window opens on the middle of the main window, whole on the screen.
#   clinical_windows_smoke.sh PROGRAM_FOLDER
SMOKE_SCREEN=1280x1024x24
source "$(dirname "$0")/smoke-lib.sh"
window_manager

consultation() {
  sql kavio 'SELECT replace(coalesce("Consultation", ?), char(13, 10), ?) FROM "CONSULT" WHERE "N°Dossier" = 1' "" "|"
}
consultation_is() { [ "$(consultation)" = "$1" ]; }
consultation_holds() { echo "the consultation holds '$(consultation)'"; }
TODAY=$(date +%d/%m/%Y)
# The consultation's shortcut menu: a right click on the toolbar's free end. The menu is a window
# without a name: it is there when the program shows one window more.
shown_windows() { xdotool search --onlyvisible --class kavio_2000 2>/dev/null | wc -l; }
more_windows_than() { [ "$(shown_windows)" -gt "$1" ]; }
shortcut_menu_of_consultation() {
  local before
  before=$(shown_windows)
  window_id "^Consultation$"
  pointer_to "$WINDOW" 760 70; xdotool click 3
  wait_for "the shortcut menu" more_windows_than "$before"
}

start kavio_2000
# The password chosen; the confirmation typed wrong once: the retyped one goes into the emptied
# field, and the program goes on.
window "^Kavio 2012$"
focus_in "^Kavio 2012$"
xdotool type --delay 20 "Iris7"; xdotool key Return
xdotool type --delay 20 "Iris8"; xdotool key Return Return # a miss
xdotool type --delay 20 "Iris7"; xdotool key Return Return
window_id "^Kavio 2012 - Cabinet"
MAIN=$WINDOW
focus_in "^Kavio 2012 - Cabinet"
password_stored() { settings_text "Kavio 20xx" | grep -qE '^Mot%20de%20Passe%20Kavio="?\$pbkdf2-'; }
wait_for "the chosen password stored" password_stored

# A new file.
xdotool key F8
window "^Kavio 2012$"
focus_in "^Kavio 2012$"
xdotool key Return
gone "^Kavio 2012$"
click_in "^Kavio 2012 - Cabinet" 107 86 # the surname field
focus_in "^Kavio 2012 - Cabinet"
for field in SMOKE Test 12 3 1960; do xdotool type --delay 20 "$field"; xdotool key Return; done
shot main

# Its consultation (the main window's consultation memo opens it), the date question: Oui.
click_in "^Kavio 2012 - Cabinet" 360 220
window_id "^Consultation$"
CONS=$WINDOW
answer "^Kavio 2006$" Return
WAIT_WHY=consultation_holds wait_for "the date line" consultation_is "|$TODAY||"
focus_in "^Consultation$"
xdotool type --delay 20 "Vu"
shot consultation
# Shown for the first time, it stands on the middle of the main window.
geometry "$MAIN"
MX=$((X + W / 2)) MY=$((Y + H / 2))
geometry "$CONS"
CX=$((X + W / 2)) CY=$((Y + H / 2))
[ $(((CX - MX) * (CX - MX) + (CY - MY) * (CY - MY))) -le 400 ] ||
  fail "the consultation's middle is at $CX,$CY, the main window's at $MX,$MY"

# The acuity window from the consultation's shortcut menu, its date question: Oui; closed with
# its menu. Back in the consultation, the typing goes on in the memo.
shortcut_menu_of_consultation
xdotool key a
window "^Acuité visuelle$"
answer "^Kavio 2006$" Return
focus_in "^Acuité visuelle$"
shot acuity
xdotool key alt+m q
gone "^Acuité visuelle$"
focus_in "^Consultation$"
xdotool type --delay 20 " ce jour"

# The list editor of the reasons for the visit ("&Listes", "&Motif"): above the consultation,
# which stays above the main window.
xdotool key alt+l m
window_id "^Motif$"
EDITOR=$WINDOW
shot list_editor
wait_for "the list editor above the consultation" above "$EDITOR" "$CONS"
wait_for "the consultation above the main window" above "$CONS" "$MAIN"
answer "^Motif$" Escape
focus_in "^Consultation$"

# The archive viewer ("&Listes", "&Archives"): likewise.
xdotool key alt+l a
window_id "^Archive Consultation$"
VIEWER=$WINDOW
shot archive_viewer
wait_for "the archive viewer above the consultation" above "$VIEWER" "$CONS"
wait_for "the consultation above the main window" above "$CONS" "$MAIN"
answer "^Archive Consultation$" Escape
focus_in "^Consultation$"

# Closed: what was typed after the acuity window is stored with the rest.
xdotool key alt+m q
gone "^Consultation$"
WAIT_WHY=consultation_holds wait_for "the memo typed after the acuity window" consultation_is "|$TODAY||Vu ce jour"

# The prescription window, from the main window's lower toolbar: on the middle of the main
# window and whole on the screen.
click_in "^Kavio 2012 - Cabinet" 772 504
window_id "^Prescription$"
PRESC=$WINDOW
shot prescription
geometry "$MAIN"
MX=$((X + W / 2)) MY=$((Y + H / 2))
geometry "$PRESC"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + W)) -le 1280 ] && [ $((Y + H)) -le 1024 ] ||
  fail "the prescription window is at $X,$Y ${W}x$H, not whole on the screen"
PX=$((X + W / 2)) PY=$((Y + H / 2))
[ $(((PX - MX) * (PX - MX) + (PY - MY) * (PY - MY))) -le 400 ] ||
  fail "the prescription window's middle is at $PX,$PY, the main window's at $MX,$MY"
screenshot_if_asked
echo "clinical windows smoke test passed"
