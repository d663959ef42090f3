#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target: a few tiny valid inputs and damaged ones.
Run from anywhere; rewrites tests/fuzz/corpus/. Regressions are never touched."""
import pathlib
import hashlib
import shutil
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"


def u32(value):
    return struct.pack("<I", value)


def pack(groups):
    """Directory first, then the data of every entry; groups are lists of (name, data)."""
    size = 4 + sum(12 + 3 + sum(12 + len(n) for n, _ in g) for g in groups)
    directory, data = u32(size), b""
    for group in groups:
        directory += u32(0x47525031) + u32(3) + b"inf" + u32(len(group))
        for name, body in group:
            directory += u32(len(name)) + name
            if body:
                directory += u32(size + len(data)) + u32(len(body))
                data += body
            else:
                directory += u32(0) + u32(0)
    return directory + data


def ini_block(number, text):
    return b"[0x%08X]\r\n" % number + text + b"\r\n"


def tga(width, height, depth, descriptor=32, image_type=2, footer=False):
    header = bytes([0, 0, image_type]) + bytes(5) + struct.pack("<HHHH", 0, 0, width, height)
    header += bytes([depth, descriptor])
    pixels = bytes((i * 37 + 5) & 0xFF for i in range(width * height * ((depth + 7) // 8)))
    tail = bytes(8) + b"TRUEVISION-XFILE.\0" if footer else b""
    return header + pixels + tail


def tga_with_areas(width, height, depth, descriptor=32):
    """A TGA image followed by an extension area, a developer directory and the footer."""
    image = tga(width, height, depth, descriptor)
    end = len(image)
    extension = bytearray(495)
    extension[0:2] = struct.pack("<H", 495)
    extension[482:494] = struct.pack("<III", end + 495, end + 495, end + 495)
    field = end + 495
    developer = b"notes" + struct.pack("<HHII", 1, 7, field, 5)
    footer = struct.pack("<II", end, field + 5) + b"TRUEVISION-XFILE.\0"
    return image + bytes(extension) + developer + footer


def qpatch(files, title=b"Test", notes=b""):
    """A translation patch: files are (path, flags, before, after, [(offset, bytes)...])."""
    data = b""
    manifest = u32(len(title)) + title + u32(len(notes)) + notes + u32(len(files))
    for path, flags, before, after, areas in files:
        manifest += u32(len(path)) + path + bytes([flags])
        manifest += struct.pack("<Q", len(before)) + hashlib.sha256(before).digest()
        manifest += struct.pack("<Q", len(after)) + hashlib.sha256(after).digest()
        manifest += u32(len(areas))
        for offset, area in areas:
            packed = zlib.compress(area)
            manifest += struct.pack("<QQQ", offset, len(area), len(packed))
            data += packed
    body = b"QRNPATCH" + u32(1) + u32(0) + data + manifest
    body += struct.pack("<QQ", len(data), len(manifest))
    return body + hashlib.sha256(body).digest()


def seeds():
    good_pack = pack([[(b"a.tga", b"AAAAAAAA"), (b"b.wave", b"")], [(b"dir\\c.bin", b"CC")]])
    yield "pack_extract", {
        "two_groups": good_pack,
        "empty_directory": u32(4),
        "truncated": good_pack[:-3],
        "size_past_end": good_pack[:20] + u32(0xFFFF) + good_pack[24:],
    }
    yield "pack_insert", {
        "all_lines": b"\x04" + pack([[(b"a.tga", b"A" * 8), (b"b", b""), (b"c", b"C" * 300),
                                      (b"d", b"DDD")]]),
        "two_lines": b"\x02" + good_pack,
        "truncated": b"\x04" + good_pack[:10],
    }
    ini = ini_block(0, b"first") + ini_block(1, b"two\r\nlines") + ini_block(2, b"")
    wide = "[0x00000000]\r\nab\r\n[0x00000001]\r\ncd\r\n".encode("utf-16-le")
    blank = (b"_" * 31 + b"\r\n#H#E#A#D#E#R#0#0#\r\na\r\n#E#N#D#\r\n" +
             b"_" * 31 + b"\r\n#H#E#A#D#E#R#0#1#\r\nb\r\n#E#N#D#\r\n")
    yield "dump_load", {
        "ini": b"\x00" + ini,
        "ini_gap": b"\x00" + ini_block(0, b"a") + ini_block(5, b"b"),
        "ini_truncated": b"\x00" + ini[:15],
        "wide": b"\x01" + wide,
        "wide_odd": b"\x01" + wide[:-1],
        "blank_form": b"\x02" + blank,
        "blank_form_cut": b"\x02" + blank[:50],
    }
    yield "script", {
        "two_lines": b'#"hello" #"world"\r\ntext #"again"\r\n',
        "unclosed": b'#"open\r\n#"ok"\r\n',
        "nul_inside": b'#"a"\x00#"b"\r\n',
        "lone_lf": b'#"a"\n#"b"\r',
    }
    yield "text_split", {
        "two_dumps": b"$/a.txt\r\n2\r\n00000000\r\n00000001\r\n$/b.txt\r\n1\r\n00000000\r\n"
                     b"\n%%\nfirst\r\nsecond\\nline\r\n",
        "short_pool": b"$/a.txt\r\n2\r\n00000000\r\n00000003\r\n$/b.txt\r\n0\r\n\n%%\nx\r\n",
        "bad_count": b"$/a.txt\r\nzz\r\n\n%%\nx\r\n",
    }
    yield "string_list", {
        "mixed_breaks": b"a\r\nb\rc\nd",
        "nul": b"one\r\ntwo\x00three",
        "blank_lines": b"\r\n\r\n x \r\n",
    }
    yield "result_log", {
        "pack": b"#Format: WGA\r\n#Source: data.wga\r\nedit.tga\r\nNULL\r\n",
        "script": b"#Format: TXT\r\n#Source: talk.txt\r\ntalk.dump\r\n",
        "split": b"#Format: RSC\r\n#Source: lang.rsc\r\nlang.idb\r\nlang.pool\r\n",
        "all": b"#Format: WGA\r\n#Source: data.wga\r\nedit.tga\r\n#Format: TXT\r\n"
               b"#Source: talk.txt\r\ntalk.dump\r\n#Format: RSC\r\n#Source: lang.rsc\r\n"
               b"lang.idb\r\nlang.pool\r\n",
        "no_source": b"#Format: WGA\r\nresult.log\r\n",
        "mapped": b"#Format: WGA\r\n#Target names: %XX\r\n#Source: data.wga\r\n"
                  b"edit%3F.tga\r\nNULL\r\n#Format: WGA\r\n#Target names: %YY\r\n",
    }
    header = (b'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
              b'"X-Quorrin-Encoding: windows-1252\\n"\n\n')
    yield "po_read", {
        "catalogue": header + b'#. script string 1 of talk.txt\n#: game/talk.txt:3\n'
                     b'msgctxt "talk.txt:0"\nmsgid ""\n"two\\n"\n"lines"\nmsgstr "zwei \\"Zeilen\\""\n\n'
                     b'#, fuzzy\nmsgctxt "ui.txt:1"\nmsgid "back\\\\slash"\nmsgstr "\xc3\xa9"\n\n'
                     b'#~ msgctxt "ui.txt:2"\n#~ msgid "old"\n#~ msgstr "alt"\n',
        "plural": header + b'msgid "one"\nmsgid_plural "many"\nmsgstr[0] "eins"\n'
                  b'msgstr[1] "viele"\n',
        "unclosed": header + b'msgctxt "a:0"\nmsgid "open\nmsgstr ""\n',
        "duplicate": header + b'msgid "a"\nmsgstr ""\n\nmsgid "a"\nmsgstr "b"\n',
        "no_header": b'msgid "a"\nmsgstr "b"\n',
        "template": b'#, fuzzy\n' + header + b'#: ../../game/talk.txt:3\nmsgctxt "talk.txt"\n'
                    b'msgid "Yes"\nmsgstr ""\n\n#: ../../game/talk.txt:5\nmsgctxt "talk.txt #2"\n'
                    b'msgid "Yes"\nmsgstr ""\n',
    }
    talk = b"The lantern went out again."
    yield "patch_read", {
        # The fuzz target's game folder holds talk.txt as above.
        "applies": qpatch([(b"talk.txt", 0, talk, b"Die Laterne went out again!",
                            [(0, b"Die Laterne"), (26, b"!")])]),
        "grows_and_creates": qpatch([(b"talk.txt", 0, talk, talk + b" More.", [(27, b" More.")]),
                                     (b"new/file.bin", 1, b"", b"fresh", [(0, b"fresh")])],
                                    notes=b"Notes\n"),
        "shrinks": qpatch([(b"talk.txt", 0, talk, talk[:11], [])]),
        "climbs": qpatch([(b"../talk.txt", 0, talk, talk, [])]),
        "other_version": qpatch([(b"talk.txt", 0, b"other", b"OTHER", [(0, b"OTHER")])]),
        "cut": qpatch([(b"talk.txt", 0, talk, talk, [(0, b"The")])])[:-40],
    }
    yield "tga", {
        "rgba_top_down": tga(2, 2, 32),
        "rgb_bottom_up": tga(3, 2, 24, descriptor=0, footer=True),
        "grey": tga(2, 1, 8, descriptor=0, image_type=3),
        "truncated": tga(4, 4, 32)[:30],
        "rgb555_odd_width": tga(3, 3, 15, descriptor=8),
        "rgb565_cut_in_a_row": tga(5, 3, 16)[:31],
        "rgb_wide_bottom_up": tga(301, 4, 24, descriptor=0, footer=True),
        "argb1555_top_right": tga(3, 2, 16, descriptor=0x31),
        "argb8888_bottom_right_areas": tga_with_areas(3, 2, 32, descriptor=0x18),
    }


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    for target, files in seeds():
        folder = CORPUS / target
        folder.mkdir(parents=True)
        for name, data in files.items():
            (folder / name).write_bytes(data)
        regressions = HERE / "regressions" / target
        regressions.mkdir(parents=True, exist_ok=True)
        (regressions / ".gitkeep").touch()


if __name__ == "__main__":
    main()
