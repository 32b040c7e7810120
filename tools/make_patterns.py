#!/usr/bin/env python3
"""Writes the 33 fill patterns as 8 x 8 one-bit bitmaps into resources/patterns/.

Each pattern is given as eight row bytes, top row first, leftmost pixel in the
high bit; a 1 bit is a foreground pixel. In the bitmaps foreground pixels are
black (colour index 0 of a black, white colour table), so a pattern brush made
from one paints them in the device context's text colour.
"""
import os

from bmpfile import bitmap_file

PATTERNS = [
    "80 00 00 00 00 00 00 00", "80 00 08 00 80 00 08 00", "88 00 22 00 88 00 22 00",
    "88 22 88 22 88 22 88 22", "AA 00 AA 00 AA 00 AA 00", "55 AA 55 AA 55 AA 55 AA",
    "DD 77 DD 77 DD 77 DD 77", "DD FF 77 FF DD FF 77 FF", "55 FF 55 FF 55 FF 55 FF",
    "AA AA AA AA AA AA AA AA", "FF 00 FF 00 FF 00 FF 00", "88 88 88 88 88 88 88 88",
    "FF 00 00 00 FF 00 00 00", "FF 88 88 88 FF 88 88 88", "FF 80 80 80 80 80 80 80",
    "01 02 04 08 10 20 40 80", "11 22 44 88 11 22 44 88", "EE DD BB 77 EE DD BB 77",
    "B1 30 03 1B D8 C0 0C 8D", "80 10 02 20 01 08 40 04", "40 A0 00 00 04 0A 00 00",
    "80 40 20 00 02 04 08 00", "F8 74 22 47 8F 17 22 71", "82 44 39 44 82 01 01 01",
    "00 08 14 2A 55 2A 14 08", "88 14 22 41 88 00 AA 00", "FF 80 80 80 FF 08 08 08",
    "08 14 22 C1 80 01 02 04", "03 84 48 30 0C 02 01 01", "80 80 41 3E 08 08 14 E3",
    "55 A0 40 40 55 0A 04 04", "77 89 8F 8F 77 98 F8 F8", "AA 00 80 00 88 00 80 00",
]


def bitmap(rows):
    # A stored 1 bit is white (background).
    return bitmap_file(8, 8, 1, [bytes([(~row) & 0xFF]) for row in rows], [(0, 0, 0), (255, 255, 255)])


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "patterns")
    os.makedirs(root, exist_ok=True)
    for index, text in enumerate(PATTERNS):
        rows = [int(byte, 16) for byte in text.split()]
        with open(os.path.join(root, "pattern%02d.bmp" % index), "wb") as out:
            out.write(bitmap(rows))


if __name__ == "__main__":
    main()
