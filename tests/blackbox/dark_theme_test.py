#!/usr/bin/env python3
"""Black-box test under dark themes (GTK's Adwaita-dark through Qt's GTK
platform theme, and qt6ct's "darker" colours): on the main window's third
page, every kind of control shows its edge against what lies behind it, a
contrast of at least 3 measured in the screenshot, where the edge is drawn:
across the control's left edge (the top edge of a page tab); the File Types
list's empty check boxes across the first pixels of a row.
Run by atspi_test.sh inside dbus-run-session and xvfb-run.
"""
import os
import shutil
import sys

import pyatspi

from atspi_support import (by_description, check, end_program, exit_with_summary, find, press, start_program,
                           wait_for, window_of)
from screen_pictures import contrast, grab, pixels, settled, x_window

EXE = sys.argv[1]
EDGE = 3.0
THEMES = [
    ("Adwaita-dark", {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}),
    ("qt6ct darker", {"QT_QPA_PLATFORMTHEME": "qt6ct"}),
]
# What is measured, the control (its name), and where its edge is crossed.
CONTROLS = [
    ("an empty check box of the File Types list", "List3", "row"),
    ("a check box", "Check2", "left"),
    ("an option button", "Option4_1", "left"),
    ("a drop-down list", "Drive1", "left"),
    ("a list", "File1", "left"),
    ("a button", "Command7_0", "left"),
    ("a text box", "Text5_0", "left"),
    ("a scroll bar", "HScroll1", "left"),
    ("a slider", "Slider1", "left"),
    ("a page tab", "tab 2", "top"),
]


def set_up_qt6ct():
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "qt6ct")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "qt6ct.conf"), "w") as f:
        f.write("[Appearance]\nstyle=Fusion\ncustom_palette=true\ncolor_scheme_path=%s\n"
                % "/usr/share/qt6ct/colors/darker.conf")


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def edge_contrast(picture, node, where):
    """The strongest contrast, along the middle half of the edge, of the
    pixels where the control's edge is drawn against the colour just outside
    it (for a row: against the row's own colour)."""
    if where == "row":
        # The third row: not the current one, and its box empty.
        x, y, w, h = extents(node.getChildAtIndex(2))
        band, across, start, outside = pixels(picture, x, y, 20, h), 20, 0, 1
    elif where == "top":
        x, y, w, h = extents(node)
        # Turned so that each line runs across the edge.
        band, across, start, outside = pixels(picture, x, y - 3, w, 8), w, 2, 0
        band = [band[i + j * w] for i in range(w) for j in range(8)]
        across, w, h = 8, 8, w
    else:
        x, y, w, h = extents(node)
        band, across, start, outside = pixels(picture, x - 3, y, 7, h), 7, 2, 0
    lines = [band[i * across:(i + 1) * across] for i in range(len(band) // across)]
    middle = lines[len(lines) // 4:len(lines) * 3 // 4 + 1]
    return max(contrast(p, line[outside]) for line in middle for p in line[start:])


def one_run(theme, env):
    for key, value in env.items():
        os.environ[key] = value
    folder = os.path.join(os.path.dirname(EXE), theme.replace(" ", "_"))
    os.makedirs(folder)
    proc, app = start_program(shutil.copy(EXE, folder))
    try:
        main_window = wait_for(lambda: window_of(app, "Form1"))
        check(main_window is not None, "%s: the main window opens" % theme)
        if main_window is None:
            return
        tabs = find(main_window, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
        press(tabs.getChildAtIndex(2))
        wait_for(lambda: by_description(main_window, "List3").getState().contains(pyatspi.STATE_SHOWING))
        wid = wait_for(lambda: x_window(main_window.name), 30)
        settled(wid, theme.replace(" ", "_"))
        picture = grab((0, 0, 1400, 1000), theme.replace(" ", "_") + "-screen")
        for what, name, where in CONTROLS:
            node = tabs.getChildAtIndex(1) if name == "tab 2" else by_description(main_window, name)
            ratio = edge_contrast(picture, node, where)
            check(ratio >= EDGE, "%s: %s (%s) stands out from what is behind it (%.2f:1)" % (theme, what, name, ratio))
    finally:
        end_program(proc)
        for key in env:
            del os.environ[key]


def main():
    set_up_qt6ct()
    for theme, env in THEMES:
        one_run(theme, env)


main()
exit_with_summary()
