#!/bin/sh
# make install's manifest is the prefix's own: after an install into a prefix that already holds
# a file of someone else's, an install elsewhere (which rewrites CMake's install_manifest.txt, as
# make deb and the package test do) and a staged install with DESTDIR, each uninstall removes
# exactly what its install put there and the folders it made, and nothing else.
set -u
SOURCE=$1
BUILD=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
tree() { (cd "$1" && find . | sort); }
tool() { sh "$SOURCE/scripts/install-tree.sh" "$@" >>"$WORK/log" 2>&1; }

mkdir -p "$WORK/a/bin" "$WORK/a/share/man"
echo mine >"$WORK/a/bin/other"
before=$(tree "$WORK/a")
tool install "$BUILD" "$WORK/a" || fail "install into $WORK/a: $(cat "$WORK/log")"
[ -x "$WORK/a/bin/plixa" ] && [ -L "$WORK/a/libexec/plixa/plixaobj" ] || fail "install put no plixa into $WORK/a"
tool install "$BUILD" "$WORK/a" || fail "a second install into $WORK/a"
tool install "$BUILD" "$WORK/elsewhere" || fail "install into $WORK/elsewhere"
DESTDIR=$WORK/stage tool install "$BUILD" /usr || fail "staged install"
grep -q "^/usr" "$BUILD/install_manifest.txt" || fail "CMake's manifest does not name the last install's /usr"

tool uninstall "$BUILD" "$WORK/a" || fail "uninstall of $WORK/a: $(cat "$WORK/log")"
[ "$(tree "$WORK/a")" = "$before" ] || fail "uninstall left $WORK/a as: $(tree "$WORK/a")"
[ -x "$WORK/elsewhere/bin/plixa" ] || fail "uninstalling $WORK/a took the install in $WORK/elsewhere"
[ -x "$WORK/stage/usr/bin/plixa" ] || fail "uninstalling $WORK/a took the staged install"
DESTDIR=$WORK/stage tool uninstall "$BUILD" /usr || fail "uninstall of the staged install"
[ -z "$(find "$WORK/stage" -mindepth 2 | head -1)" ] || fail "the staged uninstall left: $(tree "$WORK/stage")"
tool uninstall "$BUILD" "$WORK/elsewhere" || fail "uninstall of $WORK/elsewhere"
[ -z "$(find "$WORK/elsewhere" -mindepth 1 | head -1)" ] || fail "uninstall left: $(tree "$WORK/elsewhere")"
tool uninstall "$BUILD" "$WORK/a" && fail "a second uninstall of $WORK/a found something to remove"
grep -q "nothing was installed into $WORK/a" "$WORK/log" || fail "a second uninstall does not say why: $(tail -1 "$WORK/log")"
exit $status
