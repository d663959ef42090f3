#!/usr/bin/env python3
"""Writes the inputs of bench/speed_bench.sh.

usage: speed_shapes.py script PATH          8.9 MB script with 200,000 quoted strings
       speed_shapes.py long-script PATH     18 MB script with 200,000 quoted strings between
                                            commands and fillers
       speed_shapes.py split DIR            1,000,000 blocks in 100 dumps, 200,000 distinct
                                            texts (DIR/big.rsc, DIR/texts.txt one per line)
       speed_shapes.py tga PATH W H         uncompressed 32-bit TGA of W x H
       speed_shapes.py flip DIR             inverts the first byte of every file below DIR
"""
import os
import random
import struct
import sys

WORDS = ["lantern", "hollow", "river", "stone", "ember", "quiet", "road", "north", "Mira",
         "Tobin", "keeper", "dusk", "rope", "oil", "pine", "gate", "tower", "\u00e9t\u00e9",
         "\u0437\u0438\u043c\u0430"]


def text(i):
    r = random.Random(i)
    return f"{i}: " + " ".join(r.choice(WORDS) for _ in range(r.randint(2, 5)))


def script(path):
    with open(path, "w", encoding="utf-8", newline="") as out:
        for i in range(200_000):
            out.write(f'#S{i % 13}: "{text(i)}"\r\n')


def long_script(path):
    rng = random.Random(5)
    with open(path, "w", encoding="utf-8", newline="") as out:
        for i in range(200_000):
            filler = "x" * rng.randint(0, 60)
            out.write(f'set flag{i % 97} 1 ; {filler}\r\n#Speaker{i % 13}: "{text(i)}"\r\n')


def split(work):
    rng = random.Random(5)
    distinct, blocks, dumps = 200_000, 1_000_000, 100
    texts = [text(i) for i in range(distinct)]
    order = list(range(distinct)) + [rng.randrange(distinct) for _ in range(blocks - distinct)]
    rng.shuffle(order)
    lists = os.path.join(work, "split")
    os.makedirs(lists, exist_ok=True)
    per_dump = blocks // dumps
    paths = []
    with open(os.path.join(work, "texts.txt"), "w", encoding="utf-8", newline="") as flat:
        for d in range(dumps):
            path = os.path.join(lists, f"dump{d:03d}.txt")
            paths.append(path)
            with open(path, "w", encoding="utf-8", newline="") as dump:
                for b in range(per_dump):
                    t = texts[order[d * per_dump + b]]
                    # One repeat in ten changes the letter case.
                    if rng.random() < 0.1:
                        t = t.upper() if rng.random() < 0.5 else t.swapcase()
                    dump.write(f"[0x{b:08X}]\r\n{t}\r\n")
                    flat.write(t + "\n")
    with open(os.path.join(work, "big.rsc"), "w", newline="") as rsc:
        rsc.write("".join(p + "\r\n" for p in paths))


def tga(path, width, height):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)
    row = bytes(random.Random(7).randrange(256) for _ in range(width * 4))
    with open(path, "wb") as out:
        out.write(header)
        for y in range(height):
            shift = (y * 4) % len(row)
            out.write(row[shift:] + row[:shift])


def flip(top):
    for folder, _, names in os.walk(top):
        for name in names:
            with open(os.path.join(folder, name), "r+b") as f:
                first = f.read(1)
                if first:
                    f.seek(0)
                    f.write(bytes([first[0] ^ 0xFF]))


if __name__ == "__main__":
    kind = sys.argv[1]
    if kind == "script":
        script(sys.argv[2])
    elif kind == "long-script":
        long_script(sys.argv[2])
    elif kind == "split":
        split(sys.argv[2])
    elif kind == "tga":
        tga(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif kind == "flip":
        flip(sys.argv[2])
    else:
        sys.exit(f"unknown shape {kind}")
