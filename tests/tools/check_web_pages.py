#!/usr/bin/python3
"""Loads every page of the program's web export folders in headless Chromium
and checks what a visitor gets: each page loads; each picture is decoded and
shows on the screen as its file holds it, with something drawn in it (the screenshot's pixels against the
file read with Pillow); every AREA, A and FRAME leads to a file of the folder
or to a web address the chart links to; the areas lie on their picture; no
rejected address is a link, and the texts listed show as text.

A few browsers are started, each driven over its DevTools pipe through a run
of pages, so that folders of hundreds of pages are checked in seconds; every
wait has a time limit, and each browser is ended whatever happens.

The folder holds web-pages.txt, lines of:
  FOLDER name        an export folder to check
  LINK name href     a web address that must be linked to, and may be
  NOLINK name text   a text no link may lead to
  TEXT name text     a text that must show on some page of the folder
Usage: check_web_pages.py FOLDER
The browser is chromium on PATH, or the one ORVANTA_CHROMIUM names."""

import base64
import concurrent.futures
import fcntl
import io
import json
import os
import pathlib
import select
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

from PIL import Image, ImageChops

PAGE_EXTENSIONS = (".htm", ".html")
PICTURE_EXTENSIONS = (".jpg", ".bmp", ".pcx", ".tga", ".tif")
VIEWPORT = (1600, 1200)
# Seconds for one answer of the browser, and for the whole check.
ANSWER_SECONDS = 30
CHECK_SECONDS = 240
BROWSERS = 4
PAGES_PER_BROWSER = 250
# A pixel of a shown picture may differ from the file's by JPEG's rounding
# in another decoder; the shares below allow a few stray pixels more.
CHANNEL_TOLERANCE = 24
SHARE_WITHIN = 0.999
# Pixels at least this far from white are the picture's drawing: most of
# them must match too, so that a picture shown blank does not pass.
INK = 96
INK_SHARE_WITHIN = 0.99

# What a page tells about itself, gathered in the page.
COLLECT = r"""(() => {
  const box = e => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
  const out = {text: document.body ? document.body.innerText : "", images: [], links: [], frames: [], maps: []};
  for (const i of document.images)
    out.images.push({src: i.getAttribute("src"), url: i.src, complete: i.complete,
                     natural: [i.naturalWidth, i.naturalHeight], box: box(i), usemap: i.getAttribute("usemap")});
  for (const e of document.querySelectorAll("a, area"))
    out.links.push({tag: e.tagName, href: e.getAttribute("href"), url: e.href || "",
                    shape: e.getAttribute("shape"), coords: e.getAttribute("coords"),
                    map: e.parentElement && e.parentElement.tagName === "MAP" ? e.parentElement.name : null});
  for (const f of document.querySelectorAll("frame"))
    out.frames.push({name: f.name, src: f.getAttribute("src"), url: f.src, box: box(f)});
  for (const m of document.querySelectorAll("map"))
    out.maps.push(m.name);
  out.html = document.documentElement.outerHTML;
  return JSON.stringify(out);
})()"""


class BrowserError(Exception):
    pass


def find_chromium():
    named = os.environ.get("ORVANTA_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


class Browser:
    """A headless Chromium driven over --remote-debugging-pipe: requests go in
    on its descriptor 3, answers and events come out on its descriptor 4, each
    message JSON ended by a NUL."""

    def __init__(self, executable, profile):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        # The browser's ends moved above 9, clear of the 3 and 4 they become.
        to_browser_read, from_browser_write = (self.moved_up(to_browser_read), self.moved_up(from_browser_write))
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--hide-scrollbars", "--user-data-dir=" + profile, "--remote-debugging-pipe"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium will not start as root otherwise

        # Bash (which takes descriptors above 9) puts the pipe's ends on descriptors 3 and 4 (no
        # preexec_fn: the folders are checked from several threads).
        script = 'exec "$@" 3<&%d 4>&%d %d<&- %d>&-' % (to_browser_read, from_browser_write, to_browser_read,
                                                        from_browser_write)
        self.process = subprocess.Popen(["/bin/bash", "-c", script, "bash", executable] + flags + ["about:blank"],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, pass_fds=(to_browser_read, from_browser_write))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.pending = b""
        self.events = []
        self.next_id = 0
        self.session = None

    @staticmethod
    def moved_up(descriptor):
        moved = fcntl.fcntl(descriptor, fcntl.F_DUPFD, 10)
        os.close(descriptor)
        return moved

    def close(self):
        try:
            if self.process.poll() is None:
                try:
                    self.send("Browser.close", session=False)
                    self.process.wait(10)
                except (BrowserError, OSError, subprocess.TimeoutExpired):
                    pass
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            os.close(self.to_browser)
            os.close(self.from_browser)

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session is None:
            session = self.session
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        return self.next_id

    def receive(self, deadline):
        while b"\0" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                raise BrowserError("the browser did not answer in time")
            data = os.read(self.from_browser, 1 << 20)
            if not data:
                raise BrowserError("the browser ended")
            self.pending += data
        message, _, self.pending = self.pending.partition(b"\0")
        return json.loads(message)

    def call(self, method, params=None, session=None):
        number = self.send(method, params, session)
        deadline = time.monotonic() + ANSWER_SECONDS
        while True:
            message = self.receive(deadline)
            if message.get("id") == number:
                if "error" in message:
                    raise BrowserError("%s: %s" % (method, message["error"].get("message")))
                return message["result"]
            if "method" in message:
                self.events.append(message)

    def open_tab(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": VIEWPORT[0], "height": VIEWPORT[1], "deviceScaleFactor": 1, "mobile": False})

    def load(self, url):
        """Navigates and waits for the page's load event (which waits for its
        pictures and frames); the navigation's error text, or None."""
        self.events = []
        number = self.send("Page.navigate", {"url": url})
        deadline = time.monotonic() + ANSWER_SECONDS
        answer, loaded = None, False
        while answer is None or not loaded:
            message = self.receive(deadline)
            if message.get("id") == number:
                if "error" in message:
                    return message["error"].get("message")
                answer = message["result"]
                if answer.get("errorText"):
                    return answer["errorText"]
            elif message.get("method") == "Page.loadEventFired":
                loaded = True
        return None

    def evaluate(self, expression, context=None):
        params = {"expression": expression, "returnByValue": True}
        if context is not None:
            params["contextId"] = context
        result = self.call("Runtime.evaluate", params)
        if "exceptionDetails" in result:
            raise BrowserError("the page's script failed: %s" % result["exceptionDetails"].get("text"))
        return result["result"].get("value")

    def frame_tree(self):
        return self.call("Page.getFrameTree")["frameTree"]

    def frame_context(self, frame):
        return self.call("Page.createIsolatedWorld", {"frameId": frame, "worldName": "check"})["executionContextId"]

    def screenshot(self, left, top, width, height):
        shot = self.call("Page.captureScreenshot",
                         {"format": "png", "captureBeyondViewport": True,
                          "clip": {"x": left, "y": top, "width": width, "height": height, "scale": 1}})
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")


def file_of(url, folder):
    """The path of a file: URL inside the folder, else None."""
    parts = urllib.parse.urlparse(url)
    if parts.scheme != "file":
        return None
    path = os.path.realpath(urllib.request.url2pathname(parts.path))
    root = os.path.realpath(folder)
    return path if path.startswith(root + os.sep) else None


def picture_matches(shown, picture):
    """Why the shown pixels are not the picture's, or None when they are."""
    if shown.size != picture.size:
        return "shown %dx%d, the file is %dx%d" % (shown.size + picture.size)
    difference = ImageChops.difference(shown, picture)
    total = picture.size[0] * picture.size[1] * 3
    within = sum(difference.histogram()[c * 256 + v] for c in range(3) for v in range(CHANNEL_TOLERANCE + 1))
    if within < SHARE_WITHIN * total:
        return "%d of %d samples differ by more than %d" % (total - within, total, CHANNEL_TOLERANCE)
    # The drawing's own pixels: where the file is far from white.
    ink = picture.convert("L").point(lambda v: 255 if v <= 255 - INK else 0)
    inked = ink.histogram()[255]
    if inked == 0:
        return "the picture's file holds no drawing"
    off = difference.convert("L").point(lambda v: 255 if v > CHANNEL_TOLERANCE else 0)
    missed = ImageChops.multiply(ink, off).histogram()[255]
    if missed > (1 - INK_SHARE_WITHIN) * inked:
        return "%d of %d drawn pixels not shown" % (missed, inked)
    return None


def area_inside(link, size):
    """Whether an AREA's coordinates lie on its picture."""
    try:
        values = [int(v) for v in (link["coords"] or "").split(",")]
    except ValueError:
        return False
    width, height = size
    shape = (link["shape"] or "rect").lower()
    if shape == "circle":
        return len(values) == 3 and values[2] >= 0 and 0 <= values[0] <= width and 0 <= values[1] <= height
    if shape == "poly":
        points = list(zip(values[0::2], values[1::2]))
        return len(values) % 2 == 0 and len(points) >= 3 and all(0 <= x <= width and 0 <= y <= height
                                                                  for x, y in points)
    return len(values) == 4 and 0 <= values[0] <= values[2] <= width and 0 <= values[1] <= values[3] <= height


class FolderCheck:
    def __init__(self, folder, links, unlinked, texts):
        self.folder = folder
        self.links = links
        self.unlinked = unlinked
        self.texts = texts
        self.failures = []
        self.linked = set()
        self.shown_pictures = set()
        self.page_texts = []
        self.pages = 0

    def fail(self, page, text):
        self.failures.append("%s/%s: %s" % (os.path.basename(self.folder), page, text))

    def check_target(self, page, kind, href, url):
        if href is None:
            self.fail(page, "%s without a target" % kind)
            return
        for text in self.unlinked:
            if text.lower() in href.lower() or text.lower() in url.lower():
                self.fail(page, "%s leads to %s, which is no link" % (kind, href))
                return
        path = file_of(url, self.folder)
        if path is not None:
            if not os.path.isfile(path):
                self.fail(page, "%s leads to %s, which is not in the folder" % (kind, href))
        elif href in self.links:
            self.linked.add(href)
        else:
            self.fail(page, "%s leads to %s, neither a file of the folder nor a link of the chart" % (kind, href))

    def check_document(self, browser, page, facts, offset):
        """The pictures, links and frames of one loaded document; `offset` is
        where its frame lies on the screen."""
        self.page_texts.append(facts["text"])
        maps = set(facts["maps"])
        sizes = {}
        for image in facts["images"]:
            path = file_of(image["url"], self.folder)
            if path is None or not os.path.isfile(path):
                self.fail(page, "picture %s is not a file of the folder" % image["src"])
                continue
            if not image["complete"] or image["natural"][0] <= 0:
                self.fail(page, "picture %s was not shown" % image["src"])
                continue
            try:
                picture = Image.open(path).convert("RGB")
            except OSError as error:
                self.fail(page, "picture %s cannot be read: %s" % (image["src"], error))
                continue
            if tuple(image["natural"]) != picture.size:
                self.fail(page, "picture %s decoded as %s, the file is %s" % (image["src"], image["natural"],
                                                                              picture.size))
                continue
            left, top, width, height = image["box"]
            if (round(width), round(height)) != picture.size:
                self.fail(page, "picture %s shown %gx%g, not at its size %dx%d" % ((image["src"], width, height) +
                                                                                  picture.size))
                continue
            shown = browser.screenshot(round(left + offset[0]), round(top + offset[1]), picture.size[0],
                                       picture.size[1])
            why = picture_matches(shown, picture)
            if why:
                self.fail(page, "picture %s: %s" % (image["src"], why))
            else:
                self.shown_pictures.add(path)
            if image["usemap"]:
                name = image["usemap"].lstrip("#")
                if name not in maps:
                    self.fail(page, "picture %s uses map %s, which is not there" % (image["src"], name))
                sizes[name] = picture.size
        for link in facts["links"]:
            self.check_target(page, link["tag"], link["href"], link["url"])
            if link["tag"] == "AREA" and link["map"] in sizes and not area_inside(link, sizes[link["map"]]):
                self.fail(page, "area %s %s lies off its picture %s" % (link["shape"], link["coords"],
                                                                        sizes[link["map"]]))
        for frame in facts["frames"]:
            self.check_target(page, "FRAME", frame["src"], frame["url"])

    def check_page(self, browser, name):
        error = browser.load(pathlib.Path(self.folder, name).resolve().as_uri())
        if error:
            self.fail(name, "did not load: %s" % error)
            return
        facts = json.loads(browser.evaluate(COLLECT))
        if "<body" not in facts["html"].lower() and "<frameset" not in facts["html"].lower():
            self.fail(name, "has neither a body nor a frameset")
        self.check_document(browser, name, facts, (0, 0))
        # A frameset's frames: each loaded, its pictures shown where its
        # frame lies.
        tree = browser.frame_tree()
        boxes = {frame["name"]: frame["box"] for frame in facts["frames"]}
        for child in tree.get("childFrames", []):
            frame = child["frame"]
            label = "%s frame %s" % (name, frame.get("name"))
            if frame.get("unreachableUrl") or file_of(frame.get("url", ""), self.folder) is None:
                self.fail(label, "did not load %s" % (frame.get("unreachableUrl") or frame.get("url")))
                continue
            context = browser.frame_context(frame["id"])
            inner = json.loads(browser.evaluate(COLLECT, context))
            box = boxes.get(frame.get("name"), [0, 0, 0, 0])
            self.check_document(browser, label, inner, (box[0], box[1]))

    def page_names(self):
        return sorted(n for n in os.listdir(self.folder) if n.lower().endswith(PAGE_EXTENSIONS))

    def run(self, executable, names, deadline):
        """Checks the pages named in one browser of its own; several run at
        once on the pages of a large folder."""
        with tempfile.TemporaryDirectory() as profile:
            browser = Browser(executable, profile)
            name = ""
            try:
                browser.open_tab()
                for name in names:
                    if time.monotonic() > deadline:
                        self.fail(name, "not reached in %d s" % CHECK_SECONDS)
                        break
                    self.check_page(browser, name)
                    self.pages += 1
            except BrowserError as error:
                self.fail(name, str(error))
            finally:
                browser.close()

    def finish(self):
        """What the folder as a whole must show, once its pages are checked."""
        if self.pages == 0:
            self.fail("", "no page checked")
        for picture in sorted(n for n in os.listdir(self.folder) if n.lower().endswith(PICTURE_EXTENSIONS)):
            if os.path.join(os.path.realpath(self.folder), picture) not in self.shown_pictures:
                self.fail(picture, "shown on no page")
        for href in sorted(self.links - self.linked):
            self.fail("", "no page links to %s" % href)
        for text in self.texts:
            if not any(text in page for page in self.page_texts):
                self.fail("", "no page shows %r" % text)


def main():
    root = sys.argv[1]
    executable = find_chromium()
    if not executable:
        print("no chromium on PATH (tools/setup.sh installs it) and no ORVANTA_CHROMIUM")
        return 1
    folders = {}
    with open(os.path.join(root, "web-pages.txt"), encoding="utf-8") as manifest:
        for line in manifest:
            fields = line.rstrip("\r\n").split(" ", 2)
            if len(fields) < 2:
                continue
            entry = folders.setdefault(fields[1], {"links": set(), "unlinked": [], "texts": []})
            if fields[0] == "LINK":
                entry["links"].add(fields[2])
            elif fields[0] == "NOLINK":
                entry["unlinked"].append(fields[2])
            elif fields[0] == "TEXT":
                entry["texts"].append(fields[2])
    if not folders:
        print("no folders listed in web-pages.txt")
        return 1
    checks = [FolderCheck(os.path.join(root, name), entry["links"], entry["unlinked"], entry["texts"])
              for name, entry in sorted(folders.items())]
    # Each folder's pages in runs of at most PAGES_PER_BROWSER, a browser
    # for each run, BROWSERS of them at once.
    runs = []
    for check in checks:
        names = check.page_names()
        for start in range(0, len(names), PAGES_PER_BROWSER):
            runs.append((check, names[start:start + PAGES_PER_BROWSER]))
    deadline = time.monotonic() + CHECK_SECONDS
    with concurrent.futures.ThreadPoolExecutor(max_workers=BROWSERS) as pool:
        for future in [pool.submit(check.run, executable, names, deadline) for check, names in runs]:
            future.result()
    for check in checks:
        check.finish()
    done = checks
    failures = [failure for check in done for failure in check.failures]
    for check in done:
        print("%s: %d pages, %d pictures shown" % (os.path.basename(check.folder), check.pages,
                                                   len(check.shown_pictures)))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
