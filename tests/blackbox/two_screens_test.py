#!/usr/bin/env python3
"""Black-box test: two screens side by side, a laptop's (2560x1600) at 200 %
on the left and a monitor (1920x1080) at 100 % on the right (two RandR
monitors on one virtual display, QT_SCREEN_SCALE_FACTORS). The main window, then the compact window,
is moved onto the other screen and back: each time it lies wholly on the
screen it went to, and its picture there is its picture before the move at
the new scale, not a part of it.
Run by atspi_test.sh inside dbus-run-session and xvfb-run on a 4480x1600
display.
"""
import os
import subprocess
import sys

from atspi_support import check, end_program, exit_with_summary, start_program, wait_for
from screen_pictures import difference, main_and_compact, settled, x_window

EXE = sys.argv[1]
# Name, left edge, width, height and scale of each screen.
SCREENS = [("Left", 0, 2560, 1600, 2), ("Right", 2560, 1920, 1080, 1)]
# Pictures of one layout at two scales differ by about 0.03; a window cut
# to its corner, or drawn in a corner of itself, by 0.15.
ALIKE = 0.08


def set_up_screens():
    # The display's own output goes to the left screen; the right one is a
    # monitor of its own.
    for name, left, width, height, _ in reversed(SCREENS):
        output = "screen" if left == 0 else "none"
        subprocess.run(["xrandr", "--setmonitor", name, "%d/%dx%d/%d+%d+0" % (width, width // 7, height, height // 7, left),
                        output], check=True, capture_output=True)
    os.environ["QT_SCREEN_SCALE_FACTORS"] = ";".join("%s=%d" % (s[0], s[4]) for s in SCREENS)


def screen_at(rect):
    middle = rect[0] + rect[2] // 2
    return next(s for s in SCREENS if s[1] <= middle < s[1] + s[2])


def move_across(wid, label, before_rect, before_picture):
    """Moves the window onto the other screen; checks it there; returns its
    place and picture there."""
    here = screen_at(before_rect)
    there = next(s for s in SCREENS if s != here)
    subprocess.run(["xdotool", "windowmove", wid, str(there[1] + 100), "60"], check=True)
    what = "%s from %s (%d %%) to %s (%d %%)" % (label, here[0], here[4] * 100, there[0], there[4] * 100)
    rect, picture = settled(wid, what.replace(" ", "_"), (before_rect, before_picture))
    x, y, w, h = rect
    check(there[1] <= x and x + w <= there[1] + there[2] and 0 <= y and y + h <= there[3],
          "%s: it lies on that screen (%dx%d at %d,%d)" % (what, w, h, x, y))
    diff = difference(before_picture, picture)
    check(diff < ALIKE, "%s: it shows what it showed, at the new scale (%dx%d before, %dx%d now; "
          "pictures differ by %.3f)" % (what, before_rect[2], before_rect[3], w, h, diff))
    return rect, picture


def main():
    set_up_screens()
    proc, app = start_program(EXE)
    try:
        for label, _, window in main_and_compact(app):
            wid = wait_for(lambda: x_window(window.name), 30)
            rect, picture = settled(wid, label.replace(" ", "_"))
            rect, picture = move_across(wid, label, rect, picture)
            move_across(wid, label, rect, picture)
    finally:
        end_program(proc)


main()
exit_with_summary()
