# Sourced by run-tests.sh: a throw-away CUPS server for the tests, run in the foreground of its own
# folder (no port: a local socket), with one PDF queue (cups-pdf) as its default printer.
# cups_start exports KAVIO_TEST_CUPS_SERVER (the socket), KAVIO_TEST_CUPS_OUT (where the queue
# writes its PDF files) and KAVIO_TEST_CUPS_QUEUE; cups_stop removes it all.
# cups-pdf reads its settings from /etc/cups/cups-pdf-<queue>.conf only: a file of that name,
# unique to the run, is written there and removed by cups_stop. It needs root (the backend runs as
# root only); without root the CUPS test is skipped.
# By hand:  source tools/cups-test-server.sh && cups_start   ...   cups_stop
CUPS_DIR=""
CUPS_PID=""
CUPS_PDF_CONF=""
cups_start() {
  command -v cupsd >/dev/null && [ -x /usr/lib/cups/backend/cups-pdf ] || {
    echo "cups_start: cupsd or cups-pdf is not installed" >&2; return 1; }
  [ "$(id -u)" -eq 0 ] || { echo "cups_start: the cups-pdf backend runs only for root" >&2; return 1; }
  CUPS_DIR=$(mktemp -d /tmp/kavio-cups.XXXXXX)
  chmod 755 "$CUPS_DIR"
  local queue="kavio${CUPS_DIR##*.}"
  mkdir -p "$CUPS_DIR"/{root/ppd,spool/tmp,cache,state,log,out,pdfspool}
  chmod 1777 "$CUPS_DIR/spool/tmp"
  cat >"$CUPS_DIR/cups-files.conf" <<CONF
ServerRoot $CUPS_DIR/root
RequestRoot $CUPS_DIR/spool
TempDir $CUPS_DIR/spool/tmp
CacheDir $CUPS_DIR/cache
StateDir $CUPS_DIR/state
ErrorLog $CUPS_DIR/log/error_log
AccessLog $CUPS_DIR/log/access_log
PageLog $CUPS_DIR/log/page_log
Sandboxing Relaxed
SystemGroup root
CONF
  cat >"$CUPS_DIR/cupsd.conf" <<CONF
Listen $CUPS_DIR/cups.sock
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
  cat >"/etc/cups/cups-pdf-$queue.conf" <<CONF
Out $CUPS_DIR/out
Spool $CUPS_DIR/pdfspool
Log $CUPS_DIR/log
AnonDirName $CUPS_DIR/out
Label 0
PDFVer 1.5
CONF
  CUPS_PDF_CONF="/etc/cups/cups-pdf-$queue.conf"
  cupsd -f -c "$CUPS_DIR/cupsd.conf" -s "$CUPS_DIR/cups-files.conf" >"$CUPS_DIR/log/cupsd.out" 2>&1 &
  CUPS_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -S "$CUPS_DIR/cups.sock" ] && lpstat -h "$CUPS_DIR/cups.sock" -r >/dev/null 2>&1 && break
    kill -0 "$CUPS_PID" 2>/dev/null || break
    sleep 0.1
  done
  if ! lpstat -h "$CUPS_DIR/cups.sock" -r >/dev/null 2>&1; then
    echo "cups_start: the server did not start:" >&2
    cat "$CUPS_DIR/log/cupsd.out" "$CUPS_DIR/log/error_log" 2>/dev/null >&2; cups_stop; return 1
  fi
  if ! lpadmin -h "$CUPS_DIR/cups.sock" -p "$queue" -E -v "cups-pdf:/$queue" \
        -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$CUPS_DIR/log/lpadmin.out" 2>&1 ||
     ! lpadmin -h "$CUPS_DIR/cups.sock" -d "$queue" >>"$CUPS_DIR/log/lpadmin.out" 2>&1; then
    echo "cups_start: the PDF queue could not be made:" >&2; cat "$CUPS_DIR/log/lpadmin.out" >&2; cups_stop; return 1
  fi
  export KAVIO_TEST_CUPS_SERVER="$CUPS_DIR/cups.sock" KAVIO_TEST_CUPS_OUT="$CUPS_DIR/out" KAVIO_TEST_CUPS_QUEUE="$queue"
}
cups_stop() {
  if [ -n "$CUPS_PID" ]; then
    kill "$CUPS_PID" 2>/dev/null || true
    wait "$CUPS_PID" 2>/dev/null || true
    CUPS_PID=""
  fi
  [ -n "$CUPS_PDF_CONF" ] && rm -f "$CUPS_PDF_CONF"
  CUPS_PDF_CONF=""
  [ -n "$CUPS_DIR" ] && rm -rf "$CUPS_DIR"
  CUPS_DIR=""
  unset KAVIO_TEST_CUPS_SERVER KAVIO_TEST_CUPS_OUT KAVIO_TEST_CUPS_QUEUE
}
