#!/bin/sh
# End to end in tmux: SIGTERM to the launcher while the menu shows, while a button's program runs
# and at the pause after it ends every process of the cycle, gives the terminal back in the modes it came in and ends
# with status 143; SIGHUP the same with 129, also for a program's own children; a second launcher
# on the same drive is refused while the first goes on; a launcher killed outright takes its menu
# with it, and the next launcher on the drive runs.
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
  rm -f "$WORK/launcher.pid" "$WORK/modes-before" "$WORK/modes-after" "$WORK/launcher.status"
  startPane <<EOF
stty -g > "$WORK/modes-before"
sh -c 'echo \$\$ > "$WORK/launcher.pid"; exec "$PLIXA" --drive C="$DRIVE"'
status=\$?
echo LAUNCHER-ENDED \$status
echo \$status > "$WORK/launcher.status"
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

# SIGTERM (or the signal $1) to the launcher, then: status 128 + its number, none of its processes
# left, the terminal's modes as before, the menu gone from the screen and nothing drawing there any
# more.
terminateAndCheck() {
  signal=${1:-TERM}
  launcher=$(cat "$WORK/launcher.pid")
  cycle="$launcher $(descendants "$launcher")"
  kill -"$signal" "$launcher"
  case $signal in
    HUP) waitFor "LAUNCHER-ENDED 129" ;;
    *) waitFor "LAUNCHER-ENDED 143" ;;
  esac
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

# A second launcher on the drive, on a terminal of its own, is refused and changes nothing; the first
# goes on.
launcher=$(cat "$WORK/launcher.pid")
before=$(ls -lR --time-style=full-iso "$DRIVE" | md5sum)
cat > "$WORK/second.sh" <<EOF
"$PLIXA" --drive C="$DRIVE" 2>"$WORK/second.err"
echo \$? > "$WORK/second.status"
EOF
tmux -L "$SOCK" new-session -d -s second -x 80 -y 25 "env TERM=xterm-256color sh '$WORK/second.sh'"
waitUntil 10 "the second launcher never ended" test -s "$WORK/second.status"
status=$(cat "$WORK/second.status")
[ "$status" -eq 1 ] || fail "the second launcher ended with $status"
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

# SIGHUP while a button's program runs a child of its own: the whole group ends, the child too.
startOnNewServer
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
writeButton 15 "       GRANDCHILD" 'C:\' 'sh -c "sleep 301; true"'
click 21 57
grandchild() { descendants "$(cat "$WORK/launcher.pid")" | xargs -r ps -o args= -p 2>/dev/null | grep -q "^sleep 301$"; }
waitUntil 15 "the button's program never started its child" grandchild
terminateAndCheck HUP

# SIGKILL while the menu shows: nothing can pass it on, yet the menu ends with the launcher (it
# stops drawing, the terminal is given back), and the next launcher on the drive runs. (The status
# line of the pane may land on the menu's screen just before the menu leaves it: it is read from
# the file.)
startOnNewServer
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
launcher=$(cat "$WORK/launcher.pid")
menu=$(descendants "$launcher")
[ -n "$menu" ] || fail "no menu program below the launcher"
kill -KILL "$launcher"
waitUntil 5 "the pane never wrote the launcher's status" test -s "$WORK/launcher.status"
[ "$(cat "$WORK/launcher.status")" = 137 ] || fail "the launcher ended with $(cat "$WORK/launcher.status")"
gone() { ! kill -0 "$menu" 2>/dev/null; }
waitUntil 5 "the menu program outlived a launcher killed outright" gone
waitUntil 5 "the pane never wrote the terminal's modes after the launcher" test -s "$WORK/modes-after"
cmp -s "$WORK/modes-before" "$WORK/modes-after" || fail "terminal modes differ: $(cat "$WORK/modes-after")"
first=$(screen)
sleep 1.5
[ "$first" = "$(screen)" ] || fail "something still draws on the terminal"
startOnNewServer
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
terminateAndCheck

# SIGTERM at the pause after a button's program, while the launcher holds the terminal in raw mode.
startOnNewServer
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
writeButton 15 "       PAUSER" 'C:\' true pause
click 21 57
waitFor "Press any key to continue"
terminateAndCheck
echo PASS
