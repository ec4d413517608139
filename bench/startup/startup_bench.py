#!/usr/bin/env python3
"""Whole-process start-up of PLIXA against a bare ncurses program, side by side in one run.

Every start gets a fresh 80 x 25 pseudo-terminal. In each round the six starts below run twice,
once free to use every CPU (as a user's start is) and once held to one CPU (which leaves out the
cost of waking another CPU for a new process, large on a virtual machine, and is steadier), in an
order that rotates from round to round. The figure of each is its median over the rounds, printed
as a ratio to the bare program in the same mode (absolute times differ from machine to machine):

  bare       bare_menu, a plain C ncursesw program drawing a 15-item screen of the menu's size
  starter    start_and_wait bare_menu: a static program that only spawns the bare program and
             waits, the floor of any launcher that runs its menu as a program of its own
  launcher   `plixa --drive C=DIR` on a drive whose plixa\plixaobj is a copy of bare_menu (the
             launcher leaves a regular file of that name alone): the launcher's own cost
  plixaobj   the menu program started as the launcher starts it: PLIXA_DRIVES and PLIXA_HOME
             added to the environment, the working folder at the root of the home drive
  plixa      the launcher, `plixa --drive C=DIR`, on a prepared drive: it runs plixa.bat, whose
             line 3 starts the menu program
  menu back  on a drive whose button 1 runs waitkey: the button is clicked, waitkey runs, the
             key that ends it is sent, and the time runs to the menu's whole frame again

The whole frame. The output is fed into a small screen emulator. A frame is whole once the last
cell of its bottom row (row 25, column 80) has been drawn and then no byte has come for a quiet
time (30 ms); its time is that of the last output before the quiet time, so the quiet time itself
is not counted. The screen is then checked for the texts the frame must hold.

Besides: the launcher's VmHWM (/proc/PID/status) while the chosen program runs, with a check that
no menu process is alive then; and the bytes the idle menu writes per clock tick, counted over a
few idle seconds.

Usage: startup_bench.py --plixa P --plixaobj P --bare P --waitkey P --starter P [--rounds N]
                        [--cpu N] [--idle SECONDS] [--before DIR] [--smoke] [--show]
--before DIR: the plixa and plixaobj of another build folder (the commit before a change, say) run
in the same rounds, each on drives of its own, and get rows of their own marked "before".
--smoke: one round and a short idle time; checks that every start reaches its whole frame and that
no menu process runs beside a chosen program, and prints no figures worth keeping.
"""
import argparse
import codecs
import fcntl
import os
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

ROWS, COLS = 25, 80
QUIET = 0.030       # seconds without output that end a frame
DEADLINE = 10.0     # seconds any one step may take before the run is failed
ALT_X = b"\x1bx"


class Failure(Exception):
    pass


# ------------------------------------------------------------------------------------------------
# A screen emulator for what ncurses sends to an xterm-256color terminal: cursor addressing,
# erasing, repeating, insert and delete, autowrap. Colours are ignored; each cell remembers
# whether it was drawn since the last reset of the marks.

class Screen:
    def __init__(self):
        self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self.cells = [[" "] * COLS for _ in range(ROWS)]
        self.drawn = [[False] * COLS for _ in range(ROWS)]
        self.row = self.col = 0
        self.saved = (0, 0)
        self.wrap = True
        self.pending = False
        self.last = " "
        self.state = "text"
        self.seq = ""

    def reset_marks(self):
        self.drawn = [[False] * COLS for _ in range(ROWS)]

    def text(self):
        return "\n".join("".join(r) for r in self.cells)

    def find(self, text):
        """(row, column) of the first cell of text on the screen, 0-based, or None."""
        for r, line in enumerate(self.cells):
            c = "".join(line).find(text)
            if c >= 0:
                return r, c
        return None

    def whole(self):
        return self.drawn[ROWS - 1][COLS - 1]

    def feed(self, data):
        for ch in self.decoder.decode(data):
            if self.state == "text":
                self.plain(ch)
            elif self.state == "esc":
                self.escape(ch)
            elif self.state == "csi":
                self.seq += ch
                if "@" <= ch <= "~":
                    self.state = "text"
                    self.csi(self.seq)
            elif self.state == "charset":
                self.state = "text"
            elif self.state == "osc":  # a title or the like, ended by BEL or ESC \\
                if ch == "\x07":
                    self.state = "text"
                elif ch == "\x1b":
                    self.state = "esc"

    def plain(self, ch):
        if ch == "\x1b":
            self.state = "esc"
        elif ch == "\r":
            self.col, self.pending = 0, False
        elif ch == "\n":
            self.linefeed()
        elif ch == "\b":
            self.col, self.pending = max(0, self.col - 1), False
        elif ch == "\t":
            self.col = min(COLS - 1, (self.col // 8 + 1) * 8)
        elif ch >= " ":
            self.put(ch)

    def escape(self, ch):
        self.state = "text"
        if ch == "[":
            self.state, self.seq = "csi", ""
        elif ch in "()*+":
            self.state = "charset"
        elif ch == "]":
            self.state = "osc"
        elif ch == "7":
            self.saved = (self.row, self.col)
        elif ch == "8":
            self.row, self.col = self.saved
        elif ch == "M":
            self.row = max(0, self.row - 1)
        elif ch == "c":
            self.__init__()

    def linefeed(self):
        self.pending = False
        if self.row == ROWS - 1:
            self.cells = self.cells[1:] + [[" "] * COLS]
            self.drawn = self.drawn[1:] + [[False] * COLS]
        else:
            self.row += 1

    def put(self, ch):
        if self.pending:
            self.col = 0
            self.linefeed()
        self.cells[self.row][self.col] = ch
        self.drawn[self.row][self.col] = True
        self.last = ch
        if self.col == COLS - 1:
            self.pending = self.wrap
        else:
            self.col += 1

    def erase(self, row, start, end):
        for c in range(start, end):
            self.cells[row][c] = " "

    def csi(self, seq):
        final, body = seq[-1], seq[:-1]
        private = body.startswith("?")
        args = [int(a) if a.isdigit() else 0 for a in body.lstrip("?>=").split(";")] if body else []
        n = args[0] if args and args[0] > 0 else 1
        self.pending = False if final not in "mhlt" else self.pending
        if final in "Hf":
            self.row = min(ROWS, args[0] if args and args[0] else 1) - 1
            self.col = min(COLS, args[1] if len(args) > 1 and args[1] else 1) - 1
        elif final == "d":
            self.row = min(ROWS, n) - 1
        elif final in "G`":
            self.col = min(COLS, n) - 1
        elif final == "A":
            self.row = max(0, self.row - n)
        elif final == "B":
            self.row = min(ROWS - 1, self.row + n)
        elif final == "C":
            self.col = min(COLS - 1, self.col + n)
        elif final == "D":
            self.col = max(0, self.col - n)
        elif final == "J":
            mode = args[0] if args else 0
            rows = range(ROWS) if mode in (2, 3) else range(self.row + 1, ROWS) if mode == 0 else range(self.row)
            for r in rows:
                self.erase(r, 0, COLS)
            if mode == 0:
                self.erase(self.row, self.col, COLS)
            elif mode == 1:
                self.erase(self.row, 0, self.col + 1)
        elif final == "K":
            mode = args[0] if args else 0
            start, end = {0: (self.col, COLS), 1: (0, self.col + 1)}.get(mode, (0, COLS))
            self.erase(self.row, start, end)
        elif final == "X":
            self.erase(self.row, self.col, min(COLS, self.col + n))
        elif final == "b":
            for _ in range(n):
                self.put(self.last)
        elif final == "@":
            line = self.cells[self.row]
            self.cells[self.row] = (line[:self.col] + [" "] * n + line[self.col:])[:COLS]
        elif final == "P":
            line = self.cells[self.row]
            self.cells[self.row] = line[:self.col] + line[self.col + n:] + [" "] * n
        elif final == "r":
            self.row = self.col = 0
        elif final in "hl" and private and 7 in args:
            self.wrap = final == "h"


# ------------------------------------------------------------------------------------------------
# One program in a fresh pseudo-terminal.

class Run:
    def __init__(self, argv, env):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        name = os.ttyname(slave)
        self.fd, self.screen, self.output = master, Screen(), bytearray()
        self.frames = []  # the screen at each whole frame
        self.unparsed, self.arrived = bytearray(), None
        self.argv = argv
        # A new session whose controlling terminal is the pseudo-terminal, as a terminal window
        # gives a shell; posix_spawn does not copy the harness's memory as fork would.
        actions = [(os.POSIX_SPAWN_OPEN, 0, name, os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
        self.start = time.perf_counter()
        self.pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
        os.close(slave)
        self.status = None
        self.usage = None  # resource usage of the whole process (children it waited for included)

    def read(self, timeout):
        """Reads what is there within timeout: the bytes, b"" at the end of output, None if nothing.
        The bytes are stamped as they arrive and emulated only later, in parse(): emulating takes
        longer than the terminal output it decodes, and would make what follows look later."""
        if not select.select([self.fd], [], [], timeout)[0]:
            return None
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        self.arrived = time.perf_counter()
        self.output += data
        self.unparsed += data
        return data

    def parse(self):
        self.screen.feed(bytes(self.unparsed))
        self.unparsed.clear()

    def fail(self, what):
        self.parse()
        raise Failure("%s: %s\n--- screen ---\n%s\n--- last output ---\n%r"
                      % (os.path.basename(self.argv[0]), what, self.screen.text(), bytes(self.output[-300:])))

    def frame(self, since, needles):
        """Seconds from `since` to the whole frame: to the last output before a quiet time after
        which the screen is whole (the quiet time itself not counted)."""
        limit = time.perf_counter() + DEADLINE
        last = None
        while True:
            data = self.read(QUIET if last is not None else max(0.0, limit - time.perf_counter()))
            if data == b"":
                self.fail("the program ended before its frame was whole")
            if data is not None:
                last = self.arrived
            elif last is not None:
                self.parse()
                if self.screen.whole():
                    break
            if time.perf_counter() > limit:
                self.fail("no whole frame within %g s" % DEADLINE)
        text = self.screen.text()
        self.frames.append(text)
        missing = [n for n in needles if n not in text]
        if missing:
            self.fail("the frame lacks %r" % missing)
        return last - since

    def wait_for(self, needle):
        limit = time.perf_counter() + DEADLINE
        while needle not in self.output:
            if time.perf_counter() > limit or self.read(max(0.0, limit - time.perf_counter())) == b"":
                self.fail("never saw %r" % needle)

    def send(self, data):
        os.write(self.fd, data)

    def finish(self, keys=b""):
        """Sends keys, reads to the end of output and returns the exit status."""
        if keys:
            self.send(keys)
        limit = time.perf_counter() + DEADLINE
        while self.read(max(0.0, limit - time.perf_counter())) not in (b"", None):
            pass
        if time.perf_counter() > limit:
            os.kill(self.pid, signal.SIGKILL)
        _, status, self.usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        self.status = os.waitstatus_to_exitcode(status)
        return self.status

    def kill(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
            os.close(self.fd)
            self.status = -9


# ------------------------------------------------------------------------------------------------
# Drives.

def field(text, width):
    return text.encode("cp437")[:width].ljust(width)


def button(title, directory="", program=""):
    # Title centred in 19 and a space; directory 80, program 128, parameter prompt 5, pause flag,
    # the no-password marker.
    return (field(title.center(19), 19) + b" " + field(directory, 80) + field(program, 128)
            + b" " * 5 + b"\0\0" + b"x" * 20)


def fresh_batch(letter="C"):
    lines = ["echo off", ":recall", letter + ":\\plixa\\plixaobj.exe", "cls", "REM", "REM", "REM", "REM",
             letter + ":\\", "cd\\", "goto end", ":end"]
    return "".join(l + "\r\n" for l in lines).encode()


class Drive:
    """A home drive after its first run: record 376 holds a stored password, grey on black, page 1.
    buttons: titles (and directory, program) of page 1."""

    CONFIG = b" 3 1yC\x01\x00"

    def __init__(self, buttons):
        self.root = tempfile.mkdtemp(prefix="plixa-bench-")
        folder = os.path.join(self.root, "plixa")
        os.mkdir(folder)
        store = b"".join(button(*b) for b in buttons)
        store += b"".join(button("PROGRAM %d" % n, "C:\\APPS", "app.exe") for n in range(len(buttons) + 1, 376))
        store += b" " * 235 + b"!" * 20
        self.write("plixa/menustor.dat", store)
        self.write("plixa/pgecnfg.dat", b"".join(field(("PAGE %d" % p).center(19), 19) for p in range(1, 26)))
        self.restore()

    def write(self, relative, data):
        with open(os.path.join(self.root, relative), "wb") as f:
            f.write(data)

    def read(self, relative):
        with open(os.path.join(self.root, relative), "rb") as f:
            return f.read()

    def restore(self):
        """The files a start may change, as they were."""
        self.write("plixa/menucnfg.dat", self.CONFIG)
        self.write("plixa.bat", fresh_batch())

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


# ------------------------------------------------------------------------------------------------
# The measurements.

MENU_TEXTS = ["PLIXA MENU SYSTEM", "PROGRAM 15", "Command Shell", "Help"]
CYCLE_TEXTS = ["PLIXA MENU SYSTEM", "WAIT FOR A KEY", "PROGRAM 15", "Help"]  # button 1 runs waitkey
BARE_TEXTS = ["BARE NCURSES MENU", "ITEM 15", "Command Shell", "Help"]
CYCLE_BUTTON = "WAIT FOR A KEY"


def click(screen, text):
    """A quick left click (press and release, SGR mouse reports) on the middle of a text."""
    at = screen.find(text)
    if at is None:
        raise Failure("no %r on the screen to click" % text)
    row, col = at[0] + 1, at[1] + len(text) // 2 + 1
    return b"\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col, row, col, row)


def session_processes(sid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
            exe = os.readlink("/proc/%s/exe" % entry)
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[3]) == sid:
            found.append((int(entry), exe))
    return found


def status_kib(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise Failure("no %s in /proc/%d/status" % (key, pid))


def copied_programs(plixa, plixaobj):
    """A folder with copies of a build's plixa and plixaobj (a link to plixa where the build's is
    one). Every build runs from copies made alike: a program file that the linker has just written
    faults its pages in more slowly than a copy of it, which made a build measured against a copy
    of itself 1.1 x slower."""
    folder = tempfile.mkdtemp(prefix="plixa-bench-build-")
    shutil.copy(plixa, os.path.join(folder, "plixa"))
    if os.path.realpath(plixaobj) == os.path.realpath(plixa):
        os.symlink("plixa", os.path.join(folder, "plixaobj"))
    else:
        shutil.copy(plixaobj, os.path.join(folder, "plixaobj"))
    return folder


class Variant:
    """One build's plixa and plixaobj, with drives of their own (the launcher links its own menu
    program into the drive it starts on). name: "" for the build measured, "before" for the one
    it is compared with."""

    def __init__(self, name, plixa, plixaobj, bare, waitkey, base):
        self.name = name
        self.programs = copied_programs(plixa, plixaobj)
        self.plixa = os.path.join(self.programs, "plixa")
        self.plixaobj = os.path.join(self.programs, "plixaobj")
        self.menu = Drive([])
        self.cycle = Drive([(CYCLE_BUTTON, "C:\\BIN", "WAITKEY.EXE")])
        os.mkdir(os.path.join(self.cycle.root, "BIN"))
        self.floor = Drive([])
        shutil.copy(bare, os.path.join(self.floor.root, "plixa", "plixaobj"))
        shutil.copy(waitkey, os.path.join(self.cycle.root, "BIN", "waitkey"))
        # As the launcher starts the menu program: the drive map added, the root of the home
        # drive as the working folder (posix_spawn takes the harness's own: see Bench.plixaobj).
        self.menu_env = dict(base, PLIXA_DRIVES="C=" + self.menu.root, PLIXA_HOME="C")
        self.resident = []

    def key(self, kind):
        return kind + (" " + self.name if self.name else "")

    def remove(self):
        for drive in (self.menu, self.cycle, self.floor):
            drive.remove()
        shutil.rmtree(self.programs, ignore_errors=True)


class Bench:
    VARIANT_KINDS = ("launcher", "plixaobj", "plixa", "menu back")

    def __init__(self, args):
        self.args = args
        # The same terminal type and character set on every machine; no drive map from a plixa
        # the harness may itself run under.
        base = {k: v for k, v in os.environ.items()
                if k not in ("PLIXA_DRIVES", "PLIXA_HOME", "LANGUAGE") and not k.startswith("LC_")}
        base.update(TERM="xterm-256color", LANG="C.UTF-8")
        self.env = base
        self.variants = [Variant("", args.plixa, args.plixaobj, args.bare, args.waitkey, base)]
        if args.before:
            self.variants.append(Variant("before", os.path.join(args.before, "plixa"),
                                         os.path.join(args.before, "plixaobj"), args.bare, args.waitkey, base))
        self.kinds = ["bare", "starter"] + [v.key(k) for k in self.VARIANT_KINDS for v in self.variants]
        # Each start runs twice a round: free to use every CPU and held to one.
        allowed = sorted(os.sched_getaffinity(0))
        self.cpus = {"all CPUs": set(allowed), "one CPU": {args.cpu if args.cpu is not None else allowed[-1]}}
        self.times = {(m, k): [] for m in self.cpus for k in self.kinds}
        self.frame_bytes = {}
        self.last_run = {}
        self.usage = {k: [] for k in self.kinds}  # resource use of the starts free to use every CPU
        self.hwm = {k: [] for k in self.kinds}  # VmHWM at the first frame (of the first process)

    def first_frame(self, kind, argv, env, texts, end_keys, drive=None):
        """Seconds from the start to the whole first frame; then end_keys end the program, which
        must end with status 0. Returns the run too, for the checks of the caller."""
        if drive:
            drive.restore()
        run = Run(argv, env)
        self.last_run[kind] = run
        try:
            t = run.frame(run.start, texts)
            self.hwm[kind].append(status_kib(run.pid, "VmHWM"))
            self.frame_bytes[kind] = len(run.output)
            if run.finish(end_keys) != 0:
                run.fail("ended with status %d" % run.status)
            return t, run
        finally:
            run.kill()

    def bare(self):
        return self.first_frame("bare", [self.args.bare], self.env, BARE_TEXTS, b"q")[0]

    def starter(self):
        return self.first_frame("starter", [self.args.starter, self.args.bare], self.env, BARE_TEXTS, b"q")[0]

    def launcher(self, v):
        return self.first_frame(v.key("launcher"), [v.plixa, "--drive", "C=" + v.floor.root], self.env,
                                BARE_TEXTS, b"q", v.floor)[0]

    def plixaobj(self, v):
        os.chdir(v.menu.root)
        t, run = self.first_frame(v.key("plixaobj"), [v.plixaobj], v.menu_env, MENU_TEXTS, ALT_X, v.menu)
        if b"THANK YOU FOR USING PLIXA" not in v.menu.read("plixa.bat"):
            run.fail("EXIT did not write the farewell plixa.bat")
        return t

    def plixa(self, v):
        t, run = self.first_frame(v.key("plixa"), [v.plixa, "--drive", "C=" + v.menu.root], self.env,
                                  MENU_TEXTS, ALT_X, v.menu)
        if b"THANK YOU FOR USING PLIXA" not in run.output:
            run.fail("EXIT did not end the launcher with the farewell line")
        return t

    def menu_back(self, v):
        v.cycle.restore()
        run = Run([v.plixa, "--drive", "C=" + v.cycle.root], self.env)
        self.last_run[v.key("menu back")] = run
        try:
            run.frame(run.start, CYCLE_TEXTS)
            run.send(click(run.screen, CYCLE_BUTTON))
            run.wait_for(b"WAITKEY READY")
            batch = v.cycle.read("plixa.bat").split(b"\r\n")
            if batch[5:7] != [b"cd C:\\BIN", b"WAITKEY.EXE"] or batch[10] != b"goto recall":
                run.fail("the button wrote an unexpected plixa.bat: %r" % batch)
            self.check_resident(v, run)
            run.parse()
            run.screen.reset_marks()
            sent = time.perf_counter()
            run.send(b"\r")
            t = run.frame(sent, CYCLE_TEXTS)
            if run.finish(ALT_X) != 0:
                run.fail("did not end through EXIT (status %d)" % run.status)
            return t
        finally:
            run.kill()

    def check_resident(self, v, run):
        processes = session_processes(run.pid)
        menu = os.path.realpath(v.plixaobj)
        if any(os.path.realpath(exe) == menu and pid != run.pid for pid, exe in processes):
            run.fail("a menu process runs beside the chosen program: %r" % processes)
        if not any(os.path.basename(exe) == "waitkey" for _, exe in processes):
            run.fail("waitkey is not running: %r" % processes)
        v.resident.append((status_kib(run.pid, "VmHWM"), status_kib(run.pid, "VmRSS"), processes))

    def idle(self, v, seconds):
        """Bursts of output (time after the frame, bytes) while the menu idles."""
        v.menu.restore()
        os.chdir(v.menu.root)
        run = Run([v.plixaobj], v.menu_env)
        bursts = []
        try:
            run.frame(run.start, MENU_TEXTS)
            begin = time.perf_counter()
            end = begin + seconds
            while time.perf_counter() < end:
                data = run.read(max(0.0, end - time.perf_counter()))
                if data == b"":
                    run.fail("ended while idle")
                if data:
                    now = run.arrived - begin
                    if bursts and now - bursts[-1][2] < QUIET:
                        bursts[-1][1] += len(data)
                        bursts[-1][2] = now
                    else:
                        bursts.append([now, len(data), now])
            if run.finish(ALT_X) != 0:
                run.fail("ended with status %d" % run.status)
            return [(b[0], b[1]) for b in bursts]
        finally:
            run.kill()

    def kinds_of_round(self, i):
        # Each build's start of a kind runs right after the other build's: which of the two goes
        # first changes every round, or the second would always find the caches the first warmed
        # (a build measured against a copy of itself then came out 10% slower).
        variants = self.variants if i % 2 == 0 else self.variants[::-1]
        kinds = [("bare", self.bare), ("starter", self.starter)]
        for kind, measure in (("launcher", self.launcher), ("plixaobj", self.plixaobj), ("plixa", self.plixa),
                              ("menu back", self.menu_back)):
            for v in variants:
                kinds.append((v.key(kind), lambda measure=measure, v=v: measure(v)))
        return kinds

    def rounds(self, count, keep=True):
        modes = list(self.cpus)
        for i in range(count):
            kinds = self.kinds_of_round(i)
            order = kinds[i % len(kinds):] + kinds[:i % len(kinds)]
            for mode in modes[i % 2:] + modes[:i % 2]:
                os.sched_setaffinity(0, self.cpus[mode])  # the started programs inherit it
                for name, measure in order:
                    t = measure()
                    if keep:
                        self.times[(mode, name)].append(t)
                        if mode == "all CPUs":
                            self.usage[name].append(self.last_run[name].usage)
        os.sched_setaffinity(0, self.cpus["all CPUs"])

    def remove(self):
        os.chdir("/")
        for v in self.variants:
            v.remove()


def ms(t):
    return "%6.2f ms" % (t * 1e3)


def machine():
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return "%s, %d cores, %s" % (model, os.cpu_count(), time.strftime("%Y-%m-%d %H:%M"))


def split_ticks(bursts):
    """Clock ticks (a burst at least 0.9 s after the frame or the tick before) and other output."""
    ticks, other, previous = [], [], 0.0
    for at, size in bursts:
        if at - previous >= 0.9:
            ticks.append(size)
            previous = at
        else:
            other.append(size)
    return ticks, other


def report(bench, rounds, idles, idle_seconds):
    modes = list(bench.cpus)
    print("PLIXA start-up against a bare ncurses program (%s)" % machine())
    print("Whole process in a fresh 80 x 25 pseudo-terminal, medians of %d alternating rounds. A frame is whole"
          " when row 25" % rounds)
    print("column 80 is drawn and no output follows for %d ms; the time runs to the last output before that"
          " quiet time." % (QUIET * 1e3))
    if len(bench.variants) > 1:
        print("Rows marked \"before\" are the programs of %s, started in the same rounds." % bench.args.before)
    print()
    heads = ["%s%s" % (m, " (%d)" % next(iter(bench.cpus[m])) if len(bench.cpus[m]) == 1 else "") for m in modes]
    print("  %-48s %-25s %s" % ("to the whole frame, ms: median (middle half)", heads[0], heads[1]))
    rows = [("bare ncurses program, 15 items (bench/startup)", "bare"),
            ("  started by a static spawn-and-wait program", "starter"),
            ("  started by plixa as its menu program", "launcher"),
            ("plixaobj, started as the launcher starts it", "plixaobj"),
            ("plixa --drive C=DIR (launcher and menu program)", "plixa"),
            ("from the key that ends a button's program", "menu back")]
    for label, kind in rows:
        for v in (bench.variants if kind in Bench.VARIANT_KINDS else bench.variants[:1]):
            key = v.key(kind)
            cells = []
            for m in modes:
                t = bench.times[(m, key)]
                q = statistics.quantiles(t, n=4) if len(t) > 1 else t * 3
                med, bare = statistics.median(t), statistics.median(bench.times[(m, "bare")])
                cells.append("%5.2f (%.2f-%.2f) %5.2f x" % (med * 1e3, q[0] * 1e3, q[2] * 1e3, med / bare))
            print("  %-48s %-25s %s" % (label if v.name == "" else "    before", cells[0], cells[1]))
    print()
    print("  bytes up to the first frame: bare %d, %s" % (
        bench.frame_bytes["bare"],
        ", ".join("%s %d" % (v.key("plixaobj"), bench.frame_bytes[v.key("plixaobj")]) for v in bench.variants)))
    for key in ["bare"] + [v.key(k) for v in bench.variants for k in ("plixaobj", "plixa")]:
        u = bench.usage[key]
        launcher = key.startswith("plixa") and not key.startswith("plixaobj")
        print("  %-16s CPU %s and %d page faults over its whole life (to its end after a key or EXIT%s);"
              " %s %d KiB at the first frame"
              % (key, ms(statistics.median(r.ru_utime + r.ru_stime for r in u)).strip(),
                 statistics.median(r.ru_minflt for r in u), ", the menu program included" if launcher else "",
                 "the launcher's VmHWM" if launcher else "VmHWM", statistics.median(bench.hwm[key])))
    print()
    for v, bursts in zip(bench.variants, idles):
        names = sorted({os.path.basename(exe) for r in v.resident for _, exe in r[2]})
        print("  %swhile a button's program runs: the launcher's VmHWM %d KiB (VmRSS %d KiB); processes in the"
              " session: %s; no menu process"
              % (v.name + ": " if v.name else "", statistics.median(r[0] for r in v.resident),
                 statistics.median(r[1] for r in v.resident), ", ".join(names)))
        ticks, other = split_ticks(bursts)
        print("  %sidle menu over %.1f s: %d clock ticks of %s bytes (the first draws the whole clock line); other"
              " output: %s" % (v.name + ": " if v.name else "", idle_seconds, len(ticks), ", ".join(map(str, ticks)),
                               "none" if not other else "%d bursts, %s bytes" % (len(other), other)))
        if len(ticks) > 1:
            print("  %sbytes per idle clock tick: %g (median of the ticks after the first)"
                  % (v.name + ": " if v.name else "", statistics.median(ticks[1:])))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--plixa", required=True)
    parser.add_argument("--plixaobj", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--waitkey", required=True)
    parser.add_argument("--starter", required=True)
    parser.add_argument("--cpu", type=int, help="the CPU of the one-CPU starts (default: the last allowed)")
    parser.add_argument("--rounds", type=int, default=41)
    parser.add_argument("--idle", type=float, default=5.5, help="idle seconds to count tick bytes over")
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--show", action="store_true", help="print the screens each start ended its frames with")
    parser.add_argument("--before", metavar="DIR",
                        help="a build folder whose plixa and plixaobj are measured in the same rounds, for a"
                             " before-and-after figure")
    args = parser.parse_args()
    if args.smoke:
        args.rounds, args.idle = 1, 1.5
    for name in ("plixa", "plixaobj", "bare", "waitkey", "starter"):
        path = os.path.abspath(getattr(args, name))
        if not os.access(path, os.X_OK):
            print("startup_bench: --%s %s is not a program; build first (make)" % (name, path), file=sys.stderr)
            return 2
        setattr(args, name, path)
    if args.before:
        args.before = os.path.abspath(args.before)
        for name in ("plixa", "plixaobj"):
            if not os.access(os.path.join(args.before, name), os.X_OK):
                print("startup_bench: --before %s holds no %s" % (args.before, name), file=sys.stderr)
                return 2
    bench = Bench(args)
    try:
        bench.rounds(1 if args.smoke else 3, keep=False)  # installs the help file and link, warms caches
        bench.rounds(args.rounds)
        idles = [bench.idle(v, args.idle) for v in bench.variants]
    except Failure as e:
        print("startup_bench: FAILED: %s" % e, file=sys.stderr)
        return 1
    finally:
        bench.remove()
    if args.show:
        for kind, run in bench.last_run.items():
            for n, text in enumerate(run.frames, 1):
                print("--- %s, whole frame %d ---\n%s" % (kind, n, text))
    if args.smoke:
        print("startup_bench --smoke: every start reached its whole frame; the menu came back after the"
              " chosen program; no menu process ran beside it")
        return 0
    report(bench, args.rounds, idles, args.idle)
    return 0


if __name__ == "__main__":
    sys.exit(main())
