#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: kavio_2000's first start chooses the
# password; Kavio_secretariat starts behind that password and a new file is typed in with the
# keyboard and stored; kavio_2000 started again passes its lock with the same password and shows it.
#   frontdesk_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

rows() {
  python3 - "$XDG_DATA_HOME/kavio/kavio.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for nom, prenom, numero in db.execute('SELECT "Nom", "Prénom", "N°Dossier" FROM donnees ORDER BY "N°Dossier"'):
    print(f"{nom}|{prenom}|{int(numero)}")
PY
}

# kavio_2000, first start: the password is chosen.
"$BIN/kavio_2000" &
PIDS+=($!)
WS=$!
password "^Kavio 2012$" choose
window "^Kavio 2012 - Cabinet"
kill "$WS"; wait "$WS" 2>/dev/null || true

# The front desk behind that password: F8, the new file typed in, F10.
"$BIN/Kavio_secretariat" &
PIDS+=($!)
FD=$!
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
for _ in $(seq 200); do [ "$(rows)" = "SMOKE|Test|1" ] && break; sleep 0.05; done
[ "$(rows)" = "SMOKE|Test|1" ] || fail "the register holds '$(rows)'"
kill "$FD"; wait "$FD" 2>/dev/null || true

# kavio_2000 again: the same password opens it on the new file.
"$BIN/kavio_2000" &
PIDS+=($!)
password "^Kavio 2012$" check
window "^Kavio 2012 - Cabinet"
sleep 0.5
[ -n "${SMOKE_SCREENSHOT:-}" ] && import -window root "$SMOKE_SCREENSHOT"
echo "front desk smoke test passed"
