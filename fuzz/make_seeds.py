#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz harnesses into corpus/<harness>/.

Each seed is a small input in the layout its harness reads (see the harness's
opening comment). Run it after changing a layout; the seeds are kept in the tree.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(harness, seeds):
    d = os.path.join(HERE, "corpus", harness)
    os.makedirs(d, exist_ok=True)
    for f in os.listdir(d):
        os.remove(os.path.join(d, f))
    for i, s in enumerate(seeds):
        with open(os.path.join(d, "seed-%02d" % i), "wb") as f:
            f.write(s)


numbers = [b"42", b"  42", b"+42", b"4.2E1", b"420e-1", b"-2147483648", b"2147483647",
           b"2147483648", b"-2147483649", b"1.5", b".", b"-.", b".5E1", b"1E3", b"1E64",
           b"1E-63", b"0E38", b"0.0E39", b"0E39", b"1e$3", b"5E-$1", b"1.7E38", b"1.6E38",
           b"0.000000001", b"2147483647.5", b"-2147483648.5", b"0x10", b"42 ", b"\t42",
           b"ff", b"80000000", b"4G", b"123456789", b"", b"0" * 250 + b"12",
           b"0." + b"0" * 73 + b"1"]

def params_seed(mask, withdrawn, tail):
    return struct.pack("<HB", mask, withdrawn) + tail

params = [params_seed(0x0000, 0, b""),
          params_seed(0x000F, 0, b'AFTER "=" INCLUDED FROM 3 /i'),
          params_seed(0x7FFF, 0x06, b'before "a b" c'),
          params_seed(0x0F00, 0, b'"abc"def ghi\t\t  '),
          params_seed(0x0300, 0x01, b'ab"cd ef "'),
          params_seed(0x3000, 0, b"a b c d e f g h i j k l"),
          params_seed(0x0010, 0x80, b'" x'),
          params_seed(0x4000, 0, b"TxOmit\t1 \t"),
          params_seed(0x00C0, 0, b'"$22" IGNORECASE /W skip')]

escapes = [b"a$41b", b"$$", b"$$41", b"ab$", b"$4", b"$4G", b"$4 x", b"$0D$0A", b"$22",
           b"$6a", b"$6A", b"$", b"plain text", b"$ff$00$1a", b"x" * 255]

def lines_seed(flags, schedule=(), fail_at=None, split=None, data=b""):
    s = bytes([flags | len(schedule)]) + bytes(schedule)
    if fail_at is not None:
        s += bytes([fail_at])
    if split is not None:
        s += struct.pack("<H", split)
    return s + data

long_line = b"0123456789" * 30
lines = [lines_seed(0, data=b"ab\r\ncd\r\n"),
         lines_seed(0, data=b"one\ntwo\r\rthree"),
         lines_seed(0, (1, 2, 7), data=b"ab\r\n\r\nx\x1ay\r\n"),
         lines_seed(0, (5,), data=long_line + b"\r\nnext\r\n"),
         lines_seed(8, (3,), 2, data=b"abc\r\ndef\r\nghi"),
         lines_seed(32, data=b"a\r\nb\r\n\x1a"),
         lines_seed(64, (4,), None, 6, b"in\r\nin2\r\nc1\r\nc2\r\nc3\r\n"),
         lines_seed(64 | 8 | 16, (1,), 3, 4, b"x\r\ny\r\nzz\r\nww"),
         lines_seed(0, (127,), data=b"\r" * 40 + b"\n" * 40 + long_line),
         # shown where they lie, every other line copied
         lines_seed(128, (1, 2, 7), data=b"ab\r\n\r\nx\x1ay\r\n"),
         lines_seed(128, (5,), data=long_line + b"\r\nnext\r\nab\rcd"),
         lines_seed(128 | 64, (4,), None, 6, b"in\r\nin2\r\nc1\r\nc2\r\nc3\r\n"),
         # without a companion, whole lines also taken at once, without the first byte
         lines_seed(128, data=b"a" + b"banana=apple\r\n" * 12 + long_line + b"\r\ncr alone\r" + b"tail\r\n" * 20),
         lines_seed(128, (37, 100), data=b"-" + b"a-b-c\r\n" * 40 + b"\x1a" + b"after\r\n")]

# Through the loop with a companion whose second read fails while lines of it still wait
# in its buffer: the results taken from the buffers before the failure stand written.
# Padded to the length that picks DOS text and every instruction set, and to the one
# that picks the plain code.
paired_main = b"".join(b"xxxxxxxx%d\r\n" % i for i in range(8))
paired_companion = b"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"
for sets in (3, 0):
    seed = lines_seed(128 | 64 | 16 | 8, (5, 127), 1, len(paired_main), paired_main + paired_companion)
    while not (len(seed) % 4 == sets and len(seed) // 9 % 2 == 0):
        seed += b"g"
    lines.append(seed)

def strings_seed(a, b, pos, width, count, c):
    return bytes([len(a), pos, width]) + struct.pack("<H", count) + c + a + b

strings = [strings_seed(b"ab---cd", b"--", 3, 9, 5, b"-"),
           strings_seed(b"abcab", b"ab", 1, 6, 255, b"0"),
           strings_seed(b"aaa", b"aa", 2, 0, 0, b"a"),
           strings_seed(b"abcdefg", b"", 0, 4, 300, b" "),
           strings_seed(b"   x  ", b"x", 4, 3, 1, b" "),
           strings_seed(b"\xc8abc" * 40, b"\x41", 200, 255, 77, b"\xc8")]

def env_block_seed(name, line, block):
    return b"\x00" + bytes([len(name)]) + name + bytes([len(line)]) + line + block

def patch(seg, off, data):
    return struct.pack("<HHB", seg, off, len(data)) + data

def dos_memory(env=b"PATH=C:\\\x00COMSPEC=C:\\COMMAND.COM\x00\x00", top=0x9FFF,
               grandparent=0x0800, env_owner=0x0800, entry=0x9A, env_sig=b"Z",
               next_sig=None):
    own, parent, env_seg = 0x1000, 0x0800, 0x0900
    s = b"\x01" + struct.pack("<H", own)
    s += patch(own, 0x16, struct.pack("<H", parent))
    s += patch(parent - 1, 0, b"M" + struct.pack("<HH", parent, 0x0100))
    s += patch(parent, 0x00, b"\xcd\x20" + struct.pack("<H", top) + bytes([0, entry]))
    s += patch(parent, 0x16, struct.pack("<H", grandparent))
    s += patch(parent, 0x2C, struct.pack("<H", env_seg))
    s += patch(parent, 0x50, b"\xcd\x21\xcb")
    s += patch(env_seg - 1, 0, env_sig + struct.pack("<HH", env_owner, 0x0010))
    s += patch(env_seg, 0, env)
    if next_sig is not None:  # the header of the block behind the environment
        s += patch(env_seg + 0x0010, 0, next_sig + struct.pack("<HH", parent, 0x0010))
    return s

envblock = [env_block_seed(b"PATH", b"/c", b"MYPATH=/a\x00PATH=/b\x00\x00"),
            env_block_seed(b"A\x00B", b"y", b"A\x00B=x\x00\x00"),
            env_block_seed(b"B", b"hi", b"A=1\x00B=hello\x00C=3\x00\x00"),
            env_block_seed(b"Z", b"", b"A=1\x00Z=abcd\x00\x00junk"),
            env_block_seed(b"LONGNAME", b"x", b"A=1\x00LONGNAM"),
            env_block_seed(b"B", b"q", b"A=1\x00B=xyz"),
            dos_memory(),
            dos_memory(top=0x0F00),
            dos_memory(grandparent=0x1000),
            dos_memory(env_owner=0x0700),
            dos_memory(env=b"A=1\x00B=2\x00"),
            # DOSBox's root shell: a far jump at 05h, its own parent, its own segment as top.
            dos_memory(entry=0xEA, top=0x0800, grandparent=0x0800),
            dos_memory(entry=0xEA, top=0x0800),
            # An environment that another block follows, and one whose size runs past it.
            dos_memory(env_sig=b"M", next_sig=b"M"),
            dos_memory(env_sig=b"M", next_sig=b"X")]

write("numbers", numbers)
write("params", params)
write("escapes", escapes)
write("lines", lines)
write("strings", strings)
write("envblock", envblock)
