# Sourced by the agenda's picture scripts after tools/throwaway-practice.sh: a few appointments and
# notes for today (Monday on a Sunday) in the throw-away practice of WORK.
python3 - "$WORK/.local/share/kavio/agenda.sqlite" <<'PY'
import datetime, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
day = datetime.date.today()
if day.weekday() == 6:
    day += datetime.timedelta(days=1)
rows = {"9 h": "MARTIN Paul 06 12 34 56 78", "9h30": "DUBOIS Anne (lentilles)", "10h15": "LEROY Marc",
        "11h": "Mme PETIT - fond d'oeil", "14h": "BERNARD Jean", "14h45": "GARCIA Lucie 1ère consultation",
        "15h30": "ROUX Émile", "16h": "MOREAU Claire Absent(e)", "17h15": "FOURNIER Louis", "18h": "urgence"}
sets = ", ".join('"%s" = ?' % k for k in rows)
db.execute('UPDATE "CALEND" SET %s, "Notes" = ? WHERE "Jour" = ?' % sets,
           list(rows.values()) + ["Dr absent de 12h à 14h\r\nRappeler le laboratoire", day.isoformat()])
db.commit()
PY
