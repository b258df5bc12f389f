#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: a new file in kavio_2000, its
# consultation record opened, then the prescription window: a drug chosen from its list and a
# quantity with the keyboard, "Valider", "Impression"; with no printer on the system the print is
# a PDF file, named in a box, which holds the drug line, and the consultation record holds the
# drug's name.
#   prescription_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

add_timabak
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
prescribe_timabak_to_a_new_file
WAIT_WHY=consult_said wait_for "the drug noted in the consultation" noted
# "Impression": the prescription and its duplicate, two PDF files.
click_in "^Prescription$" 299 33
pdf_named # the prescription
pdf_named # its duplicate
WAIT_WHY=pdf_text wait_for "the prescription and its duplicate printed to PDF" printed
screenshot_if_asked
echo "prescription smoke test passed"
