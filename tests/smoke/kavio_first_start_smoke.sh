#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: kavio_2000's first start chooses the
# password (stored as a hash in the settings), a new file is typed in and stored with F10, and
# the program is left through its menu with "Oui", ending with status 0.
#   kavio_first_start_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

password_hashed() {
  settings_text "Kavio 20xx" | grep -qE '^Mot%20de%20Passe%20Kavio="?\$pbkdf2-'
}

start kavio_2000
KAVIO=$STARTED
window_id "^Kavio 2012$"
LOCK=$WINDOW
xdotool windowfocus --sync "$LOCK"
wait_for "the focus in the lock" focused_on "$LOCK"
xdotool type --delay 20 "Secret7"
xdotool key --clearmodifiers Return # Enter moves on to the confirmation
xdotool type --delay 20 "Secret7"
xdotool key --clearmodifiers Return space # on to OK, which is pressed
gone_id "$LOCK"
wait_for "the chosen password stored as a hash" password_hashed

take_focus "^Kavio 2012 - Cabinet"
xdotool key --clearmodifiers F8
answer "^Kavio 2012$" Return # "Nouveau Dossier ?": Oui
take_focus "^Kavio 2012 - Cabinet"
for field in smoke anne 12 3 1950; do xdotool type --delay 20 "$field"; xdotool key --clearmodifiers Return; done
xdotool key --clearmodifiers F10
answer "^Kavio 20[0-9][0-9]$" Return # "Enregistrement Validé"
# Numbers compare as numbers, whether stored as integer or real.
ROWS=$(sql kavio 'SELECT "Nom", "Prénom", number("Année"), number("N°Dossier") FROM "donnees"')
[ "$ROWS" = "SMOKE|Anne|1950.0|1.0" ] || fail "the register holds '$ROWS'"

take_focus "^Kavio 2012 - Cabinet"
xdotool key --clearmodifiers alt+m q # "&Menu Principal", "&Quitter"
answer "^Kavio 2012$" alt+o # "Quitter Kavio 2012 ?": "&Oui"
wait_exit "$KAVIO"
echo "kavio first start smoke test passed"
