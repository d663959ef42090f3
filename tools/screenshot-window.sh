#!/usr/bin/env bash
# Takes docs/quorrin-window.png: the window under Xvfb after extracting three small data packs.
# Needs xvfb-run, twm, xdotool, x11-utils and imagemagick; run from the repository root after a
# build (build/bin/quorrin).
set -euo pipefail
if [ -z "${DISPLAY:-}" ] || [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside
fi

root=$PWD
demo=/tmp/quorrin-demo
rm -rf "$demo"
trap 'kill "${app:-}" "${wm:-}" 2>/dev/null || true; rm -rf "$demo"' EXIT
mkdir -p "$demo/game"
le32() { printf "\\x%02x\\x%02x\\x%02x\\x%02x" $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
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

twm -f "$demo/twmrc" 2>/dev/null & wm=$!
sleep 1
(cd "$demo" && exec "$root/build/bin/quorrin") & app=$!
sleep 3
win=$(xdotool search --name "Quorrin Tool" | head -n 1)
for pack in data.wga title.wga voices.wga; do
  xdotool mousemove --window "$win" 11 13 click 1  # the add button
  sleep 2
  xdotool type --delay 10 "$demo/game/$pack"
  xdotool key Return
  sleep 1
done
xdotool mousemove --window "$win" 126 13 click 1  # Process
sleep 2
xdotool type --delay 10 "$demo/out"
xdotool key Return  # the chooser
sleep 1
xdotool key Return  # "create it?": yes
sleep 2
xdotool key Return  # "Operation complete!"
sleep 1
xdotool mousemove --window "$win" 100 44 click 1  # select the second item
sleep 1
frame=$(xwininfo -children -id "$win" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
import -window "$frame" "$root/docs/quorrin-window.png"
