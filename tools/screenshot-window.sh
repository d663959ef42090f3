#!/usr/bin/env bash
# Takes docs/quorrin-window.png: the window under Xvfb with three data packs in its job list.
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
for pack in data.wga title.wga voices.wga; do head -c 64 /dev/zero >"$demo/game/$pack"; done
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
xdotool mousemove --window "$win" 100 44 click 1  # select the second item
sleep 1
frame=$(xwininfo -children -id "$win" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
import -window "$frame" "$root/docs/quorrin-window.png"
