"""Writes decks with LibreOffice Impress, for the deck conversion tests and the benchmark.

    /usr/bin/python3 lo_decks.py OUTDIR             the test decks
    /usr/bin/python3 lo_decks.py OUTDIR --bench N   bench-N.pptx: N slides with a title and points

Runs a headless LibreOffice of its own (private profile, private pipe) through Debian's UNO bridge.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

import uno
from com.sun.star.awt import Point, Size
from com.sun.star.beans import PropertyValue

TITLE_LAYOUT = 0      # title and subtitle
CONTENT_LAYOUT = 1    # title and content
BLANK_LAYOUT = 20


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def shape_of(page, kind):
    for i in range(page.getCount()):
        s = page.getByIndex(i)
        if s.getShapeType() == "com.sun.star.presentation." + kind:
            return s
    raise RuntimeError("no %s on the page" % kind)


def text_box(doc, page, text, x_cm, y_cm):
    box = doc.createInstance("com.sun.star.drawing.TextShape")
    page.add(box)
    box.setPosition(Point(int(x_cm * 1000), int(y_cm * 1000)))
    box.setSize(Size(8000, 1500))
    box.setString(text)
    return box


class Pages:
    """Hands out the pages of a new document in order: its first page, then new ones."""

    def __init__(self, doc):
        self.pages = doc.getDrawPages()
        self.used = 0

    def next(self, layout):
        if self.used > 0:
            self.pages.insertNewByIndex(self.used - 1)
        page = self.pages.getByIndex(self.used)
        self.used += 1
        page.Layout = layout
        return page


def titles_deck(desktop):
    doc = desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, (prop("Hidden", True),))
    pages = Pages(doc)
    page = pages.next(CONTENT_LAYOUT)                          # 1: a title of two paragraphs
    shape_of(page, "TitleTextShape").setString("Results\n2008")
    shape_of(page, "OutlinerShape").setString("First point")
    pages.next(BLANK_LAYOUT)                                   # 2: no title placeholder, no text
    pages.next(TITLE_LAYOUT)                                   # 3: an empty title placeholder
    page = pages.next(BLANK_LAYOUT)                            # 4: two text boxes at the same top
    text_box(doc, page, "Lower", 2, 8)
    text_box(doc, page, "Left", 2, 3)
    text_box(doc, page, "Right", 12, 3)
    page = pages.next(CONTENT_LAYOUT)                          # 5: advances after 12 s
    shape_of(page, "TitleTextShape").setString("Timed")
    page.Change = 1
    page.Duration = 12
    page = pages.next(CONTENT_LAYOUT)                          # 6: hidden in the slide show
    shape_of(page, "TitleTextShape").setString("Hidden slide")
    page.Visible = False
    return doc


# The talk of the end-to-end test: four titled slides, each with a rehearsed advance time.
ROAD_SLIDES = [("Welcome", "Why this talk", 4), ("The problem", "Slides and video drift apart", 6),
               ("Our answer", "One page that keeps them in step", 5), ("Questions", "Thank you", 8)]


def road_deck(desktop):
    doc = desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, (prop("Hidden", True),))
    pages = Pages(doc)
    for title, body, seconds in ROAD_SLIDES:
        page = pages.next(CONTENT_LAYOUT)
        shape_of(page, "TitleTextShape").setString(title)
        shape_of(page, "OutlinerShape").setString(body)
        page.Change = 1
        page.Duration = seconds
    return doc


# Rehearsed timings, one of them not a whole number of seconds: (title, seconds or None for a
# slide that waits for a click).
TIMED_SLIDES = [("Opening", 5.5), ("Manual", None), ("Closing", 8)]


def timed_deck(desktop):
    doc = desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, (prop("Hidden", True),))
    pages = Pages(doc)
    for title, seconds in TIMED_SLIDES:
        page = pages.next(CONTENT_LAYOUT)
        shape_of(page, "TitleTextShape").setString(title)
        if seconds is not None:
            page.Change = 1
            page.HighResDuration = seconds
    return doc


def bench_deck(desktop, count):
    doc = desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, (prop("Hidden", True),))
    pages = Pages(doc)
    for n in range(1, count + 1):
        page = pages.next(CONTENT_LAYOUT)
        shape_of(page, "TitleTextShape").setString("Topic %d of the talk" % n)
        shape_of(page, "OutlinerShape").setString("First point of %d\nSecond point\nThird point with more words" % n)
    return doc


def store(doc, path, filter_name, **extra):
    props = [prop("FilterName", filter_name), prop("Overwrite", True)]
    if "password" in extra:
        props.append(prop("Password", extra["password"]))
    if "filter_data" in extra:
        data = tuple(prop(k, v) for k, v in extra["filter_data"].items())
        props.append(prop("FilterData", uno.Any("[]com.sun.star.beans.PropertyValue", data)))
    uno.invoke(doc, "storeToURL", (uno.systemPathToFileUrl(path), tuple(props)))


def main():
    out = os.path.abspath(sys.argv[1])
    bench = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == "--bench" else 0
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="kalvio-deckgen-")
    pipe = "kalvio-deckgen-" + uuid.uuid4().hex
    office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                               "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.join(work, "profile")),
                               "--accept=pipe,name=" + pipe + ";urp;"],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.time() + 240
        while True:
            try:
                ctx = resolver.resolve("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")
                break
            except Exception:
                if time.time() > deadline or office.poll() is not None:
                    raise RuntimeError("LibreOffice did not start")
                time.sleep(0.1)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        if bench:
            doc = bench_deck(desktop, bench)
            store(doc, os.path.join(out, "bench-%d.pptx" % bench), "Impress MS PowerPoint 2007 XML")
            doc.close(True)
        else:
            doc = titles_deck(desktop)
            base = os.path.join(out, "libreoffice-titles")
            store(doc, base + ".pptx", "Impress MS PowerPoint 2007 XML")
            store(doc, base + ".ppt", "MS PowerPoint 97")
            store(doc, base + ".odp", "impress8")
            store(doc, base + ".pdf", "impress_pdf_Export")
            store(doc, os.path.join(out, "libreoffice-protected.odp"), "impress8", password="secret")
            store(doc, os.path.join(out, "libreoffice-protected.pdf"), "impress_pdf_Export",
                  filter_data={"EncryptFile": True, "DocumentOpenPassword": "secret"})
            doc.close(True)
            doc = timed_deck(desktop)
            store(doc, os.path.join(out, "timed.odp"), "impress8")
            store(doc, os.path.join(out, "timed.ppt"), "MS PowerPoint 97")
            doc.close(True)
            doc = road_deck(desktop)
            store(doc, os.path.join(out, "road.pptx"), "Impress MS PowerPoint 2007 XML")
            doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass
        office.wait(30)
    finally:
        # soffice hands over to soffice.bin: the whole group goes, whatever state it is in.
        try:
            os.killpg(office.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        office.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
