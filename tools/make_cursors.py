#!/usr/bin/env python3
"""Writes the chart view's cursors 6001 to 6012 (32 x 32, monochrome, .cur)
into resources/cursors/. Each shape is drawn in black and given a white rim
one pixel wide, so that it shows on dark and light drawings alike; every other
pixel is transparent.

6001 arrow with a plus, 6002 cross-hair, 6003 arrow with a small cross,
6004 arrow with two connected boxes, 6005 arrow with a box, 6006 pointing
hand, 6007 arrow with a page, 6008 vertical double arrow, 6009 horizontal
double arrow, 6010 diagonal double arrow top-left to bottom-right, 6011
diagonal double arrow top-right to bottom-left, 6012 four-way arrow.
"""
import os
import struct

SIZE = 32


def blank():
    return [[0] * SIZE for _ in range(SIZE)]


def plot(grid, x, y):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        grid[y][x] = 1


def line(grid, x0, y0, x1, y1):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        plot(grid, round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))


def box(grid, x0, y0, x1, y1, filled=False):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if filled or x in (x0, x1) or y in (y0, y1):
                plot(grid, x, y)


def arrow(grid):
    # The standard pointer: hot spot at (0, 0).
    for y in range(16):
        for x in range(0, min(y, 10) + 1):
            if y < 11 or x <= 11 - (y - 11) * 2:
                plot(grid, x, y)
    line(grid, 5, 12, 8, 19)
    line(grid, 6, 12, 9, 19)


def double_arrow(grid, x0, y0, x1, y1):
    line(grid, x0, y0, x1, y1)
    dx, dy = x1 - x0, y1 - y0
    length = max(abs(dx), abs(dy))
    ux, uy = dx / length, dy / length
    for (px, py, sx, sy) in ((x0, y0, ux, uy), (x1, y1, -ux, -uy)):
        for side in (1, -1):
            # Two head strokes at 45 degrees to the shaft.
            hx = sx * 0.7071 - side * sy * 0.7071
            hy = sy * 0.7071 + side * sx * 0.7071
            line(grid, px, py, round(px + hx * 5), round(py + hy * 5))


def with_rim(grid):
    rim = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if grid[y][x]:
                continue
            if any(0 <= x + dx < SIZE and 0 <= y + dy < SIZE and grid[y + dy][x + dx]
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                rim[y][x] = 1
    return rim


def cursor_bytes(black, hot):
    white = with_rim(black)
    xor_rows, and_rows = [], []
    for y in reversed(range(SIZE)):  # bottom-up
        xor_bits = and_bits = 0
        for x in range(SIZE):
            bit = 1 << (31 - x)
            if white[y][x]:
                xor_bits |= bit
            elif not black[y][x]:
                and_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hot[0], hot[1], len(image), 6 + 16)
    return directory + entry + image


def make():
    shapes = {}

    g = blank(); arrow(g); line(g, 14, 20, 22, 20); line(g, 18, 16, 18, 24)
    shapes[6001] = (g, (0, 0))

    g = blank(); line(g, 15, 2, 15, 28); line(g, 2, 15, 28, 15)
    for v in range(13, 18):
        g[v][15] = 0; g[15][v] = 0
    shapes[6002] = (g, (15, 15))

    g = blank(); arrow(g); line(g, 15, 17, 21, 23); line(g, 21, 17, 15, 23)
    shapes[6003] = (g, (0, 0))

    g = blank(); arrow(g); box(g, 12, 14, 18, 19); box(g, 22, 24, 28, 29); line(g, 18, 17, 25, 17); line(g, 25, 17, 25, 24)
    shapes[6004] = (g, (0, 0))

    g = blank(); arrow(g); box(g, 14, 18, 24, 26)
    shapes[6005] = (g, (0, 0))

    g = blank()
    box(g, 10, 2, 13, 14)            # the pointing finger
    box(g, 14, 9, 16, 14); box(g, 17, 10, 19, 14); box(g, 20, 11, 22, 14)
    box(g, 7, 12, 9, 18)             # the thumb
    box(g, 9, 14, 22, 24)            # the palm
    shapes[6006] = (g, (11, 2))

    g = blank(); arrow(g); box(g, 14, 14, 24, 28); line(g, 21, 14, 24, 17); line(g, 16, 19, 22, 19); line(g, 16, 22, 22, 22)
    shapes[6007] = (g, (0, 0))

    g = blank(); double_arrow(g, 15, 3, 15, 27); line(g, 16, 4, 16, 26)
    shapes[6008] = (g, (15, 15))

    g = blank(); double_arrow(g, 3, 15, 27, 15); line(g, 4, 16, 26, 16)
    shapes[6009] = (g, (15, 15))

    g = blank(); double_arrow(g, 5, 5, 25, 25); line(g, 6, 5, 25, 24)
    shapes[6010] = (g, (15, 15))

    g = blank(); double_arrow(g, 25, 5, 5, 25); line(g, 24, 5, 5, 24)
    shapes[6011] = (g, (15, 15))

    g = blank(); double_arrow(g, 15, 2, 15, 28); double_arrow(g, 2, 15, 28, 15)
    shapes[6012] = (g, (15, 15))
    return shapes


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "cursors")
    os.makedirs(root, exist_ok=True)
    for number, (grid, hot) in sorted(make().items()):
        with open(os.path.join(root, "cursor%d.cur" % number), "wb") as out:
            out.write(cursor_bytes(grid, hot))


if __name__ == "__main__":
    main()
