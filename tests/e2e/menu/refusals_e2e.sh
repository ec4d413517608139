#!/bin/sh
# End to end in tmux: what the menu refuses and how it takes quick clicks. TERM=dumb is refused by
# name, in one line and before anything is installed; a menucnfg.dat cut short ends the program with a report naming the file and the fields;
# two quick clicks on the next-page arrow (a double click to the terminal) step two pages; the
# notice of a terminal shrunk to 20 x 5 reads whole, and the menu comes back at 80 x 25.
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-refusals

inFile() { grep -qF -- "$2" "$1" 2>/dev/null; }
# Waits up to 15 seconds for a file to hold a text.
waitInFile() { waitUntil 15 "never written to $1: $2" inFile "$1" "$2"; }

# The launcher under TERM=$1 in a new tmux session $2 (the ones before stay, so the server does);
# its standard error goes to $WORK/err.
start() {
  SESSION=$2
  rm -f "$WORK/err"
  startPane <<EOF
TERM=$1 "$PLIXA" --drive C="$DRIVE" 2>"$WORK/err"
echo LAUNCHER-ENDED \$?
EOF
}

# A terminal that cannot place the cursor, on a fresh drive: refused in one line on standard error,
# with nothing on the terminal and nothing installed.
start dumb refused
waitFor "LAUNCHER-ENDED 1"
[ "$(cat "$WORK/err")" = 'plixa: the terminal type "dumb" cannot place the cursor; set TERM to a terminal that can place the cursor, such as xterm-256color' ] ||
  fail "the refusal said: $(cat "$WORK/err")"
[ "$(screen | grep -cv '^$')" -eq 1 ] || fail "more than the status line on the terminal"
[ -z "$(ls -A "$DRIVE")" ] || fail "the refused start installed: $(ls -A "$DRIVE")"

# Installed by a start on a terminal that can show the menu, up to the first-run message.
start xterm-256color install
waitFor "This is the first time you have run"
tmux -L "$SOCK" kill-session -t install
unlocked() { flock -n "$DRIVE/plixa/plixa.lck" true; }
waitUntil 10 "the launcher of the killed session still holds the drive" unlocked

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
doubleClick 4 45
waitFor "PAGE 3"
[ "$(bytesAt "$DRIVE/plixa/menucnfg.dat" 6 2)" = 0300 ] || fail "lastPage is not 3"

# Shrunk to 20 x 5, the notice reads whole; back at 80 x 25 the menu is as it was.
tmux -L "$SOCK" resize-window -t "$SESSION" -x 20 -y 5
waitFor "terminal of at least"
waitFor "80 x 24;"
waitFor "this one is 20 x 5."
tmux -L "$SOCK" resize-window -t "$SESSION" -x 80 -y 25
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
waitFor "PAGE 3"

click 4 63  # EXIT
waitFor "LAUNCHER-ENDED 0"
echo PASS
