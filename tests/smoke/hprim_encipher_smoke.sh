#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: a prescription of a new file handed to
# the HPRIM message editor with "Cryptage" ticked, and the test stand-in of the encipher library as
# dllapi.so beside the program, the kind that writes cryptage.txt.api beside the program (in the
# folder it is given). "&HPRIM" hands the text over and takes the enciphered text back; "&Envoyer"
# sends it to the routing mailbox. The exchange leaves no file beside the program, and the copy of
# the plain report in the letters folder and the folders the program made are the owner's only.
#   hprim_encipher_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)

hprim_program apicrypt_standin_folder.so
messaging_settings Cryptage=oui Apicrypt=dr.vue

add_timabak
BIN=$WORK/program start kavio_2000
prescribe_timabak_to_a_new_file

click_in "^Prescription$" 421 33
window "^HPRIM$"
take_focus "^HPRIM$"
# The correspondent chosen with a double-click, then "&HPRIM" with the mouse.
click_in "^HPRIM$" 434 66 double
click_in "^HPRIM$" 430 512
# The library leaves its mark once its output is whole; the editor has read it when the output
# is gone again.
exchange() { echo "the program folder holds: $(ls "$WORK/program")"; }
WAIT_WHY=exchange wait_for "the enciphered text read" \
  bash -c '[ -e "$1/clefs/appel" ] && [ ! -e "$1/cryptage.txt.api" ]' _ "$WORK/program"
take_focus "^HPRIM$"
xdotool key alt+e
gone "^HPRIM$"

WAIT_SECONDS=15 wait_for "the message at the server" test -e "$WORK/mail/message-1.json"
[ ! -e "$WORK/mail/message-2.eml" ] || fail "more than one message was sent"
/usr/bin/python3 - "$WORK/mail/message-1.json" <<'PY' || fail "the message did not go to the routing mailbox"
import json, sys
info = json.load(open(sys.argv[1]))
sys.exit(0 if info["to"] == ["routage@apicrypt.org"] and info["from"] == "cabinet@example.org" else 1)
PY
MAIL=$(iconv -f WINDOWS-1252 -t UTF-8 "$WORK/mail/message-1.eml")
# The enciphered text (ROT13 by the stand-in): "SMOKE", "Anne", "Timabak", "****FIN****".
for part in "-----CHIFFRE SUBSTITUT-----" "clefs=$WORK/program/clefs" "FZBXR" "Naar" "Gvznonx 0,25%: 1 synpba" \
  "****SVA****"; do
  grep -qF -- "$part" <<<"$MAIL" || fail "the message does not hold '$part': $MAIL"
done
! grep -qF "Timabak" <<<"$MAIL" || fail "the plain text went out: $MAIL"
[ ! -e "$WORK/program/cryptage.txt.api" ] || fail "the enciphered file was left beside the program"

COPY=$(ls "$WORK/lettres"/1-en\ date\ du\ *.txt 2>/dev/null | head -n1)
[ -n "$COPY" ] || fail "no copy in the letters folder: $(ls "$WORK/lettres")"
grep -qF "Timabak 0,25%: 1 flacon" <(iconv -f WINDOWS-1252 -t UTF-8 "$COPY") || fail "the copy is not the plain text"
for owned in "$COPY:600" "$WORK/program/Courrier:700" "$WORK/program/Angios:700"; do
  mode=$(stat -c %a "${owned%:*}")
  [ "$mode" = "${owned##*:}" ] || fail "${owned%:*} has the mode $mode, not ${owned##*:}"
done
screenshot_if_asked
echo "HPRIM encipher smoke test passed"
