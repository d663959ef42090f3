#!/usr/bin/env bash
# The folder `cmake --install` gives for Windows, on its own: installed away from the build, its
# quorrin-cli.exe takes the sample game through the whole work under Wine (packs, scripts, a
# text split, a PO round trip, a patch applied to an untouched copy and taken off again), and
# every game file ends as expected. With QUORRIN_LINUX_CLI naming the Linux build's quorrin-cli,
# the same work is done with it too, and the game files, extracted files, catalogue and patch
# of both must be byte-identical.
# usage: [QUORRIN_LINUX_CLI=PATH] check-windows-folder.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
command -v wine >/dev/null || { echo "Wine is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/folder" >/dev/null
ls "$work/folder"
# Only the folder: no build directory, no DLL search path of the build. Wine hands the
# arguments on in the locale's encoding: UTF-8, so that the folder's Cyrillic name arrives.
windows() { env -u WINEPATH LC_ALL=C.UTF-8 WINEDEBUG=-all wine "$work/folder/quorrin-cli.exe" "$@"; }
linux() { "$QUORRIN_LINUX_CLI" "$@"; }
fail() { echo "FAILED: $*"; exit 1; }

# The whole work in folder $2 with the program $1.
work_through() {
  q=$1
  mkdir -p "$2"
  cd "$2"

  python3 "$source/examples/make_sample_game.py" "$PWD" >/dev/null
  cp -r game pristine
  cp -r game player

  $q --help | grep -q "patch" || fail "--help does not list the commands"
  $q list game/data.wga | grep -q "credits.txt" || fail "the pack in $PWD is not listed"

  # Packs: extract, shorten the credits, put back.
  $q run --type wga --target out/packs game/data.wga
  credits=$(ls out/packs/data/TXT/*credits.txt)
  printf 'Thanks.\r\n' >"$credits"
  $q run --type log --target out/packs out/packs/result.log
  cmp -s game/data.wga pristine/data.wga && fail "the pack did not change"
  $q run --type wga --target out/again game/data.wga >/dev/null
  cmp "$credits" out/again/data/TXT/"${credits##*/}" || fail "the pack does not give back the edit"

  # Scripts: an edit by hand and one through a PO catalogue; a text split through the catalogue.
  $q run --type txt --target out/scripts game/scripts/intro.txt game/scripts/shop.txt
  $q run --type rsc --target out/lang game/lang/ui.rsc
  sed -i 's/^The lantern went out again\./Die Laterne ist wieder aus./' out/scripts/intro.txt
  $q po export out/scripts/result.log out/lang/result.log lantern.po
  grep -q '^msgid "Mind the roots."' lantern.po || fail "the catalogue lacks a script string"
  python3 - <<'PY'
text = open("lantern.po", encoding="utf-8").read()
text = text.replace('msgid "Mind the roots."\nmsgstr ""', 'msgid "Mind the roots."\nmsgstr "Vorsicht, Wurzeln."')
open("lantern.po", "w", encoding="utf-8", newline="\n").write(text)
PY
  $q po import out/scripts/result.log out/lang/result.log lantern.po
  $q run --type log --target out/scripts out/scripts/result.log
  $q run --type log --target out/lang out/lang/result.log
  grep -q '"Die Laterne ist wieder aus."' game/scripts/intro.txt || fail "the hand edit is not in the script"
  grep -q '"Vorsicht, Wurzeln."' game/scripts/intro.txt || fail "the translation is not in the script"

  # A patch of all three runs, applied to the player's copy, checked, and taken off again.
  $q patch create --out lantern.qpatch --title "Lantern Hollow, deutsch" --game game \
    out/packs/result.log out/scripts/result.log out/lang/result.log
  $q patch info lantern.qpatch
  $q patch apply lantern.qpatch --game player
  diff -r -x .quorrin-undo game player >/dev/null || fail "the patched copy differs from the translated game"
  $q patch apply lantern.qpatch --game player | grep -qi "already" || fail "a second apply did not say so"
  $q undo --target player
  rm -rf player/.quorrin-undo
  diff -r pristine player >/dev/null || fail "undo did not give the untouched copy back"
}

# A game folder named in Cyrillic: the arguments, the messages and every file call see it.
work_through windows "$work/windows/Игра"
echo "The installed folder ran the whole work under Wine."
[ -n "${QUORRIN_LINUX_CLI:-}" ] || exit 0
work_through linux "$work/linux"
cd "$work"
for f in game out/packs/data out/scripts/intro.txt out/lang/ui.txt lantern.po lantern.qpatch; do
  # ui.rsc, which the work never changes, names its dumps by their paths on each machine; a
  # catalogue's header, the minute it was written.
  diff -r -x .quorrin-undo -x ui.rsc -I '^"PO[T]*-[A-Za-z]*-Date: ' "windows/Игра/$f" "linux/$f" \
    >/dev/null || fail "$f differs between Windows and Linux"
done
echo "Windows and Linux gave byte-identical game files, extractions, catalogue and patch."
