#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where they are missing; with the
# argument "package", also what building the Debian package needs (man pages, dependencies,
# lintian); with "bench", also what the benchmarks compare with (xdelta3).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libcli11-dev libicu-dev libgettextpo-dev gettext libbenchmark-dev imagemagick
          desktop-file-utils zlib1g-dev libgcrypt20-dev)
if [ "${1:-}" = package ]; then
  packages+=(help2man dpkg-dev file lintian)
fi
# The patch benchmark compares with xdelta3.
if [ "${1:-}" = bench ]; then
  packages+=(xdelta3)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
