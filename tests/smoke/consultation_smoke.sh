#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: kavio_2000 makes a new file, opens
# its consultation, answers the date question "Oui", appends a reason for the visit from its
# list with the keyboard and closes the window; opened again, the window asks nothing and the
# text is there.
#   consultation_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

# A click in the middle of a window (without a window manager it takes the focus then).
click_in() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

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
  python3 - "$DB" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
row = db.execute('SELECT "Consultation" FROM "CONSULT" WHERE "N°Dossier" = 1').fetchone()
print("<none>" if row is None else (row[0] or "").replace("\r\n", "|"))
PY
}
TODAY=$(date +%d/%m/%Y)
EXPECTED="|$TODAY||Contrôle annuel|"

"$BIN/kavio_2000" &
PIDS+=($!)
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
for _ in $(seq 200); do [ "$(consultation)" = "|$TODAY||" ] && break; sleep 0.05; done
[ "$(consultation)" = "|$TODAY||" ] || fail "after Oui the consultation holds '$(consultation)'"

# The reason for the visit, with the keyboard: from the memo, Tab to the list (on its first row),
# Down to the second, Space.
click_in "^Consultation$" 150 300
focus_in "^Consultation$"
xdotool key Tab Down space
for _ in $(seq 200); do [ "$(consultation)" = "$EXPECTED" ] && break; sleep 0.05; done
[ "$(consultation)" = "$EXPECTED" ] || fail "after the list the consultation holds '$(consultation)'"

# Closed with "&Quitter" of its menu, opened again: no question, the text is there.
xdotool key alt+m q
gone "^Consultation$"
open_consultation
window "^Consultation$"
sleep 1
xdotool search --onlyvisible --name "^Kavio 2006$" >/dev/null 2>&1 && fail "the date question came again"
[ "$(consultation)" = "$EXPECTED" ] || fail "after reopening the consultation holds '$(consultation)'"
[ -n "${SMOKE_SCREENSHOT:-}" ] && import -window root "$SMOKE_SCREENSHOT"
echo "consultation smoke test passed"
