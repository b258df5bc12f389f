#!/usr/bin/env bash
# A short practice day, end to end on a 1280 x 1024 virtual display with a window manager, with
# real key presses wherever the program has a key (the mouse only for the consultation's shortcut
# menu and the prescription's buttons, which have none):
# the password chosen, the program ended, started again and the password typed wrong once then
# right; a new file; its consultation typed; the acuity of both eyes; the glasses composed from it
# and printed; a prescription of seven drugs printed on two pages without a question; back in the
# consultation after each of these windows the typing goes on in its memo; the list editor of the
# reasons for the visit adds an entry, cancels it, then adds one and validates it.
# On failure a picture of every shown window is kept in the work folder besides the screen's.
#   practice_day_smoke.sh PROGRAM_FOLDER
SMOKE_SCREEN=1280x1024x24
source "$(dirname "$0")/smoke-lib.sh"
window_manager

TODAY=$(date +%d/%m/%Y)
DB="$XDG_DATA_HOME/kavio/kavio.sqlite"
# Seven drugs in the beta-blocker list of the prescription window.
python3 - "$DB" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for i in range(1, 8):
    db.execute('INSERT INTO "BETA" ("Marque", "_key_Marque", "Posologie") VALUES (?, ?, ?)',
               ("Collyre %d" % i, "COLLYRE %d" % i, "1 gtte matin et soir"))
db.commit()
PY

memo() { sql kavio "SELECT replace(coalesce(\"$2\", ?), char(13, 10), ?) FROM \"$1\" WHERE \"N°Dossier\" = 1" "" "|"; }
memo_holds() { [[ "$(memo "$1" "$2")" == *"$3"* ]]; }
memo_said() { echo "it is '$(memo "$MEMO_TABLE" "$MEMO_FIELD")'"; }
# Waits until a memo field of file 1 holds a text (its line ends shown as "|").
holds() {
  MEMO_TABLE=$1 MEMO_FIELD=$2
  WAIT_WHY=memo_said wait_for "$1.$2 to hold '$3'" memo_holds "$1" "$2" "$3"
}
# The consultation's shortcut menu (a right click on its toolbar's free end), then an item's letter.
shown_windows() { xdotool search --onlyvisible --class kavio_2000 2>/dev/null | wc -l; }
more_windows_than() { [ "$(shown_windows)" -gt "$1" ]; }
from_consultation() {
  local before
  take_focus "^Consultation$"
  before=$(shown_windows)
  pointer_to "$CONS" 760 70; xdotool click 3
  wait_for "the consultation's shortcut menu" more_windows_than "$before"
  xdotool key "$1"
}
# Opens a menu with its key, then once it is shown presses the other keys.
from_menu() {
  local key=$1 before
  shift
  before=$(shown_windows)
  xdotool key "$key"
  wait_for "the menu of $key" more_windows_than "$before"
  xdotool key "$@"
}
# Answers a clinical window's date question with "Oui" (Return: the default).
date_question() { answer "^Kavio 2006$" Return; }
# Back in the consultation: typing goes on in its memo.
typing_goes_on_in_consultation() {
  focus_in "^Consultation$"
  xdotool type --delay 20 "$1"
}

# ---------------------------------------------------------------- the password

start kavio_2000
FIRST=$STARTED
password "^Kavio 2012$" choose
window_id "^Kavio 2012 - Cabinet"
focus_in "^Kavio 2012 - Cabinet"
password_stored() { settings_text "Kavio 20xx" | grep -qE '^Mot%20de%20Passe%20Kavio="?\$pbkdf2-'; }
wait_for "the chosen password stored" password_stored
xdotool key alt+m q # "&Menu Principal", "&Quitter"; "Quitter Kavio 2012?": Oui
answer "^Kavio 2012$" Return
wait_exit "$FIRST"

start kavio_2000
window "^Kavio 2012$"
focus_in "^Kavio 2012$"
xdotool type --delay 20 "Iris8"; xdotool key Return Return # a miss: the field is emptied
xdotool type --delay 20 "Iris7"; xdotool key Return Return
window_id "^Kavio 2012 - Cabinet"
MAIN=$WINDOW
focus_in "^Kavio 2012 - Cabinet"

# ---------------------------------------------------------------- a new file, its consultation

xdotool key F8
answer "^Kavio 2012$" Return # "Nouveau Dossier?": Oui; the focus is in the surname
focus_in "^Kavio 2012 - Cabinet"
for field in SMOKE Test 12 3 1960; do xdotool type --delay 20 "$field"; xdotool key Return; done
files() { sql kavio 'SELECT "Nom", "Prénom", number("Jour"), number("Mois"), number("Année") FROM "DONNEES"'; }
file_is() { [ "$(files)" = "SMOKE|Test|12.0|3.0|1960.0" ]; }
files_said() { echo "the files are '$(files)'"; }
shot main

# "C&onsultation": its letter is also "&Ouvrir une nouvelle fenêtre"'s: it chooses, Return opens.
from_menu alt+m o Return
window_id "^Consultation$"
CONS=$WINDOW
date_question
WAIT_WHY=files_said wait_for "the new file stored" file_is
holds CONSULT Consultation "|$TODAY||"
typing_goes_on_in_consultation "Vu"
shot consultation

# ---------------------------------------------------------------- acuity of both eyes

from_consultation a # "&Acuité Visuelle"
window "^Acuité visuelle$"
date_question
focus_in "^Acuité visuelle$"
# "&Droite" and "&Gauche": 10/10 P2 for each eye; the minus sphere -2.50 (the seventh list from
# "Acuité &Visuelle"); "D&teGche": a new correction for both eyes.
xdotool key alt+d alt+g alt+v Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 -- "-2.5"
xdotool key alt+t
holds ACUITE Avodtgche "OGche:10/10 P2-2.50"
holds ACUITE Avodtgche "Odt:10/10 P2-2.50"
shot acuity
xdotool key alt+m q # "&Menu principal", "&Quitter"
gone "^Acuité visuelle$"
typing_goes_on_in_consultation " ce jour"

# ---------------------------------------------------------------- glasses composed and printed

from_consultation v # "&Verres"
window "^Verres$"
date_question
focus_in "^Verres$"
xdotool key alt+l # "&Loin D-G"
holds VERRES "Antécédents verres" "Ogche=-2.50"
shot glasses
xdotool key alt+m i # "&Menu Principal", "&Imprimer"
pdf_named
holds VERRES "Antécédents verres" "=>Verres Prescrits"
# The printed PDF files, newest first (their names hold blanks).
pdfs() { ls -t "$HOME"/Documents/Kavio/*.pdf 2>/dev/null || true; }
pdf_count_is() { [ "$(pdfs | wc -l)" -eq "$1" ]; }
# The newest PDF holds every part (it is written whole when pdftotext reads it).
newest_pdf_holds() {
  local pdf text part
  pdf=$(pdfs | head -n1)
  [ -n "$pdf" ] || return 1
  text=$(pdftotext -layout "$pdf" - 2>/dev/null) || return 1
  for part in "$@"; do grep -qF -- "$part" <<<"$text" || return 1; done
}
pdf_text() { echo "they hold: $(pdfs | while read -r f; do echo "== $f"; pdftotext -layout "$f" - 2>&1; done)"; }
WAIT_WHY=pdf_text wait_for "the glasses printed" newest_pdf_holds "SMOKE Test" "Oeil Droit :" "Oeil Gauche:" "-2.50" "1 Monture"
xdotool key alt+m q # "&Menu Principal", "&Quitter"
gone "^Verres$"
typing_goes_on_in_consultation ", verres."

# ---------------------------------------------------------------- seven drugs, two pages

from_consultation p # "&Prescription"
window_id "^Prescription$"
PRESC=$WINDOW
focus_in "^Prescription$"
for n in 1 2 3 4 5 6 7; do
  # "&Béta-Bloquants": the n-th entry; "&Quantité": "1 flacon"; "Valider" (a button without a key).
  xdotool key alt+b
  for _ in $(seq "$n"); do xdotool key Down; done
  xdotool key alt+q space
  pointer_to "$PRESC" 100 446; xdotool click 1
  holds CONSULT Consultation "Collyre $n"
done
shot prescription
# "Impression" (a toolbar button): the prescription and its duplicate, each on two pages.
pointer_to "$PRESC" 299 33; xdotool click 1
never "trop long" 2
pdf_named # the prescription
pdf_named # its duplicate
WAIT_WHY=pdf_text wait_for "the prescription and its duplicate printed" pdf_count_is 3
# The two newest, each on two pages with the last drug and the patient's name on both pages.
two_pages_each() {
  local pdf text
  while read -r pdf; do
    [ "$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')" = 2 ] || return 1
    text=$(pdftotext -layout "$pdf" - 2>/dev/null) || return 1
    grep -qF "Collyre 7: 1 flacon" <<<"$text" || return 1
    [ "$(grep -cF "SMOKE Test" <<<"$text")" -ge 2 ] || return 1
  done < <(pdfs | head -n2)
}
WAIT_WHY=pdf_text wait_for "two pages in each, the name on both" two_pages_each
pointer_to "$PRESC" 560 33; xdotool click 1 # "Quitter"
gone "^Prescription$"
typing_goes_on_in_consultation " Collyres."

# ---------------------------------------------------------------- the list editor

motifs() { sql kavio 'SELECT "Motif" FROM "MOTIF"'; }
motifs_are() { [ "$(motifs)" = "$1" ]; }
motifs_said() { echo "the list holds '$(motifs)'"; }
xdotool key alt+l m # "&Listes", "&Motif"
window_id "^Motif$"
EDITOR=$WINDOW
focus_in "^Motif$"
# The list is empty: the editor opens with the keyboard in a new row's cell. Typed in; Escape
# ends the cell without its text, and a second Escape closes the editor, the blank row being
# nobody's work, with nothing stored.
xdotool type --delay 20 "Glaucome"
shot list_editor_typed
xdotool key Escape Escape
gone_id "$EDITOR"
WAIT_WHY=motifs_said wait_for "nothing stored" motifs_are ""
focus_in "^Consultation$"
# Opened again: typed into the new row's cell, Return ends the cell (the keyboard is back in the
# grid, whose first Shift+Tab stays in its cells), then Shift+Tab to "Annulation", to
# "Validation", and Space stores the row.
xdotool key alt+l m
window_id "^Motif$"
EDITOR=$WINDOW
focus_in "^Motif$"
xdotool type --delay 20 "Glaucome"
xdotool key Return shift+Tab shift+Tab shift+Tab space
WAIT_WHY=motifs_said wait_for "the entry validated" motifs_are "Glaucome"
shot list_editor_validated
answer "^Motif$" Escape
typing_goes_on_in_consultation " Fin."

# Closed: what was typed after each window goes on at the end, after the lines that window noted.
xdotool key alt+m q
gone "^Consultation$"
consultation_is() { [ "$(memo CONSULT Consultation)" = "$1" ]; }
MEMO_TABLE=CONSULT MEMO_FIELD=Consultation
DRUGS=$(printf '|Collyre %d' 1 2 3 4 5 6 7)
WAIT_WHY=memo_said wait_for "the whole consultation" \
  consultation_is "|$TODAY||Vu ce jour|=>Verres Prescrits|, verres.$DRUGS| Collyres. Fin."
screenshot_if_asked
echo "practice day smoke test passed"
