#!/usr/bin/env bash
# Takes the picture of the main window shown in the README, on a virtual X display (Xvfb), with a
# throw-away practice in a temporary home folder.
#   docs/screenshot.sh [build folder] [picture]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
OUT=$(realpath -m "${2:-$ROOT/docs/main-window.png}")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK" XDG_RUNTIME_DIR="$WORK/run" LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$BUILD/bin/kavio_install" --if-absent >/dev/null
xvfb-run -a -s "-screen 0 1024x640x24" bash -c '
  cd "$1/bin" && ./kavio_2000 2>/dev/null &
  pid=$!
  wid=
  for _ in $(seq 100); do
    wid=$(xwininfo -root -tree | awk "/\"Kavio 2012 - Cabinet/ { print \$1; exit }")
    [ -n "$wid" ] && break
    sleep 0.1
  done
  sleep 1.5
  [ -n "$wid" ] && import -window "$wid" "$2"
  kill "$pid"
  [ -n "$wid" ]
' _ "$BUILD" "$OUT"
echo "$OUT"
