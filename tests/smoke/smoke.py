#!/usr/bin/env python3
"""End-to-end smoke tests: the real programs on a virtual X display, driven with real key events.

Each scenario gets its own Xvfb display (chosen by Xvfb itself, -displayfd), a throw-away home
folder (HOME and the XDG folders of the program processes) and a practice made there by
kavio_install. Keys are sent with xdotool WITHOUT --window, so the programs receive real X key
events (XTEST), as from a keyboard. Nothing waits on a fixed sleep alone: every step waits for a
condition (a window shown or gone, a row written) with a deadline.

    smoke.py SCENARIO PROGRAM_FOLDER     runs one scenario (exit status 0 when it passed)
    smoke.py --list                      lists the scenarios (CTest registers one test each)

Adding a scenario takes a few lines: a function taking the session, decorated with @scenario.

    @scenario
    def agenda_opens(s):
        s.start("calendrier")
        s.wait_window(r"^Agenda 2012")
        s.keys("ctrl+q")                      # keys by their xdotool names
        s.answer(r"^Confirmation$", "Return") # waits for the box, presses Return, waits until it is gone
        s.wait_exit()

Session helpers: start(program), wait_window(title regex) -> window id, focus(id), keys(*names),
type(text), click(id, x, y), answer(title, *keys), wait_gone(id), expect_no_window(title, seconds), wait_exit(),
sql(database, statement) -> rows ("kavio" or "agenda" of the practice), settings_text(key name),
screenshot(name) (saved beside the test output on failure).
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

SCENARIOS = {}
DEADLINE = 30.0  # seconds for any one condition; generous on a loaded machine


def scenario(fn):
    SCENARIOS[fn.__name__] = fn
    return fn


class Failure(Exception):
    pass


class Session:
    def __init__(self, program_folder):
        self.bin = os.path.abspath(program_folder)
        self.work = tempfile.mkdtemp(prefix="kavio-smoke-")
        self.home = os.path.join(self.work, "home")
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        run_dir = os.path.join(self.work, "run")
        os.makedirs(self.home)
        os.makedirs(run_dir, mode=0o700)
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=run_dir, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"), LC_ALL="C.UTF-8", LANG="C.UTF-8",
                        QT_QPA_PLATFORM="xcb")
        self.xvfb = None
        self.programs = []
        self.logs = []

    # ------------------------------------------------------------ set-up and clean-up

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + DEADLINE
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline:
                    raise Failure("Xvfb gave no display")
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb ended before giving its display")
                number += chunk
        self.env["DISPLAY"] = ":" + number.decode().strip()
        subprocess.run([os.path.join(self.bin, "kavio_install"), "--if-absent"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, cwd=self.bin, timeout=120)
        return self

    def __exit__(self, kind, value, traceback):
        for p, _ in self.programs:
            if p.poll() is None:
                p.kill()
                p.wait()
        if self.xvfb:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
        if kind is None:
            shutil.rmtree(self.work, ignore_errors=True)
        else:
            print("kept for inspection:", self.work, file=sys.stderr)
            for name, log in self.logs:
                try:
                    with open(log, errors="replace") as f:
                        text = f.read()[-4000:]
                    if text.strip():
                        print("---- %s output ----\n%s" % (name, text), file=sys.stderr)
                except OSError:
                    pass
        return False

    # ------------------------------------------------------------ programs and windows

    def start(self, program):
        log = os.path.join(self.work, program + ".log")
        out = open(log, "wb")
        p = subprocess.Popen([os.path.join(self.bin, program)], cwd=self.bin, env=self.env, stdout=out, stderr=out)
        self.programs.append((p, program))
        self.logs.append((program, log))
        return p

    def xdotool(self, *args, check=True):
        r = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True, timeout=60)
        if check and r.returncode != 0:
            raise Failure("xdotool %s: %s" % (" ".join(args), r.stderr.strip()))
        return r

    def windows(self, title):
        r = self.xdotool("search", "--onlyvisible", "--name", title, check=False)
        return [w for w in r.stdout.split() if w]

    def title(self, window):
        return self.xdotool("getwindowname", window, check=False).stdout.strip()

    def until(self, what, condition, seconds=DEADLINE):
        deadline = time.monotonic() + seconds
        while True:
            for p, name in self.programs:
                if p.poll() is not None and p.returncode != 0:
                    raise Failure("%s ended with status %s while waiting for %s" % (name, p.returncode, what))
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                self.screenshot("failure")
                raise Failure("waited %.0f s for %s" % (seconds, what))
            time.sleep(0.05)

    def wait_window(self, title, seconds=DEADLINE):
        """Waits for a visible window whose title matches; returns its id (the newest when several)."""
        return self.until("a window titled %r" % title, lambda: (self.windows(title) or [None])[-1], seconds)

    def wait_gone(self, window, seconds=DEADLINE):
        self.until("window %s to close" % window,
                   lambda: window not in self.xdotool("search", "--onlyvisible", "--name", ".*", check=False).stdout.split(),
                   seconds)

    def expect_no_window(self, title, seconds=2.0):
        """Watches for a while that no window with that title comes (a prompt that must not come back)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.windows(title)
            if found:
                self.screenshot("unexpected-window")
                raise Failure("an unexpected window titled %r came: %s" % (title, self.title(found[0])))
            time.sleep(0.1)

    def focus(self, window):
        """Gives the window the keyboard focus (there is no window manager on the display)."""
        self.xdotool("windowfocus", "--sync", window)
        self.until("the focus on window %s" % window,
                   lambda: self.xdotool("getwindowfocus", check=False).stdout.strip() == str(window), 10)

    def keys(self, *names):
        for name in names:
            self.xdotool("key", "--clearmodifiers", name)

    def click(self, window, x, y):
        """A left click at a place of the window (the pointer moves there first)."""
        self.xdotool("mousemove", "--window", window, "--sync", str(x), str(y))
        self.xdotool("click", "1")

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def answer(self, title, *keys):
        """Waits for a dialog, focuses it, presses the keys and waits until it is gone."""
        dialog = self.wait_window(title)
        self.focus(dialog)
        self.keys(*keys)
        self.wait_gone(dialog)

    def wait_exit(self, seconds=DEADLINE):
        for p, name in self.programs:
            try:
                p.wait(seconds)
            except subprocess.TimeoutExpired:
                raise Failure("%s did not end" % name)
            if p.returncode != 0:
                raise Failure("%s ended with status %s" % (name, p.returncode))

    # ------------------------------------------------------------ outcomes

    def data_folder(self):
        return os.path.join(self.env["XDG_DATA_HOME"], "kavio")

    def sql(self, database, statement, parameters=()):
        path = os.path.join(self.data_folder(), database + ".sqlite")
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=10)
        try:
            return db.execute(statement, parameters).fetchall()
        finally:
            db.close()

    def settings_text(self, key_name):
        """The settings key's file as text (empty while it does not exist)."""
        path = os.path.join(self.env["XDG_CONFIG_HOME"], "kavio", key_name + ".ini")
        try:
            with open(path, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def screenshot(self, name):
        if shutil.which("import"):
            subprocess.run(["import", "-window", "root", os.path.join(self.work, name + ".png")], env=self.env,
                           capture_output=True, timeout=30)


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---------------------------------------------------------------- scenarios

@scenario
def kavio_first_start(s):
    """First start: the password chosen, a new file typed in, F10, quit with "Oui"."""
    s.start("kavio_2000")
    lock = s.wait_window(r"^Kavio 2012$")
    s.focus(lock)
    s.type("Secret7")
    s.keys("Return")  # Enter moves on to the confirmation
    s.type("Secret7")
    s.keys("Return", "space")  # on to OK, which is pressed
    s.wait_gone(lock)
    s.until("the chosen password stored as a hash",
            lambda: re.search(r'^Mot%20de%20Passe%20Kavio="?\$pbkdf2-', s.settings_text("Kavio 20xx"), re.M))

    main = s.wait_window(r"^Kavio 2012 - Cabinet")
    s.focus(main)
    s.keys("F8")
    s.answer(r"^Kavio 2012$", "Return")  # "Nouveau Dossier?": Oui
    s.focus(main)
    s.type("smoke")
    s.keys("Return")
    s.type("anne")
    s.keys("Return")
    s.type("12")
    s.keys("Return")
    s.type("3")
    s.keys("Return")
    s.type("1950")
    s.keys("Return", "F10")
    s.answer(r"^Kavio 20", "Return")  # "Enregistrement Validé"
    rows = s.sql("kavio", 'SELECT "Nom", "Prénom", "Année", "N°Dossier" FROM "donnees"')
    check(rows == [("SMOKE", "Anne", 1950.0, 1.0)], "the register holds %r" % (rows,))

    s.focus(main)
    s.keys("alt+m", "q")  # "&Menu Principal", "&Quitter"
    s.answer(r"^Kavio 2012$", "alt+o")  # "Quitter Kavio 2012?": "&Oui"
    s.wait_exit()


@scenario
def calendrier_search(s):
    """One appointment typed in, F5 finds it, its message closed, and the prompt does not come back."""
    s.start("calendrier")
    main = s.wait_window(r"^Agenda 2012")
    s.focus(main)
    s.click(main, 150, 100)  # into the first slot, 9 h
    s.type("DUPONT Jean")
    s.keys("Tab")  # leaving the slot saves the day
    s.until("the appointment in the agenda",
            lambda: s.sql("agenda", 'SELECT count(*) FROM "CALEND" WHERE "9 h" = ?', ("DUPONT Jean",))[0][0] == 1)
    s.keys("F5")
    prompt = s.wait_window(r"^Recherche$")
    s.focus(prompt)
    s.type("dupont")
    s.keys("Return")
    s.wait_gone(prompt)
    s.answer(r"^Agenda$", "Return")  # "dupont: RV à 9h"
    s.expect_no_window(r"^Recherche$")
    s.focus(main)
    s.keys("ctrl+q")
    s.answer(r"^Confirmation$", "Return")
    s.wait_exit()


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        print("\n".join(SCENARIOS))
        return 0
    if len(argv) != 3 or argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("%s is needed (tools/install-deps.sh installs it)" % tool, file=sys.stderr)
            return 1
    try:
        with Session(argv[2]) as s:
            SCENARIOS[argv[1]](s)
    except (Failure, OSError, subprocess.SubprocessError, sqlite3.Error) as e:
        print("FAILED:", e, file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
