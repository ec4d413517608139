#!/bin/sh
# End to end in tmux: SIGTERM to the launcher while the menu shows, while a button's program runs
# and at the pause after it ends every process of the cycle, gives the terminal back in the modes it came in and ends
# with status 143; a second launcher on the same drive is refused while the first goes on.
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-signals
SERVERS=$SOCK
RUN=0

# Each start gets a tmux server of its own: one that is still shutting down would take the new
# session with it. The pane records the terminal's modes before and after, the launcher's process
# id (the inner shell execs it), and its exit status as the shell sees it.
startOnNewServer() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  RUN=$((RUN + 1))
  SOCK=$SERVERS-$RUN
  rm -f "$WORK/launcher.pid" "$WORK/modes-before" "$WORK/modes-after"
  startPane <<EOF
stty -g > "$WORK/modes-before"
sh -c 'echo \$\$ > "$WORK/launcher.pid"; exec "$PLIXA" --drive C="$DRIVE"'
echo LAUNCHER-ENDED \$?
stty -g > "$WORK/modes-after"
EOF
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
  waitUntil 5 "the pane never wrote the terminal's modes after the launcher" test -s "$WORK/modes-after"
  cmp -s "$WORK/modes-before" "$WORK/modes-after" || fail "terminal modes differ: $(cat "$WORK/modes-after")"
  screen | grep -qF "PLIXA MENU SYSTEM" && fail "the menu is still on the screen"
  first=$(screen)
  sleep 1.5
  [ "$first" = "$(screen)" ] || fail "something still draws on the terminal"
}

# The first run on a fresh drive, up to the menu.
startOnNewServer
firstRunPassword s3cret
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

# SIGTERM while a button's program runs: button 15 of page 1 runs "sleep 300".
startOnNewServer
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
writeButton 15 "       SLEEPER" 'C:\' "sleep 300"
click 21 57
launcher=$(cat "$WORK/launcher.pid")
sleeping() { ps -o args= --ppid "$launcher" | grep -q "sleep 300$"; }
waitUntil 15 "the button's program never started" sleeping
terminateAndCheck

# SIGTERM at the pause after a button's program, while the launcher holds the terminal in raw mode.
startOnNewServer
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
writeButton 15 "       PAUSER" 'C:\' true pause
click 21 57
waitFor "Press any key to continue"
terminateAndCheck
echo PASS
