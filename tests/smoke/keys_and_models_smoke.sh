#!/usr/bin/env bash
# End to end on a virtual display with a window manager, with real key presses and clicks: where
# the keys and files go. A copy of kavio_2000 in a program folder without "Modeles" (its start makes
# it). An acuity entry clicked while the person types in the acuity memo: what is typed next goes
# after the entry's line. The prescription window opens with the keyboard in its first drug list
# (a Down chooses its first drug) and no picture button takes it: a space after "Valider" presses
# no button (the consultation, open, notes the drug once). A model saved from the prescription goes into "Modeles", is loaded back at the end of the
# prescription, and saved again twice as long.
#   keys_and_models_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"
window_manager

add_timabak
hprim_program
PROGRAM=$WORK/program
BIN=$PROGRAM start kavio_2000
type_a_new_file
TODAY=$(date +%d/%m/%Y)
wait_for "the models folder made by the start" test -d "$PROGRAM/Modeles"
# The consultation record of the file (the lower toolbar's "Consultation"), date question: Oui; the
# prescription notes its drugs there.
take_focus "^Kavio 2012 - Cabinet"
click_in "^Kavio 2012 - Cabinet" 719 504
window "^Consultation$"
answer "^Kavio 2006$" Return
focus_in "^Consultation$"

# ---------------------------------------------------------------- acuity

acuity() {
  sql kavio 'SELECT replace(coalesce("Avodtgche", ?), char(13, 10), ?) FROM "ACUITE" WHERE "N°Dossier" = 1' "" "|"
}
acuity_said() { echo "it holds '$(acuity)'"; }
acuity_is() { [ "$(acuity)" = "$1" ]; }
# The lower toolbar's "Acuité"; the date question: Oui.
take_focus "^Kavio 2012 - Cabinet"
click_in "^Kavio 2012 - Cabinet" 666 504
window "^Acuité visuelle$"
answer "^Kavio 2006$" Return
focus_in "^Acuité visuelle$"
# The person types a note in the memo, picks "10/10" for the right eye and clicks the entry
# "Dro&ite" (a new correction of the right eye), then goes on typing.
click_in "^Acuité visuelle$" 136 480
xdotool type --delay 20 "note"
click_in "^Acuité visuelle$" 305 244
click_in "^Acuité visuelle$" 49 109
xdotool type --delay 20 "zz"
shot acuity
xdotool key alt+m q # "&Menu principal" › "&Quitter": the memo is stored
gone "^Acuité visuelle$"
WAIT_WHY=acuity_said wait_for "the typing after the entry's line" acuity_is "|$TODAY||note|Odt:10/10|zz"

# ---------------------------------------------------------------- prescription

consult() { sql kavio 'SELECT "Consultation" FROM "CONSULT" WHERE "N°Dossier" = 1'; }
consult_said() { echo "it holds '$(consult)'"; }
valid_lines() { [ "$(consult | grep -c 'Timabak 0,25%')" = "$1" ]; }
# The lower toolbar's "Prescriptions".
take_focus "^Kavio 2012 - Cabinet"
click_in "^Kavio 2012 - Cabinet" 772 504
window "^Prescription$"
focus_in "^Prescription$"
# Straight away, the keys go to "&Béta-Bloquants": Down chooses its first drug. "&Quantité": "1
# flacon"; "Valider" clicked; then a space, which must press no button (the keyboard is still on the
# quantity).
xdotool key Down
xdotool key alt+q space
click_in "^Prescription$" 100 446 # "Valider"
WAIT_WHY=consult_said wait_for "the drug noted in the consultation" valid_lines 1
xdotool key space
never "^Enregistrement d'un modèle$" 2
valid_lines 1 || fail "a space after \"Valider\" pressed a button: $(consult_said)"
# A line of the person's own, typed at the end of the prescription.
click_in "^Prescription$" 636 420
xdotool key ctrl+End
xdotool type --delay 20 "Revoir dans 1 mois"
shot prescription

# ---------------------------------------------------------------- models

# A save or open dialog of the prescription, in the models folder with "*.*" in its name box:
# the name typed in place of it, then Return.
model_dialog() {
  local title=$1 name=$2
  window_id "^$title\$"
  focus_in "^$title\$"
  xdotool key ctrl+a
  xdotool type --delay 20 "$name"
  xdotool key Return
  gone_id "$WINDOW"
}
saved() { [ -s "$PROGRAM/Modeles/$1" ]; }
click_in "^Prescription$" 45 33 # "Enregister un modèle"
model_dialog "Enregistrement d'un modèle" glaucome
wait_for "the model in the models folder" saved glaucome
[ ! -e "$PROGRAM/glaucome" ] || fail "the model was written beside the program"
grep -q "Timabak 0,25%: 1 flacon" "$PROGRAM/Modeles/glaucome" || fail "the model lacks the drug line: $(cat "$PROGRAM/Modeles/glaucome")"
grep -q "Revoir dans 1 mois" "$PROGRAM/Modeles/glaucome" || fail "the model lacks the typed line: $(cat "$PROGRAM/Modeles/glaucome")"
click_in "^Prescription$" 119 33 # "Charger un modèle"
model_dialog "Ouverture d'un modèle" glaucome
click_in "^Prescription$" 45 33
model_dialog "Enregistrement d'un modèle" double
wait_for "the second model" saved double
doubled() { [ "$(cat "$PROGRAM/Modeles/double")" = "$(cat "$PROGRAM/Modeles/glaucome" "$PROGRAM/Modeles/glaucome")" ]; }
models_said() { echo "glaucome: '$(cat "$PROGRAM/Modeles/glaucome")', double: '$(cat "$PROGRAM/Modeles/double")'"; }
WAIT_WHY=models_said wait_for "the model loaded back at the end of the prescription" doubled
screenshot_if_asked
echo "keys and models smoke test passed"
