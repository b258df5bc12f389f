#!/usr/bin/env bash
# Takes the picture of the main window shown in the README on a virtual X display, with a
# throw-away practice in a temporary home folder (the smoke tests' harness). Everything shown is
# typed with real keys through the program's own windows, as a doctor would: the start-up
# password, one new patient file ("Nouveau (F8)", its identity, "Valider"), then that patient's
# consultation (date question "Oui", the visit typed in, the window closed with its menu).
#   docs/screenshot.sh [build folder] [picture]
set -euo pipefail
command -v xdotool >/dev/null || { echo "xdotool is needed (tools/install-deps.sh)" >&2; exit 1; }
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath "${1:-$ROOT/build}")
OUT=$(realpath -m "${2:-$ROOT/docs/main-window.png}")
source "$ROOT/tests/smoke/smoke-lib.sh" "$BUILD/bin"

MAIN="^Kavio 2012 - Cabinet"
field() { xdotool type --delay 20 "$1"; xdotool key "${2:-Return}"; }
stored() { sql kavio "$@"; }
# Waits until the patient file's row holds a value.
file_holds() { [ "$(stored "SELECT count(*) FROM \"donnees\" WHERE \"Nom\" = 'MARTIN' AND $1")" = 1 ]; }

start kavio_2000
password "^Kavio 2012$" choose
window "$MAIN"
take_focus "$MAIN"

# A new file: "Nouveau (F8)", "Oui", then the identity in the order of the fields.
xdotool key F8
answer "^Kavio 2012$" Return
take_focus "$MAIN"
field martin; field paul; field 12; field 3; field 1950
field "12 rue des Lilas"; field "75011 Paris" Tab # the address takes two lines
field 0145678901; field Professeur; field "dr bernard"; field 150037512345612
xdotool key space # "R G"
# "Valider" (F10) and its message "Enregistrement Validé"; then the sex, validated again.
xdotool key F10
answer "^Kavio 2007$" Return
take_focus "$MAIN"
xdotool key space F10
answer "^Kavio 2007$" Return
wait_for "the new file stored" file_holds "\"Prénom\" = 'Paul'"

# The consultation: "Menu Principal > Consultation", the date question "Oui", the visit typed.
take_focus "$MAIN"
xdotool key alt+m o Return # "o" is also "Ouvrir une nouvelle fenêtre": it only chooses
window "^Consultation$"
answer "^Kavio 2006$" Return
take_focus "^Consultation$"
xdotool key ctrl+End
for line in "baisse de vision OG depuis 2 mois" "FO : drusen maculaires OG" \
            "Conduite : OCT maculaire, contrôle dans 3 mois"; do
  field "$line"
done
consultation() { stored 'SELECT "Consultation" FROM "CONSULT" WHERE "N°Dossier" = 1'; }
consultation_holds() { consultation | grep -q "contrôle dans 3 mois"; }
# Closed with "Quitter" of its menu: what was typed is stored, the main window shows it.
xdotool key alt+m q
gone "^Consultation$"
wait_for "the consultation stored" consultation_holds
take_focus "$MAIN"
# "Chercher (F7)" left with Escape: the status bar counts the new file.
xdotool key F7
answer "^Rechercher" Escape
window_id "$MAIN"
xdotool mousemove 1020 760
sleep 1 # the last painting
import -window "$WINDOW" "$OUT"
echo "$OUT"
