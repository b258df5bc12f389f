#!/usr/bin/env bash
# Runs every test headless. The store tests run on SQLite and on PostgreSQL: a throw-away
# PostgreSQL server on a local socket serves them for the length of the run; a throw-away CUPS
# server serves the print-queue tests (each test makes its queues there). Every test chooses its
# printer itself: without a queue of that server, the programs' CUPS client asks a server that does
# not exist, whatever the machine's CUPS holds. At the end, the tests that were skipped are listed
# with their reason.
# With CI=true every part the tests need must be there: a server that does not start, a build
# without its smoke tests (Xvfb or xdotool missing at configuration) or a test that skipped fails
# the run, with the reason (the tests themselves fail instead of skipping, see KAVIO_SKIP_OR_FAIL).
#   tools/run-tests.sh [BUILD_FOLDER] [--system-printer]
# --system-printer runs the suite as on a machine whose CUPS has a default printer: a second
# throw-away CUPS server stands for the machine's own, with a cups-pdf queue "PDF" as its default,
# and the whole run is pointed at it (CUPS_SERVER). The same tests run, skip and pass; a document
# that reaches that queue fails the run.
set -euo pipefail
BUILD=build
SYSTEM_PRINTER=0
for arg in "$@"; do
  case $arg in
    --system-printer) SYSTEM_PRINTER=1 ;;
    *) BUILD=$arg ;;
  esac
done
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
source "$(dirname "$0")/pg-test-server.sh"
source "$(dirname "$0")/cups-test-server.sh"
RESULTS=$(mktemp /tmp/kavio-tests.XXXXXX.xml)
trap 'pg_stop; cups_stop; rm -f "$RESULTS"' EXIT
if ! pg_start; then
  echo "The PostgreSQL test server could not start (tools/install-deps.sh installs it)." >&2
  exit 1
fi
IN_CI=0
[ "${CI:-}" = true ] && IN_CI=1
if ! cups_start; then
  if [ "$IN_CI" = 1 ]; then
    echo "The CUPS test server could not start (the reason is above): in CI the print-queue tests need it." >&2
    exit 1
  fi
  echo "The CUPS test server could not start: the print-queue tests are skipped." >&2
fi
if [ "$IN_CI" = 1 ] && [ "$(cd "$BUILD" && ctest -N -R '^Smoke\.' | grep -c ' Smoke\.' || true)" = 0 ]; then
  echo "This build has no smoke test: Xvfb or xdotool was missing when it was configured (tools/install-deps.sh installs them)." >&2
  exit 1
fi
if [ "$SYSTEM_PRINTER" = 1 ]; then
  if ! cups_start_system_printer; then
    echo "The CUPS server standing for the machine's could not start." >&2
    exit 1
  fi
  echo "The machine's CUPS stands at $CUPS_SERVER, its default printer: $(lpstat -d)"
fi
status=0
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" --timeout 600 --output-junit "$RESULTS") || status=$?

# The skipped tests and the reason each one gave (the line after its "Skipped").
skips=0
python3 - "$RESULTS" <<'PY' || skips=$?
import sys, xml.etree.ElementTree as ET
skipped = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.find("skipped") is None:
        continue
    name = case.get("name", "").split("  #")[0]
    out = (case.findtext("system-out") or "").splitlines()
    reason = next((out[i + 1].strip() for i, line in enumerate(out[:-1]) if line.endswith(": Skipped")), "")
    skipped.append((name, reason or "(no reason given)"))
print(f"\n{len(skipped)} tests skipped" + (":" if skipped else "."))
for name, reason in sorted(skipped):
    print(f"  {name}: {reason}")
sys.exit(3 if skipped else 0)
PY
if [ "$skips" = 3 ] && [ "$IN_CI" = 1 ]; then
  echo "In CI no test may skip: a part the tests above need is missing." >&2
  status=1
elif [ "$skips" != 0 ] && [ "$skips" != 3 ]; then
  echo "The test results could not be read." >&2
  status=1
fi

if [ "$SYSTEM_PRINTER" = 1 ]; then
  jobs=$(lpstat -W all -o 2>/dev/null || true)
  if [ -n "$jobs" ] || [ -n "$(ls -A "$KAVIO_SYSTEM_CUPS_OUT")" ]; then
    echo "Tests printed on the machine's printer:" >&2
    echo "$jobs" >&2
    ls -l "$KAVIO_SYSTEM_CUPS_OUT" >&2
    status=1
  else
    echo "Nothing reached the machine's printer."
  fi
fi
exit $status
