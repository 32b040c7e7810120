#!/usr/bin/env python3
"""Reads back what the printer tests printed: the PostScript file that Print
to File wrote (rendered with ghostscript) and the PDF that the CUPS PDF queue
made of the same job (rendered with pdftoppm). Each must have the pages the
test expects, black and white where its expected.txt says."""
import glob
import os
import subprocess
import sys
import tempfile
import time

RESOLUTION = 50


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    # P6 header: magic, width, height, maximum, each separated by white space.
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        start = i
        while not data[i:i + 1].isspace():
            i += 1
        fields.append(data[start:i])
    i += 1
    if fields[0] != b"P6":
        raise ValueError(path + " is not a binary PPM")
    return int(fields[1]), int(fields[2]), data[i:]


def darkness(image, fx, fy):
    width, height, pixels = image
    cx, cy = int(fx * width), int(fy * height)
    total = 0
    count = 0
    for y in range(cy - 1, cy + 2):
        for x in range(cx - 1, cx + 2):
            if 0 <= x < width and 0 <= y < height:
                o = (y * width + x) * 3
                total += pixels[o] + pixels[o + 1] + pixels[o + 2]
                count += 3
    return 255 - total / max(count, 1)


def check(name, images, expected):
    failures = []
    pages = {p for (p, _, _, _) in expected}
    if len(images) != len(pages):
        failures.append("%s: %d pages, expected %d" % (name, len(images), len(pages)))
        return failures
    for page, fx, fy, colour in expected:
        dark = darkness(images[page - 1], fx, fy)
        if colour == "black" and dark < 160:
            failures.append("%s page %d: not black at %.3f, %.3f (%.0f)" % (name, page, fx, fy, dark))
        if colour == "white" and dark > 60:
            failures.append("%s page %d: not white at %.3f, %.3f (%.0f)" % (name, page, fx, fy, dark))
    return failures


def render(command, folder, prefix):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return [read_ppm(p) for p in sorted(glob.glob(os.path.join(folder, prefix + "*.ppm")),
                                        key=lambda p: int(''.join(c for c in os.path.basename(p) if c.isdigit()) or 0))]


def main():
    folder = sys.argv[1]
    expected = []
    title = None
    with open(os.path.join(folder, "expected.txt")) as f:
        for line in f:
            words = line.split()
            if words and words[0] == "page":
                expected.append((int(words[1]), float(words[2]), float(words[3]), words[4]))
            elif words and words[0] == "pdf":
                title = line.split(None, 1)[1].strip()
    failures = []
    with tempfile.TemporaryDirectory() as work:
        images = render(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=ppmraw", "-r%d" % RESOLUTION,
                         "-o", os.path.join(work, "ps-%d.ppm"), os.path.join(folder, "drawing.ps")], work, "ps-")
        failures += check("PostScript", images, expected)

        # cups-pdf writes the job's PDF in the printing user's folder, named
        # after the job's title, a moment after the job ends.
        pattern = os.path.join(os.path.expanduser("~/PDF"), "*" + title.replace(" ", "_") + "*.pdf")
        found = []
        for _ in range(120):
            found = sorted(glob.glob(pattern), key=os.path.getmtime)
            found = [p for p in found if os.path.getmtime(p) >= os.path.getmtime(os.path.join(folder, "expected.txt")) - 5]
            if found:
                time.sleep(1)
                break
            time.sleep(0.5)
        if not found:
            failures.append("no PDF like " + pattern)
        else:
            images = render(["pdftoppm", "-r", str(RESOLUTION), found[-1], os.path.join(work, "pdf")], work, "pdf")
            failures += check("PDF", images, expected)
    for failure in failures:
        print(failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
