#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: a new file in kavio_2000, the acuity
# of both eyes entered from the keyboard in the acuity window, the glasses window composing far
# vision from it and printing the prescription; with no printer on the system the print is a PDF
# file, which holds the eye lines.
#   glasses_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

memo() { # a memo field of file 1
  python3 - "$XDG_DATA_HOME/kavio/kavio.sqlite" "$1" "$2" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True, timeout=10)
row = db.execute('SELECT "%s" FROM "%s" WHERE "N°Dossier" = 1' % (sys.argv[3], sys.argv[2])).fetchone()
print(row[0] if row and row[0] else "")
PY
}
# Waits until a memo holds a text.
holds() {
  for _ in $(seq 300); do memo "$1" "$2" | grep -qF -- "$3" && return 0; sleep 0.05; done
  fail "$1.$2 does not hold '$3': '$(memo "$1" "$2")'"
}
# Gives a window the keyboard (there is no window manager on the display).
take_focus() {
  id=$(xdotool search --onlyvisible --name "$1" | tail -n1)
  xdotool windowfocus --sync "$id"
  focus_in "$1"
}
# Answers the date question of a clinical window with "Oui".
date_question() {
  window "^Kavio 2006$"
  take_focus "^Kavio 2006$"
  xdotool key Return
  gone "^Kavio 2006$"
}

"$BIN/kavio_2000" &
PIDS+=($!)
password "^Kavio 2012$" choose
window "^Kavio 2012 - Cabinet"
take_focus "^Kavio 2012 - Cabinet"
xdotool key F8
window "^Kavio 2012$"
take_focus "^Kavio 2012$"
xdotool key Return # "Nouveau Dossier ?": Oui
gone "^Kavio 2012$"
take_focus "^Kavio 2012 - Cabinet"
for field in smoke anne 12 3 1950; do xdotool type --delay 20 "$field"; xdotool key Return; done
MAIN=$(xdotool search --onlyvisible --name "^Kavio 2012 - Cabinet" | tail -n1)

# The acuity window from the "Acuité" button of the lower toolbar.
xdotool mousemove --window "$MAIN" --sync 665 504 click 1
window "^Acuité visuelle$"
date_question
take_focus "^Acuité visuelle$"
# "&Droite" and "&Gauche": 10/10 P2 for each eye; then the minus sphere -2.50 (the seventh list
# after "Acuité &Visuelle"), and "D&teGche": a new correction for both eyes.
xdotool key alt+d alt+g alt+v Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 -- "-2.5"
xdotool key alt+t
holds ACUITE Avodtgche "OGche:10/10 P2-2.50"
holds ACUITE Avodtgche "Odt:10/10 P2-2.50"
xdotool key alt+m q # "&Menu principal", "&Quitter"
gone "^Acuité visuelle$"

# The glasses window: "&Loin D-G", then "&Menu Principal", "&Imprimer".
take_focus "^Kavio 2012 - Cabinet"
xdotool mousemove --window "$MAIN" --sync 612 504 click 1
window "^Verres$"
date_question
take_focus "^Verres$"
xdotool key alt+l
holds VERRES "Antécédents verres" "Ogche=-2.50"
xdotool key alt+m i
holds VERRES "Antécédents verres" "=>Verres Prescrits"
PDF=$(ls "$HOME"/Documents/Kavio/*.pdf 2>/dev/null | head -n1)
[ -n "$PDF" ] || fail "no PDF in $HOME/Documents/Kavio"
TEXT=$(pdftotext -layout "$PDF" -)
for part in "Oeil Droit :" "Oeil Gauche:" "-2.50" "1 Monture"; do
  grep -qF -- "$part" <<<"$TEXT" || fail "the PDF does not hold '$part': $TEXT"
done
[ -n "${SMOKE_SCREENSHOT:-}" ] && import -window root "$SMOKE_SCREENSHOT"
echo "glasses smoke test passed"
