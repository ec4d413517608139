#!/bin/sh
# End to end in tmux through the real launcher, at 80 x 25 or at 80 x $2: the keys a user tries.
# Ctrl+C in the idle menu and in the saver leaves PLIXA running on the same page; Ctrl+C in the
# shell stops a batch file and all of its later lines; Ctrl+Z leaves no stopped process; Escape
# closes the help viewer; Cancel in the parameter box runs nothing; a title "&Help me" does not
# take Alt+H; "cd \plixa" runs while "c:\plixa\plixaobj" ends the shell.
set -u
PLIXA=$1
PANE_ROWS=${2:-25}
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch "plixa-e2e-keys-$PANE_ROWS"

linesOnScreen() { [ "$(screen | sed 's/ *$//' | grep -cxF -- "$1")" -eq "$2" ]; }
waitForLines() { waitUntil 15 "never exactly $2 times a line: $1" linesOnScreen "$1" "$2"; }
alive() { screen | grep -q "LAUNCHER-ENDED" && fail "PLIXA ended"; return 0; }

# The launcher's processes, and whether any of them is stopped.
launcherPid() { cat "$WORK/launcher.pid"; }
descendants() {
  for child in $(ps -o pid= --ppid "$1"); do
    echo "$child"
    descendants "$child"
  done
}
noneStopped() {
  for p in $(launcherPid) $(descendants "$(launcherPid)"); do
    case $(ps -o stat= -p "$p" 2>/dev/null) in T*) return 1 ;; esac
  done
  return 0
}

# The wrapper shell shares PLIXA's process group: it must outlive a Ctrl+C meant for a program.
start() {
  startPane <<PANE
trap : INT
sh -c 'echo \$\$ > "$WORK/launcher.pid"; exec env $1 "$PLIXA" --drive C="$DRIVE"'
echo LAUNCHER-ENDED \$?
PANE
}

start ""
firstRunPassword pw
keys -l n
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
[ "$(screen | wc -l)" -eq "$PANE_ROWS" ] || fail "the pane is not $PANE_ROWS rows high"

# Page 2: button 1 titled "&Help me", button 2 asks for parameters before it runs.
writeButton 16 "      &Help me" 'C:\' "echo HELP-ME-RAN > helpme.txt"
writeButton 17 "     PARAMETERS" 'C:\' "echo PARAMETERS-RAN > params.txt"
printf 'yes  ' | dd of="$DRIVE/plixa/menustor.dat" bs=1 seek=$((16 * 255 + 228)) conv=notrunc 2>/dev/null
click 4 45
waitFor "PAGE 2 "
waitFor "&Help me"

# Ctrl+C in the idle menu: nothing happens.
keys C-c
sleep 1
alive
waitFor "PAGE 2 "
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# Alt+H is the help button's, whatever a title says; Escape closes the viewer.
keys M-h
waitFor "PLIXA 2.2 MENU SYSTEM HELP"
keys Escape
waitGone "CLOSE HELP"
waitFor "&Help me"
[ -e "$DRIVE/helpme.txt" ] && fail "Alt+H ran the button titled &Help me"

# The title editor, which reaches the bottom row, whole in either size; Escape closes it.
keys M-t
waitFor "Select O.K to record. Exit when complete."
screen | grep -q "O.K..*EXIT" || fail "the title editor's buttons are not on the screen"
keys Escape
waitGone "Select O.K to record."

# Cancel in the parameter box runs nothing: the menu comes back on the same page.
click 12 12
waitFor "PLIXA PARAMETER ENTRY"
keys -l "a b"
keys Tab Tab Enter
waitGone "PLIXA PARAMETER ENTRY"
waitFor "PAGE 2 "
sleep 1
[ -e "$DRIVE/params.txt" ] && fail "Cancel in the parameter box ran the program"
grep -q "PARAMETERS-RAN" "$DRIVE/plixa.bat" && fail "Cancel in the parameter box wrote its command"

# The shell: a line naming PLIXA runs.
printf 'echo one\r\nsleep 5\r\necho two-after-sleep\r\necho three\r\n' > "$DRIVE/SEQ.BAT"
keys M-c
waitFor "PLIXA COMMAND SHELL"
keys -l 'cd \plixa'
keys Enter
waitFor "TYPE EXIT TO RETURN TO PLIXA."
waitForMatch '^PATH =  C:\\(PLIXA|plixa) *$'

# Ctrl+C stops the batch file: no later line runs, and "^C" shows once, on a line of its own.
keys -l '\seq'
keys Enter
waitForMatch '^C:\\(PLIXA|plixa)>sleep 5'
sleep 0.5
keys C-c
waitForLines "COMMAND ─>" 1
waitForLines "^C" 1
sleep 1
screen | grep -qE "two-after-sleep|three" && fail "the batch file went on after Ctrl+C"

# Ctrl+Z while a program runs: nothing is left stopped, and no old menu is drawn.
keys -l "sleep 2"
keys Enter
waitFor "COMMAND ─> sleep 2"
sleep 0.5
keys C-z
sleep 0.5
noneStopped || fail "Ctrl+Z left a stopped process: $(ps -o pid,stat,args -p "$(launcherPid)")"
waitForLines "COMMAND ─>" 1
waitForLines "^Z" 1  # as the terminal echoed it, and the shell's next line on a line of its own
screen | grep -q "PLIXA COMMAND SHELL" && fail "Ctrl+Z drew an old picture of the menu"
noneStopped || fail "a process of the cycle is stopped"

# The menu program by its path ends the shell, saying why.
keys -l 'c:\plixa\plixaobj'
keys Enter
waitFor "PLIXA IS ALREADY RUNNING"
keys x
waitFor "PAGE 2 "
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
click 4 63
waitFor "LAUNCHER-ENDED 0"

# Ctrl+C in the saver ends it like any key: the menu comes back on the same page.
tmux -L "$SOCK" kill-session -t "$SESSION"
start "PLIXA_SAVER_SECONDS=2 PLIXA_SIXEL=0"
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
waitForMatch "^   [0-9]{2}.[0-9]{2}.[0-9]{2}.[0-9]{2}.[0-9]{2}.[0-9]{2}.[0-9]{2}" 15
keys C-c
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
waitFor "PAGE 2 "
alive
click 4 63
waitFor "LAUNCHER-ENDED 0"
echo PASS
