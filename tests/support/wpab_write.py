#!/usr/bin/env python3
"""Writes a wpab file from an English-layout wpa list, independently of the C++ readers.

usage: wpab_write.py input.txt output.wpab

The input is read as bytes: one entry per LF-ended line, the word, a TAB and the
pronunciations joined by '#'. Words may hold any bytes but TAB and LF (Big5 included).

wpab: little-endian int32 items, no header or padding: the entry count, then per entry the
word's length and bytes, the pronunciation count, and per pronunciation its length and bytes.
"""
import struct
import sys


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1], "rb") as source:
        lines = [line for line in source.read().split(b"\n") if line]
    out = [struct.pack("<i", len(lines))]
    for line in lines:
        word, pronunciations = line.split(b"\t")
        pas = pronunciations.split(b"#") if pronunciations else []
        out.append(struct.pack("<i", len(word)) + word)
        out.append(struct.pack("<i", len(pas)))
        for pa in pas:
            out.append(struct.pack("<i", len(pa)) + pa)
    with open(sys.argv[2], "wb") as target:
        target.write(b"".join(out))


main()
