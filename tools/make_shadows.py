#!/usr/bin/env python3
"""Writes the eight shadow-style pictures of the colour popup (bitmaps 531 to
538) as 29 x 29 24-bit bitmaps into resources/shadows/.

Each shows a white box with a black frame and a dark grey shadow cast toward
one of the eight directions, on the popup's light grey.
"""
import os
import struct

SIZE = 29
# Shadow offsets (dx, dy) of styles 1 to 8.
OFFSETS = [(3, 3), (-3, 3), (3, -3), (-3, -3), (5, 5), (-5, 5), (5, -5), (-5, -5)]
GREY, DARK, WHITE, BLACK = (192, 192, 192), (64, 64, 64), (255, 255, 255), (0, 0, 0)


def picture(dx, dy):
    pixels = [[GREY] * SIZE for _ in range(SIZE)]
    left, top, right, bottom = 7, 7, 22, 22

    def box(l, t, r, b, colour):
        for y in range(max(t, 0), min(b, SIZE)):
            for x in range(max(l, 0), min(r, SIZE)):
                pixels[y][x] = colour

    box(left + dx, top + dy, right + dx, bottom + dy, DARK)
    box(left, top, right, bottom, BLACK)
    box(left + 1, top + 1, right - 1, bottom - 1, WHITE)
    return pixels


def write(path, pixels):
    stride = (SIZE * 3 + 3) & ~3
    data = b""
    for row in reversed(pixels):
        line = b"".join(bytes([b, g, r]) for (r, g, b) in row)
        data += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)))
        f.write(header + data)


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "shadows")
    os.makedirs(folder, exist_ok=True)
    for i, (dx, dy) in enumerate(OFFSETS):
        write(os.path.join(folder, "shadow%d.bmp" % (531 + i)), picture(dx, dy))


if __name__ == "__main__":
    main()
