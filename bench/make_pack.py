#!/usr/bin/env python3
"""Writes a WGA data pack and, beside it, the same entries as plain files for tar.

usage: make_pack.py PACK FILES_DIR COUNT MIN_SIZE MAX_SIZE [GROUP_SIZE]
"""
import os
import random
import struct
import sys


def main():
    pack_path, files_dir = sys.argv[1], sys.argv[2]
    count, min_size, max_size = (int(a) for a in sys.argv[3:6])
    group_size = int(sys.argv[6]) if len(sys.argv) > 6 else 1000
    rng = random.Random(4)
    exts = ["tga", "txt", "wav", "bin"]
    names = [f"dir\\entry{i:06d}.{exts[i % len(exts)]}" for i in range(count)]
    sizes = [rng.randint(min_size, max_size) for _ in range(count)]
    groups = [list(range(i, min(i + group_size, count))) for i in range(0, count, group_size)]

    info = b"info"
    directory_size = 4 + sum(12 + len(info) for _ in groups)
    directory_size += sum(12 + len(n) for n in names)

    block = os.urandom(1 << 20)
    directory = bytearray(struct.pack("<I", directory_size))
    offset = directory_size
    for group in groups:
        directory += struct.pack("<II", 0x31505247, len(info)) + info
        directory += struct.pack("<i", len(group))
        for i in group:
            name = names[i].encode()
            directory += struct.pack("<I", len(name)) + name
            directory += struct.pack("<II", offset, sizes[i])
            offset += sizes[i]
    assert len(directory) == directory_size
    assert offset < 1 << 32

    os.makedirs(files_dir, exist_ok=True)
    with open(pack_path, "wb") as pack:
        pack.write(directory)
        for i in range(count):
            start = (i * 7919) % (len(block) - 1)
            data = bytearray()
            while len(data) < sizes[i]:
                take = min(sizes[i] - len(data), len(block) - start)
                data += block[start:start + take]
                start = 0
            pack.write(data)
            with open(os.path.join(files_dir, names[i].split("\\")[-1]), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
