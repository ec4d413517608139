#!/bin/sh
# End to end in tmux: a new user's PLIXA with a fresh HOME and no options. The first start writes
# the drive map (C: the home drive, H: the home folder, Z: the host's root); a button given a host
# folder as its DIRECTORY runs there; a browser pick of a batch file whose name has a blank runs;
# two folders whose names code page 437 cannot show open each their own; a folder removed after
# it was listed is reported and PLIXA goes on; a character the code page lacks is not typed.
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-hostf

HOME_FOLDER=$WORK/home
mkdir -p "$HOME_FOLDER" "$WORK/where"
HOME_DRIVE=$HOME_FOLDER/.local/share/plixa/C
printf '#!/bin/sh\npwd > "%s/where.txt"\n' "$WORK" > "$WORK/where/record.sh"
chmod +x "$WORK/where/record.sh"

startPane <<EOF
env -u PLIXA_DRIVES -u PLIXA_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$HOME_FOLDER" "$PLIXA"
echo LAUNCHER-ENDED \$?
EOF
firstRunPassword s3cret
keys Escape
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
MAP=$HOME_FOLDER/.config/plixa/drives
grep -qx "Z = /" "$MAP" || fail "the new drive map has no Z: = /"
grep -qx "H = $HOME_FOLDER" "$MAP" || fail "the new drive map has no H:"
grep -qx "C = $HOME_DRIVE" "$MAP" || fail "the home drive moved"

# What the browser will walk: C:\MY PROGS\my tool.bat, two folders of CJK names, one to remove.
mkdir -p "$HOME_DRIVE/MY PROGS" "$HOME_DRIVE/GONE" "$HOME_DRIVE/日本語dir" "$HOME_DRIVE/中文字dir"
printf 'echo off\r\necho ran> C:\\TOOLRAN.TXT\r\n' > "$HOME_DRIVE/MY PROGS/my tool.bat"
: > "$HOME_DRIVE/日本語dir/nihon.txt"
: > "$HOME_DRIVE/中文字dir/zhong.txt"

# Button 11 gets a host folder as its directory; OK stores its DOS form on Z:.
click 4 9
waitFor "Click command button to initiate edit"
click 9 57
waitFor "TYPE NEW INSTRUCTIONS FOR COMMAND  11 PAGE  1"
keys -l "WHERE"
keys Enter
keys -l "$WORK/where"
keys Enter
keys -l "record.sh"
keys M-o
waitGone "TYPE NEW INSTRUCTIONS"
STORE=$HOME_DRIVE/plixa/menustor.dat
expected="Z:$(realpath "$WORK/where" | tr '/a-z' '\\A-Z')"
[ "$(bytesAt "$STORE" $((10 * 255 + 20)) ${#expected})" = "$(hexOf "$expected")" ] ||
  fail "the directory is not stored as $expected"
waitFor "Edit Command"  # edit mode ended with the editor
sleep 0.6  # so that the click that runs it is no double click with the one that opened the editor
# Run it: the program runs in that host folder, and the menu comes back.
click 9 57
waitUntil 15 "the button's program did not run" test -s "$WORK/where.txt"
[ "$(cat "$WORK/where.txt")" = "$(realpath "$WORK/where")" ] || fail "the program ran in $(cat "$WORK/where.txt")"
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# Button 12 from the browser: C:\MY PROGS, then my tool.bat, filled in quotes.
click 4 9
waitFor "Click command button to initiate edit"
click 12 57
waitFor "TYPE NEW INSTRUCTIONS FOR COMMAND  12 PAGE  1"
keys -l "TOOL"
keys M-v
waitFor "Use the Drive,"
keys Tab Down Down Down Down Enter  # C:\ -> ???dir -> ???dir~1 -> GONE -> MY PROGS
waitFor "my tool.bat"
keys Tab Down Enter
waitFor '"my tool.bat"'
keys M-e
waitGone "Use the Drive,"
keys M-o
waitGone "TYPE NEW INSTRUCTIONS"
waitFor "Edit Command"
sleep 0.6
click 12 57
waitUntil 15 "my tool.bat did not run" test -s "$HOME_DRIVE/TOOLRAN.TXT"
grep -q "^ran" "$HOME_DRIVE/TOOLRAN.TXT" || fail "my tool.bat wrote $(cat "$HOME_DRIVE/TOOLRAN.TXT")"
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# Button 13: a CJK character typed into the title is not taken; the CJK folders open each their
# own; a folder removed after it was listed is reported, and PLIXA goes on.
click 4 9
waitFor "Click command button to initiate edit"
click 15 57
waitFor "TYPE NEW INSTRUCTIONS FOR COMMAND  13 PAGE  1"
keys -l "X日Y"
waitFor "XY"
keys M-v
waitFor "Use the Drive,"
doubleClick 10 15  # ???dir: the first of the two in host byte order
waitFor "zhong.txt"
offScreen "nihon.txt" || fail "???dir lists the other folder's file"
doubleClick 9 15  # back to C:\
waitGone "zhong.txt"
doubleClick 11 15  # ???dir~1
waitFor "nihon.txt"
offScreen "zhong.txt" || fail "???dir~1 lists the other folder's file"
doubleClick 9 15
waitGone "nihon.txt"
rmdir "$HOME_DRIVE/GONE"
doubleClick 12 15  # GONE, listed before it was removed
waitFor "PATH NOT FOUND: C:\\GONE"
keys Enter
waitGone "PATH NOT FOUND"
waitFor "Use the Drive,"
onScreen "XY" || fail "the editor lost its title"
keys M-e
waitGone "Use the Drive,"
keys M-c
waitGone "TYPE NEW INSTRUCTIONS"
click 4 63  # EXIT
waitFor "LAUNCHER-ENDED 0"
echo PASS
