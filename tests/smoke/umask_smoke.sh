#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses, under the umask 000 of a careless
# session and in a home folder where nothing of the programs exists yet (no XDG folders named): the
# installation tool makes the practice, kavio_2000 starts, a password is chosen and the program is
# left, then the front desk starts behind that password. Every folder they made on the way
# (~/.config, ~/.local, ~/.local/share, the practice's folder, the Windows folder...) is its
# owner's only, and so is the settings file.
#   umask_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

export HOME=$WORK/maison
mkdir "$HOME"
chmod 700 "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME
umask 000
"$BIN/kavio_install" >/dev/null

start kavio_2000
KAVIO=$STARTED
password "^Kavio 2012$" choose
take_focus "^Kavio 2012 - Cabinet"
xdotool key --clearmodifiers alt+m q # "&Menu Principal", "&Quitter"
answer "^Kavio 2012$" alt+o         # "Quitter Kavio 2012 ?": "&Oui"
wait_exit "$KAVIO"

start Kavio_secretariat
DESK=$STARTED
password "^Kavio 2006$" check
window "^Kavio Secrétariat - Cabinet"
stop "$DESK"

for folder in .config .config/kavio .local .local/share .local/share/kavio .local/share/kavio/windows; do
  [ -d "$HOME/$folder" ] || fail "~/$folder was not made"
done
OPEN=$(find "$HOME" -mindepth 1 -type d ! -perm 700 -printf '%m %P\n')
[ -z "$OPEN" ] || fail "folders made open to others: $OPEN"
mode=$(stat -c %a "$HOME/.config/kavio/Kavio 20xx.ini")
[ "$mode" = 600 ] || fail "the settings file has the mode $mode"
echo "umask smoke test passed"
