#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: a new file in kavio_2000, its
# consultation record opened, then the prescription window: a drug chosen from its list and a
# quantity with the keyboard, "Valider", "Impression"; with no printer on the system the print is
# a PDF file, which holds the drug line, and the consultation record holds the drug's name.
#   prescription_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

DB="$XDG_DATA_HOME/kavio/kavio.sqlite"
python3 - "$DB" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=rw" % sys.argv[1], uri=True, timeout=10)
db.execute('INSERT INTO "BETA" ("Marque", "_key_Marque", "Posologie") VALUES (?, ?, ?)', ("Timabak 0,25%", "TIMABAK 0,25%", "1 gtte matin et soir"))
db.commit()
PY
consult() { sql kavio 'SELECT "Consultation" FROM "CONSULT" WHERE "N°Dossier" = 1'; }
noted() { [[ "$(consult)" == *"Timabak 0,25%"* ]]; }
consult_said() { echo "it holds '$(consult)'"; }
# The prescription and its duplicate, two PDF files written whole.
printed() {
  local text part
  [ "$(ls "$HOME"/Documents/Kavio/*.pdf 2>/dev/null | wc -l)" -ge 2 ] || return 1
  text=$(for f in "$HOME"/Documents/Kavio/*.pdf; do pdftotext -layout "$f" - 2>/dev/null || exit 1; done) || return 1
  for part in "Timabak 0,25%: 1 flacon" "SMOKE Anne" "Duplicata ne permettant pas la délivrance"; do
    grep -qF -- "$part" <<<"$text" || return 1
  done
}
pdf_text() { echo "they hold: $(for f in "$HOME"/Documents/Kavio/*.pdf; do pdftotext -layout "$f" - 2>&1; done)"; }

start kavio_2000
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

# The consultation record of the file (the lower toolbar's "Consultation"), date question: Oui.
click_in "^Kavio 2012 - Cabinet" 719 504
window "^Kavio 2006$"
take_focus "^Kavio 2006$"
xdotool key Return
gone "^Kavio 2006$"

# The prescription window (the lower toolbar's "Prescriptions").
take_focus "^Kavio 2012 - Cabinet"
click_in "^Kavio 2012 - Cabinet" 772 504
window "^Prescription$"
take_focus "^Prescription$"
# "&Béta-Bloquants": the first entry; "&Quantité": "1 flacon"; then "Valider" and "Impression".
xdotool key alt+b Down
xdotool key alt+q space
click_in "^Prescription$" 100 446 # "Valider"
WAIT_WHY=consult_said wait_for "the drug noted in the consultation" noted
# "Impression": the prescription and its duplicate, two PDF files.
click_in "^Prescription$" 299 33
WAIT_WHY=pdf_text wait_for "the prescription and its duplicate printed to PDF" printed
screenshot_if_asked
echo "prescription smoke test passed"
