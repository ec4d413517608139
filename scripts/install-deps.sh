#!/bin/sh
# Installs the Debian packages PLIXA needs when they are missing. Quiet when all are there.
set -e
# clang and its runtime libraries (libFuzzer, the sanitizers) build the fuzz targets.
need="g++ cmake ninja-build pkg-config libncurses-dev nettle-dev libtomlplusplus-dev libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev
console-data tmux dpkg-dev groff-base man-db clang libclang-rt-dev lld"
missing=""
for p in $need; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
