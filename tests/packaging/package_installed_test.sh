#!/bin/sh
# The package unpacked into a scratch root works from there: the installed plixa runs a DOS
# command, names its manual page, finds the menu program under libexec, and on a fresh
# XDG_DATA_HOME installs a home drive whose plixa\plixaobj link leads to that menu program, which
# then shows the first-run message in a real terminal (tmux at 80 x 25).
set -u
OUT=$1
ROOT=$OUT/root
PLIXA=$ROOT/usr/bin/plixa
MENU=$ROOT/usr/libexec/plixa/plixaobj
# shellcheck source-path=SCRIPTDIR source=../e2e/lib/tmux.sh
. "$(dirname "$0")/../e2e/lib/tmux.sh"
tmuxScratch plixa-package
status=0
# The drive map a first start writes, and the home drive it names, are in the scratch folder, never
# the user's own.
export XDG_CONFIG_HOME="$WORK/config"
DATA=$WORK/data
export XDG_DATA_HOME="$DATA"

# Every fault is reported before the test ends.
fail() {
  echo "FAIL: $*"
  status=1
}

for f in usr/bin/plixa usr/libexec/plixa/plixaobj usr/share/man/man1/plixa.1.gz usr/share/doc/plixa/README.md \
  usr/share/doc/plixa/docs/main-menu.png; do
  [ -f "$ROOT/$f" ] || fail "the package lacks /$f"
done
[ -x "$PLIXA" ] || { echo "FAIL: no installed plixa"; exit 1; }

out=$(cd "$WORK" && "$PLIXA" -c ver 2>&1)
echo "$out" | grep -q "PLIXA command interpreter version" || fail "plixa -c ver printed: $out"
out=$("$PLIXA" --help 2>&1) || fail "plixa --help failed"
echo "$out" | grep -q "plixa(1)" || fail "plixa --help does not name the manual page: $out"
out=$("$PLIXA" --version 2>&1)
echo "$out" | grep -qxF "menu program: $MENU" || fail "plixa --version does not name $MENU: $out"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$ROOT/usr/share/man/man1/plixa.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the installed manual page: $warnings"

# A fresh XDG_DATA_HOME: the first start of the menu installs the home drive and the menu comes up.
startPane <<EOF
XDG_DATA_HOME="$DATA" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" "$PLIXA"
echo LAUNCHER-ENDED \$?
EOF
waitFor "This is the first time you have run" || showScreen
HOME_DRIVE=$DATA/plixa/C
for f in plixa.bat plixa/menustor.dat plixa/menucnfg.dat plixa/pgecnfg.dat plixa/plixahlp.txt; do
  [ -f "$HOME_DRIVE/$f" ] || fail "the new home drive lacks $f"
done
[ "$(readlink "$HOME_DRIVE/plixa/plixaobj")" = "$MENU" ] ||
  fail "plixa\\plixaobj leads to '$(readlink "$HOME_DRIVE/plixa/plixaobj")', not $MENU"
exit $status
