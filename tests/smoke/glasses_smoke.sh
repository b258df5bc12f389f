#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: a new file in kavio_2000, the acuity
# of both eyes entered from the keyboard in the acuity window, the glasses window composing far
# vision from it and printing the prescription; with no printer on the system the print is a PDF
# file, which holds the eye lines.
#   glasses_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

memo() { sql kavio "SELECT \"$2\" FROM \"$1\" WHERE \"N°Dossier\" = 1"; } # a memo field of file 1
memo_holds() { [[ "$(memo "$1" "$2")" == *"$3"* ]]; }
memo_said() { echo "it is '$(memo "$MEMO_TABLE" "$MEMO_FIELD")'"; }
# Waits until a memo holds a text.
holds() {
  MEMO_TABLE=$1 MEMO_FIELD=$2
  WAIT_WHY=memo_said wait_for "$1.$2 to hold '$3'" memo_holds "$1" "$2" "$3"
}
# Answers the date question of a clinical window with "Oui".
date_question() {
  window "^Kavio 2006$"
  take_focus "^Kavio 2006$"
  xdotool key Return
  gone "^Kavio 2006$"
}

start kavio_2000
type_a_new_file
window_id "^Kavio 2012 - Cabinet"
MAIN=$WINDOW

# The acuity window from the "Acuité" button of the lower toolbar.
pointer_to "$MAIN" 665 504; xdotool click 1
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
pointer_to "$MAIN" 612 504; xdotool click 1
window "^Verres$"
date_question
take_focus "^Verres$"
xdotool key alt+l
holds VERRES "Antécédents verres" "Ogche=-2.50"
xdotool key alt+m i
pdf_named
holds VERRES "Antécédents verres" "=>Verres Prescrits"
# The print, a PDF file once it is written whole.
printed() {
  local pdf text part
  pdf=$(ls "$HOME"/Documents/Kavio/*.pdf 2>/dev/null | head -n1) || return 1
  text=$(pdftotext -layout "$pdf" - 2>/dev/null) || return 1
  for part in "Oeil Droit :" "Oeil Gauche:" "-2.50" "1 Monture"; do grep -qF -- "$part" <<<"$text" || return 1; done
}
pdf_text() { echo "it holds: $(for f in "$HOME"/Documents/Kavio/*.pdf; do pdftotext -layout "$f" - 2>&1; done)"; }
WAIT_WHY=pdf_text wait_for "the prescription printed to a PDF in $HOME/Documents/Kavio" printed
screenshot_if_asked
echo "glasses smoke test passed"
