#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: what stands in place of a file read at
# start never makes a program wait, an empty settings file beside a practice that has patient
# files is no first start, and a start-up password that cannot be stored ends the program. Each
# time the program shows its error box ("Erreur"), ends with status 1 once it is answered, and its
# main window never comes.
#   start_refusals_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

SETTINGS=$XDG_CONFIG_HOME/kavio
# Starts a program that is expected to end with a status other than 0 (the harness fails on any
# such end otherwise); its pid in STARTED.
start_refused() {
  start "$1"
  unset "PROGRAM_NAME[$STARTED]"
}
# Waits until that program has ended by itself, with status 1.
ends_refused() {
  wait_for "$2 to end" not kill -0 "$1" 2>/dev/null
  local status=0
  wait "$1" 2>/dev/null || status=$?
  [ "$status" = 1 ] || fail "$2 ended with status $status"
}
# The error box of a program started with start_refused, answered; then the program ends.
refused() {
  local pid=$STARTED
  window "^Erreur$"
  visible "$2" && fail "the main window of $1 is shown"
  answer "^Erreur$" Return
  ends_refused "$pid" "$1"
}

# A FIFO in place of the settings: reading it would wait for a writer.
mkdir -p "$SETTINGS"
mkfifo "$SETTINGS/Kavio 20xx.ini"
start_refused kavio_2000
refused kavio_2000 "^Kavio 2012 - Cabinet"
start_refused Kavio_secretariat
refused Kavio_secretariat "^Kavio Secrétariat - Cabinet"
rm "$SETTINGS/Kavio 20xx.ini"

# An empty settings file, as a crash or a full disk during a save leaves it, beside a practice that
# has a patient file: no password can be chosen in place of the one that was lost.
python3 - "$XDG_DATA_HOME/kavio/kavio.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=rw" % sys.argv[1], uri=True, timeout=10)
db.execute('INSERT INTO "donnees" ("NomPrénom", "Nom", "Prénom", "N°Dossier", "_key_NomPrénom", "_key_Nom", '
           '"_key_Prénom", "_key_N°Dossier") VALUES (?, ?, ?, 1, ?, ?, ?, 1)',
           ("DURAND Anne", "DURAND", "Anne", "DURAND ANNE", "DURAND", "ANNE"))
db.commit()
PY
: >"$SETTINGS/Kavio 20xx.ini"
start_refused kavio_2000
refused kavio_2000 "^Kavio 2012 - Cabinet"
start_refused Kavio_secretariat
refused Kavio_secretariat "^Kavio Secrétariat - Cabinet"
[ ! -s "$SETTINGS/Kavio 20xx.ini" ] || fail "something was written into the empty settings file"
rm "$SETTINGS/Kavio 20xx.ini"

# A FIFO in place of the aliases file: the statistics cannot open their tables.
ALIASES=$XDG_DATA_HOME/kavio/aliases.ini
mv "$ALIASES" "$ALIASES.kept"
mkfifo "$ALIASES"
start_refused statistiques
refused statistiques "^Satistiques"
rm "$ALIASES"
mv "$ALIASES.kept" "$ALIASES"

# The settings folder is a link to a share that is not there: a password can be chosen but not
# stored, and neither program opens without it.
rmdir "$SETTINGS"
ln -s "$WORK/partage/kavio" "$SETTINGS"
start_refused kavio_2000
password "^Kavio 2012$" choose
refused kavio_2000 "^Kavio 2012 - Cabinet"
start_refused Kavio_secretariat
password "^Kavio 2006$" choose
refused Kavio_secretariat "^Kavio Secrétariat - Cabinet"
[ ! -e "$SETTINGS" ] || fail "something was stored in the settings folder"
echo "start refusals smoke test passed"
