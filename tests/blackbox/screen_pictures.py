"""Helpers of the black-box tests that measure pictures of the screen on the
X display: a window's place in the screen's own pixels, a picture of it once
it has stopped changing, and how alike two pictures are.
"""
import os
import subprocess
import tempfile
import time

import pyatspi

from atspi_support import check, find, press_quietly, wait_for, window_of

SHOTS = tempfile.mkdtemp(prefix="shots-")


def run(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout


def x_window(title):
    """The X window shown with this title, or None."""
    for wid in run("xdotool", "search", "--onlyvisible", "--class", "tarvolin").split():
        if run("xdotool", "getwindowname", wid).strip() == title:
            return wid
    return None


def geometry(wid):
    """A window's x, y, width and height in the screen's pixels, its window
    manager's frame left out."""
    v = dict(line.strip().split(": ", 1) for line in run("xwininfo", "-id", wid).splitlines() if ": " in line)
    return (int(v["Absolute upper-left X"]), int(v["Absolute upper-left Y"]), int(v["Width"]),
            int(v["Height"]))


def grab(rect, name):
    """A picture of part of the screen, saved as name.png; its path."""
    x, y, w, h = rect
    path = os.path.join(SHOTS, name + ".png")
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", path],
                   check=True)
    return path


def differs(a, b):
    """Whether two pictures of one size differ in any pixel."""
    out = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True).stderr
    return out.strip() != "0"


def settled(wid, name, before=None, timeout=30):
    """The window's place and picture once the window has changed from
    `before` (a place and picture: its size, or what it shows), and then
    stays as it is for three looks in a row, about a second; a text cursor
    may blink meanwhile."""
    end = time.time() + timeout
    changed = before is None
    last, alike, n = (None, None), 0, 0
    while time.time() < end:
        rect = geometry(wid)
        n += 1
        path = grab(rect, "%s-%d" % (name, n))
        if not changed:
            changed = rect[2:] != before[0][2:] or differs(path, before[1])
        elif rect == last[0] and difference(path, last[1]) < 0.005:
            alike += 1
            if alike == 2:
                return rect, path
        else:
            alike = 0
        last = (rect, path)
        time.sleep(0.3)
    return last


def difference(a, b, size="60x40"):
    """How far two pictures differ once both are brought to a few grey
    pixels (the root mean square of the difference, 0 to 1): the layout of
    a window, whatever the scale it is drawn at."""
    small = []
    for path in (a, b):
        out = path + ".small.png"
        subprocess.run(["convert", path, "-colorspace", "gray", "-resize", size + "!", out], check=True)
        small.append(out)
    out = subprocess.run(["compare", "-metric", "RMSE", small[0], small[1], "null:"], capture_output=True,
                         text=True).stderr
    return float(out.split("(")[1].split(")")[0])


def ink_width(picture):
    """The width of the dark ink on a light ground in a picture (a text)."""
    out = run("convert", picture, "-colorspace", "gray", "-threshold", "60%", "-negate", "-trim",
              "-format", "%w %h", "info:")
    return int(out.split()[0]) if out.strip() and not out.startswith("1 1") else 0


def text_width(text, pixels, family="Liberation Sans Narrow"):
    """The ink width of a text in the program's font at a size in pixels,
    drawn by ImageMagick: what a window's text of that size measures."""
    font = run("fc-match", "-f", "%{file}", family + ":style=Regular")
    out = run("convert", "-font", font, "-pointsize", str(pixels), "-density", "72",
              "label:" + text, "-trim", "-format", "%w", "info:")
    return int(out)


def frame_extents(wid):
    """The window manager's frame around a window: left, right, top, bottom."""
    out = run("xprop", "-id", wid, "_NET_FRAME_EXTENTS")
    if "=" not in out:
        return 0, 0, 0, 0
    return tuple(int(v) for v in out.split("=")[1].split(","))


def pixels(picture, x, y, width, height=1):
    """The colours of a part of a picture, row by row, as (r, g, b) in 0-255."""
    out = run("convert", picture, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", "-depth", "8", "txt:-")
    found = []
    for line in out.splitlines()[1:]:
        rgb = line.split("(", 1)[1].split(")", 1)[0].split(",")[:3]
        found.append(tuple(int(float(v)) for v in rgb))
    return found


def contrast(a, b):
    """The contrast ratio of two colours, from 1 (alike) to 21."""
    def luminance(c):
        channels = [v / 255 for v in c]
        channels = [v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4 for v in channels]
        return 0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2]
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def main_and_compact(app):
    """The main window, then the compact window its Compact button opens:
    each as (its name in the checks, its form's name, its node) once shown;
    one that does not open fails a check and is left out."""
    main_window = wait_for(lambda: window_of(app, "Form1"))
    for label, form, button in [("main window", "Form1", None), ("compact window", "Form4", "Compact")]:
        if button and main_window is not None:
            press_quietly(find(main_window, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                               and n.name.endswith(button)))
        window = wait_for(lambda: window_of(app, form), 30)
        check(window is not None, "the %s opens" % label)
        if window is not None:
            yield label, form, window
