#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: a new file typed in kavio_2000 (not
# validated), its consultation record, then a prescription handed to the HPRIM message editor; a
# correspondent added through "&Ajouter", chosen with a double-click, "&HPRIM", "&Envoyer". An SMTP
# server on loopback receives one message for the correspondent holding the patient's name, and
# the copy of the report is in the letters folder.
#   hprim_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)

# The address book and the default folders lie beside the program: a copy of it of our own.
hprim_program

# The loopback SMTP server and the practice's messaging settings before the first start.
messaging_settings

add_timabak
# The program from its copy; the new file is typed in and not validated before the prescription.
BIN=$WORK/program start kavio_2000
prescribe_timabak_to_a_new_file

# Its "HPRIM" tool hands the prescription to the message editor.
click_in "^Prescription$" 421 33
window "^HPRIM$"
take_focus "^HPRIM$"

# "&Ajouter": the correspondent dialog, its four fields, OK.
click_in "^HPRIM$" 589 50
window "^Correspondants$"
take_focus "^Correspondants$"
for field in "Dr Vue" "3 rue du Port" "Ophtalmologie"; do xdotool type --delay 20 "$field"; xdotool key Tab; done
xdotool type --delay 20 "dr.vue@example.org"
xdotool key Return # "&OK"
gone "^Correspondants$"
# The editor writes the address book once the dialog has closed.
address_book() { echo "it holds: $(cat "$WORK/program/hprim.ini" 2>/dev/null || echo '(no file)')"; }
WAIT_WHY=address_book wait_for "the correspondent in the address book" \
  grep -sqF "dr.vue@example.org" "$WORK/program/hprim.ini"

# A double-click on the correspondent fills "A:"; "&HPRIM" builds the message, "&Envoyer" sends it.
take_focus "^HPRIM$"
click_in "^HPRIM$" 434 66 double
# A mnemonic clicks its button a moment later: "&HPRIM" with the mouse, so that "&Envoyer" is
# enabled by the time alt+e arrives.
click_in "^HPRIM$" 430 512
xdotool key alt+e
gone "^HPRIM$"

# The server received one message, for the correspondent, holding the patient's name.
WAIT_SECONDS=15 wait_for "the message at the server" test -e "$WORK/mail/message-1.json"
[ ! -e "$WORK/mail/message-2.eml" ] || fail "more than one message was sent"
/usr/bin/python3 - "$WORK/mail/message-1.json" <<'PY' || fail "the message did not go to the correspondent"
import json, sys
info = json.load(open(sys.argv[1]))
sys.exit(0 if info["to"] == ["dr.vue@example.org"] and info["from"] == "cabinet@example.org" else 1)
PY
MAIL=$(iconv -f WINDOWS-1252 -t UTF-8 "$WORK/mail/message-1.eml")
for part in "To: dr.vue@example.org" "SMOKE" "Anne" "Timabak 0,25%: 1 flacon" "****FIN****"; do
  grep -qF -- "$part" <<<"$MAIL" || fail "the message does not hold '$part': $MAIL"
done
# The copy of the report in the letters folder, under the patient's document name.
COPY=$(ls "$WORK/lettres"/1-en\ date\ du\ *.txt 2>/dev/null | head -n1)
[ -n "$COPY" ] || fail "no copy in the letters folder: $(ls "$WORK/lettres")"
grep -qF "Timabak 0,25%: 1 flacon" <(iconv -f WINDOWS-1252 -t UTF-8 "$COPY") || fail "the copy does not hold the prescription"
screenshot_if_asked
echo "HPRIM smoke test passed"
