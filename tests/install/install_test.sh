#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as `make install` does, and runs the installed
# programs from there: every program's --version, `vbtx demo` and a command on the demo case.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
bin="$stage/usr/bin"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

for program in vbtx vbtx-set filescan idxpurge casemove; do
  [ -x "$bin/$program" ] || { echo "not installed: $program"; exit 1; }
  out=$("$bin/$program" --version)
  [ "$out" = "$program (Verbatrix KQ) $version" ] || { echo "$program --version printed: $out"; exit 1; }
  page="$stage/usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || { echo "no manual page $page"; exit 1; }
  zcat "$page" | grep -q "Verbatrix KQ $version" || { echo "$page does not carry the version"; exit 1; }
done

# The installed vbtx makes a working demo far from the source tree.
cd "$stage"
"$bin/vbtx" demo "$stage/demo" >/dev/null
cd "$stage/demo"
listing=$("$bin/vbtx" case list HALVORSN)
echo "$listing" | grep -q "Halvorsen v. Brightwater" || { echo "demo case listing: $listing"; exit 1; }
# The installed vbtx finds the suite program it hands the suite, keytest and condensed to.
"$bin/vbtx" condensed ACKERLY 1 --pdf "$stage/ackerly.pdf" 2>/dev/null || { echo "installed vbtx condensed failed"; exit 1; }
head -c 5 "$stage/ackerly.pdf" | grep -q '%PDF-' || { echo "no PDF from the installed vbtx condensed"; exit 1; }
hits=$("$bin/vbtx" search HALVORSN 'lading' | tail -1)
case "$hits" in
  0\ hits*|"") echo "no hits on the demo case: $hits"; exit 1 ;;
esac
echo "installed and ran: $(ls "$bin" | tr '\n' ' ')"
