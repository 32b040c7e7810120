#!/usr/bin/env python3
"""Writes the tool bar bitmaps (strips of 16 x 15 buttons, 4 bits, the standard
16-colour palette, light grey background that the tool bar shows as the button
face) into resources/toolbars/, and the pictures of the bitmap menus (black on
white: the menu combines them with its background) into resources/menus/.
Each picture is drawn with a few primitives on a small canvas.
"""
import math
import os

from bmpfile import indexed4

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
K, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(16)


class Canvas:
    def __init__(self, width, height, background):
        self.w, self.h = width, height
        self.p = [[background] * width for _ in range(height)]

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.set(x + dx - (width - 1) / 2, y + dy - (width - 1) / 2, c)

    def dashed(self, x0, y0, x1, y1, c, on=2, off=2, width=1):
        length = max(abs(x1 - x0), abs(y1 - y0))
        pos = 0
        while pos < length:
            end = min(pos + on - 1, length)
            t0, t1 = pos / length, end / length
            self.line(x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0, x0 + (x1 - x0) * t1, y0 + (y1 - y0) * t1, c, width)
            pos += on + off

    def poly(self, points, c, closed=True, width=1):
        n = len(points)
        for i in range(n if closed else n - 1):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            self.line(x0, y0, x1, y1, c, width)

    def fill_poly(self, points, c, right_edge=True):
        """Fills the inside of points row by row; without right_edge a span
        stops short of the edge it ends on (a pen's inside, not its frame)."""
        ys = [p[1] for p in points]
        for y in range(int(math.floor(min(ys))), int(math.ceil(max(ys))) + 1):
            xs = []
            n = len(points)
            for i in range(n):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                last = int(math.floor(b + 0.01)) if right_edge else int(math.ceil(b - 0.01)) - 1
                for x in range(int(math.ceil(a - 0.01)), last + 1):
                    self.set(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c, filled=False):
        for i in range(0, 360 * 4):
            a = math.radians(i / 4)
            x, y = cx + rx * math.cos(a), cy + ry * math.sin(a)
            if filled:
                self.line(cx, y, x, y, c)
            else:
                self.set(x, y, c)

    def arc(self, cx, cy, r, a0, a1, c, width=1):
        last = None
        for i in range(int(a0 * 4), int(a1 * 4) + 1):
            a = math.radians(i / 4)
            pt = (cx + r * math.cos(a), cy - r * math.sin(a))
            if last:
                self.line(last[0], last[1], pt[0], pt[1], c, width)
            last = pt

    def glyph(self, x, y, rows, c):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != '.':
                    self.set(x + dx, y + dy, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                self.set(ox + x, oy + y, other.p[y][x])


FONT = {
    'B': ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    'I': ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    'U': ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    '1': [".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"],
    '2': [".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"],
    '3': ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    '4': ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    '?': [".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."],
    '#': [".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."],
}


def text(c, x, y, s, colour, bold=False):
    for ch in s:
        rows = FONT[ch]
        c.glyph(x, y, rows, colour)
        if bold:
            c.glyph(x + 1, y, rows, colour)
        x += len(rows[0]) + (2 if bold else 1)


def page(c, x0=3, y0=1, x1=12, y1=14, fold=3):
    c.fill(x0, y0, x1, y1, WHITE)
    c.poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], K)
    c.line(x1 - fold, y0, x1 - fold, y0 + fold, K)
    c.line(x1 - fold, y0 + fold, x1, y0 + fold, K)


def floppy(c, label=None):
    c.fill(1, 1, 14, 14, NAVY)
    c.rect(1, 1, 14, 14, K)
    c.fill(4, 1, 11, 6, WHITE)
    c.rect(4, 1, 11, 6, K)
    c.fill(9, 2, 10, 5, NAVY)
    c.fill(4, 9, 11, 14, SILVER)
    if label:
        c.fill(3, 7, 12, 14, WHITE)
        c.rect(3, 7, 12, 14, K)
        text(c, 5, 8, label, RED)


def curved_arrow(c, right):
    if right:
        c.arc(7, 10, 5, 0, 180, BLUE, 2)
        c.fill_poly([(9, 8), (15, 8), (12, 13)], BLUE)
    else:
        c.arc(8, 10, 5, 0, 180, BLUE, 2)
        c.fill_poly([(0, 8), (6, 8), (3, 13)], BLUE)


def squares(c, front_first, step):
    a, b = (2, 2, 9, 9), (6, 6, 13, 13)
    back, front = (a, b) if front_first else (b, a)
    c.fill(back[0], back[1], back[2], back[3], WHITE if step else GREY)
    c.rect(back[0], back[1], back[2], back[3], K)
    c.fill(front[0], front[1], front[2], front[3], NAVY if not step else TEAL)
    c.rect(front[0], front[1], front[2], front[3], K)


def magnifier(c, sign):
    c.ellipse(6, 6, 4.5, 4.5, WHITE, True)
    c.ellipse(6, 6, 4.5, 4.5, K)
    c.line(9, 9, 14, 14, K, 2)
    c.line(4, 6, 8, 6, K)
    if sign == '+':
        c.line(6, 4, 6, 8, K)


def lines_icon(c, pattern):
    for y, w in zip((2, 5, 8, 11, 14), (13, 8, 13, 10, 13)):
        if pattern == 'full':
            w = 13
        x0 = {'left': 1, 'right': 14 - w, 'center': 8 - (w + 1) // 2, 'full': 1}[pattern]
        c.line(x0, y - 1, x0 + w, y - 1, K)


def padlock(c, closed):
    c.fill(3, 7, 12, 14, YELLOW)
    c.rect(3, 7, 12, 14, K)
    c.set(7, 10, K)
    c.set(8, 10, K)
    c.line(7, 11, 8, 11, K)
    if closed:
        c.arc(7.5, 6, 3.5, 0, 180, K)
        c.line(4, 6, 4, 7, K)
        c.line(11, 6, 11, 7, K)
    else:
        c.arc(11.5, 5, 3.5, 0, 180, K)
        c.line(8, 5, 8, 7, K)
        c.line(15, 5, 15, 6, K)


def icon(draw):
    c = Canvas(16, 15, SILVER)
    draw(c)
    return c


def path_icon(points):
    def draw(c):
        c.poly(points, K, closed=False)
        x, y = points[-1]
        px, py = points[-2]
        if x > px:
            c.fill_poly([(x, y), (x - 3, y - 2), (x - 3, y + 2)], K)
        elif x < px:
            c.fill_poly([(x, y), (x + 3, y - 2), (x + 3, y + 2)], K)
        elif y > py:
            c.fill_poly([(x, y), (x - 2, y - 3), (x + 2, y - 3)], K)
        else:
            c.fill_poly([(x, y), (x - 2, y + 3), (x + 2, y + 3)], K)
        c.fill(points[0][0] - 1, points[0][1] - 1, points[0][0] + 1, points[0][1] + 1, NAVY)
    return draw


STANDARD = [
    lambda c: page(c),
    lambda c: (c.fill_poly([(1, 4), (5, 4), (6, 5), (12, 5), (12, 13), (1, 13)], YELLOW),
               c.poly([(1, 4), (5, 4), (6, 5), (12, 5), (12, 13), (1, 13)], K),
               c.fill_poly([(3, 8), (15, 8), (12, 13), (1, 13)], OLIVE),
               c.poly([(3, 8), (15, 8), (12, 13), (1, 13)], K),
               c.arc(12, 4, 2.5, 0, 180, K), c.fill_poly([(13, 3), (15, 3), (14, 5)], K)),
    lambda c: floppy(c),
    lambda c: (c.fill(8, 1, 14, 7, WHITE), c.rect(8, 1, 14, 7, K), c.ellipse(11, 11, 3, 3, YELLOW, True),
               c.ellipse(11, 11, 3, 3, K), c.line(1, 7, 6, 7, RED, 2), c.fill_poly([(5, 4), (8, 7), (5, 10)], RED)),
    lambda c: floppy(c, 'T'),
    lambda c: (c.line(4, 1, 9, 9, K), c.line(11, 1, 6, 9, K), c.ellipse(4, 11, 2.5, 2.5, K),
               c.ellipse(11, 11, 2.5, 2.5, K), c.set(7, 7, GREY)),
    lambda c: (page(c, 1, 1, 9, 10, 2), page(c, 6, 4, 14, 14, 2), c.line(8, 8, 12, 8, GREY),
               c.line(8, 10, 12, 10, GREY), c.line(8, 12, 12, 12, GREY)),
    lambda c: (c.fill(2, 2, 11, 14, OLIVE), c.rect(2, 2, 11, 14, K), c.fill(5, 1, 8, 3, GREY), c.rect(5, 1, 8, 3, K),
               page(c, 7, 6, 14, 14, 2)),
    lambda c: curved_arrow(c, False),
    lambda c: curved_arrow(c, True),
    lambda c: (c.fill(4, 1, 11, 5, WHITE), c.rect(4, 1, 11, 5, K), c.fill(1, 5, 14, 11, SILVER), c.rect(1, 5, 14, 11, K),
               c.line(2, 6, 13, 6, WHITE), c.fill(4, 10, 11, 14, WHITE), c.rect(4, 10, 11, 14, K),
               c.set(12, 7, LIME), c.line(5, 12, 10, 12, GREY)),
    lambda c: (c.ellipse(7.5, 7, 6.5, 6.5, NAVY, True), text(c, 5, 3, '?', WHITE), c.line(7, 4, 7, 4, WHITE)),
]

TEXT = [
    lambda c: (text(c, 1, 4, 'A', NAVY, True), c.line(9, 13, 15, 2, RED), c.line(10, 13, 15, 4, RED)),
    lambda c: text(c, 4, 4, 'B', K, True),
    lambda c: c.glyph(4, 4, ["..###", "...#.", "...#.", "..#..", "..#..", ".#...", "###.."], K),
    lambda c: (text(c, 5, 2, 'U', K), c.line(3, 12, 12, 12, K)),
    lambda c: lines_icon(c, 'left'),
    lambda c: lines_icon(c, 'center'),
    lambda c: lines_icon(c, 'right'),
    lambda c: lines_icon(c, 'full'),
    lambda c: (c.rect(1, 1, 14, 13, GREY), c.dashed(1, 1, 14, 1, GREY), text(c, 5, 4, 'A', K)),
    lambda c: (c.fill(1, 1, 14, 13, WHITE), c.rect(1, 1, 14, 13, K), text(c, 5, 4, 'A', K)),
]

SYMBOLS = [
    lambda c: (c.arc(7.5, 7.5, 5.5, 30, 330, K, 1), c.fill_poly([(11, 2), (15, 4), (11, 7)], K),
               c.fill(6, 6, 9, 9, NAVY)),
    lambda c: (c.fill_poly([(1, 12), (6, 12), (6, 3)], NAVY), c.poly([(9, 12), (14, 12), (9, 3)], K),
               c.dashed(7.5, 1, 7.5, 14, RED, 2, 1)),
    lambda c: (c.fill_poly([(2, 1), (13, 1), (2, 6)], NAVY), c.poly([(2, 13), (13, 13), (2, 8)], K),
               c.dashed(0, 7, 15, 7, RED, 2, 1)),
    lambda c: (c.dashed(0, 0, 15, 0, K), c.dashed(0, 14, 15, 14, K), c.dashed(0, 0, 0, 14, K),
               c.dashed(15, 0, 15, 14, K), c.fill(2, 2, 7, 7, NAVY), c.ellipse(10.5, 9.5, 3, 3, TEAL, True)),
    lambda c: (c.fill(1, 1, 6, 6, NAVY), c.ellipse(11, 11, 3, 3, TEAL, True), c.dashed(1, 9, 6, 9, K),
               c.dashed(9, 1, 14, 1, K), c.dashed(1, 9, 1, 14, K), c.dashed(14, 1, 14, 6, K)),
    lambda c: padlock(c, True),
    lambda c: padlock(c, False),
    lambda c: (c.rect(1, 3, 6, 11, K), c.line(7, 7, 9, 7, RED), c.fill_poly([(8, 5), (10, 7), (8, 9)], RED),
               c.fill_poly([(12.5, 2), (15, 7), (12.5, 12), (10, 7)], TEAL), c.poly([(12.5, 2), (15, 7), (12.5, 12), (10, 7)], K)),
    lambda c: (c.poly([(2, 12), (4, 3), (11, 1), (14, 9), (8, 13)], K),
               [c.fill(x - 1, y - 1, x + 1, y + 1, NAVY) for x, y in [(2, 12), (4, 3), (11, 1), (14, 9), (8, 13)]]),
    lambda c: squares(c, True, False),
    lambda c: squares(c, False, False),
    lambda c: (squares(c, True, True), c.fill_poly([(13, 0), (15, 3), (11, 3)], RED)),
    lambda c: (squares(c, False, True), c.fill_poly([(13, 14), (15, 11), (11, 11)], RED)),
    lambda c: (c.fill(0, 2, 15, 12, WHITE), c.rect(0, 2, 15, 12, K), text(c, 2, 4, '12', NAVY)),
]

LINES = [
    path_icon([(2, 12), (13, 3)]),
    path_icon([(2, 12), (2, 3), (13, 3)]),
    path_icon([(2, 12), (13, 12), (13, 2)]),
    path_icon([(2, 3), (7, 3), (7, 12), (13, 12)]),
    lambda c: (c.line(1, 7, 14, 7, K), c.fill_poly([(4, 1), (11, 1), (7.5, 4.5)], RED)),
    lambda c: (c.line(1, 9, 14, 9, K, 3), c.fill_poly([(7.5, 1), (11, 5), (4, 5)], RED)),
    lambda c: (c.arc(7.5, 13, 6.5, 0, 180, K), c.set(1, 13, K), c.set(14, 13, K)),
    lambda c: c.dashed(1, 12, 14, 3, K, 3, 2, 2),
    lambda c: (c.rect(1, 1, 5, 4, K), c.rect(10, 1, 14, 4, K), c.rect(5, 10, 10, 13, K), c.line(3, 5, 3, 7, K),
               c.line(12, 5, 12, 7, K), c.line(3, 7, 12, 7, K), c.line(7, 7, 7, 9, K)),
    lambda c: (c.ellipse(7.5, 7, 2, 2, NAVY, True),
               [c.line(7.5 + 3 * math.cos(a), 7 + 3 * math.sin(a), 7.5 + 7 * math.cos(a), 7 + 7 * math.sin(a), K)
                for a in [i * math.pi / 4 for i in range(8)]]),
    lambda c: (c.ellipse(3, 11, 2, 2, NAVY, True), c.ellipse(12, 3, 2, 2, NAVY, True), c.ellipse(12, 11, 2, 2, NAVY, True),
               c.line(5, 11, 10, 11, K), c.line(12, 5, 12, 9, K), c.line(4, 9, 10, 4, K)),
]

FORMAT = [
    lambda c: magnifier(c, '+'),
    lambda c: magnifier(c, '-'),
    lambda c: (page(c, 4, 1, 14, 14, 3), c.fill(0, 3, 2, 14, YELLOW), c.rect(0, 3, 2, 14, K),
               [c.set(1, y, K) for y in range(5, 14, 2)], c.rect(6, 7, 11, 11, NAVY)),
    lambda c: (page(c, 2, 1, 13, 14, 3), c.fill(4, 3, 8, 4, NAVY), c.line(4, 12, 11, 12, NAVY), text(c, 6, 6, '1', GREY)),
]

PREFERENCES = [
    lambda c: (c.ellipse(4, 9, 3, 3, K), c.ellipse(11, 9, 3, 3, K), c.fill(3, 2, 5, 6, K), c.fill(10, 2, 12, 6, K),
               c.line(6, 6, 9, 6, K), c.ellipse(4, 9, 1.5, 1.5, AQUA, True), c.ellipse(11, 9, 1.5, 1.5, AQUA, True)),
    lambda c: (c.fill(6, 1, 9, 3, NAVY), c.fill(1, 11, 4, 13, TEAL), c.fill(6, 11, 9, 13, TEAL), c.fill(11, 11, 14, 13, TEAL),
               c.line(7, 4, 7, 10, K), c.line(2, 7, 12, 7, K), c.line(2, 7, 2, 10, K), c.line(12, 7, 12, 10, K)),
    lambda c: (c.fill(2, 1, 13, 14, WHITE), c.rect(2, 1, 13, 14, K),
               [(c.line(4, y + 1, 5, y + 2, GREEN), c.line(5, y + 2, 7, y, GREEN), c.line(8, y + 1, 11, y + 1, GREY))
                for y in (3, 7, 11)]),
    lambda c: [c.set(x, y, K) for x in range(1, 15, 3) for y in range(1, 15, 3)],
    lambda c: ([c.set(x, y, GREY) for x in range(1, 15, 3) for y in range(1, 15, 3)],
               c.fill(4, 4, 10, 10, NAVY), c.rect(4, 4, 10, 10, K),
               c.fill_poly([(12, 12), (15, 12), (15, 15)], RED)),
]

# The in-place tool bar's buttons are the main frame's pictures of the same commands.
INPLACE = (STANDARD[8:10] + FORMAT[0:2] + SYMBOLS[0:5] + LINES[0:8] + TEXT[0:1] + TEXT[8:10] + SYMBOLS[7:9] +
           SYMBOLS[9:13])

TOOLBARS = {128: STANDARD, 281: TEXT, 283: SYMBOLS, 312: LINES, 325: FORMAT, 327: PREFERENCES, 336: INPLACE}


def bmp(canvas):
    return indexed4(canvas.p, PALETTE)


# Menu pictures: black on white. Line paths and arrowheads are 60 x 18, pen
# widths 76 x 14, justifications 32 x 28 (the menu adds 12 for its check).
def menu_path(points):
    c = Canvas(60, 18, WHITE)
    c.poly(points, K, closed=False)
    return c


PATH_PICTURES = {
    220: [(4, 14), (44, 4)], 224: [(4, 14), (4, 4), (44, 4)], 225: [(4, 14), (44, 14), (44, 3)],
    226: [(4, 4), (24, 4), (24, 14), (44, 14)], 227: [(4, 14), (4, 9), (44, 9), (44, 4)],
    228: [(4, 4), (14, 4), (14, 14), (34, 14), (34, 4), (44, 4)], 229: [(4, 9), (14, 4), (24, 14), (34, 4), (44, 9)],
    230: [(4, 14), (24, 14), (24, 4), (44, 4)], 191: [(4, 4), (4, 14), (44, 14)],
    221: [(4, 4), (44, 4), (44, 14)], 222: [(4, 14), (14, 14), (14, 4), (44, 4)], 223: [(4, 9), (24, 9), (34, 4), (44, 14)],
}


def _round(v):
    return int(math.floor(v + 0.5)) if v >= 0 else -int(math.floor(-v + 0.5))


def _segment(c, a, b, colour=K):
    """A one-pixel line from a up to, but not including, b."""
    (x0, y0), (x1, y1) = a, b
    steps = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(steps):
        # Halves round down, as the system's lines do.
        x = math.ceil(x0 + (x1 - x0) * i / steps - 0.5)
        y = math.ceil(y0 + (y1 - y0) * i / steps - 0.5)
        c.set(x, y, colour)


def _polygon(c, points, colour, outline):
    """Fills the inside of points; with an outline, also their closed edges
    in black (a filled polygon framed by a one-pixel pen)."""
    c.fill_poly(points, colour, right_edge=outline)
    n = len(points)
    if outline:
        for i in range(n):
            _segment(c, points[i], points[(i + 1) % n])
        for p in points:
            c.set(p[0], p[1], K)


def _circle(c, left, top, right, bottom, inside):
    """A circle in the box (right and bottom excluded): its ring in black,
    its inside in the given colour (None leaves it as it is)."""
    cx, cy = (left + right - 1) / 2, (top + bottom - 1) / 2
    rx, ry = (right - left - 1) / 2, (bottom - top - 1) / 2
    if inside is not None:
        for y in range(top, bottom):
            for x in range(left, right):
                if ((x - cx) / max(rx, 0.5)) ** 2 + ((y - cy) / max(ry, 0.5)) ** 2 <= 1:
                    c.set(x, y, inside)
    for i in range(360 * 4):
        a = math.radians(i / 4)
        c.set(cx + rx * math.cos(a), cy + ry * math.sin(a), K)


# The head of every line style on a horizontal line at 100 %: a one-unit pen
# gives the head size s = 0.03 x 1.4 x 100.
HEAD_SIZE = 4.2
# Styles whose line runs up to the tip; the others are pulled back under the head.
LINE_TO_TIP = {1, 2, 3, 10, 12, 13, 14, 15, 16, 17, 18, 19, 22}


def _head(c, style, tx, ty, s):
    """The head of a line style with its tip at (tx, ty), the line to its right."""
    def at(along, across):
        return (_round(tx + s * along), _round(ty + s * across))

    def again(second):
        _head(c, second, tx + 2 * s, ty, s)

    tip, base, wing_plus, wing_minus = at(0, 0), at(2, 0), at(2, 1), at(2, -1)
    circle_box = at(0, -1) + at(2, 1)
    if style in (2, 3, 18):
        _segment(c, at(1, 1), at(1, -1))
        if style == 3:
            again(2)
        if style == 18:
            again(16)
    elif style in (4, 6):
        _polygon(c, [wing_minus, wing_plus, tip], K, True)
        if style == 6:
            again(4)
    elif style == 5:
        _polygon(c, [wing_plus, tip, wing_minus, at(1.5, 0)], K, True)
    elif style in (7, 9):
        _polygon(c, [wing_minus, wing_plus, tip], K, True)
        _polygon(c, [at(1.8, 0.65), at(1.8, -0.65), at(0.4, 0)], WHITE, False)
        if style == 9:
            again(7)
    elif style == 8:
        _polygon(c, [wing_plus, tip, wing_minus, at(1.5, 0)], K, True)
        _polygon(c, [at(1.6, 0.6), at(0.3, 0), at(1.6, -0.6), at(1.2, 0)], WHITE, False)
    elif style in (10, 12):
        _segment(c, wing_plus, tip)
        _segment(c, wing_minus, tip)
        if style == 12:
            again(10)
    elif style == 11:
        _polygon(c, [wing_plus, tip, wing_minus, at(4, -1), base, at(4, 1)], K, True)
    elif style in (13, 14, 15):
        _segment(c, at(0, 1), base)
        _segment(c, at(0, -1), base)
        if style == 14:
            again(16)
        if style == 15:
            _segment(c, at(0, 2), at(4, 0))
            _segment(c, at(0, -2), at(4, 0))
    elif style in (16, 17):
        _circle(c, *circle_box, None)
        if style == 17:
            again(2)
    elif style == 20:
        _circle(c, *circle_box, K)
    elif style == 21:
        _polygon(c, [at(0, 1), at(0, -1), wing_minus, wing_plus], K, True)
    elif style == 22:
        square = [at(0, 1), at(0, -1), wing_minus, wing_plus]
        for i in range(4):
            _segment(c, square[i], square[(i + 1) % 4])
    elif style == 23:
        _circle(c, *circle_box, WHITE)
    elif style == 24:
        _polygon(c, [tip, at(1, -1), base, at(1, 1)], K, True)


def arrowhead(style):
    """A line to the right of x = 6 with the head of the style at its left end,
    as the line draws it at 100 % with a one-unit pen."""
    c = Canvas(60, 18, WHITE)
    tip, y = 6, 9
    start = tip if style in LINE_TO_TIP else tip + 6
    _segment(c, (start, y), (52, y))
    _head(c, style, tip, y, HEAD_SIZE)
    return c


# The pictures of the Begin Arrow items, style 1 to 24 in turn (the Inside and
# End Arrow items share them).
ARROW_BITMAPS = [211, 198, 200, 204, 202, 207, 199, 206, 203, 192, 218, 196,
                 197, 193, 219, 231, 208, 195, 217, 201, 216, 194, 214, 215]
ARROW_PICTURES = {bitmap_id: style for style, bitmap_id in enumerate(ARROW_BITMAPS, 1)}

PEN_PICTURES = {213: 0, 210: 1, 212: 2, 209: 3, 205: 4}


def pen(width):
    c = Canvas(76, 14, WHITE)
    if width == 0:
        c.dashed(4, 7, 70, 7, K, 1, 1)
    else:
        for dy in range(width):
            c.line(4, 7 - width // 2 + dy, 70, 7 - width // 2 + dy, K)
    return c


JUSTIFY_PICTURES = {}
_ids = [301, 294, 295, 296, 297, 298, 299, 300, 290, 291, 292, 293]
for n, bitmap_id in enumerate(_ids):
    JUSTIFY_PICTURES[bitmap_id] = (n // 4, n % 4)  # vertical (top, centre, bottom), horizontal


def justify(vertical, horizontal):
    c = Canvas(32, 28, WHITE)
    c.rect(2, 2, 29, 25, K)
    widths = [22, 14, 18]
    top = {0: 5, 1: 10, 2: 15}[vertical]
    for i, w in enumerate(widths):
        y = top + i * 3
        if horizontal == 3:
            w = 22
        x0 = {0: 5, 1: 16 - w // 2, 2: 27 - w, 3: 5}[horizontal]
        c.line(x0, y, x0 + w, y, K)
    return c


def logo():
    """The maker's logo on the contact dialog's button: a small flowchart."""
    c = Canvas(96, 40, WHITE)
    c.fill(4, 12, 27, 27, NAVY)
    c.fill_poly([(48, 6), (64, 20), (48, 34), (32, 20)], TEAL)
    c.poly([(48, 6), (64, 20), (48, 34), (32, 20)], K)
    c.ellipse(80, 20, 11, 8, RED, True)
    c.line(28, 20, 31, 20, K)
    c.line(65, 20, 68, 20, K)
    c.fill_poly([(31, 17), (31, 23), (32, 20)], K)
    return c


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    os.makedirs(os.path.join(root, "toolbars"), exist_ok=True)
    os.makedirs(os.path.join(root, "menus"), exist_ok=True)
    for number, icons in TOOLBARS.items():
        strip = Canvas(16 * len(icons), 15, SILVER)
        for index, draw in enumerate(icons):
            strip.blit(icon(draw), 16 * index, 0)
        with open(os.path.join(root, "toolbars", "toolbar%d.bmp" % number), "wb") as out:
            out.write(bmp(strip))
    with open(os.path.join(root, "toolbars", "logo.bmp"), "wb") as out:
        out.write(bmp(logo()))
    pictures = {}
    for number, points in PATH_PICTURES.items():
        pictures[number] = menu_path(points)
    for number, style in ARROW_PICTURES.items():
        pictures[number] = arrowhead(style)
    for number, width in PEN_PICTURES.items():
        pictures[number] = pen(width)
    for number, (vertical, horizontal) in JUSTIFY_PICTURES.items():
        pictures[number] = justify(vertical, horizontal)
    for number, canvas in pictures.items():
        with open(os.path.join(root, "menus", "menu%d.bmp" % number), "wb") as out:
            out.write(bmp(canvas))


if __name__ == "__main__":
    main()
