#!/usr/bin/env python3
"""Writes resources/splash.bmp: the 24-bit splash picture (a small flowchart
beside the program's name). Run it again only to change the picture."""
import os, struct

W, H = 360, 180
WHITE, NAVY, BLUE, YELLOW, BLACK, GREY = (255, 255, 255), (0, 0, 128), (0, 0, 192), (255, 224, 0), (0, 0, 0), (128, 128, 128)
pix = [[WHITE] * W for _ in range(H)]

def rect(x0, y0, x1, y1, c):
    for y in range(max(y0, 0), min(y1, H)):
        for x in range(max(x0, 0), min(x1, W)):
            pix[y][x] = c

def box(x0, y0, x1, y1, fill):
    rect(x0, y0, x1, y1, BLACK)
    rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, fill)

def diamond(cx, cy, r, fill):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            d = abs(x - cx) + abs(y - cy)
            if d <= r - 2: pix[y][x] = fill
            elif d <= r: pix[y][x] = BLACK

# Border and title band.
rect(0, 0, W, H, NAVY)
rect(4, 4, W - 4, H - 4, WHITE)
# The chart: a box, a line down, a diamond, a line right, a box.
box(24, 24, 104, 58, BLUE)
rect(62, 58, 66, 86, BLACK)
diamond(64, 110, 24, YELLOW)
rect(88, 108, 120, 112, BLACK)
box(120, 92, 170, 128, BLUE)

# The name in a 5 x 7 pixel font, each pixel 4 x 4.
FONT = {
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    '5': ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    '0': ["01110", "10011", "10101", "10101", "11001", "10001", "01110"],
    '.': ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ' ': ["00000"] * 7,
}

def text(s, x, y, scale, c):
    for ch in s:
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == '1':
                    rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c)
        x += 6 * scale

text("ORVANTA", 184, 40, 4, NAVY)
text("5.50", 236, 90, 4, GREY)

row_size = (W * 3 + 3) & ~3
data = bytearray()
for y in reversed(range(H)):
    row = bytearray()
    for (r, g, b) in pix[y]:
        row += bytes((b, g, r))
    row += b'\0' * (row_size - len(row))
    data += row
header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(data), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
out = os.path.join(os.path.dirname(__file__), '..', 'resources', 'splash.bmp')
with open(out, 'wb') as f:
    f.write(header + info + data)
