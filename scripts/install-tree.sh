#!/bin/sh
# `make install` and `make uninstall`: installs the build folder's program into a prefix, and
# takes away exactly what that install put there.
#   sh scripts/install-tree.sh install BUILD PREFIX      DESTDIR, when set, goes before every path
#   sh scripts/install-tree.sh uninstall BUILD PREFIX
# Each prefix (with its DESTDIR) gets a manifest of its own in BUILD, the files installed and the
# folders the install made, so what runs later (another prefix, `make deb`, the package test,
# which all rewrite CMake's one install_manifest.txt) never changes what an uninstall removes.
set -eu
action=$1
BUILD=$2
PREFIX=$3
DESTDIR=${DESTDIR:-}
case $PREFIX in /*) ;; *) PREFIX=$(pwd)/$PREFIX ;; esac
PREFIX=${PREFIX%/}
root=$DESTDIR$PREFIX
manifest=$BUILD/install_manifest-$(printf '%s' "$root" | sed 's/%/%25/g; s|/|%2F|g').txt

case $action in
  install)
    # The folders this install makes: those of a trial install in a scratch folder that the
    # target lacks yet (and those an earlier install here made).
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR=$stage cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
    made=$stage/made
    : >"$made"
    (cd "$stage$PREFIX" && find . -mindepth 1 -type d) | sed 's|^\./||' | while read -r dir; do
      [ -d "$root/$dir" ] || echo "$root/$dir/" >>"$made"
    done
    [ -f "$manifest" ] && grep '/$' "$manifest" >>"$made" || true
    DESTDIR=$DESTDIR cmake --install "$BUILD" --prefix "$PREFIX" --strip
    # CMake's manifest names the files without DESTDIR.
    { sed "s|^|$DESTDIR|" "$BUILD/install_manifest.txt"; echo; sort -u "$made"; } | sed '/^$/d' >"$manifest"
    echo "installed into $root; 'make uninstall PREFIX=$PREFIX' takes it away (manifest: $manifest)"
    ;;
  uninstall)
    if [ ! -f "$manifest" ]; then
      echo "uninstall: nothing was installed into $root from $BUILD ($manifest is missing)" >&2
      exit 1
    fi
    status=0
    grep -v '/$' "$manifest" | while read -r file; do
      case $file in
        "$root"/*) ;;
        *) echo "uninstall: $manifest names $file, outside $root: left alone" >&2; continue ;;
      esac
      if [ -f "$file" ] || [ -L "$file" ]; then
        rm -f "$file" && echo "removed $file" || exit 1
      fi
    done || status=1
    # The folders it made, deepest first, when they are empty now.
    grep '/$' "$manifest" | awk '{ print length($0) " " $0 }' | sort -rn | cut -d' ' -f2- | while read -r dir; do
      [ -d "$dir" ] || continue
      rmdir "$dir" 2>/dev/null && echo "removed $dir" || echo "kept $dir: it holds files of others"
    done
    [ $status -eq 0 ] || { echo "uninstall: some files could not be removed (sudo?)" >&2; exit 1; }
    rm -f "$manifest"
    ;;
  *)
    echo "install-tree.sh: install or uninstall, not '$action'" >&2
    exit 2
    ;;
esac
