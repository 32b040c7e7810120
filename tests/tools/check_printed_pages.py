#!/usr/bin/env python3
"""Reads back what the printer tests printed: the PostScript file that Print
to File wrote (rendered with ghostscript) and the PDF that the CUPS PDF queue
made of the same job (rendered with pdftoppm), and the same drawing fitted to
one page (fitted.ps). Each must have the pages the test expects, black and
white where its expected.txt says, and on each page the page number the
master page gives it (read as text, and seen as ink where it stands)."""
import glob
import os
import re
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


def darkest(image, area):
    width, height, pixels = image
    fx0, fy0, fx1, fy1 = [min(max(f, 0.0), 1.0) for f in area]
    best = 0
    for y in range(int(fy0 * height), min(int(fy1 * height) + 1, height)):
        for x in range(int(fx0 * width), min(int(fx1 * width) + 1, width)):
            o = (y * width + x) * 3
            best = max(best, 255 - (pixels[o] + pixels[o + 1] + pixels[o + 2]) / 3)
    return best


def check(name, images, expected, inks=()):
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
    for page, area in inks:
        if darkest(images[page - 1], area) < 100:
            failures.append("%s page %d: no ink in %s" % (name, page, area))
    return failures


def check_texts(name, texts, expected):
    """Each page's page numbers are exactly the ones expected of it."""
    failures = []
    for page, words in expected:
        found = re.findall(r"Page\s+\d+", texts[page - 1]) if page <= len(texts) else []
        found = [" ".join(w.split()) for w in found]
        if found != [words]:
            failures.append("%s page %d: page numbers %s, expected [%s]" % (name, page, found, words))
    return failures


def ps_texts(path, work, prefix):
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                    "-o", os.path.join(work, prefix + "%d.txt"), path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    texts = []
    for p in sorted(glob.glob(os.path.join(work, prefix + "*.txt")),
                    key=lambda p: int(''.join(c for c in os.path.basename(p) if c.isdigit()) or 0)):
        with open(p, errors="replace") as f:
            texts.append(f.read())
    return texts


def pdf_texts(path, count):
    texts = []
    for page in range(1, count + 1):
        result = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), path, "-"],
                                check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        texts.append(result.stdout.decode("latin-1"))
    return texts


def render(command, folder, prefix):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return [read_ppm(p) for p in sorted(glob.glob(os.path.join(folder, prefix + "*.ppm")),
                                        key=lambda p: int(''.join(c for c in os.path.basename(p) if c.isdigit()) or 0))]


def main():
    folder = sys.argv[1]
    expected = []
    fitted = []
    texts = []
    inks = []
    title = None
    with open(os.path.join(folder, "expected.txt")) as f:
        for line in f:
            words = line.split()
            if words and words[0] in ("page", "fitted"):
                point = (int(words[1]), float(words[2]), float(words[3]), words[4])
                (expected if words[0] == "page" else fitted).append(point)
            elif words and words[0] == "text":
                texts.append((int(words[1]), " ".join(words[2:])))
            elif words and words[0] == "ink":
                inks.append((int(words[1]), tuple(float(w) for w in words[2:6])))
            elif words and words[0] == "pdf":
                title = line.split(None, 1)[1].strip()
    failures = []

    def ghostscript(name, prefix):
        return render(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=ppmraw", "-r%d" % RESOLUTION,
                       "-o", os.path.join(work, prefix + "%d.ppm"), os.path.join(folder, name)], work, prefix)

    with tempfile.TemporaryDirectory() as work:
        images = ghostscript("drawing.ps", "ps-")
        failures += check("PostScript", images, expected, inks)
        failures += check_texts("PostScript", ps_texts(os.path.join(folder, "drawing.ps"), work, "ps-"), texts)
        if fitted:
            images = ghostscript("fitted.ps", "fit-")
            failures += check("Fitted", images, fitted)
            failures += check_texts("Fitted", ps_texts(os.path.join(folder, "fitted.ps"), work, "fit-"),
                                    [(1, "Page 1")])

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
            failures += check("PDF", images, expected, inks)
            failures += check_texts("PDF", pdf_texts(found[-1], len(images)), texts)
            os.remove(found[-1])
    for failure in failures:
        print(failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
