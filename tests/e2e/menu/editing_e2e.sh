#!/bin/sh
# End to end in tmux: putting a program on a button and naming a page, as a new user would.
# Edit mode on, a click on a button that was never written (so it asks for the administrator
# password), a title typed, VIEW DIRECTORIES walked into C:\TOOLS to pick a host script with
# Enter, EXIT, OK; the button shows its title and runs the script. Then Edit Title names page 1
# and the page list shows it. At 80 x $2 (24), the title editor sits one row higher.
set -u
PLIXA=$1
PANE_ROWS=${2:-25}
UP=$((PANE_ROWS < 25 ? 1 : 0))
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-editing

writeHelloScript
startLauncher

# First run: the administrator password.
firstRunPassword s3cret
keys Escape
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# Button 6 of page 1 as a record that was never written: all zero bytes, which counts as protected.
STORE=$DRIVE/plixa/menustor.dat
dd if=/dev/zero of="$STORE" bs=255 seek=5 count=1 conv=notrunc 2>/dev/null

# Edit mode on, then button 6: the password first, then the editor.
click 4 9
waitFor "Click command button to initiate edit"
click 9 33
waitFor "Input password to activate this button."
keys -l "s3cret"
keys Enter
waitFor "TYPE NEW INSTRUCTIONS FOR COMMAND  6 PAGE  1"
waitFor "UNPROTECT"
keys -l "HELLO SCRIPT"
click 10 46  # UNPROTECT: the button needs no password from now on
waitGone "UNPROTECT"

# VIEW DIRECTORIES: into C:\TOOLS with the directory list, then the script with Enter.
keys M-v
waitFor "Use the Drive,"
keys Tab Down Down Enter
waitFor "TOOLS"
keys Tab Down Enter
waitFor "C:\\TOOLS"
waitFor "hello.sh"
screen | grep -qF "HELLO SCRIPT" || fail "the title box lost its text"
keys M-e
waitGone "Use the Drive,"
keys M-r  # pause after running
keys M-o
waitGone "TYPE NEW INSTRUCTIONS"
waitFor "HELLO SCRIPT"
waitFor "Edit Command"  # edit mode ended with the editor

[ "$(bytesAt "$STORE" $((5 * 255)) 20)" = "$(hexOf "   HELLO SCRIPT     ")" ] || fail "title field"
[ "$(bytesAt "$STORE" $((5 * 255 + 20)) 8)" = "$(hexOf 'C:\TOOLS')" ] || fail "directory field"
[ "$(bytesAt "$STORE" $((5 * 255 + 100)) 9)" = "$(hexOf 'hello.sh ')" ] || fail "program field"
[ "$(bytesAt "$STORE" $((5 * 255 + 228)) 7)" = "2020202020ffff" ] || fail "parameter and pause fields"
[ "$(bytesAt "$STORE" $((5 * 255 + 235)) 20)" = "$(hexOf xxxxxxxxxxxxxxxxxxxx)" ] || fail "password field"

# Edit mode is off: the click runs the script in C:\TOOLS and the menu comes back.
click 9 33
waitFor "HELLO FROM THE SCRIPT"
waitFor "Press any key to continue"
[ -f "$DRIVE/TOOLS/ran-here.txt" ] || fail "the script did not run in C:\\TOOLS"
keys Space
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
waitFor "HELLO SCRIPT"

# Edit Title: page 1 named in the title box, recorded with Enter; the page list shows it.
click 23 8
waitFor "TITLE, UNDER 19 CHARACTERS"
click $((18 - UP)) 40
keys End BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
keys -l "MY TOOLS"
keys Enter
click $((23 - UP)) 50
waitGone "TITLE, UNDER 19 CHARACTERS"
waitFor "PAGE 1       MY TOOLS"
[ "$(bytesAt "$DRIVE/plixa/pgecnfg.dat" 0 19)" = "$(hexOf "      MY TOOLS     ")" ] || fail "page title record"

click 4 63
waitFor "LAUNCHER-ENDED 0"
echo PASS
