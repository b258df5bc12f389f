#!/usr/bin/env bash
# Runs every test headless. Tests that need a PostgreSQL server get a throw-away
# one on a local socket for the length of the run.
set -euo pipefail
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
pg_stop() { :; }
if command -v pg_ctlcluster >/dev/null 2>&1 || ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  source "$(dirname "$0")/pg-test-server.sh"
  pg_start || echo "PostgreSQL test server could not start: the PostgreSQL store tests are skipped"
fi
trap pg_stop EXIT
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 600
