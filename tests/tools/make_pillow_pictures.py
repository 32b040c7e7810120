#!/usr/bin/python3
"""Writes pictures of every variant the program's readers take, with Pillow
(and, for variants Pillow does not write, byte by byte), and a list of them
with the colours Pillow reads back at a few points. The program's loader test
reads each file and compares. Usage: make_pillow_pictures.py FOLDER"""

import os
import struct
import sys

from PIL import Image

W, H = 23, 17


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


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    base = picture()
    palette, index = sixteen_colours()
    written = []  # (file name, type code, tolerance)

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
    # Refused: progressive JPEG.
    base.save(os.path.join(folder, "progressive.jpg"), quality=90, progressive=True)

    points = [(0, 0), (3, 2), (2, 10), (10, 8), (22, 16), (15, 5), (20, 14), (7, 12)]
    with open(os.path.join(folder, "pictures.txt"), "w") as manifest:
        for name, code, tolerance in written:
            image = Image.open(os.path.join(folder, name)).convert("RGB")
            assert image.size == (W, H), name
            values = " ".join("%d,%d,%d,%d,%d" % ((x, y) + image.getpixel((x, y))) for x, y in points)
            manifest.write("%s %d %d %d %d %s\n" % (name, code, W, H, tolerance, values))
        manifest.write("progressive.jpg 4 0 0 0 refused\n")


if __name__ == "__main__":
    main()
