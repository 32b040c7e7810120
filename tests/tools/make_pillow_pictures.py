#!/usr/bin/python3
"""Writes pictures of every variant the program's readers take, with Pillow
(and, for variants Pillow does not write, byte by byte), and a list of them
with the colours Pillow reads back at a few points. The program's loader test
reads each file and compares. Usage: make_pillow_pictures.py FOLDER"""

import math
import os
import struct
import sys

from PIL import Image

W, H = 23, 17
# Where the colours are compared.
POINTS = [(0, 0), (3, 2), (2, 10), (10, 8), (22, 16), (15, 5), (20, 14), (7, 12)]


def colour(x, y):
    """The picture: a red band, a blue block, a gradient, a white corner."""
    if y < 4:
        return (220, 30, 30)
    if x < 6:
        return (20, 40, 200)
    if x > 18 and y > 12:
        return (255, 255, 255)
    return (x * 10, y * 14, 90)


def picture():
    image = Image.new("RGB", (W, H))
    for y in range(H):
        for x in range(W):
            image.putpixel((x, y), colour(x, y))
    return image


def sixteen_colours():
    """A 4-bit version: indices into a 16-colour palette."""
    palette = [(i * 16, 255 - i * 16, (i * 40) % 256) for i in range(16)]
    index = [[(x // 3 + y // 4) % 16 for x in range(W)] for y in range(H)]
    return palette, index


def bmp_header(bits, compression, palette, data, height):
    colours = len(palette)
    offset = 14 + 40 + colours * 4
    info = struct.pack("<IiiHHIIiiII", 40, W, height, 1, bits, compression, len(data), 2835, 2835, colours, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + table + data


def rle8(palette, index):
    data = b""
    for y in reversed(range(H)):
        row = index[y]
        x = 0
        while x < W:
            run = 1
            while x + run < W and row[x + run] == row[x] and run < 255:
                run += 1
            data += bytes([run, row[x]])
            x += run
        data += b"\0\0"
    return data + b"\0\1"


def rle4(palette, index):
    data = b""
    for y in reversed(range(H)):
        row = index[y]
        # Literal runs of 4 pixels, then encoded runs of pairs.
        x = 0
        while x + 4 <= W:
            data += bytes([0, 4, row[x] << 4 | row[x + 1], row[x + 2] << 4 | row[x + 3]])
            x += 4
        while x < W:
            a = row[x]
            b = row[x + 1] if x + 1 < W else 0
            n = 2 if x + 1 < W else 1
            data += bytes([n, a << 4 | b])
            x += n
        data += b"\0\0"
    return data + b"\0\1"


def rows(bits, pixel, top_down=False):
    out = b""
    order = range(H) if top_down else reversed(range(H))
    for y in order:
        row = b"".join(pixel(x, y) for x in range(W))
        if bits == 4:
            row = bytes((pixel(x, y)[0] << 4) | (pixel(x + 1, y)[0] if x + 1 < W else 0) for x in range(0, W, 2))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        out += row
    return out


def hand_made_bmps(folder):
    palette, index = sixteen_colours()
    files = {}
    files["rle8.bmp"] = bmp_header(8, 1, palette + [(0, 0, 0)] * 240, rle8(palette, index), H)
    files["rle4.bmp"] = bmp_header(4, 2, palette, rle4(palette, index), H)
    files["bits4.bmp"] = bmp_header(4, 0, palette, rows(4, lambda x, y: bytes([index[y][x]])), H)
    bgr = lambda x, y: bytes(reversed(colour(x, y)))
    files["topdown.bmp"] = bmp_header(24, 0, [], rows(24, bgr, top_down=True), -H)

    def five65(x, y):
        r, g, b = colour(x, y)
        return struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)

    data = rows(16, five65)
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 16, 3, len(data), 2835, 2835, 0, 0)
    offset = 14 + 40 + 12
    files["bits16.bmp"] = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + masks + data
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return list(files)


# JPEGs with restart markers, which this Pillow cannot be asked to write:
# a plain baseline encoder (flat quantisation, Huffman tables of fixed code
# lengths that every decoder takes) that puts a marker after every few MCUs.
# Pillow reads them back for the colours the loader must give.

def zigzag_order():
    """The natural (row * 8 + column) index of each zigzag position."""
    order = []
    for s in range(15):
        rows = range(max(0, s - 7), min(s, 7) + 1)
        cells = [(r, s - r) for r in rows]
        if s % 2 == 0:
            cells.reverse()
        order += [r * 8 + c for r, c in cells]
    return order


ZIGZAG = zigzag_order()
COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
QUANT = 2
# Huffman tables every decoder takes: the twelve DC sizes in codes of 4 bits,
# the 162 AC symbols in codes of 8 bits (no code is all ones).
DC_SYMBOLS = list(range(12))
AC_SYMBOLS = [0x00, 0xF0] + [r << 4 | s for r in range(16) for s in range(1, 11)]


def codes(symbols, length):
    return {symbol: (i, length) for i, symbol in enumerate(symbols)}


DC_CODES = codes(DC_SYMBOLS, 4)
AC_CODES = codes(AC_SYMBOLS, 8)


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.value = 0
        self.count = 0

    def put(self, value, count):
        for i in reversed(range(count)):
            self.value = self.value << 1 | (value >> i & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.value)
                if self.value == 0xFF:
                    self.out.append(0)
                self.value = 0
                self.count = 0

    def pad(self):
        while self.count:
            self.put(1, 1)


def fdct(block):
    out = [0.0] * 64
    for v in range(8):
        for u in range(8):
            total = 0.0
            for y in range(8):
                row = block[y * 8:y * 8 + 8]
                cv = COS[v][y]
                for x in range(8):
                    total += row[x] * COS[u][x] * cv
            cu = 1 / math.sqrt(2) if u == 0 else 1.0
            cvv = 1 / math.sqrt(2) if v == 0 else 1.0
            out[v * 8 + u] = total * cu * cvv / 4
    return out


def size_of(value):
    return abs(value).bit_length()


def encode_block(bits, block, previous_dc):
    coefficients = fdct([s - 128 for s in block])
    q = [int(round(coefficients[ZIGZAG[k]] / QUANT)) for k in range(64)]
    diff = q[0] - previous_dc
    s = size_of(diff)
    bits.put(*DC_CODES[s])
    bits.put(diff if diff >= 0 else diff + (1 << s) - 1, s)
    run = 0
    for k in range(1, 64):
        if q[k] == 0:
            run += 1
            continue
        while run > 15:
            bits.put(*AC_CODES[0xF0])
            run -= 16
        s = size_of(q[k])
        bits.put(*AC_CODES[run << 4 | s])
        bits.put(q[k] if q[k] >= 0 else q[k] + (1 << s) - 1, s)
        run = 0
    if run:
        bits.put(*AC_CODES[0x00])
    return q[0]


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def jpeg_with_restarts(image, sampling, interval):
    """A baseline JPEG of `image` (mode L or RGB), the luminance sampled
    `sampling` = (h, v) times the chroma, with a restart marker every
    `interval` MCUs."""
    width, height = image.size
    if image.mode == "L":
        planes = [list(image.getdata())]
        factors = [(1, 1)]
    else:
        y, cb, cr = image.convert("YCbCr").split()
        planes = [list(y.getdata()), list(cb.getdata()), list(cr.getdata())]
        factors = [sampling, (1, 1), (1, 1)]
    hmax = max(h for h, _ in factors)
    vmax = max(v for _, v in factors)

    def sample(c, x, y):
        """Component c's sample (x, y) in its own resolution."""
        sx, sy = hmax // factors[c][0], vmax // factors[c][1]
        total = 0
        for j in range(sy):
            for i in range(sx):
                px = min(x * sx + i, width - 1)
                py = min(y * sy + j, height - 1)
                total += planes[c][py * width + px]
        return total / (sx * sy)

    mcus_wide = -(-width // (8 * hmax))
    mcus_high = -(-height // (8 * vmax))
    bits = Bits()
    predictors = [0] * len(planes)
    number = 0
    for my in range(mcus_high):
        for mx in range(mcus_wide):
            if interval and number and number % interval == 0:
                bits.pad()
                bits.out += bytes([0xFF, 0xD0 + (number // interval - 1) % 8])
                predictors = [0] * len(planes)
            for c, (h, v) in enumerate(factors):
                for by in range(v):
                    for bx in range(h):
                        x0 = (mx * h + bx) * 8
                        y0 = (my * v + by) * 8
                        block = [sample(c, x0 + x, y0 + y) for y in range(8) for x in range(8)]
                        predictors[c] = encode_block(bits, block, predictors[c])
            number += 1
    bits.pad()

    count = len(planes)
    out = b"\xFF\xD8"
    out += segment(0xE0, b"JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, bytes([0]) + bytes([QUANT] * 64))
    frame = struct.pack(">BHHB", 8, height, width, count)
    for c, (h, v) in enumerate(factors):
        frame += bytes([c + 1, h << 4 | v, 0])
    out += segment(0xC0, frame)
    for table, symbols, length in ((0x00, DC_SYMBOLS, 4), (0x10, AC_SYMBOLS, 8)):
        counts = [0] * 16
        counts[length - 1] = len(symbols)
        out += segment(0xC4, bytes([table] + counts + symbols))
    out += segment(0xDD, struct.pack(">H", interval))
    scan = bytes([count]) + b"".join(bytes([c + 1, 0x00]) for c in range(count)) + bytes([0, 63, 0])
    out += segment(0xDA, scan)
    return out + bytes(bits.out) + b"\xFF\xD9"


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    base = picture()
    palette, index = sixteen_colours()
    written = []  # (file name, type code, tolerance[, size, points])

    def save(name, image, code, tolerance=0, **options):
        image.save(os.path.join(folder, name), **options)
        written.append((name, code, tolerance))

    p_image = base.convert("P", palette=Image.ADAPTIVE, colors=64)
    save("rgb.bmp", base, 2)
    save("grey.bmp", base.convert("L"), 2)
    save("mono.bmp", base.convert("1"), 2)
    save("palette.bmp", p_image, 2)
    save("rgba.bmp", base.convert("RGBA"), 2)
    for name in hand_made_bmps(folder):
        written.append((name, 2, 2 if name == "bits16.bmp" else 0))
    save("q90-444.jpg", base, 4, 14, quality=90, subsampling=0)
    save("q90-422.jpg", base, 4, 40, quality=90, subsampling=1)
    save("q90-420.jpg", base, 4, 40, quality=90, subsampling=2)
    save("optimised.jpg", base, 4, 14, quality=90, subsampling=0, optimize=True)
    save("grey.jpg", base.convert("L"), 4, 14, quality=90)
    save("rgb.pcx", base, 5)
    save("grey.pcx", base.convert("L"), 5)
    save("mono.pcx", base.convert("1"), 5)
    save("palette.pcx", p_image, 5)
    save("rgb.tga", base, 6)
    save("rgb-rle.tga", base, 6, compression="tga_rle")
    save("rgb-top.tga", base, 6, orientation=1)
    save("rgba-rle.tga", base.convert("RGBA"), 6, compression="tga_rle")
    save("grey.tga", base.convert("L"), 6)
    save("grey-rle.tga", base.convert("L"), 6, compression="tga_rle")
    save("palette.tga", p_image, 6)
    save("palette-rle.tga", p_image, 6, compression="tga_rle")
    save("rgb.tif", base, 7)
    save("rgb-lzw.tif", base, 7, compression="tiff_lzw")
    save("rgb-packbits.tif", base, 7, compression="packbits")
    save("rgba-lzw.tif", base.convert("RGBA"), 7, compression="tiff_lzw")
    save("grey-lzw.tif", base.convert("L"), 7, compression="tiff_lzw")
    save("mono.tif", base.convert("1"), 7)
    save("palette-packbits.tif", p_image, 7, compression="packbits")
    save("palette.tif", p_image, 7)
    # Restart markers every few MCUs, on a picture three times the size so
    # that intervals end inside MCU rows and the marker numbers wrap round.
    large = base.resize((W * 3, H * 3), Image.NEAREST)
    large_points = [(x * 3 + 1, y * 3 + 1) for x, y in POINTS]
    for name, image, sampling, interval, tolerance in (
        ("restart-444.jpg", large, (1, 1), 4, 14),
        ("restart-422.jpg", large, (2, 1), 2, 40),
        ("restart-420.jpg", large, (2, 2), 1, 40),
        ("restart-420-3.jpg", large, (2, 2), 3, 40),
        ("restart-grey.jpg", large.convert("L"), (1, 1), 5, 14),
    ):
        data = jpeg_with_restarts(image, sampling, interval)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        # The encoder is sound: Pillow reads the picture it was given.
        read = Image.open(os.path.join(folder, name)).convert("RGB")
        given = image.convert("RGB")
        for x, y in large_points:
            assert max(abs(a - b) for a, b in zip(read.getpixel((x, y)), given.getpixel((x, y)))) <= 16, name
        written.append((name, 4, tolerance, large.size, large_points))
    # Refused: progressive JPEG.
    base.save(os.path.join(folder, "progressive.jpg"), quality=90, progressive=True)

    with open(os.path.join(folder, "pictures.txt"), "w") as manifest:
        for name, code, tolerance, *given in written:
            size, points = given if given else ((W, H), POINTS)
            image = Image.open(os.path.join(folder, name)).convert("RGB")
            assert image.size == size, name
            values = " ".join("%d,%d,%d,%d,%d" % ((x, y) + image.getpixel((x, y))) for x, y in points)
            manifest.write("%s %d %d %d %d %s\n" % (name, code, size[0], size[1], tolerance, values))
        manifest.write("progressive.jpg 4 0 0 0 refused\n")


if __name__ == "__main__":
    main()
