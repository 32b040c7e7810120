"""Windows bitmap files for the scripts that draw the program's pictures: a
file header, a 40-byte info header, the colour table and the rows bottom-up,
each padded to four bytes."""
import struct


def bitmap_file(width, height, bits, rows, palette=()):
    """rows: the packed bytes of each row, top row first; palette: (r, g, b)
    colours of an indexed bitmap (none for 24 bits)."""
    stride = ((width * bits + 31) // 32) * 4
    pixels = b"".join(row + b"\0" * (stride - len(row)) for row in reversed(rows))
    table = b"".join(bytes([b, g, r, 0]) for (r, g, b) in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(palette), len(palette))
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + table + pixels


def rgb24(pixels):
    """A 24-bit bitmap of rows of (r, g, b), top row first."""
    rows = [b"".join(bytes([b, g, r]) for (r, g, b) in row) for row in pixels]
    return bitmap_file(len(pixels[0]), len(pixels), 24, rows)


def indexed4(indices, palette):
    """A 4-bit bitmap of rows of palette indices, top row first."""
    rows = []
    for row in indices:
        values = list(row) + [0] * (len(row) % 2)
        rows.append(bytes((values[i] << 4) | values[i + 1] for i in range(0, len(values), 2)))
    return bitmap_file(len(indices[0]), len(indices), 4, rows, palette)
