#!/bin/sh
# Makes the Debian package from the build folder once, as `make deb` does, into its own folder,
# and unpacks it into a scratch root there for the package tests to look at.
set -eu
BUILD=$1
OUT=$2
rm -rf "$OUT"
mkdir -p "$OUT"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v $tool >/dev/null 2>&1 || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
# The Maintainer comes from the environment, as Debian's tools take it; package_fields_test.sh
# looks for this one.
DEBFULLNAME="PLIXA package test" DEBEMAIL="package-test@plixa.example.net" \
  cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$OUT" >"$OUT/cpack.log" 2>&1 || {
  cat "$OUT/cpack.log"
  exit 1
}
set -- "$OUT"/*.deb
[ -f "$1" ] || { echo "FAIL: cpack made no .deb"; cat "$OUT/cpack.log"; exit 1; }
ln -s "$(basename "$1")" "$OUT/plixa.deb"
dpkg-deb -x "$1" "$OUT/root"
echo "made $1"
