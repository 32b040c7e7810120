#!/usr/bin/env python3
"""Writes the pictures of the Align Symbols dialog's nine buttons into
resources/align/: ALIGN1U to ALIGN9U (up) and ALIGN1D to ALIGN9D (pressed),
40 x 32 24-bit bitmaps.

Each is a raised button face (sunken for the pressed picture, its drawing one
pixel lower and to the right) showing three navy blocks: lined up on a red
guide line at the left, centre or right (1 to 3), at the top, middle or
bottom (4 to 6), or spread evenly across, down or both ways, with grey
marks of the equal gaps (7 to 9).
"""
import os

from bmpfile import rgb24

WIDTH, HEIGHT = 40, 32
FACE, LIGHT, SHADOW, DARK = (192, 192, 192), (255, 255, 255), (128, 128, 128), (0, 0, 0)
BLOCK, EDGE, GUIDE, MARK = (0, 0, 128), (0, 0, 0), (192, 0, 0), (96, 96, 96)

# The blocks' lengths along the guide line (across for rows 1 and 2).
LENGTHS = (22, 12, 17)


def aligned(where, vertical):
    """Three blocks on a guide at `where` (0 near, 1 centre, 2 far)."""
    shapes, lines = [], []
    if not vertical:
        # Horizontal bars stacked downward, lined up on a vertical guide.
        left, right = 8, 32
        guide = (left, right // 2 + left // 2, right)[where]
        for i, length in enumerate(LENGTHS):
            top = 6 + i * 7
            start = (left, guide - length // 2, right - length)[where]
            shapes.append((start, top, start + length, top + 5))
        lines.append((guide, 3, guide + 1, 29))
    else:
        # Vertical bars side by side, lined up on a horizontal guide.
        top, bottom = 5, 27
        guide = (top, (top + bottom) // 2, bottom)[where]
        for i, length in enumerate((20, 11, 15)):
            left = 9 + i * 8
            start = (top, guide - length // 2, bottom - length)[where]
            shapes.append((left, start, left + 6, start + length))
        lines.append((4, guide, 36, guide + 1))
    return shapes, lines


def distributed(kind):
    """Three blocks with equal gaps: 0 across, 1 down, 2 both ways."""
    marks = []
    if kind == 0:
        shapes = [(5, 9, 11, 23), (17, 12, 23, 20), (29, 7, 35, 25)]
        for x in (11, 16, 23, 28):
            marks.append((x, 25, x + 1, 28))
        marks += [(11, 26, 17, 27), (23, 26, 29, 27)]
    elif kind == 1:
        shapes = [(10, 4, 26, 9), (14, 13, 22, 18), (8, 22, 30, 27)]
        for y in (9, 13, 18, 22):
            marks.append((31, y, 34, y + 1))
        marks += [(32, 9, 33, 14), (32, 18, 33, 23)]
    else:
        shapes = [(5, 4, 13, 10), (16, 13, 24, 19), (27, 22, 35, 28)]
        # Equal gaps across (below) and down (beside).
        for x in (13, 16, 24, 27):
            marks.append((x, 23, x + 1, 27) if x < 20 else (x, 4, x + 1, 8))
        marks += [(13, 24, 17, 25), (24, 5, 28, 6)]
        for y in (10, 13, 19, 22):
            marks.append((30, y, 34, y + 1) if y < 16 else (5, y, 9, y + 1))
        marks += [(31, 10, 32, 14), (6, 19, 7, 23)]
    return shapes, marks


def picture(number, pressed):
    pixels = [[FACE] * WIDTH for _ in range(HEIGHT)]
    shift = 1 if pressed else 0

    def fill(l, t, r, b, colour):
        for y in range(max(t + shift, 0), min(b + shift, HEIGHT - 2)):
            for x in range(max(l + shift, 0), min(r + shift, WIDTH - 2)):
                pixels[y][x] = colour

    if number <= 6:
        shapes, lines = aligned((number - 1) % 3, number > 3)
        marks = []
    else:
        shapes, marks = distributed(number - 7)
        lines = []
    for (l, t, r, b) in marks:
        fill(l, t, r, b, MARK)
    for (l, t, r, b) in shapes:
        fill(l, t, r, b, EDGE)
        fill(l + 1, t + 1, r - 1, b - 1, BLOCK)
    for (l, t, r, b) in lines:
        fill(l, t, r, b, GUIDE)

    # The button's frame: light above and left, dark below and right when
    # raised; the other way round when pressed.
    outer_lit, inner_lit, inner_dim, outer_dim = (DARK, SHADOW, FACE, LIGHT) if pressed else (LIGHT, FACE, SHADOW, DARK)
    for x in range(WIDTH):
        pixels[0][x] = outer_lit
        pixels[HEIGHT - 1][x] = outer_dim
        if 0 < x < WIDTH - 1:
            pixels[1][x] = inner_lit
            pixels[HEIGHT - 2][x] = inner_dim
    for y in range(HEIGHT):
        pixels[y][0] = outer_lit
        pixels[y][WIDTH - 1] = outer_dim
        if 0 < y < HEIGHT - 1:
            pixels[y][1] = inner_lit if y < HEIGHT - 2 else inner_dim
            pixels[y][WIDTH - 2] = inner_dim
    pixels[HEIGHT - 1][0] = outer_dim if not pressed else outer_lit
    pixels[0][WIDTH - 1] = outer_lit if pressed else outer_dim
    return pixels


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "align")
    os.makedirs(folder, exist_ok=True)
    for number in range(1, 10):
        for suffix, pressed in (("u", False), ("d", True)):
            with open(os.path.join(folder, "align%d%s.bmp" % (number, suffix)), "wb") as out:
                out.write(rgb24(picture(number, pressed)))


if __name__ == "__main__":
    main()
