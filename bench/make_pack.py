#!/usr/bin/env python3
"""Writes a WGA data pack and, beside it, the same entries as plain files for tar.

usage: make_pack.py PACK FILES_DIR COUNT MIN_SIZE MAX_SIZE [GROUP_SIZE] [ORDER]

ORDER places the data areas against the directory:
  directory  one after the other in directory order (the default; what this program writes)
  shuffled   in a random order
  grown      in directory order, then 10% of the entries moved to the end of the pack with
             their old areas left behind, as grow mode leaves a pack
"""
import os
import random
import struct
import sys


def main():
    pack_path, files_dir = sys.argv[1], sys.argv[2]
    count, min_size, max_size = (int(a) for a in sys.argv[3:6])
    group_size = int(sys.argv[6]) if len(sys.argv) > 6 else 1000
    order = sys.argv[7] if len(sys.argv) > 7 else "directory"
    if order not in ("directory", "shuffled", "grown"):
        sys.exit(f"unknown order {order}")
    rng = random.Random(4)
    exts = ["tga", "txt", "wav", "bin"]
    names = [f"dir\\entry{i:06d}.{exts[i % len(exts)]}" for i in range(count)]
    sizes = [rng.randint(min_size, max_size) for _ in range(count)]
    groups = [list(range(i, min(i + group_size, count))) for i in range(0, count, group_size)]

    info = b"info"
    directory_size = 4 + sum(12 + len(info) for _ in groups)
    directory_size += sum(12 + len(n) for n in names)

    # Where each entry's area lies after the directory, and the areas in file order (an entry
    # appears twice in file order when grow mode left its old area behind).
    layout = list(range(count))
    if order == "shuffled":
        rng.shuffle(layout)
    elif order == "grown":
        layout += sorted(rng.sample(range(count), count // 10))
    offsets = [0] * count
    offset = directory_size
    for i in layout:
        offsets[i] = offset
        offset += sizes[i]
    assert offset < 1 << 32

    block = os.urandom(1 << 20)
    directory = bytearray(struct.pack("<I", directory_size))
    for group in groups:
        directory += struct.pack("<II", 0x31505247, len(info)) + info
        directory += struct.pack("<i", len(group))
        for i in group:
            name = names[i].encode()
            directory += struct.pack("<I", len(name)) + name
            directory += struct.pack("<II", offsets[i], sizes[i])
    assert len(directory) == directory_size

    def data_of(i):
        start = (i * 7919) % (len(block) - 1)
        data = bytearray()
        while len(data) < sizes[i]:
            take = min(sizes[i] - len(data), len(block) - start)
            data += block[start:start + take]
            start = 0
        return data

    os.makedirs(files_dir, exist_ok=True)
    with open(pack_path, "wb") as pack:
        pack.write(directory)
        for i in layout:
            pack.write(data_of(i))
    for i in range(count):
        with open(os.path.join(files_dir, names[i].split("\\")[-1]), "wb") as f:
            f.write(data_of(i))

if __name__ == "__main__":
    main()
