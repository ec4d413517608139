#!/bin/sh
# Whole-process start-up of the menu program in a pseudo-terminal: from exec to the first frame,
# and on to the exit after Alt+X (EXIT) and the farewell plixa.bat.
# Usage: whole_process.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: whole_process.sh BUILD_DIR [RUNS]}
runs=${2:-100}
obj=$(cd "$build" && pwd)/plixaobj
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT

# An installed drive whose first run is done: every button unprotected, record 376 holding a
# stored password, grey on black, page 1, drive C.
python3 - "$drive" <<'PY'
import os, sys
d = os.path.join(sys.argv[1], "plixa")
os.makedirs(d)
button = lambda t: (t.center(19).encode() + b" ") + b"C:\\APPS".ljust(80) + b"app.exe".ljust(128) + b" " * 5 + b"\0\0" + b"x" * 20
store = b"".join(button("PROGRAM %d" % n) for n in range(1, 376))
store += b" " * 235 + b"!" * 20
open(os.path.join(d, "menustor.dat"), "wb").write(store)
open(os.path.join(d, "menucnfg.dat"), "wb").write(b" 3 1yC\x01\x00")
open(os.path.join(d, "pgecnfg.dat"), "wb").write(b"".join(("PAGE %d" % p).center(19).encode() for p in range(1, 26)))
PY

# Each run: a fresh pseudo-terminal of 80 x 25; once the Help button (the last control of the
# bottom row; its access letter is drawn apart, hence "elp") has arrived, Alt+X (EXIT); then the
# output is read until the program ends. The same over /bin/true is the cost of the harness
# itself (fork, exec, the pty).
python3 - "$drive" "$obj" "$runs" <<'PY'
import fcntl, os, pty, select, signal, struct, sys, termios, time
drive, obj, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = dict(os.environ, PLIXA_DRIVES="C=" + drive, PLIXA_HOME="C", TERM="xterm-256color")

def once(argv, marker):
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(drive)
        os.execve(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen, frame = b"", None
    while True:
        if not select.select([fd], [], [], 10)[0]:
            os.kill(pid, signal.SIGKILL)
            sys.exit("no menu within 10 s: " + repr(seen[-200:]))
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if frame is None and marker and marker in seen:
            frame = time.perf_counter() - start
            os.write(fd, b"\x1bx")
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return frame, time.perf_counter() - start, status

def median(xs):
    xs = sorted(xs)
    return xs[len(xs) // 2] * 1e3

runs_menu = [once([obj], b"elp") for _ in range(runs)]
runs_true = [once(["/bin/true"], None) for _ in range(runs)]
if any(r[0] is None or r[2] != 0 for r in runs_menu) or not os.path.exists(os.path.join(drive, "plixa.bat")):
    sys.exit("plixaobj did not show the menu and end through EXIT")
print("plixaobj, median of %d runs: exec to first frame %.1f ms, exec to exit after EXIT %.1f ms;"
      " fork+exec+exit of /bin/true in the same harness %.1f ms"
      % (runs, median([r[0] for r in runs_menu]), median([r[1] for r in runs_menu]),
         median([r[1] for r in runs_true])))
PY
