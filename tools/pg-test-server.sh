# Sourced by run-tests.sh: a throw-away PostgreSQL server on a local socket for the tests.
# pg_start exports KAVIO_TEST_PGHOST / KAVIO_TEST_PGPORT / KAVIO_TEST_PGUSER; pg_stop removes it all.
PG_DIR=""
PG_USER=""
pg_as() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$PG_USER" -- "$@"; else "$@"; fi
}
pg_start() {
  local bindir
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$bindir" ] || return 1
  PG_USER=$(id -un)
  [ "$(id -u)" -eq 0 ] && PG_USER=postgres
  PG_DIR=$(mktemp -d /tmp/kavio-pg.XXXXXX)
  chmod 755 "$PG_DIR"
  [ "$(id -u)" -eq 0 ] && chown "$PG_USER" "$PG_DIR"
  pg_as "$bindir/initdb" -D "$PG_DIR/data" -U kavio --auth=trust -E UTF8 --locale=C.UTF-8 >"$PG_DIR/initdb.log" 2>&1 || return 1
  pg_as "$bindir/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w \
    -o "-k $PG_DIR -c listen_addresses='' -p 54329 -c max_connections=200 -c fsync=off" start >/dev/null || return 1
  export KAVIO_TEST_PGHOST="$PG_DIR" KAVIO_TEST_PGPORT=54329 KAVIO_TEST_PGUSER=kavio
  PG_BINDIR="$bindir"
}
pg_stop() {
  [ -n "$PG_DIR" ] || return 0
  pg_as "$PG_BINDIR/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
  PG_DIR=""
}
