#!/usr/bin/env python3
"""Black-box test: the playlist import's Open dialog, with files that are no
files and a shutdown while it or a question is open.

A pipe nobody writes into and a link to /dev/zero, both named like
playlists, are chosen in the real Open dialog (typed into its file name box
with real keys): each time the window answers with a box saying why the
file cannot be read, and the collection stays. SIGTERM, sent while that box
is open, then while the Open dialog itself is open, and then while the
question "save the present collection?" that comes before a playlist
replaces the collection is open, ends the program with status 0, and a
rating made before is in the saved collection each time. (Closed by the
shutdown, that question's No let the import throw the rating away.) Run by
atspi_test.sh inside dbus-run-session and xvfb-run; the collection comes
from the program named in TARVOLIN_MAKE_COLLECTION.
"""
import os
import subprocess
import sys
import threading
import time

import pyatspi

from atspi_support import (by_description, check, dialog, end_program, exit_with_summary, find, play_collection,
                           press, press_quietly, rate, saved_classes, start_program, text_of, wait_for, window_of)

EXE = sys.argv[1]
APP_FOLDER = os.path.dirname(EXE)
HOME = os.environ["HOME"]
OPEN_ITEM = "Άνοιγμα - Open (*.wpl; *.m3u)"
CLASS_OF = {"Class A": 4, "Class B": 3, "Class S": 5}


def rating_saved(before, label):
    """One track more has the class given before SIGTERM."""
    after = saved_classes(PART_FILE)
    cls = CLASS_OF[label]
    check(after.count(cls) == before.count(cls) + 1,
          "the rating made before is saved (classes %s, then %s)" % (before, after))


def menu_item(app, caption):
    return wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == caption), 20)


def in_background(node):
    threading.Thread(target=press_quietly, args=(node,), daemon=True).start()


def choose_in_open_dialog(app, path):
    """Opens the playlist import's Open dialog and types path into it."""
    in_background(menu_item(app, OPEN_ITEM))
    box = wait_for(lambda: dialog(app, "Open New Collection"), 20)
    check(box is not None, "the Open dialog opens")
    if path is None:
        return box
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Open New Collection", "windowfocus", "--sync"],
                   check=False)
    subprocess.run(["xdotool", "type", "--delay", "30", path], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    return box


def main():
    global PART_FILE
    PART_FILE = play_collection(APP_FOLDER)
    pipe = os.path.join(HOME, "pipe.m3u")
    os.mkfifo(pipe)
    zero = os.path.join(HOME, "zero.m3u")
    os.symlink("/dev/zero", zero)

    # The pipe, then the device; SIGTERM while the second one's box is open.
    before = saved_classes(PART_FILE)
    proc, app = start_program(EXE)
    rate(window_of(app, "Form1"), "Class A")
    for path in (pipe, zero):
        name = os.path.basename(path)
        choose_in_open_dialog(app, path)
        told = wait_for(lambda: find(app, lambda n: "cannot be read" in n.name), 20)
        check(told is not None, "choosing %s: the window answers with a box saying it cannot be read" % name)
        # A text asked of the program itself, not of a cache.
        try:
            answers = text_of(by_description(window_of(app, "Form1"), "Text2_0")) is not None
        except Exception:  # no answer within the bus's time
            answers = False
        check(answers, "the main window answers the accessibility bus")
        if path == pipe:
            box = window_of(app, "MsgBox")
            ok = box and find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and "OK" in n.name)
            if ok:
                press(ok)
            check(bool(wait_for(lambda: window_of(app, "MsgBox") is None, 10)), "the box closes")
    if end_program(proc, "while the box is open"):
        rating_saved(before, "Class A")

    # SIGTERM while the Open dialog itself is open.
    before = saved_classes(PART_FILE)
    proc, app = start_program(EXE)
    rate(window_of(app, "Form1"), "Class B")
    choose_in_open_dialog(app, None)
    if end_program(proc, "while the Open dialog is open"):
        rating_saved(before, "Class B")

    # SIGTERM while the import asks whether to save the collection it is
    # about to replace.
    playlist = os.path.join(HOME, "list.m3u")
    with open(playlist, "w") as f:
        f.write("track1.mp3\ntrack2.mp3\n")
    before = saved_classes(PART_FILE)
    proc, app = start_program(EXE)
    rate(window_of(app, "Form1"), "Class S")
    choose_in_open_dialog(app, playlist)
    asked = wait_for(lambda: find(app, lambda n: "Do you want to save the present collection" in n.name), 20)
    check(asked is not None, "the import asks whether to save the present collection")
    if end_program(proc, "while that question is open"):
        rating_saved(before, "Class S")
    exit_with_summary()


main()
