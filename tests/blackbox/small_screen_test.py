#!/usr/bin/env python3
"""Black-box test on a small screen (1024x600, a window manager's frame
around the windows) at 100 % and at 125 %, where the main window no longer
fits its design:
- its texts stay legible: the page tabs' captions measure in the screenshot
  what the program's font draws at 9 pixels (the legible floor) at the
  screen's scale, not less;
- every page tab shows whole, the fifth too, with no scroll arrows beside
  them: the style's margins shrink with the window's texts;
- the window, frame and all, lies on the screen; where its controls do not
  fit it, it scrolls: a control out of view that takes the focus comes
  into view, and its scroll bars at their ends bring the lowest and the
  rightmost control into the window.
Run by atspi_test.sh inside dbus-run-session and xvfb-run.
"""
import os
import subprocess
import sys

import pyatspi

from atspi_support import (by_description, check, end_program, exit_with_summary, find, start_program, wait_for,
                           window_of)
from screen_pictures import frame_extents, grab, ink_width, run, settled, text_width, x_window

EXE = sys.argv[1]
SCREEN = (1024, 600)
LEGIBLE_PIXELS = 9
# A text of the legible size measures within this share of ImageMagick's
# drawing of it; one a pixel smaller falls some 9 % short.
MEASURE = 0.97
# The screen's scale, and whether the main window's controls then take more
# than the screen (the window scrolls).
CASES = [(1, False), (1.25, True)]


def extents(node):
    """A node's place in the program's own pixels (the screen's, over its
    scale)."""
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def far_edges(window):
    """The right and bottom edges furthest out of the controls shown in the
    window."""
    edges = [0, 0]

    def walk(node, depth):
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None or not showing(child) or child.getRole() == pyatspi.ROLE_SCROLL_BAR:
                continue
            x, y, w, h = extents(child)
            if child.description and w > 0 and h > 0:
                edges[0], edges[1] = max(edges[0], x + w), max(edges[1], y + h)
            if depth < 20 and child.getRole() not in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_MENU_BAR):
                walk(child, depth + 1)

    walk(window, 0)
    return tuple(edges)


def check_tabs(main_window, scale, label):
    tabs = find(main_window, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
    bar = extents(tabs)
    for i in range(tabs.childCount):
        tab = tabs.getChildAtIndex(i)
        x, y, w, h = extents(tab)
        if tab.getRole() == pyatspi.ROLE_PAGE_TAB:
            # The caption, inside the tab's edges, in the screen's pixels.
            inside = [round(v * scale) for v in (x, y, w, h)]
            drawn = ink_width(grab((inside[0] + 3, inside[1] + 3, inside[2] - 6, inside[3] - 6), "tab%d" % i))
            wanted = text_width(tab.name, LEGIBLE_PIXELS * scale)
            check(drawn >= MEASURE * wanted, "%s: page tab %d '%s' is legible (%d px wide on the screen, %d px at "
                  "%g px text)" % (label, i + 1, tab.name, drawn, wanted, LEGIBLE_PIXELS * scale))
            check(x + w <= bar[0] + bar[2], "%s: page tab %d shows whole (it ends at %d, the tabs at %d)"
                  % (label, i + 1, x + w, bar[0] + bar[2]))
        else:
            check(not showing(tab), "%s: no '%s' arrow beside the page tabs" % (label, tab.name))


def check_controls_shown(main_window, scrolls, label):
    x, y, w, h = extents(main_window)
    bars = [main_window.getChildAtIndex(i) for i in range(main_window.childCount)]
    bars = [b for b in bars if b is not None and b.getRole() == pyatspi.ROLE_SCROLL_BAR and showing(b)]
    check(bool(bars) == scrolls, "%s: the window %s" % (label, "scrolls" if scrolls else "needs no scroll bar"))
    if scrolls:
        right, bottom = far_edges(main_window)
        check(right > x + w or bottom > y + h, "%s: at first some control lies beyond the window's edges (%d, %d; "
              "the window ends at %d, %d)" % (label, right, bottom, x + w, y + h))
        # The button at the foot of the right-hand column takes the focus.
        button = by_description(main_window, "Command10_2")
        button.queryComponent().grabFocus()

        def inside():
            bx, by, bw, bh = extents(button)
            return bx >= x and by >= y and bx + bw <= x + w and by + bh <= y + h
        check(wait_for(inside, 20), "%s: a control beyond the edges comes into view when it takes the focus (%s)"
              % (label, extents(button)))
    for bar in bars:
        value = bar.queryValue()
        value.currentValue = value.maximumValue
    shown = wait_for(lambda: far_edges(main_window)[0] <= x + w and far_edges(main_window)[1] <= y + h, 20)
    right, bottom = far_edges(main_window)
    check(shown, "%s: %s window shows its rightmost and lowest controls (they end at %d, %d; the window at %d, %d)"
          % (label, "scrolled to its ends, the" if bars else "the", right, bottom, x + w, y + h))


def one_run(scale, scrolls):
    label = "at %d %%" % (scale * 100)
    os.environ["QT_SCALE_FACTOR"] = str(scale)
    proc, app = start_program(EXE)
    try:
        main_window = wait_for(lambda: window_of(app, "Form1"))
        check(main_window is not None, "%s: the main window opens" % label)
        if main_window is None:
            return
        wid = wait_for(lambda: x_window(main_window.name), 30)
        (x, y, w, h), _ = settled(wid, "main")
        left, right, top, bottom = frame_extents(wid)
        check(x - left >= 0 and y - top >= 0 and x + w + right <= SCREEN[0] and y + h + bottom <= SCREEN[1],
              "%s: the main window and its frame lie on the %dx%d screen (%dx%d at %d,%d, frame %d %d %d %d)"
              % ((label,) + SCREEN + (w, h, x, y, left, right, top, bottom)))
        check_tabs(main_window, scale, label)
        check_controls_shown(main_window, scrolls, label)
    finally:
        end_program(proc)


def main():
    openbox = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 30)
        for scale, scrolls in CASES:
            one_run(scale, scrolls)
    finally:
        openbox.terminate()
        openbox.wait()


main()
exit_with_summary()
