#!/usr/bin/env bash
# End to end on a virtual X display with a window manager, with real key presses: the glasses
# window opened for a file whose glasses memo has no line of today; the date question answered
# with Return ("Oui"): the keys typed next land in the glasses memo, after the date, and nowhere
# else of the row. A later opening (the memo's last date another day), the right eye's correction
# looked at before closing, the question answered "Non": the keys land in the memo again. The
# window left open and activated from another program's window runs its steps again.
#   glasses_keys_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"
window_manager

CORRECTION='(90°-1.50)-2.50 add:+2.50'
# The glasses of an earlier visit of file 1 (the new file typed below), before the program starts.
python3 - "$XDG_DATA_HOME/kavio/kavio.sqlite" "$CORRECTION" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=rw" % sys.argv[1], uri=True, timeout=10)
db.execute('INSERT INTO "VERRES" ("N°Dossier", "_key_N°Dossier", "Nomprénom", "Correctiondroite", "Correctiongauche", '
           '"Antécédents verres") VALUES (1, 1, ?, ?, ?, ?)',
           ("SMOKE Anne", sys.argv[2], "-1.25 add:+2", "06/03/2024\r\nOdt  =-2.00    \r\n"))
db.commit()
PY

# The glasses row of file 1, its line ends shown as "|": memo, then the two corrections.
glasses() {
  sql kavio 'SELECT replace("Antécédents verres", char(13, 10), ?), "Correctiondroite", "Correctiongauche"
             FROM "VERRES" WHERE "N°Dossier" = 1' "|"
}
glasses_are() { [ "$(glasses)" = "$1" ]; }
glasses_said() { echo "the row holds '$(glasses)'"; }
consultation_rows() { sql kavio 'SELECT count(*) FROM "CONSULT"'; }
# Opens the glasses window with the main window's "Verres" button and answers the date question.
open_glasses() {
  take_focus "^Kavio 2012 - Cabinet"
  click_in "^Kavio 2012 - Cabinet" 612 504
  window "^Verres$"
  answer "^Kavio 2006$" "$1"
  focus_in "^Verres$"
}
# The window on the middle of the main window (its row found before its first paint, it does not
# grow after it is shown, which would let the window manager move it away).
on_middle_of_main() {
  local mx my
  geometry "$MAIN"
  mx=$((X + W / 2)) my=$((Y + H / 2))
  window_id "$1"
  geometry "$WINDOW"
  [ $(((X + W / 2 - mx) * (X + W / 2 - mx) + (Y + H / 2 - my) * (Y + H / 2 - my))) -le 400 ] ||
    fail "the window '$1' is at $X,$Y ${W}x$H, off the middle $mx,$my of the main window"
}
close_glasses() {
  xdotool key alt+m q # "&Menu Principal", "&Quitter"
  gone "^Verres$"
}

start kavio_2000
type_a_new_file
window_id "^Kavio 2012 - Cabinet"
MAIN=$WINDOW
CONSULTATIONS=$(consultation_rows)

# First opening: "Oui"; typed at once.
TODAY=$(date +%d/%m/%Y)
open_glasses Return
xdotool type --delay 20 "Vu ce jour"
on_middle_of_main "^Verres$"
# The right eye's correction looked at ("&Dte") before the window is closed.
xdotool key alt+d
close_glasses
EXPECTED="06/03/2024|Odt  =-2.00    ||$TODAY||Vu ce jour|$CORRECTION|-1.25 add:+2"
WAIT_WHY=glasses_said wait_for "the typed words after the date" glasses_are "$EXPECTED"

# A later day: the memo's last date is not today's. "Non"; typed at once.
python3 - "$XDG_DATA_HOME/kavio/kavio.sqlite" "$TODAY" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=rw" % sys.argv[1], uri=True, timeout=10)
db.execute('UPDATE "VERRES" SET "Antécédents verres" = replace("Antécédents verres", ?, ?) WHERE "N°Dossier" = 1',
           (sys.argv[2], "01/01/2000"))
db.commit()
PY
open_glasses alt+n
xdotool type --delay 20 "Z"
close_glasses
# One "Z" in the memo, wherever the caret stood; the rest of the row as it was.
LATER_EXPECTED=${EXPECTED//"$TODAY"/01/01/2000}
memo_text() { sql kavio 'SELECT "Antécédents verres" FROM "VERRES" WHERE "N°Dossier" = 1'; }
typed_once() {
  local row memo
  row=$(glasses)
  memo=$(memo_text)
  [ "${memo//[^Z]/}" = "Z" ] && [ "${row//Z/}" = "$LATER_EXPECTED" ]
}
WAIT_WHY=glasses_said wait_for "one typed key in the memo, the corrections unchanged" typed_once
[ "$(consultation_rows)" = "$CONSULTATIONS" ] || fail "the consultation table changed: $(consultation_rows) rows"

# Another program between the main window and the glasses window: the glasses window, left open
# behind the main window, is activated straight from the agenda. The program comes back to another
# window than the one it left, so the glasses window runs its steps: the question comes (it was
# answered "Non"). Coming back to it from the agenda once more asks nothing.
open_glasses alt+n
take_focus "^Kavio 2012 - Cabinet"
start calendrier
take_focus "^Agenda 2012"
window_id "^Verres$"
xdotool windowfocus "$WINDOW" # not waited for: the question takes the keyboard at once
answer "^Kavio 2006$" alt+n
focus_in "^Verres$"
take_focus "^Agenda 2012"
take_focus "^Verres$"
never "^Kavio 2006$" 2
screenshot_if_asked
echo "glasses keys smoke test passed"
