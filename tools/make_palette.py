#!/usr/bin/env python3
"""Writes the shape palette's bitmaps into resources/palette/: the two tool
rows (92 x 22, four 23 x 22 buttons) with the variants A..D showing one tool
pressed, the four colour wells (46 x 22, the swatch drawn by the program at
25..40 x 4..19) and the scroll strip's arrows and thumb (16 x 16)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_toolbars import Canvas, bmp, K, GREY, SILVER, WHITE, NAVY, RED, BLUE, YELLOW  # noqa: E402


def button(c, x, y, w, h, pressed):
    c.fill(x, y, x + w - 1, y + h - 1, WHITE if pressed else SILVER)
    light, dark = (K, WHITE) if pressed else (WHITE, K)
    c.line(x, y, x + w - 2, y, light)
    c.line(x, y, x, y + h - 2, light)
    c.line(x, y + h - 1, x + w - 1, y + h - 1, dark)
    c.line(x + w - 1, y, x + w - 1, y + h - 1, dark)
    inner = K if not pressed else GREY
    if not pressed:
        c.line(x + 1, y + h - 2, x + w - 2, y + h - 2, GREY)
        c.line(x + w - 2, y + 1, x + w - 2, y + h - 2, GREY)
    else:
        c.line(x + 1, y + 1, x + w - 2, y + 1, inner)
        c.line(x + 1, y + 1, x + 1, y + h - 2, inner)


def arrow(c, x, y):
    pts = [(x + 8, y + 4), (x + 8, y + 16), (x + 11, y + 13), (x + 13, y + 18), (x + 15, y + 17), (x + 13, y + 12), (x + 17, y + 12)]
    c.fill_poly(pts, K)


def connector(c, x, y):
    c.line(x + 5, y + 6, x + 11, y + 6, K)
    c.line(x + 11, y + 6, x + 11, y + 15, K)
    c.line(x + 11, y + 15, x + 17, y + 15, K)
    c.fill(x + 4, y + 5, x + 6, y + 7, NAVY)
    c.fill(x + 16, y + 14, x + 18, y + 16, NAVY)


def text_tool(c, x, y):
    c.line(x + 7, y + 17, x + 11, y + 4, K, 2)
    c.line(x + 11, y + 4, x + 15, y + 17, K, 2)
    c.line(x + 9, y + 12, x + 13, y + 12, K)


def line_tool(c, x, y):
    c.line(x + 5, y + 16, x + 17, y + 5, K)


def rect_tool(c, x, y):
    c.rect(x + 5, y + 6, x + 17, y + 15, K)


def round_tool(c, x, y):
    c.line(x + 7, y + 6, x + 15, y + 6, K)
    c.line(x + 7, y + 15, x + 15, y + 15, K)
    c.line(x + 5, y + 8, x + 5, y + 13, K)
    c.line(x + 17, y + 8, x + 17, y + 13, K)
    for (px, py) in [(x + 6, y + 7), (x + 16, y + 7), (x + 6, y + 14), (x + 16, y + 14)]:
        c.set(px, py, K)


def oval_tool(c, x, y):
    c.ellipse(x + 11, y + 10.5, 6, 4.5, K)


def polygon_tool(c, x, y):
    c.poly([(x + 5, y + 14), (x + 9, y + 5), (x + 17, y + 8), (x + 14, y + 16)], K)


ROWS = {1: [arrow, connector, text_tool, line_tool], 2: [rect_tool, round_tool, oval_tool, polygon_tool]}


def row(icons, pressed):
    c = Canvas(92, 22, SILVER)
    for i, draw in enumerate(icons):
        button(c, 23 * i, 0, 23, 22, i == pressed)
        draw(c, 23 * i, 0)
    return c


def well(draw):
    c = Canvas(46, 22, SILVER)
    button(c, 0, 0, 46, 22, False)
    draw(c)
    c.fill(25, 4, 40, 19, WHITE)
    return c


def bucket(c):
    c.poly([(5, 9), (11, 4), (17, 10), (11, 16)], K)
    c.fill_poly([(7, 10), (11, 7), (15, 11), (11, 14)], BLUE)
    c.line(17, 10, 18, 15, BLUE)


def pen_icon(c):
    c.line(6, 16, 16, 6, K, 2)
    c.line(5, 17, 7, 15, RED)


def text_icon(c):
    c.line(6, 5, 16, 5, K, 2)
    c.line(11, 5, 11, 17, K, 2)


def shadow_icon(c):
    c.fill(8, 8, 18, 17, GREY)
    c.fill(5, 5, 15, 14, WHITE)
    c.rect(5, 5, 15, 14, K)


def scroll_arrow(left, enabled):
    c = Canvas(16, 16, SILVER)
    button(c, 0, 0, 16, 16, False)
    colour = K if enabled else GREY
    if left:
        c.fill_poly([(10, 4), (10, 11), (6, 7.5)], colour)
    else:
        c.fill_poly([(6, 4), (6, 11), (10, 7.5)], colour)
    return c


def thumb():
    c = Canvas(16, 16, SILVER)
    button(c, 0, 0, 16, 16, False)
    return c


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "palette")
    os.makedirs(root, exist_ok=True)
    pictures = {}
    for number, icons in ROWS.items():
        pictures["PALROW%d" % number] = row(icons, -1)
        for i, letter in enumerate("ABCD"):
            pictures["PALROW%d%s" % (number, letter)] = row(icons, i)
    pictures["PALFILL"] = well(bucket)
    pictures["PALPEN"] = well(pen_icon)
    pictures["PALTEXT"] = well(text_icon)
    pictures["PALSHAD"] = well(shadow_icon)
    pictures["SCROLL_LEFT"] = scroll_arrow(True, True)
    pictures["SCROLL_LEFT_D"] = scroll_arrow(True, False)
    pictures["SCROLL_RIGHT"] = scroll_arrow(False, True)
    pictures["SCROLL_RIGHT_D"] = scroll_arrow(False, False)
    pictures["SCROLL_THUMB"] = thumb()
    for name, canvas in pictures.items():
        with open(os.path.join(root, name.lower() + ".bmp"), "wb") as out:
            out.write(bmp(canvas))
    for name in pictures:
        print('%s BITMAP "palette/%s.bmp"' % (name, name.lower()))


if __name__ == "__main__":
    main()
