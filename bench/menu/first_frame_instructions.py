#!/usr/bin/env python3
"""Instructions to the first frame, counted by callgrind: repeatable where seconds are not.

  menu   `bench_mainmenu --first-frame-once`: records read, the toolkit and the forms built, the
         main menu loaded and its first frame presented through the ncurses terminal backend into
         a file (what BM_StartupToFirstFrame times), counted from plixa_start_to_first_frame to
         plixa_first_frame_presented; the drive it reads is made before the count starts
  bare   bench/startup/bare_menu: main up to its wait for a key, that is initscr, the screen drawn
         and refresh(), on an 80 x 25 xterm-256color into a file

Neither count has the process start (exec, the dynamic loader, static constructors): in-process
only. The figure is the ratio menu / bare.

Usage: first_frame_instructions.py BUILD_DIR [--before BUILD_DIR]
--before: the same counts for another build folder (the commit before a change), side by side.
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile


def totals(prefix):
    """Instructions in the first dump callgrind wrote under prefix."""
    dumps = sorted(glob.glob(prefix + ".*"), key=lambda p: int(p.rsplit(".", 1)[1]) if p.rsplit(".", 1)[1].isdigit() else 0)
    first = [p for p in dumps if p.rsplit(".", 1)[1] == "1"]
    if not first:
        raise SystemExit("callgrind wrote no dump before the first frame: " + ", ".join(dumps))
    with open(first[0]) as f:
        for line in f:
            if line.startswith("totals:") or line.startswith("summary:"):
                return int(line.split()[1])
    raise SystemExit("no totals in " + first[0])


def callgrind(argv, start, stop, env=None, stdout=None):
    with tempfile.TemporaryDirectory(prefix="plixa-cg-") as tmp:
        prefix = os.path.join(tmp, "cg.out")
        cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + prefix, "--collect-atstart=no",
               "--toggle-collect=" + start, "--dump-before=" + stop] + argv
        run = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=stdout or subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, check=False)
        if run.returncode != 0:
            raise SystemExit("%s failed (%d):\n%s" % (argv[0], run.returncode, run.stderr))
        return totals(prefix), run.stdout


def menu(build):
    exe = os.path.join(build, "bench", "bench_mainmenu")
    count, out = callgrind([exe, "--first-frame-once"], "plixa_start_to_first_frame", "plixa_first_frame_presented")
    nbytes = int(out.split("first_frame_bytes")[1].split()[0])
    return count, nbytes


def bare(build):
    exe = os.path.join(build, "bench", "startup", "bare_menu")
    env = dict(os.environ, TERM="xterm-256color", LINES="25", COLUMNS="80")
    with tempfile.TemporaryFile() as screen:
        count, _ = callgrind([exe], "main", "wgetch", env=env, stdout=screen)
    return count


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--before")
    args = parser.parse_args()
    rows = []
    base = bare(args.build)
    if args.before:
        rows.append(("before", args.before) + menu(args.before))
    rows.append(("now" if args.before else "menu", args.build) + menu(args.build))
    print("bare_menu, main to its first frame: %d instructions" % base)
    for name, build, count, nbytes in rows:
        print("%-6s %12d instructions  %5.2f x bare  %5d bytes  (%s)" % (name, count, count / base, nbytes, build))
    if args.before:
        (_, _, b, bb), (_, _, n, nb) = rows
        print("now / before: %.3f instructions, %.3f bytes" % (n / b, nb / bb))
    return 0


if __name__ == "__main__":
    sys.exit(main())
