#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: the encipher library beside the program
# is the test stand-in that aborts during its call. A prescription typed in the prescription window
# is handed to the HPRIM message editor with "Cryptage" ticked; "&HPRIM" makes the call. The
# workstation lives on and says so, nothing is sent, no exchange file is left, and both the editor
# and the prescription window keep their text: the report then goes in the clear, and the
# prescription can be handed over again. At start, the workstation removes the exchange folders
# that an earlier run left behind, and only those.
#   hprim_encipher_crash_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

hprim_program apicrypt_abort.so

# The temporary folder of the program, with what earlier runs left there: the exchange folder of an
# earlier version and that of a workstation no longer running (no process has the id pid_max) go;
# a link of that name and what it points to stay.
export TMPDIR=$WORK/tmp
mkdir -m 700 -p "$TMPDIR" "$WORK/ailleurs"
ENDED=$(cat /proc/sys/kernel/pid_max)
for old in kavio-apicrypt-Ab3dE9 "kavio-apicrypt-$ENDED-Xy7Zq2"; do
  mkdir -m 700 "$TMPDIR/$old"
  echo "DURAND Anne" >"$TMPDIR/$old/cryptage.txt"
done
echo "autre" >"$WORK/ailleurs/cryptage.txt"
ln -s "$WORK/ailleurs" "$TMPDIR/kavio-apicrypt-Lk4Ab5"

messaging_settings Cryptage=oui Apicrypt=dr.vue

add_timabak
BIN=$WORK/program start kavio_2000
prescribe_timabak_to_a_new_file
leftovers() { echo "the temporary folder holds: $(ls -l "$TMPDIR")"; }
[ "$(ls "$TMPDIR")" = "kavio-apicrypt-Lk4Ab5" ] || fail "not only the earlier exchange folders went: $(leftovers)"
[ -f "$WORK/ailleurs/cryptage.txt" ] || fail "what a link points to was removed"
rm "$TMPDIR/kavio-apicrypt-Lk4Ab5"

# "Envoyer un message HPRIM", the correspondent, "&HPRIM" with the mouse: the library aborts.
click_in "^Prescription$" 421 33
window "^HPRIM$"
take_focus "^HPRIM$"
click_in "^HPRIM$" 434 66 double
click_in "^HPRIM$" 430 512
# The message of the editor ("... s'est arrêtée anormalement : rien n'a été envoyé").
answer "^Kavio 20[0-9][0-9]$" Return
program_files() { echo "the program folder holds: $(ls "$WORK/program"), the temporary folder: $(ls "$TMPDIR")"; }
WAIT_WHY=program_files wait_for "no exchange file left" \
  bash -c '[ -z "$(ls -A "$1")" ] && [ ! -e "$2/cryptage.txt.api" ]' _ "$TMPDIR" "$WORK/program"

# An enciphered send has nothing to send, and says so.
take_focus "^HPRIM$"
xdotool key alt+e
answer "^Kavio 20[0-9][0-9]$" Return
[ ! -e "$WORK/mail/message-1.eml" ] || fail "a message was sent after the library aborted"

# "&Envoyer" from the editor; the message N at the server holds the prescription, or fails with WHY.
send_prescription() {
  take_focus "^HPRIM$"
  xdotool key alt+e
  gone "^HPRIM$"
  WAIT_SECONDS=15 wait_for "message $1 at the server" test -e "$WORK/mail/message-$1.json"
  grep -qF "Timabak 0,25%: 1 flacon" <(iconv -f WINDOWS-1252 -t UTF-8 "$WORK/mail/message-$1.eml") ||
    fail "$2: $(cat "$WORK/mail/message-$1.eml")"
}

# The editor kept the report: "&Cryptage" unticked, "&Envoyer" sends it in the clear.
take_focus "^HPRIM$"
xdotool key alt+c
send_prescription 1 "the report sent is not the one the editor kept"

# The prescription window kept its text: it is handed over again and goes out again.
take_focus "^Prescription$"
click_in "^Prescription$" 421 33
window "^HPRIM$"
take_focus "^HPRIM$"
click_in "^HPRIM$" 434 66 double
# "Cryptage" is ticked again at each showing: a click unticks it (at once, where its mnemonic
# would press it a moment after the key), then "&HPRIM".
click_in "^HPRIM$" 230 212
click_in "^HPRIM$" 430 512
send_prescription 2 "the prescription window lost its text"
/usr/bin/python3 - "$WORK/mail/message-1.json" "$WORK/mail/message-2.json" <<'PY' || fail "a message did not go to the correspondent"
import json, sys
sys.exit(0 if all(json.load(open(p))["to"] == ["dr.vue@example.org"] for p in sys.argv[1:]) else 1)
PY
[ -z "$(ls -A "$TMPDIR")" ] || fail "an exchange folder was left: $(leftovers)"
screenshot_if_asked
echo "HPRIM encipher crash smoke test passed"
