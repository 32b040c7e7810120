#!/usr/bin/env python3
"""Writes the shape editor panel's bitmap buttons into resources/shapeeditor/:
pin to left, right, top and bottom, fixed width and fixed height, each
24 x 24 as an up picture (ending in U) and a pressed one (ending in D). Each
shows an element (a blue box) inside the symbol's frame, with the side it is
pinned to, or the size it keeps, drawn in red, and the button's letter."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_toolbars import Canvas, bmp, K, GREY, SILVER, WHITE, RED, BLUE  # noqa: E402

SIZE = 24


def face(c, pressed):
    c.fill(0, 0, SIZE - 1, SIZE - 1, WHITE if pressed else SILVER)
    light, dark = (K, WHITE) if pressed else (WHITE, K)
    c.line(0, 0, SIZE - 2, 0, light)
    c.line(0, 0, 0, SIZE - 2, light)
    c.line(0, SIZE - 1, SIZE - 1, SIZE - 1, dark)
    c.line(SIZE - 1, 0, SIZE - 1, SIZE - 1, dark)
    if pressed:
        c.line(1, 1, SIZE - 2, 1, GREY)
        c.line(1, 1, 1, SIZE - 2, GREY)
    else:
        c.line(1, SIZE - 2, SIZE - 2, SIZE - 2, GREY)
        c.line(SIZE - 2, 1, SIZE - 2, SIZE - 2, GREY)


# The symbol's frame (left, top, right, bottom) and the element in it.
FL, FT, FR, FB = 3, 3, 14, 20
EL, ET, ER, EB = 6, 9, 10, 14

GLYPHS = {
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'W': ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'B': ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
}


def frame(c, o):
    c.rect(FL + o, FT + o, FR + o, FB + o, GREY)
    c.fill(EL + o, ET + o, ER + o, EB + o, BLUE)


def left(c, o):
    c.fill(FL + o, FT + o, FL + 1 + o, FB + o, RED)
    c.line(FL + 2 + o, 11 + o, EL - 1 + o, 11 + o, RED)


def right(c, o):
    c.fill(FR - 1 + o, FT + o, FR + o, FB + o, RED)
    c.line(ER + 1 + o, 11 + o, FR - 2 + o, 11 + o, RED)


def top(c, o):
    c.fill(FL + o, FT + o, FR + o, FT + 1 + o, RED)
    c.line(8 + o, FT + 2 + o, 8 + o, ET - 1 + o, RED)


def bottom(c, o):
    c.fill(FL + o, FB - 1 + o, FR + o, FB + o, RED)
    c.line(8 + o, EB + 1 + o, 8 + o, FB - 2 + o, RED)


def width(c, o):
    c.line(EL + o, 6 + o, ER + o, 6 + o, RED)
    c.line(EL + o, 5 + o, EL + o, 7 + o, RED)
    c.line(ER + o, 5 + o, ER + o, 7 + o, RED)


def height(c, o):
    c.line(12 + o, ET + o, 12 + o, EB + o, RED)
    c.line(11 + o, ET + o, 13 + o, ET + o, RED)
    c.line(11 + o, EB + o, 13 + o, EB + o, RED)


BUTTONS = [("CSEWLEFT", left, "L"), ("CSEWRIGHT", right, "R"), ("CSEWWIDTH", width, "W"),
           ("CSEWTOP", top, "T"), ("CSEWBOTTOM", bottom, "B"), ("CSEWHEIGHT", height, "H")]


def picture(draw, letter, pressed):
    c = Canvas(SIZE, SIZE, SILVER)
    face(c, pressed)
    o = 1 if pressed else 0
    frame(c, o)
    draw(c, o)
    c.glyph(16 + o, 9 + o, GLYPHS[letter], K)
    return c


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "shapeeditor")
    os.makedirs(root, exist_ok=True)
    pictures = {}
    for name, draw, letter in BUTTONS:
        pictures[name + "U"] = picture(draw, letter, False)
        pictures[name + "D"] = picture(draw, letter, True)
    for name, canvas in pictures.items():
        with open(os.path.join(root, name.lower() + ".bmp"), "wb") as out:
            out.write(bmp(canvas))
    for name in pictures:
        print('%s BITMAP "shapeeditor/%s.bmp"' % (name, name.lower()))


if __name__ == "__main__":
    main()
