#!/usr/bin/env bash
# Takes the picture of the main window shown in the README, on a virtual X display (Xvfb), with a
# throw-away practice in a temporary home folder. The program is driven with the keyboard
# (xdotool) as a user would: the start-up lock is passed without choosing a password, then one
# patient file is made with "Nouveau (F8)", typed in and validated. The practice's clinical
# tables already hold that patient's notes (file number 1, the first number of a new practice),
# so that the middle region and the history lamps show them.
#   docs/screenshot.sh [build folder] [picture]
set -euo pipefail
command -v xdotool >/dev/null || { echo "xdotool is needed (tools/install-deps.sh)" >&2; exit 1; }
source "$(dirname "$0")/../tools/throwaway-practice.sh" "${1:-}"
OUT=$(realpath -m "${2:-$ROOT/docs/main-window.png}")
python3 - "$WORK/.local/share/kavio/kavio.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
notes = {
    "CONSULT": {"Consultation": "06/03/2026 : baisse de vision OG depuis 2 mois\r\nFO : drusen maculaires OG\r\n"
                                "Conduite : OCT maculaire, contrôle dans 3 mois"},
    "ACUITE": {"Avodtgche": "06/03/2026 : OD 10/10 P2  OG 7/10 P3\r\n12/09/2025 : OD 10/10 P2  OG 9/10 P2"},
    "LENTILLE": {"Lentilles": "Lentilles souples mensuelles\r\nOD -2,50  OG -2,75  R 8,60  D 14,20"},
    "VERRES": {"Antécédents verres": "06/03/2026 : OD -2,25 (-0,50 à 90°)  OG -2,50\r\nAdd +2,25 verres progressifs"},
    "ANTE": {"Antécédents médicaux": "HTA traitée", "Antécédents ophtalmo": ""},
}
for table, fields in notes.items():
    names = ["N°Dossier", "Nomprénom", "_key_N°Dossier"] + list(fields)
    values = [1.0, "MARTIN Paul", 1.0] + list(fields.values())
    db.execute('INSERT INTO "%s" (%s) VALUES (%s)' % (table, ", ".join('"%s"' % n for n in names),
                                                       ", ".join("?" * len(names))), values)
db.commit()
PY
xvfb-run -a -s "-screen 0 1024x640x24" bash -c '
  set -u
  cd "$1/bin" && ./kavio_2000 2>/dev/null &
  pid=$!
  trap "kill $pid 2>/dev/null" EXIT
  find_window() { # waits for a window whose title matches
    for _ in $(seq 100); do
      w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.1
    done
    return 1
  }
  keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.25; done; }
  text() { xdotool type --delay 30 "$1"; sleep 0.2; }
  # The start-up lock of a new practice: no password chosen (both fields empty, then OK).
  lock=$(find_window "^Kavio 2012$")
  xdotool windowfocus --sync "$lock" 2>/dev/null || true
  sleep 0.5
  keys Return Return space
  main=$(find_window "^Kavio 2012 - Cabinet")
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  sleep 1
  # "Nouveau (F8)", Yes; then the identity in tab order.
  keys F8; sleep 0.5; keys Return; sleep 0.5
  text martin; keys Return
  text paul; keys Return
  text 12; keys Return
  text 3; keys Return
  text 1950; keys Return
  text "12 rue des Lilas"; keys Return
  text "75011 Paris"; keys Tab
  text 0145678901; keys Return
  text Professeur; keys Return
  text "dr bernard"; keys Return
  text 150037512345612; keys Return
  keys space
  # "&Valider" (F10) and its message; then the sex, validated again.
  keys F10; sleep 0.5; keys Return; sleep 0.5
  keys space F10; sleep 0.5; keys Return; sleep 0.5
  # "Chercher (F7)" left with Escape: the status bar counts the new file.
  keys F7; sleep 0.5; keys Escape
  xdotool mousemove 1000 620
  sleep 1.5
  import -window "$main" "$2"
' _ "$BUILD" "$OUT"
echo "$OUT"
