#!/usr/bin/env bash
# Takes the pictures of the printed day page and of the preview window shown in the README, on a
# virtual X display (Xvfb), with a throw-away practice in a temporary home folder and a few
# appointments for today. The page is printed through "&Imprimer" to the PDF file printer of a
# system without printers, then drawn as a picture.
#   agenda/print-pictures.sh [build folder] [page picture] [preview picture]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
PAGE=$(realpath -m "${2:-$ROOT/agenda/printed-page.png}")
PREVIEW=$(realpath -m "${3:-$ROOT/agenda/preview-window.png}")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK" XDG_RUNTIME_DIR="$WORK/run" LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$BUILD/bin/kavio_install" --if-absent >/dev/null
python3 - "$WORK/.local/share/kavio/agenda.sqlite" <<'PY'
import datetime, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
day = datetime.date.today()
if day.weekday() == 6:
    day += datetime.timedelta(days=1)
rows = {"9 h": "MARTIN Paul 06 12 34 56 78", "9h30": "DUBOIS Anne (lentilles)", "10h15": "LEROY Marc",
        "11h": "Mme PETIT - fond d'oeil", "14h": "BERNARD Jean", "14h45": "GARCIA Lucie 1ère consultation",
        "15h30": "ROUX Émile", "16h": "MOREAU Claire Absent(e)", "17h15": "FOURNIER Louis", "18h": "urgence"}
sets = ", ".join('"%s" = ?' % k for k in rows)
db.execute('UPDATE "CALEND" SET %s, "Notes" = ? WHERE "Jour" = ?' % sets,
           list(rows.values()) + ["Dr absent de 12h à 14h\r\nRappeler le laboratoire", day.isoformat()])
db.commit()
PY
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
