#!/usr/bin/env python3
"""Writes the Node Options samples (150 x 83 pixels, 4 bits, the standard
16-colour palette) into resources/preferences/: two connecting lines crossing
on a white ground, the horizontal one drawn across the vertical one as the
line code draws it: NODE_NONE straight through, NODE_JUMP bridged by the
arch the line code draws between the points where it meets the node circle,
NODE_SKIP broken by a gap of the node's radius on each side.
"""
import os

from bmpfile import indexed4

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
WHITE, BLACK, BLUE = 15, 0, 4
WIDTH, HEIGHT = 150, 83
CROSS_X, CROSS_Y = 75, 44
RADIUS = 12


def canvas():
    return [[WHITE] * WIDTH for _ in range(HEIGHT)]


def dot(pixels, x, y, colour):
    # A 2-pixel pen.
    for dy in (0, 1):
        for dx in (0, 1):
            px, py = int(round(x)) + dx, int(round(y)) + dy
            if 0 <= px < WIDTH and 0 <= py < HEIGHT:
                pixels[py][px] = colour


def segment(pixels, a, b, colour):
    steps = max(abs(b[0] - a[0]), abs(b[1] - a[1]), 1) * 2
    for i in range(int(steps) + 1):
        t = i / steps
        dot(pixels, a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, colour)


def arch(pixels, entry, exit, colour):
    # The line code's jump: a cubic from the entry to the exit whose inner
    # control points push each end out by its vector to the middle turned a
    # quarter, which lifts it over the crossing.
    first, second = (exit, entry) if exit[0] > entry[0] else (entry, exit)
    mid_x = (first[0] + second[0]) / 2
    mid_y = (first[1] + second[1]) / 2
    c = [first, (first[0] + (first[1] - mid_y), first[1] + (mid_x - first[0])),
         (second[0] + (mid_y - second[1]), second[1] + (second[0] - mid_x)), second]
    previous = c[0]
    for i in range(1, 41):
        t = i / 40
        u = 1 - t
        point = tuple(u * u * u * c[0][k] + 3 * u * u * t * c[1][k] + 3 * u * t * t * c[2][k] + t * t * t * c[3][k]
                      for k in (0, 1))
        segment(pixels, previous, point, colour)
        previous = point


def sample(style):
    pixels = canvas()
    segment(pixels, (CROSS_X, 8), (CROSS_X, HEIGHT - 9), BLUE)
    left, right = (14, CROSS_Y), (WIDTH - 16, CROSS_Y)
    if style == "none":
        segment(pixels, left, right, BLACK)
    else:
        entry, exit = (CROSS_X - RADIUS, CROSS_Y), (CROSS_X + RADIUS, CROSS_Y)
        segment(pixels, left, entry, BLACK)
        segment(pixels, exit, right, BLACK)
        if style == "jump":
            arch(pixels, entry, exit, BLACK)
    return indexed4(pixels, PALETTE)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "preferences")
    os.makedirs(folder, exist_ok=True)
    for style in ("none", "jump", "skip"):
        with open(os.path.join(folder, "node_%s.bmp" % style), "wb") as out:
            out.write(sample(style))


if __name__ == "__main__":
    main()
