#!/usr/bin/env bash
# Takes the pictures of the printed day page and of the preview window shown in the README, on a
# virtual X display (Xvfb), with a throw-away practice in a temporary home folder and a few
# appointments for today. The page is printed through "&Imprimer" to the PDF file printer of a
# system without printers, then drawn as a picture.
#   agenda/print-pictures.sh [build folder] [page picture] [preview picture]
set -euo pipefail
source "$(dirname "$0")/../tools/throwaway-practice.sh" "${1:-}"
PAGE=$(realpath -m "${2:-$ROOT/agenda/printed-page.png}")
PREVIEW=$(realpath -m "${3:-$ROOT/agenda/preview-window.png}")
source "$ROOT/agenda/picture-practice.sh"
xvfb-run -a -s "-screen 0 1024x700x24" bash -c '
  set -e
  cd "$1/bin" && ./calendrier &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  window() {
    for _ in $(seq 100); do
      wid=$(xwininfo -root -tree | awk -v t="$1" "index(\$0, t) { print \$1; exit }")
      [ -n "$wid" ] && { echo "$wid"; return 0; }
      sleep 0.1
    done
    return 1
  }
  agenda=$(window "\"Agenda 2012 - Cabinet")
  sleep 2
  xdotool windowactivate --sync "$agenda" 2>/dev/null || xdotool windowfocus --sync "$agenda"
  # Menu Principal > Imprimer: the page goes to a PDF file.
  xdotool key alt+m
  sleep 0.5
  xdotool key i
  for _ in $(seq 100); do
    pdf=$(find "$HOME/Documents/Kavio" -name "*.pdf" 2>/dev/null | head -1)
    [ -n "$pdf" ] && break
    sleep 0.1
  done
  sleep 1
  pdftoppm -r 50 -png -singlefile "$pdf" "${2%.png}"
  # Menu Principal > Prévisualiser: the modal preview window.
  xdotool key alt+m
  sleep 0.5
  xdotool key p
  sleep 2
  # The preview window has no caption: it is the 400 × 500 window.
  preview=$(window " 400x500+")
  import -window "$preview" "$3"
  xdotool key Escape
' _ "$BUILD" "$PAGE" "$PREVIEW"
echo "$PAGE"
echo "$PREVIEW"
