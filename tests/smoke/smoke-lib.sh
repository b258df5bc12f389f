# The one harness of the end-to-end smoke tests: the real programs on a virtual X display, driven
# with real key events (xdotool WITHOUT --window sends them through XTEST, as from a keyboard).
#
# Every tests/smoke/*_smoke.sh is one CTest test, Smoke.<name> (tests/CMakeLists.txt finds them
# by their file name: a new script needs no CMake edit). A script starts with
#     source "$(dirname "$0")/smoke-lib.sh"
# and is run as  NAME_smoke.sh PROGRAM_FOLDER ; it passes when it ends with status 0.
#
# Sourcing gives it a throw-away home folder (HOME and the XDG folders) with a practice made there
# by kavio_install, no printer (CUPS_SERVER names a server that does not exist, where nothing was
# ever printed: prints are PDF files, each named in a box) and a display of its
# own (Xvfb -displayfd). Sets BIN, WORK, PIDS, DISPLAY.
# Nothing waits on a fixed sleep alone: every step waits for a condition with a deadline.
#
# Programs:  start PROGRAM (its pid in STARTED; its output in $WORK/PROGRAM.log), stop PID,
#            wait_exit PID (must end with status 0).
# Windows:   window TITLE, window_id TITLE (sets WINDOW), gone TITLE, gone_id ID, never TITLE SECONDS,
#            focus_in TITLE, take_focus TITLE, click_in TITLE X Y [double|right], pointer_to ID X Y,
#            answer TITLE KEY..., password, pdf_named.
# Window manager (only the tests that need one, for stacking and placement): window_manager, then
#            above ID LOWER_ID, geometry ID (sets X Y W H of its frame-less client area), shot NAME.
#            SMOKE_SCREEN=WxHxD before sourcing sets the display's size (1024x768x24 by default).
# Outcomes:  sql DATABASE STATEMENT [PARAMETER...] (read only; "kavio" or "agenda"),
#            settings_text KEY_NAME, wait_for DESCRIPTION COMMAND... (a condition with a deadline),
#            fail MESSAGE, screenshot_if_asked; start_smtp_server (a loopback SMTP server, its port in PORT).
# Messaging: hprim_program [STAND-IN], messaging_settings [LINE...].
# Files:     consultation (file 1's consultation text, line ends as "|"), consultation_is TEXT.
# On failure the screen (failure.png), each named window (window-ID-NAME.png), every program's
# output and the work folder are kept and named on the standard error; SMOKE_SCREENSHOT, when
# set, receives a copy of the screen.
set -euo pipefail
SMOKE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BIN=$(cd "$1" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kavio-smoke.XXXXXX")
PIDS=()
declare -A PROGRAM_NAME=() ENDED=()
SMOKE_DEADLINE=${SMOKE_DEADLINE:-30} # seconds for any one condition; generous on a loaded machine

cleanup() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    import -window root "$WORK/failure.png" 2>/dev/null && [ -n "${SMOKE_SCREENSHOT:-}" ] &&
      cp "$WORK/failure.png" "$SMOKE_SCREENSHOT" 2>/dev/null
    # and each shown window with a name, on its own (one hidden below another shows too)
    local id name
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
      name=$(xdotool getwindowname "$id" 2>/dev/null | tr -c 'A-Za-z0-9\n' _ | head -c 40) || continue
      import -window "$id" "$WORK/window-$id-$name.png" 2>/dev/null || true
    done
    for log in "$WORK"/*.log; do
      [ -s "$log" ] || continue
      echo "---- $(basename "$log" .log) output ----" >&2
      tail -c 4000 "$log" >&2
    done
  fi
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for _ in $(seq 100); do # ten seconds for them to end, then they are killed outright
    local left=0
    for p in "${PIDS[@]}"; do kill -0 "$p" 2>/dev/null && left=1; done
    [ "$left" = 0 ] && break
    sleep 0.1
  done
  for p in "${PIDS[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  if [ "$status" -eq 0 ]; then rm -rf "$WORK" || true; else echo "kept for inspection: $WORK" >&2; fi
}
trap cleanup EXIT

# A home of its own: settings, practice data, cache and runtime folder; no desktop session.
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_CACHE_HOME=$WORK/cache \
  XDG_RUNTIME_DIR=$WORK/run LC_ALL=C.UTF-8 LANG=C.UTF-8
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# No printer, whatever the machine's CUPS holds: the programs' CUPS client asks a server that does
# not exist (a socket of the work folder), so prints are PDF files in ~/Documents/Kavio.
unset LPDEST PRINTER
export CUPS_SERVER=$WORK/no-cups.sock
"$BIN/kavio_install" >/dev/null

Xvfb -displayfd 5 -screen 0 "${SMOKE_SCREEN:-1024x768x24}" -nolisten tcp -noreset 5>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB=$!
PIDS+=($XVFB)
for _ in $(seq 1200); do
  [ -s "$WORK/display" ] && break
  kill -0 "$XVFB" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$WORK/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=:$(tr -d '[:space:]' < "$WORK/display") QT_QPA_PLATFORM=xcb

fail() { echo "FAILED: $* (display ${DISPLAY:-none})" >&2; exit 1; }

# ---------------------------------------------------------------- programs

# Starts a program of the folder in the background, from that folder; its pid is left in STARTED.
start() {
  local log=$WORK/$1.log
  [ -e "$log" ] && log=$WORK/$1.$(date +%s%N).log
  (cd "$BIN" && exec "./$1") >"$log" 2>&1 &
  STARTED=$!
  PIDS+=($STARTED)
  PROGRAM_NAME[$STARTED]=$1
}
# Fails when a started program has ended with a status other than 0 (a crash while waiting).
# (Only the shell that started them knows their status: a subshell skips it.)
check_programs() {
  local p status
  [ "$BASHPID" = "$$" ] || return 0
  for p in "${!PROGRAM_NAME[@]}"; do
    [ -n "${ENDED[$p]:-}" ] && continue
    kill -0 "$p" 2>/dev/null && continue
    status=0
    wait "$p" 2>/dev/null || status=$?
    ENDED[$p]=$status
    [ "$status" -eq 0 ] || fail "${PROGRAM_NAME[$p]} ended with status $status"
  done
}
# Ends a started program on purpose.
stop() {
  ENDED[$1]=stopped
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
# Waits until a started program ends by itself, which it must do with status 0.
wait_exit() {
  local name=${PROGRAM_NAME[$1]}
  wait_for "$name to end" program_ended "$1"
  [ "${ENDED[$1]}" = 0 ] || fail "$name ended with status ${ENDED[$1]}"
}
program_ended() {
  [ -n "${ENDED[$1]:-}" ] && return 0
  kill -0 "$1" 2>/dev/null && return 1
  local status=0
  wait "$1" 2>/dev/null || status=$?
  ENDED[$1]=$status
}

# Waits until the command succeeds, SMOKE_DEADLINE seconds at most (WAIT_SECONDS=N before the call
# changes it for that call); fails when it never does or when a program ends badly meanwhile. On
# failure the output of the command WAIT_WHY, when set, ends the message.
wait_for() {
  local what=$1 seconds=${WAIT_SECONDS:-$SMOKE_DEADLINE} deadline
  shift
  deadline=$(($(now_ms) + seconds * 1000))
  while :; do
    check_programs
    "$@" && return 0
    [ "$(now_ms)" -lt "$deadline" ] || fail "waited $seconds s for $what${WAIT_WHY:+ ($($WAIT_WHY))}"
    sleep 0.05
  done
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# ---------------------------------------------------------------- windows

visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# Waits until a window whose name matches is shown.
window() { WAIT_SECONDS=60 wait_for "a window '$1'" visible "$1"; }
# Waits for a window whose name matches and leaves its id in WINDOW (the newest when several).
window_id() {
  window "$1"
  WINDOW=$(xdotool search --onlyvisible --name "$1" | tail -n1)
  [ -n "$WINDOW" ] || window_id "$1" # it went again meanwhile
}
# Waits until no window whose name matches is shown any more.
gone() { wait_for "the window '$1' to go" not visible "$1"; }
# Waits until the window of that id is not shown any more.
gone_id() { wait_for "the window $1 to go" not shown "$1"; }
shown() { xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -x "$1" >/dev/null; }
not() { ! "$@"; }
# Watches for so many seconds that no window whose name matches comes (a prompt that must not).
never() {
  local deadline=$(($(now_ms) + $2 * 1000)) id
  while [ "$(now_ms)" -lt "$deadline" ]; do
    check_programs
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -z "$id" ] || fail "an unexpected window came: '$(xdotool getwindowname "$id" 2>/dev/null || true)'"
    sleep 0.1
  done
}
# Waits until the program's focus is in a window whose name matches (keys then reach it).
focus_in() { WAIT_WHY=focused_name wait_for "the focus in '$1'" focus_matches "$1"; }
focused_name() { echo "it is in '$(xdotool getwindowfocus getwindowname 2>/dev/null || true)'"; }
focus_matches() { [[ "$(xdotool getwindowfocus getwindowname 2>/dev/null || true)" =~ $1 ]]; }
focused_on() { [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$1" ]; }
# Gives the newest window whose name matches the keyboard (there is no window manager).
take_focus() {
  window_id "$1"
  xdotool windowfocus --sync "$WINDOW"
  focus_in "$1"
}
# A left click at a place of the newest window whose name matches (the pointer moves there first);
# "double" after the place makes it a double-click, "right" a click of the right button.
# Puts the pointer over the point X Y of a window: pointer_to ID X Y. xdotool's --sync waits for
# the pointer to move, and in vain (15 s) when it stands there already: it first goes to the
# screen's top left corner (a point of the corner it is not on), where no click of a test is.
pointer_to() {
  local corner=0
  [ "$(xdotool getmouselocation | sed -E 's/^x:([0-9]+) y:([0-9]+).*/\1 \2/')" != "0 0" ] || corner=1
  xdotool mousemove --sync "$corner" 0
  xdotool mousemove --window "$1" --sync "$2" "$3"
}
click_in() {
  window_id "$1"
  xdotool windowraise "$WINDOW"
  pointer_to "$WINDOW" "$2" "$3"
  case "${4:-}" in
    double) xdotool click --repeat 2 --delay 80 1 ;;
    right) xdotool click 3 ;;
    *) xdotool click 1 ;;
  esac
}
# Waits for a dialog, gives it the keyboard, presses the keys and waits until it is gone.
answer() {
  local title=$1 id
  shift
  window_id "$title"
  id=$WINDOW
  xdotool windowfocus --sync "$id"
  wait_for "the focus in the window $id" focused_on "$id"
  xdotool key --clearmodifiers "$@"
  gone_id "$id"
}
# Without a printer a print is a PDF file, whose name the program gives in a box "Information":
# waits for the box and closes it with Return.
pdf_named() { answer "^Information$" Return; }
# The password dialog: the two fields (one in later starts), then OK.
password() {
  window "$1"
  focus_in "$1"
  xdotool type --delay 20 "Iris7"
  xdotool key Return
  if [ "$2" = choose ]; then xdotool type --delay 20 "Iris7"; xdotool key Return; fi
  xdotool key Return
}

# ---------------------------------------------------------------- window manager

# Starts openbox on the display and waits until it manages windows.
window_manager() {
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  PIDS+=($!)
  wait_for "the window manager" quietly wmctrl -m
}
quietly() { "$@" >/dev/null 2>&1; }
# True when the window ID is stacked above LOWER_ID (the window manager's stacking order).
above() {
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
  local i=0 top=-1 low=-1 w
  for w in $order; do
    [ $((w)) = $(($1)) ] && top=$i
    [ $((w)) = $(($2)) ] && low=$i
    i=$((i + 1))
  done
  [ "$top" -ge 0 ] && [ "$low" -ge 0 ] && [ "$top" -gt "$low" ]
}
# The place and size of a window on the screen: X, Y, W and H.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  X=$X Y=$Y W=$WIDTH H=$HEIGHT
}
# A picture of the screen kept in the work folder (it stays there when the test fails).
shot() { import -window root "$WORK/$1.png" 2>/dev/null || true; }

# ---------------------------------------------------------------- outcomes

# The loopback SMTP server of the messaging tests (Debian's python3-aiosmtpd), writing each mail it
# takes into $WORK/mail; its port is left in PORT.
start_smtp_server() {
  mkdir -p "$WORK/mail"
  /usr/bin/python3 "$SMOKE_DIR/../workstation/helpers/smtp_server.py" --out "$WORK/mail" >"$WORK/smtp.port" 2>"$WORK/smtp.log" &
  PIDS+=($!)
  WAIT_WHY=smtp_log wait_for "the SMTP server's port" test -s "$WORK/smtp.port"
  PORT=$(head -n1 "$WORK/smtp.port" | tr -d '[:space:]')
  [[ "$PORT" =~ ^[0-9]+$ ]] || fail "the SMTP server gave no port: '$PORT'"
}
smtp_log() { echo "its output: $(cat "$WORK/smtp.log")"; }

# A copy of kavio_2000 of the test's own in $WORK/program (the address book and the default
# folders lie beside the program) with its helper kavio_apicrypt; given the file name of a stand-in
# encipher library of the build's tests, also an address book of one correspondent (Dr Vue), the
# stand-in as dllapi.so and the key folder clefs. Start it with  BIN=$WORK/program start kavio_2000.
hprim_program() {
  mkdir -p "$WORK/program"
  cp "$BIN/kavio_2000" "$BIN/kavio_apicrypt" "$WORK/program/"
  [ -n "${1:-}" ] || return 0
  [ -f "$BIN/../tests/$1" ] || fail "the encipher stand-in is not built: $BIN/../tests/$1"
  mkdir -p "$WORK/program/clefs"
  cp "$BIN/../tests/$1" "$WORK/program/dllapi.so"
  printf 'Dr Vue\r\n3 rue du Port\r\nOphtalmologie\r\ndr.vue@example.org\r\n' >"$WORK/program/hprim.ini"
}
# The loopback SMTP server (start_smtp_server) and the workstation's settings before its first
# start (no password yet): the practice's e-mail cabinet@example.org, that server, the letters
# folder $WORK/lettres, and the value lines given ("Cryptage=oui").
messaging_settings() {
  mkdir -p "$WORK/lettres"
  start_smtp_server
  mkdir -p "$XDG_CONFIG_HOME/kavio"
  chmod 700 "$XDG_CONFIG_HOME/kavio"
  local settings="$XDG_CONFIG_HOME/kavio/Kavio 20xx.ini"
  {
    printf '[values]\nEmail=cabinet@example.org\nServeur=127.0.0.1\nPort=%s\n' "$PORT"
    printf 'R%%U00E9pertoire%%20Doc=%s\n' "$WORK/lettres"
    [ "$#" -eq 0 ] || printf '%s\n' "$@"
  } >"$settings"
  chmod 600 "$settings"
}

# The rows of a query on a database of the practice ("kavio" or "agenda"), opened read only:
# one row a line, its fields joined by "|" (NULL for a null). Parameters bind to the "?".
# number(X) gives a stored integer or real as a real (1950 and 1950.0 both print 1950.0).
sql() {
  python3 - "$XDG_DATA_HOME/kavio/$1.sqlite" "${@:2}" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True, timeout=10)
db.create_function("number", 1, lambda v: float(v) if isinstance(v, (int, float)) else v, deterministic=True)
for row in db.execute(sys.argv[2], sys.argv[3:]):
    print("|".join("NULL" if v is None else str(v) for v in row))
PY
}
# A picture of the screen into SMOKE_SCREENSHOT, when it is set (a moment first for the painting).
screenshot_if_asked() {
  [ -n "${SMOKE_SCREENSHOT:-}" ] || return 0
  sleep 0.5
  import -window root "$SMOKE_SCREENSHOT"
}
# The text of a settings key's file (empty while it does not exist).
settings_text() { cat "$XDG_CONFIG_HOME/kavio/$1.ini" 2>/dev/null || true; }

# ---------------------------------------------------------------- the consultation of file 1

# The consultation text of file 1, its line ends shown as "|"; consultation_is TEXT waits on it
# (with WAIT_WHY=consultation_holds for the message).
consultation() {
  sql kavio 'SELECT replace(coalesce("Consultation", ?), char(13, 10), ?) FROM "CONSULT" WHERE "N°Dossier" = 1' "" "|"
}
consultation_is() { [ "$(consultation)" = "$1" ]; }
consultation_holds() { echo "the consultation holds '$(consultation)'"; }

# ---------------------------------------------------------------- the prescription of a new file

# "Timabak 0,25%" in the beta-blocker list of the prescription window.
add_timabak() {
  python3 - "$XDG_DATA_HOME/kavio/kavio.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=rw" % sys.argv[1], uri=True, timeout=10)
db.execute('INSERT INTO "BETA" ("Marque", "_key_Marque", "Posologie") VALUES (?, ?, ?)', ("Timabak 0,25%", "TIMABAK 0,25%", "1 gtte matin et soir"))
db.commit()
PY
}
# kavio_2000 (already started, first start): the password chosen, then a new file typed in and
# not validated: SMOKE Anne, 12/3/1950.
type_a_new_file() {
  password "^Kavio 2012$" choose
  window "^Kavio 2012 - Cabinet"
  take_focus "^Kavio 2012 - Cabinet"
  xdotool key F8
  window "^Kavio 2012$"
  take_focus "^Kavio 2012$"
  xdotool key Return # "Nouveau Dossier ?": Oui
  gone "^Kavio 2012$"
  take_focus "^Kavio 2012 - Cabinet"
  for field in smoke anne 12 3 1950; do xdotool type --delay 20 "$field"; xdotool key Return; done
}
# type_a_new_file, then its consultation record opened (date question: Oui), then the
# prescription window: "Timabak 0,25%" (add_timabak) with "1 flacon", and "Valider".
prescribe_timabak_to_a_new_file() {
  type_a_new_file

  # The consultation record of the file (the lower toolbar's "Consultation"), date question: Oui.
  click_in "^Kavio 2012 - Cabinet" 719 504
  window "^Kavio 2006$"
  take_focus "^Kavio 2006$"
  xdotool key Return
  gone "^Kavio 2006$"

  # The prescription window (the lower toolbar's "Prescriptions").
  take_focus "^Kavio 2012 - Cabinet"
  click_in "^Kavio 2012 - Cabinet" 772 504
  window "^Prescription$"
  take_focus "^Prescription$"
  # "&Béta-Bloquants": the first entry; "&Quantité": "1 flacon"; then "Valider".
  xdotool key alt+b Down
  xdotool key alt+q space
  click_in "^Prescription$" 100 446 # "Valider"
}
