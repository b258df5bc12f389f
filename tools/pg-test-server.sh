# Sourced by run-tests.sh: a throw-away PostgreSQL server on a local socket for the tests.
# pg_start exports KAVIO_TEST_PGHOST / KAVIO_TEST_PGPORT / KAVIO_TEST_PGUSER (the role "kavio",
# trusted on the socket, which only its owner's folder holds); pg_stop removes it all.
# By hand:  source tools/pg-test-server.sh && pg_start   ...   pg_stop
PG_DIR=""
PG_USER=""
PG_BINDIR=""
pg_as() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$PG_USER" -- "$@"; else "$@"; fi
}
pg_start() {
  PG_BINDIR=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$PG_BINDIR" ] || { echo "pg_start: no PostgreSQL server installed" >&2; return 1; }
  PG_USER=$(id -un)
  [ "$(id -u)" -eq 0 ] && PG_USER=postgres
  PG_DIR=$(mktemp -d /tmp/kavio-pg.XXXXXX)
  chmod 755 "$PG_DIR"
  [ "$(id -u)" -eq 0 ] && chown "$PG_USER" "$PG_DIR"
  if ! pg_as "$PG_BINDIR/initdb" -D "$PG_DIR/data" -U kavio --auth=trust -E UTF8 --locale=C.UTF-8 \
      >"$PG_DIR/initdb.log" 2>&1; then
    echo "pg_start: initdb failed:" >&2; cat "$PG_DIR/initdb.log" >&2; pg_stop; return 1
  fi
  if ! pg_as "$PG_BINDIR/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w \
      -o "-k $PG_DIR -c listen_addresses='' -p 54329 -c max_connections=300 -c fsync=off -c full_page_writes=off" \
      start >/dev/null; then
    echo "pg_start: the server did not start:" >&2; cat "$PG_DIR/server.log" >&2; pg_stop; return 1
  fi
  export KAVIO_TEST_PGHOST="$PG_DIR" KAVIO_TEST_PGPORT=54329 KAVIO_TEST_PGUSER=kavio
}
pg_stop() {
  [ -n "$PG_DIR" ] || return 0
  if [ -n "$PG_BINDIR" ] && [ -f "$PG_DIR/data/postmaster.pid" ]; then
    pg_as "$PG_BINDIR/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$PG_DIR"
  PG_DIR=""
  unset KAVIO_TEST_PGHOST KAVIO_TEST_PGPORT KAVIO_TEST_PGUSER
}
