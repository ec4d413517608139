#!/bin/sh
# The package's control fields: its version is the project's, its run-time dependencies are what
# the installed program links (none when it is linked statically), the console fonts are
# recommended, and it is described. The menu program is a link to the one installed program.
set -u
OUT=$1
VERSION=$2
STATIC=$3  # ON when the program is linked statically
DEB=$OUT/plixa.deb
PLIXA=$OUT/root/usr/bin/plixa
MENU=$OUT/root/usr/libexec/plixa/plixaobj
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
field() { dpkg-deb -f "$DEB" "$1"; }

[ "$(field Package)" = plixa ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$VERSION-1" ] || fail "Version is '$(field Version)', the project's is $VERSION (-1)"
[ "$(field Maintainer)" = "PLIXA package test <package-test@plixa.example.net>" ] ||
  fail "Maintainer is '$(field Maintainer)', not the one make_package.sh set in the environment"
# Installed-Size as dpkg-gencontrol counts it: each file and link in KiB rounded up, 1 a folder.
size=$(cd "$OUT/root" && find . -mindepth 1 -printf '%y %s\n' |
  awk '$1 == "f" || $1 == "l" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib + 0 }')
[ "$(field Installed-Size)" = "$size" ] || fail "Installed-Size is $(field Installed-Size) KiB, the files take $size"
DOC=$OUT/root/usr/share/doc/plixa
[ "$(gzip -dc "$DOC/changelog.Debian.gz" 2>/dev/null | sed -n 1p)" = "plixa ($VERSION-1) unstable; urgency=medium" ] ||
  fail "changelog.Debian.gz does not begin with the package's version"
gzip -dc "$DOC/changelog.Debian.gz" | grep -q "^ -- PLIXA package test <package-test@plixa.example.net>  " ||
  fail "changelog.Debian.gz is not signed by the Maintainer"
grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$DOC/copyright" ||
  fail "the copyright file is not in the machine-readable format"
# It says what plixa --version says about the licence.
licence=$("$PLIXA" --version | sed -n 3p)
grep -qF "$licence" "$DOC/copyright" || fail "the copyright file does not say '$licence'"
objdump -h "$PLIXA" | grep -q " \.comment " && fail "the installed plixa keeps its .comment section"
depends=$(field Depends)
[ "$(field Recommends)" = console-data ] || fail "Recommends is '$(field Recommends)'"
[ -n "$(field Description | sed -n 1p)" ] || fail "no short description"
[ "$(field Description | wc -l)" -ge 5 ] || fail "the long description is missing"

# One program: the menu program's name is a relative link to bin/plixa, so a moved tree still works.
[ -L "$MENU" ] || fail "/usr/libexec/plixa/plixaobj is not a link"
[ "$(readlink "$MENU")" = ../../bin/plixa ] || fail "/usr/libexec/plixa/plixaobj leads to '$(readlink "$MENU")'"

needed=$(objdump -p "$PLIXA" | awk '/NEEDED/ { print $2 }')
if [ "$STATIC" = ON ]; then
  [ -z "$needed" ] || fail "the static plixa needs shared libraries: $needed"
  objdump -p "$PLIXA" | grep -q INTERP && fail "the static plixa has a dynamic loader"
  [ -z "$depends" ] || fail "a static program needs no package, but Depends is: $depends"
fi
for lib in $needed; do
  # A library may be held by several packages (libc6 and libc6-i386 both have a libm.so.6): one of
  # them must be a dependency.
  owners=$(dpkg -S "*/$lib" 2>/dev/null | sed 's/:.*//; s/, /\n/g' | sed 's/:.*//' | sort -u)
  [ -n "$owners" ] || { fail "cannot tell which package holds $lib"; continue; }
  found=""
  for owner in $owners; do
    echo "$depends" | grep -q "\(^\|, \)$owner\( \|,\|$\)" && found=$owner
  done
  [ -n "$found" ] || fail "$lib is linked but none of its packages ($(echo $owners)) is in Depends: $depends"
done
exit $status
