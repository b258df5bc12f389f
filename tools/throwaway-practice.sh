# The throw-away practice the README's picture scripts work in: a temporary home folder, removed
# at exit, holding a new practice made by the installation tool, and no printer (the programs'
# CUPS client asks a server that does not exist: prints are PDF files); BUILD is the build folder.
#   source tools/throwaway-practice.sh [build folder]
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK" XDG_RUNTIME_DIR="$WORK/run" LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM LPDEST PRINTER
export CUPS_SERVER="$WORK/no-cups.sock"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$BUILD/bin/kavio_install" --if-absent >/dev/null
