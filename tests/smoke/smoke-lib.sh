# Sourced by the smoke tests: a home folder of their own, a virtual X display (Xvfb -displayfd),
# and the steps that wait for windows and the keyboard focus. Sets BIN, WORK, PIDS, DISPLAY.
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
# The password dialog: the two fields (one in later starts), then OK.
password() {
  window "$1"
  focus_in "$1"
  xdotool type --delay 20 "Iris7"
  xdotool key Return
  if [ "$2" = choose ]; then xdotool type --delay 20 "Iris7"; xdotool key Return; fi
  xdotool key Return
}
