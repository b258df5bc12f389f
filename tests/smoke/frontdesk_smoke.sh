#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: kavio_2000's first start chooses the
# password; Kavio_secretariat starts behind that password and a new file is typed in with the
# keyboard and stored; kavio_2000 started again passes its lock with the same password and shows it.
#   frontdesk_smoke.sh PROGRAM_FOLDER
set -euo pipefail
BIN=$1
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# A home of its own: settings, practice data and runtime folder.
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$BIN/kavio_install" >/dev/null

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB=$!
PIDS+=($XVFB)
for _ in $(seq 1200); do
  [ -s "$WORK/display" ] && break
  kill -0 "$XVFB" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$WORK/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=:$(tr -d '[:space:]' < "$WORK/display") QT_QPA_PLATFORM=xcb

fail() { echo "FAILED: $* (display ${DISPLAY:-none})" >&2; import -window root "$WORK/screen.png" 2>/dev/null && cp "$WORK/screen.png" "${SMOKE_SCREENSHOT:-/dev/null}" 2>/dev/null; exit 1; }
# Waits until a window whose name matches is shown.
window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" >/dev/null || fail "no window '$1'"; }
# Waits until the program's focus is in a window whose name matches (keys then reach it).
focus_in() {
  for _ in $(seq 300); do
    name=$(xdotool getwindowfocus getwindowname 2>/dev/null || true)
    [[ "$name" =~ $1 ]] && return 0
    sleep 0.05
  done
  fail "the focus never reached '$1' (it is in '$name')"
}
# Waits until no window whose name matches is shown any more.
gone() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  fail "the window '$1' stays"
}
rows() {
  python3 - "$XDG_DATA_HOME/kavio/kavio.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for nom, prenom, numero in db.execute('SELECT "Nom", "Prénom", "N°Dossier" FROM donnees ORDER BY "N°Dossier"'):
    print(f"{nom}|{prenom}|{int(numero)}")
PY
}
# The password dialog: the two fields (one in later starts), then OK.
password() {
  window "$1"
  focus_in "$1"
  xdotool type --delay 20 "Iris7"
  xdotool key Return
  if [ "$2" = choose ]; then xdotool type --delay 20 "Iris7"; xdotool key Return; fi
  xdotool key Return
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
# Page Down moves on, storing the new file first. (Menu shortcuts such as F10 need the window
# active, which a display without a window manager does not give back after a dialog.)
xdotool key Next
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
