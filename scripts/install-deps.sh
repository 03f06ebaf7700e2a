#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. As root it installs what is
# missing; as another user it names the packages to install and stops.
set -eu
# Build: compiler, GoogleTest, ncursesw; libcups (printing and the print queue), poppler's C++
# library (PDF transcripts in, PDFs read back in the tests), cairo with the DejaVu fonts (PDF
# reports and condensed transcripts out).
# Tests: tmux (real-terminal journeys), cups (a private scheduler the printing tests start),
# poppler-utils, enscript and ghostscript (PDF fixtures), groff (the manual pages); dpkg-dev
# (the Debian package's library dependencies).
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libncurses-dev
  libcups2-dev libpoppler-cpp-dev libcairo2-dev fonts-dejavu-core
  tmux cups poppler-utils enscript ghostscript groff dpkg-dev)
if [ "${1:-}" = bench ]; then
  packages+=(libbenchmark-dev ripgrep hyperfine sqlite3 valgrind)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "These packages are needed and missing: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
