#!/usr/bin/env python3
"""Writes resources/orvanta.ico: a 32x32, 4-bit icon of a small flowchart
(a box joined to a diamond). Run it again only to change the picture."""
import struct, sys, os

W = H = 32
# palette index: 0 transparent-ish background, 1 black, 2 blue box, 3 yellow diamond
palette = [(255, 255, 255), (0, 0, 0), (0, 0, 192), (255, 224, 0)] + [(0, 0, 0)] * 12
pix = [[0] * W for _ in range(H)]
mask = [[1] * W for _ in range(H)]
def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        pix[y][x] = c; mask[y][x] = 0
for y in range(2, 12):
    for x in range(6, 26):
        put(x, y, 1 if y in (2, 11) or x in (6, 25) else 2)
for y in range(12, 17):
    put(15, y, 1); put(16, y, 1)
cx, cy, r = 16, 23, 7
for y in range(cy - r, cy + r + 1):
    for x in range(cx - r, cx + r + 1):
        d = abs(x - cx) + abs(y - cy)
        if d < r: put(x, y, 3)
        elif d == r: put(x, y, 1)

xor = b''
for y in reversed(range(H)):
    row = bytearray()
    for x in range(0, W, 2):
        row.append((pix[y][x] << 4) | pix[y][x + 1])
    xor += bytes(row)
andm = b''
for y in reversed(range(H)):
    bits = 0
    row = bytearray()
    for x in range(W):
        bits = (bits << 1) | mask[y][x]
        if x % 8 == 7:
            row.append(bits); bits = 0
    andm += bytes(row)
bih = struct.pack('<IiiHHIIiiII', 40, W, H * 2, 1, 4, 0, len(xor) + len(andm), 0, 0, 16, 0)
pal = b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in palette)
image = bih + pal + xor + andm
header = struct.pack('<HHH', 0, 1, 1)
entry = struct.pack('<BBBBHHII', W, H, 16, 0, 1, 4, len(image), 6 + 16)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'orvanta.ico')
with open(out, 'wb') as f:
    f.write(header + entry + image)
