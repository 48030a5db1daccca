#!/usr/bin/env python3
"""Black-box test: a page the desktop cannot open is told.

The desktop's opener, xdg-open, finds no program for the help page (it ends
with status 3) and the desktop has no default application for it either:
the log box says, once and in both languages, that the page cannot be
opened. (Qt's own opener counted xdg-open's start as success, so nothing
was said and no other way was tried.) Run by atspi_test.sh inside
dbus-run-session and xvfb-run.
"""
import os
import sys
import threading
import time

import pyatspi

from atspi_support import (by_description, check, end_program, exit_with_summary, find, press_quietly,
                           start_program, text_of, wait_for, window_of)

EXE = sys.argv[1]
HELP = "Βοήθεια - Help"
TOLD = "Αδυναμία ανοίγματος - Cannot open: "


def main():
    work = os.path.dirname(EXE)
    bin_dir = os.path.join(work, "failing-bin")
    os.makedirs(bin_dir)
    with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
        f.write("#!/bin/sh\nexit 3\n")
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    empty = os.path.join(work, "no-applications")
    os.makedirs(empty)
    os.environ["PATH"] = bin_dir + ":" + os.environ["PATH"]
    os.environ["XDG_DATA_DIRS"] = empty

    proc, app = start_program(EXE)
    main_window = window_of(app, "Form1")
    log = by_description(main_window, "Text2_0")
    item = wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == HELP), 20)
    threading.Thread(target=press_quietly, args=(item,), daemon=True).start()
    told = wait_for(lambda: TOLD in text_of(log), 20)
    check(bool(told), "the help page that cannot be opened is told in the log box")
    time.sleep(2)
    text = text_of(log)
    check(text.count(TOLD) == 1, "once (%r)" % text[:300])
    check("xdg-open" in text, "with the opener's reason")
    end_program(proc)
    exit_with_summary()


main()
