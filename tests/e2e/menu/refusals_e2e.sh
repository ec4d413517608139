#!/bin/sh
# End to end in tmux: what the menu refuses and how it takes quick clicks. TERM=dumb is refused by
# name; a menucnfg.dat cut short ends the program with a report naming the file and the fields;
# two quick clicks on the next-page arrow (a double click to the terminal) step two pages; the
# notice of a terminal shrunk to 20 x 5 reads whole, and the menu comes back at 80 x 25.
set -u
PLIXA=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/plixa-e2e-refusals-XXXXXX")
DRIVE=$WORK/C
SOCK=plixa-e2e-refusals-$$
mkdir -p "$DRIVE"

cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  tmux -L "$SOCK" capture-pane -p -t "$SESSION" 2>/dev/null
  exit 1
}

SESSION=none
screen() { tmux -L "$SOCK" capture-pane -p -t "$SESSION"; }

# Waits up to 15 seconds for a text on the screen.
waitFor() {
  i=0
  while [ $i -lt 150 ]; do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  fail "never appeared: $1"
}

# Waits up to 15 seconds for a file to hold a text.
waitInFile() {
  i=0
  while [ $i -lt 150 ]; do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
    i=$((i + 1))
  done
  fail "never written to $1: $2"
}

# The launcher in a new tmux session (the ones before stay, so the server does); its standard error
# goes to $WORK/err.
start() {
  SESSION=$2
  rm -f "$WORK/err"
  tmux -L "$SOCK" new-session -d -s "$SESSION" -x 80 -y 25 \
    "env TERM=$1 sh -c '\"$PLIXA\" --drive C=\"$DRIVE\" 2>\"$WORK/err\"; echo LAUNCHER-ENDED \$?; sleep 60'"
}

# SGR mouse reports for one left click at a 0-based cell: press and release.
clickBytes() { printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($2 + 1)) $(($1 + 1)) $(($2 + 1)) $(($1 + 1)); }

# A terminal that cannot place the cursor, on a fresh drive (installed first).
start dumb refused
waitInFile "$WORK/err" 'PLIXA: run-time error: Cannot use the terminal type "dumb"; set TERM to a terminal that can place the cursor'
waitFor "LAUNCHER-ENDED 1"

# A normal start from now on: record 376 holds a password, not the marker.
printf 'zzzzzzzzzzzzzzzzzzzz' | dd of="$DRIVE/plixa/menustor.dat" bs=1 seek=$((375 * 255 + 235)) conv=notrunc 2>/dev/null
cp "$DRIVE/plixa/menucnfg.dat" "$WORK/menucnfg.dat"

# menucnfg.dat cut to 5 bytes: no drive letter, no last page.
head -c 5 "$WORK/menucnfg.dat" > "$DRIVE/plixa/menucnfg.dat"
start xterm-256color short
waitFor "LAUNCHER-ENDED 1"
grep -qF 'PLIXA: run-time error: Short record: 5 of 8 bytes; the drive letter and the last page are cut off (C:\plixa\menucnfg.dat)' "$WORK/err" ||
  { cat "$WORK/err"; fail "no report naming menucnfg.dat and its fields"; }
[ "$(wc -c < "$DRIVE/plixa/menucnfg.dat")" -eq 5 ] || fail "the damaged file was changed"

# Two quick clicks on the next-page arrow: page 3, stored at once.
cp "$WORK/menucnfg.dat" "$DRIVE/plixa/menucnfg.dat"
start xterm-256color menu
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
waitFor "PAGE 1"
hex=$( (clickBytes 4 45; clickBytes 4 45) | od -An -tx1)
# shellcheck disable=SC2086
tmux -L "$SOCK" send-keys -t "$SESSION" -H $hex
waitFor "PAGE 3"
[ "$(dd if="$DRIVE/plixa/menucnfg.dat" bs=1 skip=6 count=1 2>/dev/null | od -An -tu1 | tr -d ' ')" = 3 ] ||
  fail "lastPage is not 3"

# Shrunk to 20 x 5, the notice reads whole; back at 80 x 25 the menu is as it was.
tmux -L "$SOCK" resize-window -t "$SESSION" -x 20 -y 5
waitFor "terminal of at least"
waitFor "80 x 25;"
waitFor "this one is 20 x 5."
tmux -L "$SOCK" resize-window -t "$SESSION" -x 80 -y 25
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
waitFor "PAGE 3"

hex=$(clickBytes 4 63 | od -An -tx1)  # EXIT
# shellcheck disable=SC2086
tmux -L "$SOCK" send-keys -t "$SESSION" -H $hex
waitFor "LAUNCHER-ENDED 0"
echo PASS
