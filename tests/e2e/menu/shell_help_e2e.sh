#!/bin/sh
# End to end in tmux through the real launcher: the command shell (dir at the home root, its
# lines and prompt, line editing and F3, a full-screen host program, Ctrl+C on a program, EXIT
# back to the same page) and the help viewer (a topic by double click, TOPICS, CLOSE HELP).
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-shell

linesOnScreen() { [ "$(screen | sed 's/ *$//' | grep -cxF -- "$1")" -ge "$2" ]; }
# Waits up to 15 seconds until a whole line of the screen (trailing spaces aside) shows $2 times.
waitForLines() { waitUntil 15 "never $2 times a line: $1" linesOnScreen "$1" "$2"; }

# A host program that takes the whole screen (the terminal's alternate screen) until Enter.
cat > "$DRIVE/FULL.SH" <<'SCRIPT'
#!/bin/sh
tput smcup
tput clear
echo "FULL SCREEN PROGRAM"
read answer
tput rmcup
echo "FULL SCREEN ENDED $answer"
SCRIPT
chmod +x "$DRIVE/FULL.SH"

# The wrapper shell shares the terminal's process group with PLIXA (it has no job control), so it
# catches the Ctrl+C below instead of dying of it, as an interactive shell would not see it at all.
startPane <<EOF
trap : INT
"$PLIXA" --drive C="$DRIVE"
echo LAUNCHER-ENDED \$?
EOF

firstRunPassword admin
keys -l n
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# Page 2, so the way back can be seen to keep it.
click 4 45
waitFor "PAGE 2 "

# The shell: dir lists the root of the home drive.
keys M-c
waitFor "PLIXA COMMAND SHELL"
keys -l dir
keys Enter
waitFor "TYPE EXIT TO RETURN TO PLIXA."
waitFor "Directory of C:\\"
waitFor "PLIXA        <DIR>"
waitFor "FULL     SH"
waitForLines 'PATH =  C:\' 1
waitForLines "COMMAND ─>" 1
screen | grep -q "PLIXA MENU SYSTEM" && fail "the menu is still on the screen"

# Line editing at the prompt: a letter put in at the start's fourth place, then F3.
keys -l "ech hello"
keys Home Right Right Right
keys -l o
keys Enter
waitForLines "hello" 1
keys F3 Enter
waitForLines "hello" 2
waitForLines "COMMAND ─> echo hello" 2

# A full-screen program has the terminal, and the shell's screen comes back after it.
keys -l full.sh
keys Enter
waitFor "FULL SCREEN PROGRAM"
screen | grep -q "TYPE EXIT TO RETURN" && fail "the program did not get the whole screen"
keys -l q
keys Enter
waitFor "FULL SCREEN ENDED q"
waitFor "TYPE EXIT TO RETURN TO PLIXA."

# Ctrl+C ends the program, not PLIXA.
keys -l "sleep 30"
keys Enter
waitForLines "COMMAND ─> sleep 30" 1
sleep 0.3
keys C-c
waitForLines 'PATH =  C:\' 5
waitForLines "COMMAND ─>" 1

# EXIT: the menu again, on page 2.
keys -l Exit
keys Enter
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
waitFor "PAGE 2 "

# Help: a topic by double click, the list again, and back to the menu.
keys M-h
waitFor "PLIXA 2.2 MENU SYSTEM HELP"
row=$(screen | grep -n "THE COMMAND SHELL" | head -1 | cut -d: -f1)
[ -n "$row" ] || fail "no topic THE COMMAND SHELL in the list"
doubleClick $((row - 1)) 25
waitFor "lets you type DOS commands"
click 4 10
waitFor "GETTING STARTED"
screen | grep -q "lets you type DOS commands" && fail "TOPICS left the text on show"
click 4 62
waitFor "Command Shell"
screen | grep -q "CLOSE HELP" && fail "the help viewer is still open"

# EXIT ends PLIXA.
click 4 63
waitFor "LAUNCHER-ENDED 0"
echo PASS
