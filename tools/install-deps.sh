#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (python3-pil: the TGA tests read
# the pictures with PIL), where they are missing; with the argument "package", also what
# building the Debian package needs (man pages, dependencies, lintian); with "bench", also what
# the benchmarks compare with (xdelta3); with "windows", the mingw-w64 cross compiler, Wine and
# the Windows libraries (tools/build-mingw-deps.sh builds those Debian has no Windows build of,
# once).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libcli11-dev libicu-dev libgettextpo-dev gettext libbenchmark-dev imagemagick
          desktop-file-utils zlib1g-dev libgcrypt20-dev python3-pil)
if [ "${1:-}" = package ]; then
  packages+=(help2man dpkg-dev file lintian)
fi
# The patch benchmark compares with xdelta3.
if [ "${1:-}" = bench ]; then
  packages+=(xdelta3)
fi
if [ "${1:-}" = windows ]; then
  # The posix threads variant: std::thread and std::mutex need it. googletest for its sources,
  # icu-devtools for the tools that cross-building ICU runs.
  packages+=(g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev libgcrypt-mingw-w64-dev
             googletest icu-devtools dpkg-dev python3 make)
fi
build_windows_libraries() {
  [ "${1:-}" = windows ] && bash "$(dirname "$0")/build-mingw-deps.sh"
  return 0
}
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  build_windows_libraries "${1:-}"
  exit 0
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
build_windows_libraries "${1:-}"
