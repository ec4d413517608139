#!/bin/sh
# End to end in tmux: SIGTERM to the launcher while the menu shows, while a button's program runs
# and at the pause after it ends every process of the cycle, gives the terminal back in the modes it came in and ends
# with status 143; a second launcher on the same drive is refused while the first goes on.
set -u
PLIXA=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/plixa-e2e-signals-XXXXXX")
DRIVE=$WORK/C
RUN=0
SOCK=plixa-e2e-signals-$$-$RUN
mkdir -p "$DRIVE"

cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  tmux -L "$SOCK" capture-pane -p -t e2e 2>/dev/null
  exit 1
}

screen() { tmux -L "$SOCK" capture-pane -p -t e2e; }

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

keys() { tmux -L "$SOCK" send-keys -t e2e "$@"; }

# A left click at a 0-based screen cell: press and release.
click() {
  hex=$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($2 + 1)) $(($1 + 1)) $(($2 + 1)) $(($1 + 1)) | od -An -tx1)
  # shellcheck disable=SC2086
  tmux -L "$SOCK" send-keys -t e2e -H $hex
}

# The pane: the terminal's modes before and after, the launcher's process id (the inner shell
# execs it), and its exit status as the shell sees it.
cat > "$WORK/pane.sh" <<EOF
stty -g > "$WORK/modes-before"
sh -c 'echo \$\$ > "$WORK/launcher.pid"; exec "$PLIXA" --drive C="$DRIVE"'
echo LAUNCHER-ENDED \$?
stty -g > "$WORK/modes-after"
sleep 60
EOF

# Each start gets a tmux server of its own: one that is still shutting down would take the new
# session with it.
startLauncher() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  RUN=$((RUN + 1))
  SOCK=plixa-e2e-signals-$$-$RUN
  rm -f "$WORK/launcher.pid" "$WORK/modes-before" "$WORK/modes-after"
  tmux -L "$SOCK" new-session -d -s e2e -x 80 -y 25 "env TERM=xterm-256color sh '$WORK/pane.sh'"
}

# Every process below a process id.
descendants() {
  for child in $(ps -o pid= --ppid "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# SIGTERM to the launcher, then: status 143, none of its processes left, the terminal's modes as
# before, the menu gone from the screen and nothing drawing there any more.
terminateAndCheck() {
  launcher=$(cat "$WORK/launcher.pid")
  cycle="$launcher $(descendants "$launcher")"
  kill -TERM "$launcher"
  waitFor "LAUNCHER-ENDED 143"
  for p in $cycle; do
    kill -0 "$p" 2>/dev/null && fail "process $p of the cycle remains: $(ps -o args= -p "$p")"
  done
  i=0
  while [ ! -s "$WORK/modes-after" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
  cmp -s "$WORK/modes-before" "$WORK/modes-after" || fail "terminal modes differ: $(cat "$WORK/modes-after")"
  screen | grep -qF "PLIXA MENU SYSTEM" && fail "the menu is still on the screen"
  first=$(screen)
  sleep 1.5
  [ "$first" = "$(screen)" ] || fail "something still draws on the terminal"
}

# The first run on a fresh drive, up to the menu.
startLauncher
waitFor "This is the first time you have run"
keys Enter
waitFor "Input administrator password now"
keys -l "s3cret"
keys Enter
waitFor "Would you like to view your administrator password?"
keys Enter
waitFor "You have chosen s3cret as"
keys Enter
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# A second launcher on the drive is refused and changes nothing; the first goes on.
launcher=$(cat "$WORK/launcher.pid")
before=$(ls -lR --time-style=full-iso "$DRIVE" | md5sum)
"$PLIXA" --drive C="$DRIVE" </dev/null >"$WORK/second.out" 2>"$WORK/second.err"
status=$?
[ $status -eq 1 ] || fail "the second launcher ended with $status"
grep -qxF "plixa: PLIXA is already running on drive C: ($DRIVE) as process $launcher" "$WORK/second.err" ||
  fail "the second launcher said: $(cat "$WORK/second.err")"
[ "$before" = "$(ls -lR --time-style=full-iso "$DRIVE" | md5sum)" ] || fail "the second launcher changed the drive"
kill -0 "$launcher" || fail "the first launcher ended"
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# SIGTERM while the menu shows.
terminateAndCheck

# SIGTERM while a button's program runs: button 15 of page 1 runs "sleep 300". The click reads
# its record from the file, so it can be written while the menu is up.
startLauncher
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
{
  printf '%-20s' "       SLEEPER"
  printf '%-80s' 'C:\'
  printf '%-128s' 'sleep 300'
  printf '     \000\000'
  printf 'xxxxxxxxxxxxxxxxxxxx'
} > "$WORK/record"
[ "$(wc -c < "$WORK/record")" -eq 255 ] || fail "test record is not 255 bytes"
dd if="$WORK/record" of="$DRIVE/plixa/menustor.dat" bs=255 seek=14 conv=notrunc 2>/dev/null
click 21 57
launcher=$(cat "$WORK/launcher.pid")
i=0
until ps -o args= --ppid "$launcher" | grep -q "sleep 300$"; do
  [ $i -lt 150 ] || fail "the button's program never started"
  sleep 0.1
  i=$((i + 1))
done
terminateAndCheck

# SIGTERM at the pause after a button's program, while the launcher holds the terminal in raw mode.
startLauncher
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
{
  printf '%-20s' "       PAUSER"
  printf '%-80s' 'C:\'
  printf '%-128s' 'true'
  printf '     \377\377'
  printf 'xxxxxxxxxxxxxxxxxxxx'
} > "$WORK/record"
dd if="$WORK/record" of="$DRIVE/plixa/menustor.dat" bs=255 seek=14 conv=notrunc 2>/dev/null
click 21 57
waitFor "Press any key to continue"
terminateAndCheck
echo PASS
