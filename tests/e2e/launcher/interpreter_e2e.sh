#!/bin/sh
# End to end in tmux: plixa -c on a real terminal. Host names with escape sequences, BEL and line
# feeds neither drive the terminal nor fake entries in dir; accented names and a DOS text file's
# box lines show as their glyphs; pause takes an arrow key whole, so none of it reaches the next
# program; a pipe and a redirection run on the way; CHOICE takes one key, or its default in time;
# DIR /P pages by the terminal's rows.
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-interp

: > "$DRIVE/$(printf 'title\033]2;PWNED\007.txt')"
: > "$DRIVE/$(printf 'fake\n  FAKE     TXT')"
: > "$DRIVE/$(printf 'caf\303\251.txt')"
printf '\311\315\315\273\r\n\310\315\315\274 \033[7mbox\r\n' > "$DRIVE/BOX.TXT"
printf '@echo off\r\npause\r\nhead -c 3 > got.txt\r\necho GOT IT\r\n' > "$DRIVE/KEY.BAT"

# Each run in a session of its own; the ones before stay, so the server does.
SESSION=dir
startPane <<EOF
cd "$DRIVE"
"$PLIXA" --drive C="$DRIVE" -c dir
echo DIR-DONE
EOF
waitFor "DIR-DONE"
screen | grep -qF 'title?]2;PWNED?.txt' || fail "the escape sequence in a name is not shown as text"
screen | grep -qF 'CAFÉ     TXT' || fail "an accented name is not shown as its character"
[ "$(screen | grep -c 'FAKE')" = 1 ] || fail "a line feed in a name made a second entry"
screen | grep -qF '5 file(s)' || fail "the listing does not count five files"
[ "$(tmux -L "$SOCK" display-message -p -t "$SESSION" '#{pane_title}')" != PWNED ] || fail "a name set the window title"

SESSION="type"
startPane <<EOF
cd "$DRIVE"
"$PLIXA" --drive C="$DRIVE" -c "type box.txt | head -c 100 > copy.txt"
"$PLIXA" --drive C="$DRIVE" -c "type copy.txt"
echo TYPE-DONE
EOF
waitFor "TYPE-DONE"
screen | grep -qF '╔══╗' || fail "box lines do not show as box lines"
screen | grep -qF '╚══╝ ←[7mbox' || fail "an escape in a file reached the terminal"
cmp -s "$DRIVE/BOX.TXT" "$DRIVE/copy.txt" || fail "the bytes through a pipe into a file changed"

SESSION=key
startPane <<EOF
cd "$DRIVE"
"$PLIXA" --drive C="$DRIVE" -c key
echo KEY-DONE
EOF
waitFor "Press any key to continue . . ."
keys Up
sleep 0.3
keys -l abc
keys Enter
waitFor "KEY-DONE"
screen | grep -qF "GOT IT" || fail "the batch file did not go on after pause"
[ "$(cat "$DRIVE/got.txt")" = abc ] || fail "the next program read '$(od -c "$DRIVE/got.txt")' instead of abc"

# CHOICE on the terminal: a wrong key beeps and waits, a right one is taken without Enter; with
# /T and no key the default comes after its seconds.
printf '@echo off\r\nchoice /c:abc Pick\r\nif errorlevel 2 echo CHOSE B\r\nchoice /c:yn /t:n,1 Wait\r\nif errorlevel 2 echo TIMED OUT\r\n' \
  > "$DRIVE/MENU.BAT"
SESSION=choice
startPane <<EOF
cd "$DRIVE"
"$PLIXA" --drive C="$DRIVE" -c menu
echo CHOICE-DONE \$?
EOF
waitFor "Pick[A,B,C]?"
keys -l x
sleep 0.3
screen | grep -qF "CHOSE" && fail "a key not among the choices was taken"
keys -l b
waitFor "CHOSE B"
waitFor "Wait[Y,N]?N"
waitFor "TIMED OUT"
waitFor "CHOICE-DONE 2"

# DIR /P on a terminal of 24 rows: a page and its pause line leave the line before it in view.
mkdir "$DRIVE/P"
for i in $(seq 100 129); do : > "$DRIVE/P/F$i"; done
SESSION=pages
PANE_ROWS=24
startPane <<EOF
clear
echo THE-LINE-BEFORE
"$PLIXA" --drive C="$DRIVE" -c "dir /b /p p"
echo PAGES-DONE
EOF
PANE_ROWS=25
waitFor "Press any key to continue . . ."
screen | grep -qF THE-LINE-BEFORE || fail "the first page of dir /p pushed the line before it off 24 rows"
keys -l x
waitFor "PAGES-DONE"

echo "PASS"
