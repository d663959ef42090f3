#!/usr/bin/env bash
# Takes docs/quorrin-browser.png under Xvfb: the pack browser over a small made-up pack, with a
# picture entry in the preview. Needs xvfb-run, twm, xdotool, imagemagick and python3; run from
# the repository root after a build (build/bin/quorrin).
set -euo pipefail
if [ -z "${DISPLAY:-}" ] || [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside
fi

root=$PWD
demo=/tmp/quorrin-browser-demo
rm -rf "$demo"
trap 'kill "${app:-}" "${wm:-}" 2>/dev/null || true; rm -rf "$demo"' EXIT
mkdir -p "$demo/game" "$demo/home"
# A fresh home: the browser opens at its first size.
export HOME=$demo/home XDG_CONFIG_HOME=$demo/home/.config
# One group of entries in folders: a 160 x 96 gradient picture, texts, sounds and a record
# without data.
python3 - "$demo/game/data.wga" <<'PY'
import struct, sys
w, h = 160, 96
tga = bytes([0, 0, 2]) + bytes(9) + struct.pack("<HH", w, h) + bytes([24, 0x20])
for y in range(h):
    for x in range(w):
        tga += bytes([255 - y * 2 & 255, x * 3 & 255, 80 + ((x // 16) ^ (y // 16)) * 30 & 255])
entries = [
    ("fonts\\menu_font.tga", tga),
    ("fonts\\menu_font.ini", b"[font]\r\nheight=16\r\nspacing=1\r\n"),
    ("text\\menu.txt", "Nouvelle partie\r\nContinuer\r\nOptions\r\nQuitter\r\n".encode("cp1252")),
    ("text\\credits.txt", b"Programming\r\nArt\r\nMusic\r\n"),
    ("sound\\voice\\hello.ogg", b"OggS" + bytes(range(256)) * 20),
    ("sound\\voice\\bye.ogg", b"OggS" + bytes(range(256)) * 12),
    ("sound\\click.wav", b""),
    ("title.tga", tga),
]
directory_size = 4 + 12 + 3 + sum(12 + len(n) for n, _ in entries)
directory = struct.pack("<I", directory_size) + b"GRP1" + struct.pack("<I", 3) + b"inf"
directory += struct.pack("<I", len(entries))
data = b""
for name, body in entries:
    offset = directory_size + len(data) if body else 0
    directory += struct.pack("<I", len(name)) + name.encode() + struct.pack("<II", offset, len(body))
    data += body
open(sys.argv[1], "wb").write(directory + data)
PY
printf 'UsePPosition "on"\nRandomPlacement\nNoGrabServer\n' >"$demo/twmrc"

LC_ALL=C twm -f "$demo/twmrc" 2>/dev/null & wm=$!
sleep 1
(cd "$demo" && exec "$root/build/bin/quorrin" game/data.wga) & app=$!
sleep 3
main=$(xdotool search --onlyvisible --name "^Quorrin Tool$" | head -n 1)
xdotool mousemove --window "$main" 100 50 click --repeat 2 1  # double click on the pack
sleep 2
win=$(xdotool search --onlyvisible --name "^data.wga - Quorrin Tool$" | head -n 1)
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool windowsize --sync "$win" 820 520
sleep 1
xdotool mousemove --window "$win" 60 60 click 1  # the tree: "fonts", then its picture
xdotool key Down
sleep 1
import -window "$win" "$root/docs/quorrin-browser.png"
