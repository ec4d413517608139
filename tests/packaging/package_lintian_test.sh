#!/bin/sh
# lintian finds no error and no warning in the package that is not overridden (the overrides and
# their reasons are in packaging/debian/). Skipped (77) where lintian is not installed.
set -u
DEB=$1/plixa.deb
command -v lintian >/dev/null 2>&1 || { echo "lintian is not installed: skipped"; exit 77; }
out=$(lintian --pedantic --fail-on error,warning "$DEB" 2>&1)
status=$?
echo "$out" | grep -v "running with root privileges"
[ $status -eq 0 ] || echo "FAIL: lintian finds an error or a warning in $DEB"
exit $status
