#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: kavio_2000 makes a new file, opens
# its consultation, answers the date question "Oui", appends a reason for the visit from its
# list with the keyboard and closes the window; opened again, the window asks nothing and the
# text is there.
#   consultation_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

DB="$XDG_DATA_HOME/kavio/kavio.sqlite"
# Two reasons for the visit in the practice's list.
python3 - "$DB" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for word, key in (("Baisse de vision", "baisse de vision"), ("Contrôle annuel", "controle annuel")):
    db.execute('INSERT INTO "MOTIF" ("Motif", "_key_Motif") VALUES (?, ?)', (word, key))
db.commit()
PY
consultation() {
  sql kavio 'SELECT replace(coalesce("Consultation", ?), char(13, 10), ?) FROM "CONSULT" WHERE "N°Dossier" = 1' "" "|"
}
# Waits until the consultation holds that text.
consultation_is() { [ "$(consultation)" = "$1" ]; }
consultation_holds() { echo "the consultation holds '$(consultation)'"; }
TODAY=$(date +%d/%m/%Y)
EXPECTED="|$TODAY||Vu|Contrôle annuel|"

start kavio_2000
password "^Kavio 2012$" choose
window "^Kavio 2012 - Cabinet"
click_in "^Kavio 2012 - Cabinet" 500 100 # the main window takes the focus
focus_in "^Kavio 2012 - Cabinet"

# A new file: F8, "Oui", the name and the birth date typed in.
xdotool key F8
window "^Kavio 2012$"
focus_in "^Kavio 2012$"
xdotool key Return
gone "^Kavio 2012$"
click_in "^Kavio 2012 - Cabinet" 107 86 # the surname field
focus_in "^Kavio 2012 - Cabinet"
xdotool type --delay 20 "SMOKE"; xdotool key Return
xdotool type --delay 20 "Test"; xdotool key Return
xdotool type --delay 20 "12"; xdotool key Return
xdotool type --delay 20 "3"; xdotool key Return
xdotool type --delay 20 "1960"; xdotool key Return

# The consultation memo of the main window opens the consultation (its click is an opener).
open_consultation() {
  click_in "^Kavio 2012 - Cabinet" 360 220
}
open_consultation
window "^Consultation$"
window "^Kavio 2006$"
focus_in "^Kavio 2006$"
xdotool key Return # "Oui"
gone "^Kavio 2006$"
WAIT_WHY=consultation_holds wait_for "the date line after Oui" consultation_is "|$TODAY||"
# The window is active again and what is typed goes below the date.
focus_in "^Consultation$"
xdotool type --delay 20 "Vu"

# The reason for the visit, with the keyboard: from the memo, Tab to the list (on its first row),
# Down to the second, Space.
click_in "^Consultation$" 150 300
focus_in "^Consultation$"
xdotool key Tab Down space
WAIT_WHY=consultation_holds wait_for "the reason from the list" consultation_is "$EXPECTED"

# Closed with "&Quitter" of its menu, opened again: no question, the text is there.
xdotool key alt+m q
gone "^Consultation$"
open_consultation
window "^Consultation$"
never "^Kavio 2006$" 2 # the date question must not come again
[ "$(consultation)" = "$EXPECTED" ] || fail "after reopening the consultation holds '$(consultation)'"
screenshot_if_asked
echo "consultation smoke test passed"
