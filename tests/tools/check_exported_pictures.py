#!/usr/bin/python3
"""Reads the program's exported pictures with independent readers: Pillow for
BMP, JPEG, PCX, TGA and TIFF, ImageMagick's identify for their sizes,
ghostscript for EPS, and the raw bytes of the headerless BIF. Each must have
the size and the colours the manifest lists. Usage: check_exported_pictures.py FOLDER"""

import os
import subprocess
import sys
import tempfile

from PIL import Image


def grey(r, g, b):
    return (r * 299 + g * 587 + b * 114 + 500) // 1000


def check_colour(name, got, want, tolerance, failures, x, y):
    if any(abs(a - b) > tolerance for a, b in zip(got, want)):
        failures.append("%s at %d,%d: %s, expected %s" % (name, x, y, got, want))


def main():
    folder = sys.argv[1]
    failures = []
    checked = 0
    with open(os.path.join(folder, "exports.txt")) as manifest:
        for line in manifest:
            fields = line.split()
            name, width, height, tolerance = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
            points = [tuple(int(v) for v in p.split(",")) for p in fields[4:]]
            path = os.path.join(folder, name)
            if name.endswith(".bif"):
                data = open(path, "rb").read()
                if len(data) != 640 * 480:
                    failures.append("%s: %d bytes" % (name, len(data)))
                    continue
                for x, y, r, g, b in points:
                    value = data[y * 640 + x]
                    check_colour(name, (value,), (grey(r, g, b),), 1, failures, x, y)
                checked += 1
                continue
            if name.endswith(".eps"):
                with tempfile.TemporaryDirectory() as scratch:
                    png = os.path.join(scratch, "page.png")
                    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r72",
                                    "-sDEVICE=png16m", "-o", png, path], check=True)
                    image = Image.open(png).convert("RGB")
                    image.load()
                tolerance = max(tolerance, 2)
            else:
                size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", path], check=True,
                                      capture_output=True, text=True).stdout.split()
                if [int(v) for v in size[:2]] != [width, height]:
                    failures.append("%s: identify says %s" % (name, size))
                image = Image.open(path).convert("RGB")
            if image.size != (width, height):
                failures.append("%s: %s, expected %dx%d" % (name, image.size, width, height))
                continue
            for x, y, r, g, b in points:
                check_colour(name, image.getpixel((x, y)), (r, g, b), tolerance, failures, x, y)
            checked += 1
    if checked < 7:
        failures.append("only %d pictures checked" % checked)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
