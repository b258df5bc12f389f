#!/usr/bin/env bash
# Takes the picture of the agenda's day page shown in the README, on a virtual X display (Xvfb),
# with a throw-away practice in a temporary home folder and a few appointments for today.
#   agenda/screenshot.sh [build folder] [picture]
set -euo pipefail
source "$(dirname "$0")/../tools/throwaway-practice.sh" "${1:-}"
OUT=$(realpath -m "${2:-$ROOT/agenda/day-page.png}")
source "$ROOT/agenda/picture-practice.sh"
xvfb-run -a -s "-screen 0 1024x700x24" bash -c '
  cd "$1/bin" && ./calendrier &
  pid=$!
  wid=
  for _ in $(seq 100); do
    wid=$(xwininfo -root -tree | awk "/\"Agenda 2012 - Cabinet/ { print \$1; exit }")
    [ -n "$wid" ] && break
    sleep 0.1
  done
  sleep 2
  [ -n "$wid" ] && import -window "$wid" "$2"
  kill "$pid"
  [ -n "$wid" ]
' _ "$BUILD" "$OUT"
echo "$OUT"
