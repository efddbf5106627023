#!/usr/bin/env python3
"""Writes an .ico holding the PNG images given, one entry each (Windows Vista and later read
PNG entries of any size). Usage: make-ico.py OUT.ico IMAGE.png..."""
import os
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG image")
    return struct.unpack(">II", data[16:24])


def main():
    out, images = sys.argv[1], [open(name, "rb").read() for name in sys.argv[2:]]
    header = struct.pack("<HHH", 0, 1, len(images))
    entries, offset = b"", 6 + 16 * len(images)
    for data in images:
        width, height = png_size(data)
        if width > 256 or height > 256:
            raise SystemExit("an icon's image is at most 256 pixels wide and high")
        # 256 is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out + ".new", "wb") as f:
        f.write(header + entries + b"".join(images))
    os.replace(out + ".new", out)


main()
