#!/usr/bin/env bash
# Builds, once, the libraries Debian has no Windows build of (ICU and GNU gettext's PO library)
# from Debian's own source packages, the same versions as the Linux build's, with the mingw-w64
# cross compiler, as static libraries into a prefix outside the tree that later runs reuse.
# A stamp in the prefix names the versions it was built from; when they match, nothing is done.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${QUORRIN_MINGW_PREFIX:-/opt/quorrin-mingw}
work=${QUORRIN_MINGW_WORK:-/var/tmp/quorrin-mingw-build}
host=x86_64-w64-mingw32
jobs=$(nproc)
run() { nice -n 10 "$@"; }

version() { dpkg-query -W -f='${Version}' "$1"; }
icu_version=$(version libicu-dev)
gettext_version=$(version libgettextpo-dev)
stamp="icu $icu_version
gettext $gettext_version
g++-mingw-w64-x86-64-posix $(version g++-mingw-w64-x86-64-posix)
ICU data: converters only"
if [ -f "$prefix/quorrin-deps.stamp" ] && [ "$(cat "$prefix/quorrin-deps.stamp")" = "$stamp" ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Source entries for the mirror the machine already uses: each binary entry again as deb-src.
src_list=/etc/apt/sources.list.d/quorrin-deb-src.sources
if [ ! -f "$src_list" ]; then
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk '/^Types:/ { if ($0 ~ /(^|[ \t])deb([ \t]|$)/) print "Types: deb-src"; else print; next } { print }' "$f"
      echo
    done
  } | awk 'BEGIN { RS=""; ORS="\n\n" } /Types: deb-src/' >/tmp/quorrin-deb-src.$$
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >/tmp/quorrin-deb-src-list.$$
  fi
  $sudo cp /tmp/quorrin-deb-src.$$ "$src_list"
  if [ -s /tmp/quorrin-deb-src-list.$$ ]; then
    $sudo cp /tmp/quorrin-deb-src-list.$$ /etc/apt/sources.list.d/quorrin-deb-src.list
  fi
  rm -f /tmp/quorrin-deb-src.$$ /tmp/quorrin-deb-src-list.$$
  $sudo apt-get update
fi

rm -rf "$work"
mkdir -p "$work"
cd "$work"
apt-get source --only-source "icu=$icu_version" "gettext=$gettext_version" >source.log 2>&1 ||
  { cat source.log; exit 1; }
icu_src=$(ls -d "$work"/icu-*/source)
gettext_src=$(ls -d "$work"/gettext-*/)

$sudo mkdir -p "$prefix"
[ -w "$prefix" ] || $sudo chown "$(id -u):$(id -g)" "$prefix"

# ICU: only the common library (what the program uses) and its data. A cross build of ICU runs
# the tools of a native ICU of the same version; Debian's icu-devtools are that version, so a
# small root pointing at them stands in for a native build. Debian's source holds the data
# prebuilt (data/in), not its sources, so ICU's data filter cannot apply: icupkg takes
# everything but the converters and their aliases out of the package instead (case folding is
# compiled into the library), and genccode turns what is left into the data library. The
# package keeps its name: icupkg names the items after it.
[ "$(version icu-devtools)" = "$icu_version" ] ||
  { echo "icu-devtools $(version icu-devtools) is not libicu-dev's version $icu_version"; exit 1; }
icu_tools=$work/icu-tools
mkdir -p "$icu_tools/bin" "$icu_tools/lib" "$icu_tools/config"
dpkg -L icu-devtools | grep -E '^/usr/s?bin/.' | while read -r tool; do
  ln -s "$tool" "$icu_tools/bin/"
done
icu_upstream=${icu_version%%-*}
printf '%s\n' "CROSS_ICU_VERSION=$icu_upstream" "TOOLEXEEXT=" 'TOOLBINDIR=$(cross_buildroot)/bin' \
  'TOOLLIBDIR=$(cross_buildroot)/lib' "INVOKE=" "PKGDATA_INVOKE=" >"$icu_tools/config/icucross.mk"
: >"$icu_tools/config/icucross.inc"

dat=$(ls "$icu_src"/data/in/icudt*l.dat)
dat_name=${dat##*/}
entry=${dat_name%l.dat}
mkdir icu-data icu-data/full icu-data/small
(cd icu-data && cp "$dat" full/ &&
   "$icu_tools/bin/icupkg" -l "full/$dat_name" | grep -vE '\.cnv$|^cnvalias\.icu$' >removed.lst &&
   "$icu_tools/bin/icupkg" -r removed.lst "full/$dat_name" "small/$dat_name" &&
   "$icu_tools/bin/genccode" --skip-dll-export -a gcc-mingw64 -e "$entry" -d . "small/$dat_name" &&
   $host-gcc-posix -c "${dat_name%.dat}_dat.S" -o "${dat_name%.dat}_dat.o" &&
   $host-ar rcs libsicudt.a "${dat_name%.dat}_dat.o") ||
  { echo "Cannot make ICU's data library"; exit 1; }

icu_options=(--disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex)
mkdir icu-windows
(cd icu-windows && mkdir -p lib bin &&
   run "$icu_src/configure" --host=$host --with-cross-build="$icu_tools" \
     --prefix="$prefix" --enable-static --disable-shared --disable-tools \
     --with-data-packaging=static "${icu_options[@]}" \
     CC=$host-gcc-posix CXX=$host-g++-posix >configure.log &&
   run make -j"$jobs" -C stubdata >make.log 2>&1 && run make -j"$jobs" -C common >>make.log 2>&1 &&
   make -C common install >install.log 2>&1 &&
   install -m 644 ../icu-data/libsicudt.a "$prefix/lib/libsicudt.a") ||
  { tail -n 40 icu-windows/*.log; exit 1; }

# libgettextpo alone, from gettext-tools, without native language support. Debian's patches
# leave configure.ac newer than configure; the library's sources are what counts, so the
# generated build files stay as they are instead of asking for automake.
keep_generated=(ACLOCAL=true AUTOCONF=true AUTOMAKE=true AUTOHEADER=true)
mkdir gettext-windows
(cd gettext-windows &&
   run "$gettext_src/gettext-tools/configure" --host=$host --prefix="$prefix" \
     --enable-static --disable-shared --disable-nls --disable-java --disable-csharp \
     --disable-openmp --disable-curses --disable-acl --disable-xattr --without-emacs \
     --without-git --without-cvs --without-bzip2 --without-xz --disable-c++ \
     CC=$host-gcc-posix CXX=$host-g++-posix >configure.log 2>&1 &&
   run make -C libgettextpo -j"$jobs" "${keep_generated[@]}" >make.log 2>&1 &&
   make -C libgettextpo install "${keep_generated[@]}" >install.log 2>&1) ||
  { tail -n 40 gettext-windows/*.log; exit 1; }

printf '%s\n' "$stamp" >"$prefix/quorrin-deps.stamp"
rm -rf "$work"
