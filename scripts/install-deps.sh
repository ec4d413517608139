#!/bin/sh
# Installs the Debian packages that one or more parts of the work need, when they are missing.
# Quiet when all are there.
#   sh scripts/install-deps.sh build        what `make` needs to build the program
#   sh scripts/install-deps.sh build test   and what `make test` needs on top
# The parts: build, test, bench, deb (`make deb`), fuzz (`make fuzz`).
set -e
[ $# -gt 0 ] || set -- build
need=""
for part in "$@"; do
  case $part in
    # lld puts the program's functions in launch order; libpng draws the pictures of docs/; toml++
    # reads the menu's text form (header-only).
    build) need="$need g++ cmake ninja-build pkg-config libncurses-dev nettle-dev zlib1g-dev libpng-dev libtomlplusplus-dev lld" ;;
    # The unit and scenario tests, the end-to-end tests in tmux, the saver's font, the manual page's
    # and the package's checks (the tests build the benchmarks too, and run one round of one).
    test) need="$need libgtest-dev libgmock-dev libbenchmark-dev tmux console-data groff-base man-db dpkg-dev lintian" ;;
    bench) need="$need libbenchmark-dev" ;;
    # dpkg-shlibdeps reads the package's run-time dependencies.
    deb) need="$need dpkg-dev" ;;
    # clang and its runtime libraries (libFuzzer, the sanitizers) build the fuzz targets.
    fuzz) need="$need clang libclang-rt-dev" ;;
    *)
      echo "install-deps.sh: no such part: $part (build, test, bench, deb, fuzz)" >&2
      exit 2
      ;;
  esac
done
missing=""
for p in $need; do
  case " $missing " in *" $p "*) continue ;; esac
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
