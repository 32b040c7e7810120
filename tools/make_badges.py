#!/usr/bin/env python3
"""Writes the three badge bitmaps (12 x 16 pixels, 4 bits, the standard 16-colour
palette) into resources/badges/: 322 lower level, 323 notecard, 324 off-page
connectors. Each row is given top first, one palette index per pixel.
"""
import os

from bmpfile import indexed4

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

BADGES = {
    322: [
        "000000000fff", "0777777700ff", "07777777080f", "077777770000", "070000077770",
        "070fff007770", "070fff0f0770", "070fff000070", "070ffffff080", "070ffffff080",
        "070ffffff080", "070ffffff080", "070ffffff080", "070000000080", "077888888880",
        "000000000000",
    ],
    323: [
        "000000000fff", "0777777700ff", "07777777080f", "077777770000", "07ffffffff70",
        "07fccccccf80", "07ffffffff80", "07fccccccf80", "07ffffffff80", "07fccccccf80",
        "07ffffffff80", "07fccccccf80", "07ffffffff80", "077888888880", "077777777770",
        "000000000000",
    ],
    324: [
        "000000000fff", "0777777700ff", "07777777080f", "077777770000", "077777777770",
        "077777777770", "077707707770", "077008700770", "070008700080", "077008700870",
        "077708708770", "077778777770", "077777777770", "077777777770", "077777777770",
        "000000000000",
    ],
}


def bitmap(rows):
    indices = []
    for row in rows:
        values = [int(c, 16) for c in row.replace(" ", "")]
        assert len(values) == 12, row
        indices.append(values)
    return indexed4(indices, PALETTE)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "badges")
    os.makedirs(root, exist_ok=True)
    for number, rows in BADGES.items():
        assert len(rows) == 16
        with open(os.path.join(root, "badge%d.bmp" % number), "wb") as out:
            out.write(bitmap(rows))


if __name__ == "__main__":
    main()
