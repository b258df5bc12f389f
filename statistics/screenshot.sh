#!/usr/bin/env bash
# Takes the pictures of the four charts shown in the README, on a virtual X display (Xvfb), with
# a throw-away practice of made-up patients in a temporary home folder. The program is driven
# with the keyboard (xdotool) as a user would: Alt+A, Alt+O, Alt+G and Alt+T.
#   statistics/screenshot.sh [build folder] [picture folder]
set -euo pipefail
command -v xdotool >/dev/null || { echo "xdotool is needed (tools/install-deps.sh)" >&2; exit 1; }
source "$(dirname "$0")/../tools/throwaway-practice.sh" "${1:-}"
OUT=$(realpath -m "${2:-$ROOT/statistics}")
python3 - "$WORK/.local/share/kavio/kavio.sqlite" <<'PY'
import datetime, random, sqlite3, sys
random.seed(2012)
db = sqlite3.connect(sys.argv[1])
year = datetime.date.today().year
ophtalmo = ["Myopie forte", "DMLA exsudative OG", "GAO sous collyre", "Strabisme convergent", "Amblyopie OD",
            "Occlusion veineuse OD", "OVCR OG", "Herpes cornéen", "Allergie saisonnière", "Leucome OD",
            "Phako OD", "Phako OG + implant", "Laser argon", "Trabeculectomie OD", "Greffe de cornée",
            "Lasik", "Capsulotomie yag", "Iridotomie laser", "PAN OD", "Extra capsulaire OG", "RAS"]
medical = ["HTA", "DID ", "DNID", "Polyarthrite PR", "SEP", "Tbles circulatoires", "Horton", "RCH",
           "Parkinson", "Asthme", "RAS"]
patients = 2400
for n in range(1, patients + 1):
    age = min(99, max(0, int(random.gauss(52, 22))))
    name = "PATIENT%d" % n
    db.execute('INSERT INTO "donnees" ("NomPrénom", "Nom", "Prénom", "N°Dossier", "Année", '
               '"_key_NomPrénom", "_key_Nom", "_key_Prénom", "_key_N°Dossier") VALUES (?,?,?,?,?,?,?,?,?)',
               (name + " Jean", name, "Jean", n, year - age, name.lower() + " jean", name.lower(), "jean", n))
    if n % 5 == 0:
        continue  # a patient without history row
    oph = "\r\n".join(random.sample(ophtalmo, random.randint(0, 3)))
    med = "\r\n".join(random.sample(medical, random.randint(0, 2)))
    db.execute('INSERT INTO "ANTE" ("N°Dossier", "Nomprénom", "Antécédents médicaux", "Antécédents ophtalmo", '
               '"_key_N°Dossier") VALUES (?,?,?,?,?)', (n, name + " Jean", med, oph, n))
db.commit()
PY
mkdir -p "$OUT"
xvfb-run -a -s "-screen 0 1024x700x24" bash -c '
  set -u
  cd "$1/bin" && ./statistiques 2>/dev/null &
  pid=$!
  trap "kill $pid 2>/dev/null" EXIT
  win=
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name "^Satistiques$" 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || exit 1
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 0.5
  for chart in a:ages o:ophtalmo g:general t:treatments; do
    xdotool key --clearmodifiers "alt+${chart%%:*}"
    sleep 1.5
    import -window "$win" "$2/chart-${chart#*:}.png"
  done
  xdotool key --clearmodifiers alt+q
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.1; done
  echo "statistiques did not close on Alt+Q" >&2
  exit 1
' _ "$BUILD" "$OUT"
ls "$OUT"/chart-*.png
