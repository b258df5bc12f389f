#!/usr/bin/env bash
# Runs every test headless. The store tests run on SQLite and on PostgreSQL: a throw-away
# PostgreSQL server on a local socket serves them for the length of the run; a throw-away CUPS
# server with a PDF queue serves the print-queue test.
set -euo pipefail
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
source "$(dirname "$0")/pg-test-server.sh"
source "$(dirname "$0")/cups-test-server.sh"
trap 'pg_stop; cups_stop' EXIT
if ! pg_start; then
  echo "The PostgreSQL test server could not start (tools/install-deps.sh installs it)." >&2
  exit 1
fi
if ! cups_start; then
  echo "The CUPS test server could not start: the print-queue test is skipped." >&2
fi
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 600
