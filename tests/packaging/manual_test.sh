#!/bin/sh
# The manual page renders with no warning from groff or man, and its header names the version
# being built.
set -u
PAGE=$1
VERSION=$2
status=0
warnings=$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$PAGE" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff -ww warns about $PAGE:"
  echo "$warnings"
  status=1
fi
if command -v man >/dev/null 2>&1; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$PAGE" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: man --warnings warns about $PAGE:"
    echo "$warnings"
    status=1
  fi
fi
if ! grep -q "^\.TH PLIXA 1 \"[^\"]*\" \"plixa $VERSION\"" "$PAGE"; then
  echo "FAIL: the .TH line of $PAGE does not name plixa $VERSION:"
  grep "^\.TH" "$PAGE"
  status=1
fi
exit $status
