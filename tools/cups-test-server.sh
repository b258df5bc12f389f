# Sourced by run-tests.sh: throw-away CUPS servers for the tests, each run in the foreground of its
# own folder (no port: a local socket) with one PDF queue (cups-pdf) as its default printer.
# cups_start starts the tests' server and exports KAVIO_TEST_CUPS_SERVER (the socket),
# KAVIO_TEST_CUPS_OUT (where its queue writes its PDF files) and KAVIO_TEST_CUPS_QUEUE; the tests
# add queues of their own there (lpadmin; "FileDevice" lets them print to /dev/null).
# cups_start_system_printer starts a second server that stands for the machine's own CUPS with a
# PDF queue "PDF" as its default, and points the whole run at it (CUPS_SERVER), as on a desktop
# whose system has a printer: no test may print there (KAVIO_SYSTEM_CUPS_OUT is its PDF folder).
# cups_stop stops and removes them all.
# cups-pdf reads its settings from /etc/cups/cups-pdf-<name>.conf, <name> being the path of the
# queue's device URI: a file of a name unique to the run is written there per server and removed
# by cups_stop. It needs root (the backend runs as root only); without root the CUPS tests skip.
# By hand:  source tools/cups-test-server.sh && cups_start   ...   cups_stop
CUPS_DIRS=()
CUPS_PIDS=()
CUPS_PDF_CONFS=()
CUPS_STARTED_DIR=""

# Starts one server; its folder is left in CUPS_STARTED_DIR. cups_server QUEUE_NAME
cups_server() {
  command -v cupsd >/dev/null && [ -x /usr/lib/cups/backend/cups-pdf ] || {
    echo "cups_start: cupsd or cups-pdf is not installed" >&2; return 1; }
  [ "$(id -u)" -eq 0 ] || { echo "cups_start: the cups-pdf backend runs only for root" >&2; return 1; }
  local dir
  dir=$(mktemp -d /tmp/kavio-cups.XXXXXX)
  CUPS_DIRS+=("$dir")
  chmod 755 "$dir"
  local device="kavio${dir##*.}" queue=${1:-}
  [ -n "$queue" ] || queue=$device
  mkdir -p "$dir"/{root/ppd,spool/tmp,cache,state,log,out,pdfspool}
  chmod 1777 "$dir/spool/tmp"
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Sandboxing Relaxed
SystemGroup root
FileDevice Yes
CONF
  cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
  cat >"/etc/cups/cups-pdf-$device.conf" <<CONF
Out $dir/out
Spool $dir/pdfspool
Log $dir/log
AnonDirName $dir/out
Label 0
PDFVer 1.5
CONF
  CUPS_PDF_CONFS+=("/etc/cups/cups-pdf-$device.conf")
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  local pid=$!
  CUPS_PIDS+=("$pid")
  local i
  # lpstat -r ends well whether the scheduler answers or not: its text tells.
  cups_running() { lpstat -h "$dir/cups.sock" -r 2>/dev/null | grep -qx 'scheduler is running'; }
  for i in $(seq 1 100); do
    [ -S "$dir/cups.sock" ] && cups_running && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! cups_running; then
    echo "cups_start: the server did not start:" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null >&2; cups_stop; return 1
  fi
  if ! lpadmin -h "$dir/cups.sock" -p "$queue" -E -v "cups-pdf:/$device" \
        -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$dir/log/lpadmin.out" 2>&1 ||
     ! lpadmin -h "$dir/cups.sock" -d "$queue" >>"$dir/log/lpadmin.out" 2>&1; then
    echo "cups_start: the PDF queue could not be made:" >&2; cat "$dir/log/lpadmin.out" >&2; cups_stop; return 1
  fi
  CUPS_STARTED_DIR=$dir
  CUPS_STARTED_QUEUE=$queue
}
cups_start() {
  cups_server || return 1
  export KAVIO_TEST_CUPS_SERVER="$CUPS_STARTED_DIR/cups.sock" KAVIO_TEST_CUPS_OUT="$CUPS_STARTED_DIR/out" \
    KAVIO_TEST_CUPS_QUEUE="$CUPS_STARTED_QUEUE"
}
cups_start_system_printer() {
  cups_server PDF || return 1
  export CUPS_SERVER="$CUPS_STARTED_DIR/cups.sock" KAVIO_SYSTEM_CUPS_OUT="$CUPS_STARTED_DIR/out"
}
cups_stop() {
  local pid conf dir
  for pid in "${CUPS_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  for conf in "${CUPS_PDF_CONFS[@]}"; do rm -f "$conf"; done
  for dir in "${CUPS_DIRS[@]}"; do rm -rf "$dir"; done
  CUPS_PIDS=() CUPS_PDF_CONFS=() CUPS_DIRS=()
  unset KAVIO_TEST_CUPS_SERVER KAVIO_TEST_CUPS_OUT KAVIO_TEST_CUPS_QUEUE KAVIO_SYSTEM_CUPS_OUT
}
