#!/usr/bin/env python3
"""Writes the eight shadow-style pictures of the colour popup (bitmaps 531 to
538) as 29 x 29 24-bit bitmaps into resources/shadows/.

Each shows a white box with a black frame and a dark grey shadow cast toward
one of the eight directions, on the popup's light grey.
"""
import os

from bmpfile import rgb24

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


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "shadows")
    os.makedirs(folder, exist_ok=True)
    for i, (dx, dy) in enumerate(OFFSETS):
        with open(os.path.join(folder, "shadow%d.bmp" % (531 + i)), "wb") as out:
            out.write(rgb24(picture(dx, dy)))


if __name__ == "__main__":
    main()
