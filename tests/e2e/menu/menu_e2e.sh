#!/bin/sh
# End to end in tmux: a fresh drive's first run, a button that runs a host script (its output
# shows, the menu comes back) and EXIT (the farewell line, the 12-line plixa.bat, the launcher ends).
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-menu

# The host script a button runs: it proves its working folder and writes to the terminal.
writeHelloScript
startLauncher

# First run on a fresh drive.
firstRunPassword "  s3cret  "
keys Enter
waitFor "You have chosen s3cret as"
keys Enter
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# The menu is the launcher's own code in a forked child: named plixaobj, the launcher's file, and
# the launcher's command line still (an exec of plixa\plixaobj would have its own).
childOf() { for c in /proc/[0-9]*; do [ "$(cut -d' ' -f4 "$c/stat" 2>/dev/null)" = "$1" ] && echo "${c#/proc/}"; done; }
pane=$(tmux -L "$SOCK" display -p -t "$SESSION" '#{pane_pid}')
launcher=$(childOf "$pane" | head -1)
menu=$(childOf "$launcher" | head -1)
[ -n "$menu" ] && [ "$(cat "/proc/$launcher/comm")" = plixa ] && [ "$(cat "/proc/$menu/comm")" = plixaobj ] ||
  fail "no plixaobj child under the launcher (pane $pane, launcher $launcher, menu $menu)"
[ "$(readlink "/proc/$menu/exe")" = "$(readlink "/proc/$launcher/exe")" ] || fail "the menu runs another file"
[ "$(tr '\0' ' ' < "/proc/$menu/cmdline")" = "$(tr '\0' ' ' < "/proc/$launcher/cmdline")" ] ||
  fail "the menu was exec'd: $(tr '\0' ' ' < "/proc/$menu/cmdline")"

[ "$(bytesAt "$DRIVE/plixa/menustor.dat" $((375 * 255 + 235)) 20)" != "$(hexOf xxxxxxxxxxxxxxxxxxxx)" ] ||
  fail "record 376 still holds the marker"
grep -q s3cret "$DRIVE/plixa/menustor.dat" && fail "the password is stored in clear text"

# Button 15 of page 1 runs the script and pauses.
writeButton 15 "       HELLO" 'C:\TOOLS' hello.sh pause

click 21 57
waitFor "HELLO FROM THE SCRIPT"
waitFor "Press any key to continue"
[ -f "$DRIVE/TOOLS/ran-here.txt" ] || fail "the script did not run in C:\\TOOLS"
keys Space
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
waitFor "HELLO"

# EXIT ends the batch after the farewell line.
click 4 63
waitFor "THANK YOU FOR USING PLIXA"
waitFor "LAUNCHER-ENDED 0"

printf 'echo off\r\n:recall\r\nC:\\plixa\\plixaobj.exe\r\ncls\r\nREM\r\necho THANK YOU FOR USING PLIXA \r\nREM\r\nREM\r\nC:\\\r\ncd\\\r\ngoto end\r\n:end\r\n' \
  > "$WORK/expected.bat"
cmp "$WORK/expected.bat" "$DRIVE/plixa.bat" || fail "plixa.bat differs from the farewell batch"
echo PASS
