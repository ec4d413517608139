#!/bin/sh
# End to end in tmux: a fresh drive's first run, a button that runs a host script (its output
# shows, the menu comes back) and EXIT (the farewell line, the 12-line plixa.bat, the launcher ends).
set -u
PLIXA=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/plixa-e2e-menu-XXXXXX")
DRIVE=$WORK/C
SOCK=plixa-e2e-menu-$$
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

# A left click at a 0-based screen cell: the SGR mouse reports of the press and the release,
# arriving together as from a quick click.
click() {
  hex=$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($2 + 1)) $(($1 + 1)) $(($2 + 1)) $(($1 + 1)) | od -An -tx1)
  # shellcheck disable=SC2086
  tmux -L "$SOCK" send-keys -t e2e -H $hex
}

# The host script a button runs: it proves its working folder and writes to the terminal.
mkdir -p "$DRIVE/TOOLS"
cat > "$DRIVE/TOOLS/hello.sh" <<'SCRIPT'
#!/bin/sh
echo "HELLO FROM THE SCRIPT"
pwd > ran-here.txt
SCRIPT
chmod +x "$DRIVE/TOOLS/hello.sh"

tmux -L "$SOCK" new-session -d -s e2e -x 80 -y 25 \
  "env TERM=xterm-256color sh -c '\"$PLIXA\" --drive C=\"$DRIVE\"; echo LAUNCHER-ENDED \$?; sleep 60'"

# First run on a fresh drive.
waitFor "This is the first time you have run"
keys Enter
waitFor "Input administrator password now"
keys -l "  s3cret  "
keys Enter
waitFor "Would you like to view your administrator password?"
keys Enter
waitFor "You have chosen s3cret as"
keys Enter
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

[ "$(dd if="$DRIVE/plixa/menustor.dat" bs=1 skip=$((375 * 255 + 235)) count=20 2>/dev/null)" != \
  "xxxxxxxxxxxxxxxxxxxx" ] || fail "record 376 still holds the marker"
grep -q s3cret "$DRIVE/plixa/menustor.dat" && fail "the password is stored in clear text"

# Button 15 of page 1 runs the script and pauses. The click reads its record from the file, so
# it can be written while the menu is up.
{
  printf '%-20s' "       HELLO"
  printf '%-80s' 'C:\TOOLS'
  printf '%-128s' 'hello.sh'
  printf '     \377\377'
  printf 'xxxxxxxxxxxxxxxxxxxx'
} > "$WORK/record"
[ "$(wc -c < "$WORK/record")" -eq 255 ] || fail "test record is not 255 bytes"
dd if="$WORK/record" of="$DRIVE/plixa/menustor.dat" bs=255 seek=14 conv=notrunc 2>/dev/null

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
