#!/bin/sh
# End to end in tmux through the real launcher: the command shell (dir at the home root, its
# lines and prompt, line editing and F3, a full-screen host program, Ctrl+C on a program, EXIT
# back to the same page) and the help viewer (a topic by double click, TOPICS, CLOSE HELP).
set -u
PLIXA=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/plixa-e2e-shell-XXXXXX")
DRIVE=$WORK/C
SOCK=plixa-e2e-shell-$$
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

# Waits until a whole line of the screen (trailing spaces aside) appears `2` times.
waitForLines() {
  i=0
  while [ $i -lt 150 ]; do
    [ "$(screen | sed 's/ *$//' | grep -cxF -- "$1")" -ge "$2" ] && return 0
    sleep 0.1
    i=$((i + 1))
  done
  fail "never $2 times a line: $1"
}

keys() { tmux -L "$SOCK" send-keys -t e2e "$@"; }

# SGR mouse reports at a 0-based screen cell: a click, and two of them together for a double click.
mouse() {
  # shellcheck disable=SC2086
  tmux -L "$SOCK" send-keys -t e2e -H $(printf "$1" | od -An -tx1)
}
click() { mouse "$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($2 + 1)) $(($1 + 1)) $(($2 + 1)) $(($1 + 1)))"; }
doubleClick() {
  c=$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($2 + 1)) $(($1 + 1)) $(($2 + 1)) $(($1 + 1)))
  mouse "$c$c"
}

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
tmux -L "$SOCK" new-session -d -s e2e -x 80 -y 25 \
  "env TERM=xterm-256color sh -c 'trap : INT; \"$PLIXA\" --drive C=\"$DRIVE\"; echo LAUNCHER-ENDED \$?; sleep 60'"

waitFor "This is the first time you have run"
keys Enter
waitFor "Input administrator password now"
keys -l "admin"
keys Enter
waitFor "Would you like to view your administrator password?"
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
