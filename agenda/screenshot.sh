#!/usr/bin/env bash
# Takes the picture of the agenda's day page shown in the README, on a virtual X display (Xvfb),
# with a throw-away practice in a temporary home folder and a few appointments for today.
#   agenda/screenshot.sh [build folder] [picture]
set -euo pipefail
source "$(dirname "$0")/../tools/throwaway-practice.sh" "${1:-}"
OUT=$(realpath -m "${2:-$ROOT/agenda/day-page.png}")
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
