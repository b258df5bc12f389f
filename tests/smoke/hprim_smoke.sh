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
mkdir -p "$WORK/program"
cp "$BIN/kavio_2000" "$WORK/program/"

# The loopback SMTP server (Debian's python3-aiosmtpd); its first line is its port.
mkdir -p "$WORK/mail" "$WORK/lettres"
/usr/bin/python3 "$HERE/../workstation/helpers/smtp_server.py" --out "$WORK/mail" >"$WORK/smtp.port" 2>"$WORK/smtp.log" &
SMTP=$!
PIDS+=($SMTP)
for _ in $(seq 200); do
  [ -s "$WORK/smtp.port" ] && break
  kill -0 "$SMTP" 2>/dev/null || { cat "$WORK/smtp.log" >&2; fail "the SMTP server did not start"; }
  sleep 0.05
done
PORT=$(head -n1 "$WORK/smtp.port" | tr -d '[:space:]')
[[ "$PORT" =~ ^[0-9]+$ ]] || fail "the SMTP server gave no port: '$PORT'"

# The practice's messaging settings before the first start (no password yet: a first start).
mkdir -p "$XDG_CONFIG_HOME/kavio"
chmod 700 "$XDG_CONFIG_HOME/kavio"
SETTINGS="$XDG_CONFIG_HOME/kavio/Kavio 20xx.ini"
cat >"$SETTINGS" <<EOF
[values]
Email=cabinet@example.org
Serveur=127.0.0.1
Port=$PORT
R%U00E9pertoire%20Doc=$WORK/lettres
EOF
chmod 600 "$SETTINGS"

DB="$XDG_DATA_HOME/kavio/kavio.sqlite"
python3 - "$DB" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=rw" % sys.argv[1], uri=True, timeout=10)
db.execute('INSERT INTO "BETA" ("Marque", "_key_Marque", "Posologie") VALUES (?, ?, ?)', ("Timabak 0,25%", "TIMABAK 0,25%", "1 gtte matin et soir"))
db.commit()
PY
take_focus() {
  id=$(xdotool search --onlyvisible --name "$1" | tail -n1)
  xdotool windowfocus --sync "$id"
  focus_in "$1"
}
click_in() { # window name, x, y inside the window; then "double" for a double-click
  id=$(xdotool search --onlyvisible --name "$1" | tail -n1)
  xdotool windowraise "$id"
  xdotool mousemove --window "$id" --sync "$2" "$3"
  if [ "${4:-}" = double ]; then xdotool click --repeat 2 --delay 80 1; else xdotool click 1; fi
}
# Waits until a file exists.
file_appears() {
  for _ in $(seq 300); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  fail "no file $1"
}

"$WORK/program/kavio_2000" &
PIDS+=($!)
password "^Kavio 2012$" choose
window "^Kavio 2012 - Cabinet"
take_focus "^Kavio 2012 - Cabinet"
xdotool key F8
window "^Kavio 2012$"
take_focus "^Kavio 2012$"
xdotool key Return # "Nouveau Dossier ?": Oui
gone "^Kavio 2012$"
take_focus "^Kavio 2012 - Cabinet"
# The identity typed, not validated with F10.
for field in smoke anne 12 3 1950; do xdotool type --delay 20 "$field"; xdotool key Return; done

# The consultation record of the file (the lower toolbar's "Consultation"), date question: Oui.
click_in "^Kavio 2012 - Cabinet" 719 504
window "^Kavio 2006$"
take_focus "^Kavio 2006$"
xdotool key Return
gone "^Kavio 2006$"

# The prescription window (the lower toolbar's "Prescriptions"): one drug line, "Valider".
take_focus "^Kavio 2012 - Cabinet"
click_in "^Kavio 2012 - Cabinet" 772 504
window "^Prescription$"
take_focus "^Prescription$"
xdotool key alt+b Down
xdotool key alt+q space
click_in "^Prescription$" 100 446 # "Valider"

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
[ -e "$WORK/program/hprim.ini" ] || fail "the address book was not written"
grep -qF "dr.vue@example.org" "$WORK/program/hprim.ini" || fail "the address book does not hold the correspondent"

# A double-click on the correspondent fills "A:"; "&HPRIM" builds the message, "&Envoyer" sends it.
take_focus "^HPRIM$"
click_in "^HPRIM$" 434 66 double
# A mnemonic clicks its button a moment later: "&HPRIM" with the mouse, so that "&Envoyer" is
# enabled by the time alt+e arrives.
click_in "^HPRIM$" 430 512
xdotool key alt+e
gone "^HPRIM$"

# The server received one message, for the correspondent, holding the patient's name.
file_appears "$WORK/mail/message-1.json"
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
[ -n "${SMOKE_SCREENSHOT:-}" ] && import -window root "$SMOKE_SCREENSHOT"
echo "HPRIM smoke test passed"
