#!/usr/bin/env bash
# Takes the window's pictures under Xvfb: docs/quorrin-window.png with three small data packs in
# the job list, and docs/quorrin-window-run.png after extracting them, with the summary in the
# results pane. Needs xvfb-run, twm, xdotool, x11-utils and imagemagick; run from the
# repository root after a build (build/bin/quorrin).
set -euo pipefail
if [ -z "${DISPLAY:-}" ] || [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside
fi

root=$PWD
demo=/tmp/quorrin-demo
rm -rf "$demo"
trap 'kill "${app:-}" "${wm:-}" 2>/dev/null || true; rm -rf "$demo"' EXIT
mkdir -p "$demo/game" "$demo/home"
# A fresh home: the window opens at its first size, whatever it was closed with before.
export HOME=$demo/home XDG_CONFIG_HOME=$demo/home/.config
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
# A pack of one group: entry $2 with $3 bytes of data, and entry "empty.wav" without data.
write_pack() {
  local directory_size=$((4 + 12 + 3 + 12 + ${#2} + 12 + 9))
  {
    printf "$(le32 "$directory_size")GRP1$(le32 3)inf$(le32 2)"
    printf "$(le32 ${#2})%s$(le32 "$directory_size")$(le32 "$3")" "$2"
    printf "$(le32 9)empty.wav$(le32 0)$(le32 0)"
    head -c "$3" /dev/urandom
  } >"$1"
}
write_pack "$demo/game/data.wga" title.tga 4000
write_pack "$demo/game/title.wga" intro.txt 1200
write_pack "$demo/game/voices.wga" hello.ogg 52000
printf 'UsePPosition "on"\nRandomPlacement\nNoGrabServer\n' >"$demo/twmrc"

LC_ALL=C twm -f "$demo/twmrc" 2>/dev/null & wm=$!
sleep 1
# The packs given on the command line fill the job list, as a file manager would.
(cd "$demo" && exec "$root/build/bin/quorrin" game/data.wga game/title.wga game/voices.wga) & app=$!
sleep 3
# Only the main window: its frame would add twm's title bar, and the root window the screen.
win=$(xdotool search --onlyvisible --name "^Quorrin Tool$" | head -n 1)
shoot() { import -window "$win" "$root/docs/$1"; }

xdotool mousemove --window "$win" 100 64 click 1  # select the second item
sleep 1
shoot quorrin-window.png

xdotool key --window "$win" F5  # Process
sleep 2
xdotool type --delay 10 "$demo/out"
xdotool key Return  # the chooser
sleep 1
xdotool key Return  # "create it?": yes
sleep 2
xdotool key Return  # "Operation complete!": OK
sleep 1
xdotool mousemove --window "$win" 100 44 click 1
sleep 1
shoot quorrin-window-run.png
