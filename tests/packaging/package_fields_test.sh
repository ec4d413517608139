#!/bin/sh
# The package's control fields: its version is the project's, its run-time dependencies are what
# the installed programs link (no libstdc++, which is built in) and the package of the libcrypto the
# menu program loads when a password is checked, the console fonts are recommended, and it is
# described.
set -u
OUT=$1
VERSION=$2
LIBCRYPTO=$3  # the SONAME the menu program loads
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
[ "$(field Recommends)" = console-data ] || fail "Recommends is '$(field Recommends)'"
[ -n "$(field Description | sed -n 1p)" ] || fail "no short description"
[ "$(field Description | wc -l)" -ge 5 ] || fail "the long description is missing"

# What the programs link, read back from the unpacked binaries: the menu program's libstdc++ is
# linked in, and libcrypto is not linked at all.
needed=$(objdump -p "$OUT/root/usr/libexec/plixa/plixaobj" | awk '/NEEDED/ { print $2 }')
for lib in libcrypto libssl libstdc++; do
  echo "$needed" | grep -q "^$lib" && fail "plixaobj needs $lib at start: $needed"
done
# The library it loads for the password digest, and that library's package among the dependencies.
grep -qaF "$LIBCRYPTO" "$OUT/root/usr/libexec/plixa/plixaobj" || fail "plixaobj does not name $LIBCRYPTO"
owner=$(dpkg -S "*/$LIBCRYPTO" 2>/dev/null | sed -n '1s/[:,].*//p')
if [ -z "$owner" ]; then
  fail "cannot tell which package holds $LIBCRYPTO"
else
  echo "$depends" | grep -q "\(^\|, \)$owner\( \|,\|$\)" || fail "$LIBCRYPTO is loaded but its package $owner is not in Depends: $depends"
fi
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
