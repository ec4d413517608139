#!/bin/sh
# End to end in tmux: plixa menu beside a running PLIXA. With the menu on screen, set puts LIST on
# page 3, button 12, and the menu shows it and runs it; --protect reads a password at a terminal
# without echo (ps never shows it), and the menu then asks for that password; a button filled in
# the command editor reads back, and set stores the same record for the same input; export of the
# drive filled this way, imported into a new drive, gives the same bytes.
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-menu-text-running
unset PLIXA_DRIVES PLIXA_HOME
export XDG_DATA_HOME="$WORK/xdg" XDG_CONFIG_HOME="$WORK/config"

startLauncher
firstRunPassword s3cret
keys Escape
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# The launcher holds the drive; the text commands work beside it.
"$PLIXA" --drive C="$DRIVE" menu set 3.12 --title "LIST" --dir 'C:\' --program "ls -la" 2> "$WORK/err" ||
  fail "set beside a running PLIXA: $(cat "$WORK/err")"
"$PLIXA" --drive C="$DRIVE" menu set 3.12 --pause || fail "set --pause"
doubleClick 4 45
waitFor "PAGE 3"
waitFor "LIST"
click 12 57  # button 12: the third column, second row
waitFor "plixa.bat"
waitFor "Press any key to continue"
keys Space
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# A password typed at a terminal, twice, never echoed and never on a command line.
SESSION=prompt
startPane <<EOF
"$PLIXA" --drive C="$DRIVE" menu set 1.1 --protect
echo SET-ENDED \$?
EOF
waitFor "Password for button 1.1:"
keys -l "hunter2"
keys Enter
waitFor "The same password again:"
ps -eo args | grep -F hunter2 | grep -v grep && fail "ps shows the password"
onScreen hunter2 && fail "the password was echoed"
keys -l "hunter2"
keys Enter
waitFor "SET-ENDED 0"
"$PLIXA" --drive C="$DRIVE" menu show 1.1 | grep -qF "password   protected" || fail "1.1 is not protected"

# The menu asks for that password, and the button runs with it.
SESSION=e2e
doubleClick 4 28  # back two pages
waitFor "PAGE 1"
click 9 9  # button 1
waitFor "Input password to activate this button."
keys -l "hunter2"
keys Enter
waitFor "Press any key to continue"  # the sample button pauses after the date
keys Space
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# Button 6 filled through the command editor, page 1 named through the title editor; plixa menu
# reads them back, and set stores the same record for the same input.
click 4 9  # Edit Command
waitFor "Click command button to initiate edit"
click 9 33
waitFor "TYPE NEW INSTRUCTIONS FOR COMMAND  6 PAGE  1"
keys -l "EDITED"
keys Enter
keys -l 'C:\TOOLS'
keys Enter
keys -l "tool.sh --flag"
keys M-r  # pause after running
keys M-o
waitGone "TYPE NEW INSTRUCTIONS"
waitFor "EDITED"
click 23 8  # Edit Title
waitFor "TITLE, UNDER 19 CHARACTERS"
click 18 40
keys End BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
keys -l "MY TOOLS"
keys Enter
click 23 50
waitGone "TITLE, UNDER 19 CHARACTERS"
"$PLIXA" --drive C="$DRIVE" menu show 1.6 > "$WORK/show" || fail "show 1.6"
grep -qF "title      EDITED" "$WORK/show" && grep -qF 'directory  C:\TOOLS' "$WORK/show" &&
  grep -qF "program    tool.sh --flag" "$WORK/show" && grep -qF "pause      yes" "$WORK/show" ||
  fail "show 1.6: $(cat "$WORK/show")"
mkdir "$WORK/E"
"$PLIXA" --drive C="$WORK/E" menu set 1.6 --title EDITED --dir 'C:\TOOLS' --program "tool.sh --flag" --pause 2> /dev/null ||
  fail "set on a new drive"
[ "$(bytesAt "$WORK/E/plixa/menustor.dat" $((5 * 255)) 255)" = "$(bytesAt "$DRIVE/plixa/menustor.dat" $((5 * 255)) 255)" ] ||
  fail "set stores another record than the command editor's OK"

# The whole menu, the administrator's password with it, exported and imported into a new drive.
"$PLIXA" --drive C="$DRIVE" menu export > "$WORK/menu.toml" || fail "export"
mkdir "$WORK/D"
"$PLIXA" --drive C="$WORK/D" menu import "$WORK/menu.toml" --with-admin > /dev/null 2>&1 || fail "import"
for f in menustor.dat menucnfg.dat pgecnfg.dat menusalt.dat; do
  cmp "$DRIVE/plixa/$f" "$WORK/D/plixa/$f" || fail "$f differs after export and import"
done

click 4 63  # EXIT
waitFor "LAUNCHER-ENDED 0"
echo PASS
