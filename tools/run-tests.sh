#!/usr/bin/env bash
# Runs every test headless. The store tests run on SQLite and on PostgreSQL: a throw-away
# PostgreSQL server on a local socket serves them for the length of the run.
set -euo pipefail
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
source "$(dirname "$0")/pg-test-server.sh"
trap pg_stop EXIT
if ! pg_start; then
  echo "The PostgreSQL test server could not start (tools/install-deps.sh installs it)." >&2
  exit 1
fi
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 600
