#!/bin/sh
# Sets the Installed-Size of a .deb to what its files take, counted as dpkg-gencontrol counts:
# each regular file and link in KiB rounded up, one for any other entry (a directory).
set -eu
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -R "$deb" "$work/root"
size=$(cd "$work/root" && find . -mindepth 1 -path ./DEBIAN -prune -o -printf '%y %s\n' |
  awk '$1 == "f" || $1 == "l" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib + 0 }')
sed -i "s/^Installed-Size: .*/Installed-Size: $size/" "$work/root/DEBIAN/control"
dpkg-deb --root-owner-group -Zgzip -b "$work/root" "$work/fixed.deb" >/dev/null
mv "$work/fixed.deb" "$deb"
