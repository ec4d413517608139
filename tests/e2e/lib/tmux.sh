# shellcheck shell=sh
# What the end-to-end scripts share: a program in a real terminal (tmux at 80 x 25), its screen read
# back, keys and mouse clicks sent in, and a few looks at the menu's files. A script sources it from
# beside its own path, so the folder it is run from does not matter:
#   . "$(dirname "$0")/../lib/tmux.sh"
# and then calls `tmuxScratch NAME` once.
#
# Every script gets a tmux server (SOCK) and a scratch folder (WORK) of its own, named after NAME
# and its process id, so scripts running side by side under `ctest -j` never meet. SESSION is the
# session the helpers read and type into; a script that keeps several sessions sets it.

SESSION=e2e
tmuxPanes=0

# WORK: a new scratch folder, with DRIVE in it, an empty folder to map as C:; SOCK: this script's
# tmux server. Both are gone when the script ends, also when it is interrupted.
tmuxScratch() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX") || exit 1
  SOCK=$1-$$
  trap cleanup EXIT
  trap 'exit 1' HUP INT TERM PIPE
  DRIVE=$WORK/C
  mkdir "$DRIVE"
}

cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  rm -rf "$WORK"
}

screen() { tmux -L "$SOCK" capture-pane -p -t "$SESSION"; }
showScreen() {
  echo "--- screen ---"
  tmux -L "$SOCK" capture-pane -p -t "$SESSION" 2>/dev/null
}

# Ends the test. A script that reports every fault before it ends defines its own after sourcing
# this; the waits below then return 1 instead.
fail() {
  echo "FAIL: $*"
  showScreen
  exit 1
}

# A new session SESSION at 80 x 25 (or 80 x PANE_ROWS) whose pane runs the shell script on standard
# input, under TERM=xterm-256color (tmux would override -e TERM); the pane stays a minute after the
# script ends, to be read. The script goes to a file of its own, so it needs no quoting for tmux.
startPane() {
  tmuxPanes=$((tmuxPanes + 1))
  {
    cat
    echo "sleep 60"
  } > "$WORK/pane-$tmuxPanes.sh"
  tmux -L "$SOCK" new-session -d -s "$SESSION" -x 80 -y "${PANE_ROWS:-25}" "env TERM=xterm-256color sh '$WORK/pane-$tmuxPanes.sh'"
}

# The launcher PLIXA on DRIVE in a new session; the pane shows "LAUNCHER-ENDED <status>" after it.
startLauncher() {
  startPane <<EOF
"$PLIXA" --drive C="$DRIVE"
echo LAUNCHER-ENDED \$?
EOF
}

# Runs the command "$@" every tenth of a second until it succeeds, for up to $1 seconds; then fails
# with the message $2.
waitUntil() {
  tmuxTries=$(($1 * 10))
  tmuxFailure=$2
  shift 2
  until "$@"; do
    tmuxTries=$((tmuxTries - 1))
    [ $tmuxTries -gt 0 ] || {
      fail "$tmuxFailure"
      # shellcheck disable=SC2317  # reached where a script's own fail returns
      return 1
    }
    sleep 0.1
  done
}

onScreen() { screen | grep -qF -- "$1"; }
offScreen() { ! onScreen "$1"; }
matchOnScreen() { screen | grep -qE -- "$1"; }

# Waits up to $2 seconds (15 unless given) for a text to show on the screen, or to leave it; or for
# a line matching the extended regular expression $1.
waitFor() { waitUntil "${2:-15}" "never appeared: $1" onScreen "$1"; }
waitGone() { waitUntil "${2:-15}" "never went away: $1" offScreen "$1"; }
waitForMatch() { waitUntil "${2:-15}" "never appeared: $1" matchOnScreen "$1"; }

keys() { tmux -L "$SOCK" send-keys -t "$SESSION" "$@"; }

# The bytes on standard input to the program at once, as the terminal would pass them on.
sendBytes() {
  # shellcheck disable=SC2046
  tmux -L "$SOCK" send-keys -t "$SESSION" -H $(od -An -v -tx1)
}

# The SGR mouse reports of a left click (press and release) at the 0-based cell row $1, column $2.
clickBytes() { printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($2 + 1)) $(($1 + 1)) $(($2 + 1)) $(($1 + 1)); }
# A click; a double click is two of them arriving together, as from a quick pair of clicks.
click() { clickBytes "$1" "$2" | sendBytes; }
doubleClick() {
  {
    clickBytes "$1" "$2"
    clickBytes "$1" "$2"
  } | sendBytes
}

# The first run on a fresh drive up to the question whether to see the new administrator password
# $1. The answer is the caller's.
firstRunPassword() {
  waitFor "This is the first time you have run"
  keys Enter
  waitFor "Input administrator password now"
  keys -l "$1"
  keys Enter
  waitFor "Would you like to view your administrator password?"
}

# $3 bytes of the file $1 from offset $2 as hex digits, and the bytes of a text the same way.
bytesAt() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null | od -An -v -tx1 | tr -d ' \n'; }
hexOf() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }

# Writes record $1 of DRIVE's menustor.dat (button b of page p is record 15 * (p - 1) + b): the
# title $2 as it shows, directory $3, program $4, a pause after running when $5 is "pause", no
# parameters asked and no password. A click reads its button's record from the file, so this may
# run while the menu is up.
writeButton() {
  {
    printf '%-20s%-80s%-128s     ' "$2" "$3" "$4"
    if [ "${5:-}" = pause ]; then printf '\377\377'; else printf '\000\000'; fi
    printf 'xxxxxxxxxxxxxxxxxxxx'
  } > "$WORK/record"
  [ "$(wc -c < "$WORK/record")" -eq 255 ] || fail "the record for button $1 is not 255 bytes"
  dd if="$WORK/record" of="$DRIVE/plixa/menustor.dat" bs=255 seek=$(($1 - 1)) conv=notrunc 2>/dev/null
}

# C:\TOOLS\hello.sh on DRIVE: a host script that writes to the terminal and leaves ran-here.txt,
# holding its working folder, beside itself.
writeHelloScript() {
  mkdir -p "$DRIVE/TOOLS"
  cat > "$DRIVE/TOOLS/hello.sh" <<'SCRIPT'
#!/bin/sh
echo "HELLO FROM THE SCRIPT"
pwd > ran-here.txt
SCRIPT
  chmod +x "$DRIVE/TOOLS/hello.sh"
}
