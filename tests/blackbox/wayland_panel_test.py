#!/usr/bin/env python3
"""Black-box test on a Wayland compositor at 200 % on a 1920x1080 output,
which tells its clients nothing of its panel (weston's, along the top): the
main window, then the compact window, lies wholly on the screen below the
panel, its foot above the screen's bottom edge. Measured in screenshots: the
part of the screen that differs from the empty desktop.
Run by atspi_test.sh with TARVOLIN_WAYLAND set (a headless weston).
"""
import sys

from atspi_support import check, end_program, exit_with_summary, start_program, wait_for
from screen_pictures import main_and_compact, run
from wayland_frames_test import screenshot

EXE = sys.argv[1]
OUTPUT = (1920, 1080)
# weston's panel: 32 pixels of the desktop at 200 %.
PANEL = 64


def differing(a, b):
    """Where two screenshots differ, the panel (its clock) left out: x, y,
    width, height; (0, 0, 0, 0) where they agree."""
    # A black border keeps the box whole where it reaches the screen's edge.
    out = run("convert", a, b, "-compose", "difference", "-composite", "-fill", "black",
              "-draw", "rectangle 0,0 %d,%d" % (OUTPUT[0], PANEL - 1), "-threshold", "0", "-bordercolor", "black",
              "-border", "1", "-format", "%@", "info:")
    w, rest = out.split("x", 1)
    h, x, y = rest.split("+")
    return (int(x) - 1, int(y) - 1, int(w), int(h)) if int(w) > 1 else (0, 0, 0, 0)


def steady(name):
    """A screenshot once the screen stays as it is (the desktop has faded
    in, a window has drawn itself) from one screenshot to the next."""
    last = [screenshot(name + "-0")]

    def same():
        now = screenshot(name + "-%d" % len(last))
        last.append(now)
        return differing(last[-2], now) == (0, 0, 0, 0) and now
    return wait_for(same, 60, 0.5)


def main():
    desktop = steady("desktop")
    proc, app = start_program(EXE)
    try:
        for label, form, _ in main_and_compact(app):
            shown = steady(form)
            check(shown, "the %s comes to rest on the screen" % label)
            if not shown:
                continue
            x, y, w, h = differing(desktop, shown)
            check(y >= PANEL and y + h < OUTPUT[1] - 1,
                  "the %s lies below the panel and above the screen's foot (%dx%d at %d,%d on the %dx%d output, "
                  "panel %d high)" % ((label, w, h, x, y) + OUTPUT + (PANEL,)))
    finally:
        end_program(proc)


main()
exit_with_summary()
