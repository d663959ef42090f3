#!/usr/bin/env python3
"""Writes the tiny sample game "Lantern Hollow" (everything in it is invented) below DIR:

  DIR/game/data.wga            a data pack: a picture, a credits text and an empty entry
  DIR/game/scripts/intro.txt   two scripts with strings behind '#' markers
  DIR/game/scripts/shop.txt
  DIR/game/lang/menu.txt       two text dumps ...
  DIR/game/lang/items.txt
  DIR/game/lang/ui.rsc         ... and the text split that lists them (absolute paths)

With --version 2 it writes the game's update instead (over version 1 or on its own): a line
added at the top of intro.txt, one string of it removed and one changed, and a text more in
menu.txt; everything else as in version 1.

usage: make_sample_game.py [--version 2] DIR
"""
import os
import struct
import sys

CRLF = "\r\n"

INTRO = [
    '; Intro scene of "Lantern Hollow"',
    "scene intro",
    '#Mira: "The lantern went out again."',
    '#Old Tobin: "Then we walk by starlight." #"Mind the roots."',
    "wait 30",
    '#"Press any key to begin."',
    "end",
]

SHOP = [
    "shop open",
    '#Keeper: "Welcome, traveller!"',
    'item rope 5 #"A coil of sturdy rope."',
    'item oil 3 #"Lamp oil. Smells of pine."',
    '#Keeper: "Come back before dusk."',
    "shop close",
]

# Version 2: a line added at the top, "Mind the roots." removed, the last string changed.
INTRO_2 = [
    '; Intro scene of "Lantern Hollow"',
    "scene intro",
    '#Narrator: "A year has passed."',
    '#Mira: "The lantern went out again."',
    '#Old Tobin: "Then we walk by starlight."',
    "wait 30",
    '#"Press any key to start."',
    "end",
]

MENU = ["New game", "Continue", "Options", "Quit"]
MENU_2 = ["New game", "Continue", "Load game", "Options", "Quit"]
# "OPTIONS" differs from "Options" only in letter case, so both share one pool line; the
# last text has two lines.
ITEMS = ["Rope", "Lamp oil", "OPTIONS", "Press E to use\r\nPress Q to drop"]


def script_bytes(lines):
    return "".join(line + CRLF for line in lines).encode("utf-8")


def dump_bytes(texts):
    return "".join(f"[0x{i:08X}]{CRLF}{text}{CRLF}" for i, text in enumerate(texts)).encode("utf-8")


def pack_bytes(entries):
    """One group holding every (name, data, area size) entry; each data area is padded with
    spaces to its area size, so an edited file may grow up to that size."""
    info = b"sample"
    directory_size = 4 + 12 + len(info) + sum(12 + len(name) for name, _, _ in entries)
    directory = bytearray(struct.pack("<I", directory_size))
    directory += struct.pack("<II", 0x31505247, len(info)) + info
    directory += struct.pack("<i", len(entries))
    data = bytearray()
    for name, content, area in entries:
        encoded = name.encode("ascii")
        offset = directory_size + len(data) if area else 0
        directory += struct.pack("<I", len(encoded)) + encoded + struct.pack("<II", offset, area)
        data += content + b" " * (area - len(content))
    return bytes(directory) + bytes(data)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    args = sys.argv[1:]
    version = 1
    if len(args) == 3 and args[0] == "--version" and args[1] in ("1", "2"):
        version = int(args[1])
        args = args[2:]
    if len(args) != 1:
        sys.exit(__doc__)
    game = os.path.join(os.path.abspath(args[0]), "game")
    # A 2 x 1 picture: TGA header (uncompressed true colour, 24 bits) and two pixels.
    title = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 2, 1, 24, 0) + bytes(
        [40, 90, 200, 30, 60, 120])
    credits = ("Lantern Hollow" + CRLF + "Story and code: the sample team" + CRLF).encode()
    write(os.path.join(game, "data.wga"),
          pack_bytes([("gfx\\title.tga", title, len(title)),
                      ("text\\credits.txt", credits, 96),
                      ("sound\\empty.wav", b"", 0)]))
    write(os.path.join(game, "scripts", "intro.txt"), script_bytes(INTRO if version == 1 else INTRO_2))
    write(os.path.join(game, "scripts", "shop.txt"), script_bytes(SHOP))
    menu = os.path.join(game, "lang", "menu.txt")
    items = os.path.join(game, "lang", "items.txt")
    write(menu, dump_bytes(MENU if version == 1 else MENU_2))
    write(items, dump_bytes(ITEMS))
    write(os.path.join(game, "lang", "ui.rsc"), (menu + CRLF + items + CRLF).encode())
    print(f"sample game (version {version}) written to {game}")


if __name__ == "__main__":
    main()
