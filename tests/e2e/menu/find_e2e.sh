#!/bin/sh
# End to end in tmux: finding a button by typing. Buttons on pages 1, 9 and 17; part of the page-17
# title typed on a run button lists it, Enter shows page 17 with the focus (and the terminal's
# cursor) on that button, a second Enter runs it. Escape leaves page and focus as they were; the
# arrow keys and PgDn move the focus and the page.
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-find

writeHelloScript
startLauncher
firstRunPassword s3cret
keys Escape
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

writeButton 2 "NOTES" 'C:\' vi
writeButton 121 "WEEKLY MAIL" 'C:\' mutt
writeButton 243 "WEEKLY REPORT" 'C:\TOOLS' hello.sh pause

# Row r (0-based) of the screen, and whether the focused (double-line) box stands at column c.
row() { screen | sed -n "$(($1 + 1))p"; }
focusAt() { row "$1" | LC_ALL=C.UTF-8 grep -qE "^.{$2}╔"; }
cursorAt() { [ "$(tmux -L "$SOCK" display -p -t "$SESSION" '#{cursor_y},#{cursor_x}')" = "$1,$2" ]; }

# Tab, Tab: from the next-page button to run button 1; then part of the title.
keys Tab Tab
keys -l "report"
waitFor " Find: report"
waitFor "PAGE 17  BUTTON  3  WEEKLY REPORT"
onScreen "WEEKLY MAIL" && fail "a title without the text is listed"
keys Enter
waitGone " Find: report"
waitFor "PAGE 17 "
waitUntil 5 "the focus is not on button 3 of page 17" focusAt 14 4
waitUntil 5 "the cursor is not on the first letter of WEEKLY REPORT" cursorAt 15 8

# Escape closes a find and leaves page and focus as they were.
keys -l "wee"
waitFor "PAGE  9  BUTTON  1  WEEKLY MAIL"
keys Escape
waitGone "PAGE  9  BUTTON  1"
row 7 | grep -qF "PAGE 17 " || fail "Escape changed the page"
focusAt 14 4 || fail "Escape moved the focus"

# The second Enter runs the button.
keys Enter
waitFor "HELLO FROM THE SCRIPT"
waitFor "Press any key to continue"
keys Space
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
row 7 | grep -qF "PAGE 17 " || fail "the menu did not come back on page 17"

# The grid: Down and Right from button 1 to button 7, PgDn to page 18 with the focus kept.
keys Tab Tab Down Right
waitUntil 5 "Down and Right did not reach button 7" focusAt 11 28
keys PPage
waitFor "PAGE 16 "
keys NPage NPage
waitFor "PAGE 18 "
focusAt 11 28 || fail "the page keys moved the focus"
cursorAt 12 29 || fail "the cursor is not on button 7's caption"
[ "$(bytesAt "$DRIVE/plixa/menucnfg.dat" 6 2)" = "1200" ] || fail "page 18 is not stored as the last page"

keys M-x
waitFor "LAUNCHER-ENDED 0"
