#!/bin/sh
# End to end in tmux: the screen saver through the real launcher. The menu idles (the idle time
# shortened to 3 seconds), the saver starts: scene 1 is readable text in its colours, scene 2 is
# half blocks; Alt+X ends it without reaching the menu, which comes back freshly loaded (edit mode
# off again); EXIT ends PLIXA and the terminal is as it was.
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-saver

# A tmux that shows sixel images would get them: this test reads half blocks.
case $(tmux -V | sed 's/[^0-9.]//g') in
  1.* | 2.* | 3.[0-3]*) SIXEL="" ;;
  *) SIXEL="PLIXA_SIXEL=0" ;;
esac

# After the launcher, the terminal's line modes as the shell has them.
startPane <<EOF
PLIXA_SAVER_SECONDS=3 $SIXEL "$PLIXA" --drive C="$DRIVE"
echo LAUNCHER-ENDED \$?
stty -a | tr " " "\n" | grep -xE -- "-?(icanon|echo)" | tr "\n" " "
echo
EOF

firstRunPassword pw
keys Tab Enter
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"

# Edit mode on: a menu that is loaded afresh has it off again.
click 4 9
waitFor "CANCEL EDIT"

# Scene 1: 25 columns of numbers or characters in rows 2 to 23. A number pass writes digits.
waitForMatch "^   [0-9]{2}.[0-9]{2}.[0-9]{2}.[0-9]{2}.[0-9]{2}.[0-9]{2}.[0-9]{2}" 15
screen | grep -q "PLIXA MENU SYSTEM" && fail "the menu is still on the screen under the saver"
colours=$(tmux -L "$SOCK" capture-pane -p -e -t "$SESSION" | grep -oE '\[(3[1-7]|9[0-7])m' | sort -u | wc -l)
[ "$colours" -ge 4 ] || fail "scene 1 shows only $colours colours"

# Scene 2 follows after 49 passes of half a second: octagons in half blocks. (Scene 1's character
# passes may show the odd half-block character too, never a run of them.)
waitFor "▀▀▀▀▀" 40
screen | grep -qE "[0-9]{6}" && fail "scene 1's text is still there in scene 2"

# Alt+X would be EXIT on the menu: it only ends the saver.
keys M-x
waitFor "PLIXA MENU SYSTEM  VERSION 2.2"
waitFor "Edit Command"
screen | grep -q "CANCEL EDIT" && fail "the menu came back without being loaded again"
screen | grep -q "▀" && fail "half blocks left on the menu"
sleep 1
screen | grep -q "THANK YOU FOR USING PLIXA" && fail "the key that ended the saver reached the menu"

# EXIT, and the terminal is the shell's again: normal screen, cursor, no mouse reports, cooked.
click 4 63
waitFor "LAUNCHER-ENDED 0"
waitForMatch "^icanon echo *$"
[ "$(tmux -L "$SOCK" display -p -t "$SESSION" '#{alternate_on}#{cursor_flag}#{mouse_standard_flag}#{mouse_sgr_flag}')" = "0100" ] ||
  fail "terminal modes left behind: $(tmux -L "$SOCK" display -p -t "$SESSION" '#{alternate_on}#{cursor_flag}#{mouse_standard_flag}#{mouse_sgr_flag}')"
echo PASS
