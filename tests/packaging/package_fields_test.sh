#!/bin/sh
# The package's control fields: its version is the project's, its run-time dependencies are what
# the installed programs link (and no libcrypto or libstdc++ in the menu program, which has them
# built in), the console fonts are recommended, and it is described.
set -u
OUT=$1
VERSION=$2
DEB=$OUT/plixa.deb
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
field() { dpkg-deb -f "$DEB" "$1"; }

[ "$(field Package)" = plixa ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$VERSION" ] || fail "Version is '$(field Version)', the project's is $VERSION"
depends=$(field Depends)
echo "$depends" | grep -q "libncursesw6" || fail "Depends lacks libncursesw6: $depends"
echo "$depends" | grep -q "libssl" && fail "Depends names libssl, which the menu program has built in: $depends"
[ "$(field Recommends)" = console-data ] || fail "Recommends is '$(field Recommends)'"
[ -n "$(field Description | sed -n 1p)" ] || fail "no short description"
[ "$(field Description | wc -l)" -ge 5 ] || fail "the long description is missing"

# What the programs link, read back from the unpacked binaries: the menu program's libcrypto and
# libstdc++ are linked in.
needed=$(objdump -p "$OUT/root/usr/libexec/plixa/plixaobj" | awk '/NEEDED/ { print $2 }')
for lib in libcrypto libssl libstdc++; do
  echo "$needed" | grep -q "^$lib" && fail "plixaobj needs $lib at run time: $needed"
done
for lib in $needed $(objdump -p "$OUT/root/usr/bin/plixa" | awk '/NEEDED/ { print $2 }'); do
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
