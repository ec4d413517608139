#!/usr/bin/env python3
"""Writes the list of functions that a launch cycle runs, in the order the program is to hold them.

    python3 bench/startup/hot_symbols.py BUILD_DIR > src/program/hot-symbols.txt

The program is linked with this list as lld's symbol ordering file, so the code that the launcher
and the menu's start run lies together: each page fault of the text maps 64 KiB around it, and
code spread over the whole text costs a fault (about 7 µs on the build machine) per 64 KiB it
touches, and that much memory, in the launcher while the user's program runs. A stale list costs
only speed: functions it names that no longer exist are passed over, and new ones are placed as
the linker would place them anyway.

It runs, under callgrind (instruction-exact, so the list does not depend on the machine's load),
in a tmux terminal of 80 x 25 on a drive prepared as after a first run (startup_bench.Drive):
`plixa` until its menu shows, then Alt+X; and `plixaobj` on its own the same way, for the
menu's side (callgrind does not report a forked child). Launcher functions come first, then the
menu's; the string and memory functions glibc picks by processor are added in every variant, as
callgrind's processor is not the one the program runs on.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import startup_bench  # noqa: E402  (the prepared drive)

CALL_LINE = re.compile(r"^c?fn=\((\d+)\)(?: (.*))?$")
# glibc's string and memory functions, chosen at start from what the processor offers.
PROCESSOR_VARIANTS = re.compile(r"^__(mem|str|stp|wcs|wmem|raw)\w*_(sse2|ssse3|avx|avx2|evex|avx512)\w*$")


def functions_run(profile):
    """Function names of a callgrind profile (not demangled), in the order they first appear."""
    names, ids, seen = [], {}, set()
    with open(profile) as f:
        for line in f:
            m = CALL_LINE.match(line.rstrip("\n"))
            if not m:
                continue
            if m.group(2):
                ids[m.group(1)] = m.group(2).split("'")[0]
            name = ids.get(m.group(1))
            if name and name not in seen and not name.startswith("0x"):
                seen.add(name)
                names.append(name)
    return names


def profile_run(tmux, work, command, environment, folder, out):
    """Runs command under callgrind in a fresh tmux terminal until the menu shows, then Alt+X."""
    done = os.path.join(work, "done")
    if os.path.exists(done):
        os.remove(done)
    line = "env %s valgrind --tool=callgrind --demangle=no --callgrind-out-file=%s %s 2>/dev/null; touch %s" % (
        " ".join("%s=%s" % kv for kv in environment.items()), out, command, done)
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-c", folder, line], check=True)
    deadline = time.time() + 120
    while time.time() < deadline:
        screen = subprocess.run(tmux + ["capture-pane", "-p"], capture_output=True, text=True).stdout
        if "PLIXA MENU SYSTEM" in screen:
            break
        time.sleep(0.2)
    else:
        sys.exit("hot_symbols: the menu did not show under callgrind: %s" % command)
    time.sleep(1)
    subprocess.run(tmux + ["send-keys", "Escape", "x"], check=True)
    while not os.path.exists(done):
        if time.time() > deadline + 60:
            sys.exit("hot_symbols: %s did not end after Alt+X" % command)
        time.sleep(0.2)
    subprocess.run(tmux + ["kill-server"], capture_output=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    plixa, plixaobj = os.path.join(build, "plixa"), os.path.join(build, "plixaobj")
    work = tempfile.mkdtemp(prefix="plixa-hot-")
    drive = startup_bench.Drive([])
    tmux = ["tmux", "-L", "plixa-hot-%d" % os.getpid()]
    terminal = {"TERM": "xterm-256color", "LANG": "C.UTF-8"}
    try:
        profile_run(tmux, work, "%s --drive C=%s" % (plixa, drive.root), terminal, work,
                    os.path.join(work, "launcher.out"))
        drive.restore()
        menu = dict(terminal, PLIXA_DRIVES="C=" + drive.root, PLIXA_HOME="C")
        profile_run(tmux, work, plixaobj, menu, drive.root, os.path.join(work, "menu.out"))
        launcher_part = functions_run(os.path.join(work, "launcher.out"))
        menu_part = functions_run(os.path.join(work, "menu.out"))
    finally:
        drive.remove()
        shutil.rmtree(work, ignore_errors=True)

    symbols = subprocess.run(["nm", plixa], capture_output=True, text=True, check=True).stdout.split()
    # The forked child's own steps, which the launcher's profile cannot see.
    child = [s for s in symbols if re.search(r"runInChild|runEntry|closeCloseOnExecDescriptors", s)]
    variants = sorted({s for s in symbols if PROCESSOR_VARIANTS.match(s)})
    order, seen = [], set()
    for name in launcher_part + child + variants + menu_part:
        if name not in seen:
            seen.add(name)
            order.append(name)
    sys.stdout.write("\n".join(order) + "\n")


if __name__ == "__main__":
    main()
