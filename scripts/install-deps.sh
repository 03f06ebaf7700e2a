#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. As root it installs what is
# missing; as another user it names the packages to install and stops.
set -eu
packages=(cmake g++ make libgtest-dev libgmock-dev libncurses-dev tmux)
if [ "${1:-}" = bench ]; then
  packages+=(libbenchmark-dev ripgrep)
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
