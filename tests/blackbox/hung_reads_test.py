#!/usr/bin/env python3
"""Black-box test: a file the share hangs on never freezes the window.

A collection on the slow share's FUSE file system plays; then, for each
operation of the table, the share hangs on the one file it reads while the
main thread is pinged over the accessibility bus every 50 ms: a click on a
row (the editor reads its file, then the album art is looked up in its
folder), the alarm going off with its wake-up file, and a delete from the
disk. The window answers all the while; once the share lets go, each
operation ends as on a share that never hung. SIGTERM while a click's read
hangs ends the program within the shutdown's bound, its work saved.
Run by atspi_test.sh inside dbus-run-session and xvfb-run; the collection
comes from the program named in TARVOLIN_MAKE_COLLECTION.
"""
import os
import subprocess
import sys
import threading
import time

import pyatspi

from atspi_support import (by_description, check, end_program, exit_with_summary, find, has_state, press,
                           press_quietly, rows, saved_tracks, start_program, text_of, wait_for, window_of)
from a11y_ping import MainThreadPing
from slow_share import SlowShare
from unreachable_media_test import PART_FILE, make_collection, make_music, playing

EXE = sys.argv[1]
HOME = os.environ["HOME"]
# How long the share hangs on the file, and the longest the window may go
# without answering meanwhile (the whole hang before the reads left the
# window's thread).
HANG_S = 5
STALL_S = 1.0
SHUTDOWN_BOUND_S = 30
TRACKS = 6


def in_background(node):
    threading.Thread(target=press_quietly, args=(node,), daemon=True).start()


def menu_item(app, name):
    return find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name.endswith(name))


def click_row(app, row):
    track_list = by_description(window_of(app, "Form1"), "List2")
    e = rows(track_list)[row].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(e.x + min(30, e.width // 2)), str(e.y + e.height // 2), "click", "1"],
                   check=True)


def row_shown(app, row):
    """The row is the one selected, and the window answers."""
    track_list = by_description(window_of(app, "Form1"), "List2")
    return has_state(rows(track_list)[row], pyatspi.STATE_SELECTED)


def answer_box(app, button):
    box = wait_for(lambda: window_of(app, "MsgBox"), 20)
    node = box and find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and button in n.name)
    check(node is not None, "the question with %s is asked" % button)
    if node is not None:
        in_background(node)


def arm_alarm(app):
    """The snooze window's countdown of a second with its first wake-up
    file (track 1), armed with Ok."""
    in_background(menu_item(app, "Snooze"))
    window = wait_for(lambda: window_of(app, "Form5"), 20)
    countdown = by_description(window, "Check2")
    if not countdown.getState().contains(pyatspi.STATE_CHECKED):
        press(countdown)
    by_description(window, "Text1_5").queryEditableText().setTextContents("1")
    in_background(by_description(window, "Command1_1"))


def delete_from_disk(app):
    """Files - Delete: from the disk, not to the trash; then the class X
    track (track 5), confirmed."""
    for name, on in (("Delete from disk", True), ("To Recycle Bin", False)):
        item = menu_item(app, name)
        if has_state(item, pyatspi.STATE_CHECKED) != on:
            in_background(item)
        check(bool(wait_for(lambda: has_state(item, pyatspi.STATE_CHECKED) == on, 10)),
              "%s is %s" % (name, "on" if on else "off"))
    in_background(menu_item(app, "Delete X' Class"))
    answer_box(app, "OK")


def main():
    music = os.path.join(HOME, "music")
    make_music(music, TRACKS)
    mount = os.path.join(HOME, "share")
    paths = [os.path.join(mount, "t%d.mp3" % i) for i in range(TRACKS)]
    with SlowShare(music, mount) as share:
        make_collection(paths)
        os.environ["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
        proc, app = start_program(EXE)
        ping = MainThreadPing(proc.pid)
        try:
            check(bool(wait_for(ping.ready, 60)), "the main thread answers the pings")
            check(wait_for(lambda: playing(proc, mount), 60) is not None, "the collection plays from the share")
            # Track 2 plays, so that the alarm's wake-up file (track 1) is
            # opened anew when it goes off.
            in_background(by_description(app, "Command3_0"))
            check(wait_for(lambda: playing(proc, mount) == paths[1], 60) is not None, "Next plays track 2")
            log = lambda: text_of(by_description(window_of(app, "Form1"), "Text2_0"))
            cases = [
                # what is done, the file the share hangs on meanwhile, and
                # what it has done once the share lets go
                ("the editor's read of a clicked row", "t3.mp3", lambda: click_row(app, 3),
                 lambda: row_shown(app, 3)),
                ("the album art of a clicked row", "AlbumArtSmall.jpg", lambda: click_row(app, 2),
                 lambda: row_shown(app, 2)),
                ("the alarm's wake-up file", "t0.mp3", lambda: arm_alarm(app),
                 lambda: playing(proc, mount) == paths[0]),
                ("a delete from the disk", "t4.mp3", lambda: delete_from_disk(app),
                 lambda: not os.path.exists(os.path.join(music, "t4.mp3")) and "deleting ---> " + paths[4] in log()),
            ]
            for name, hung, operation, ended in cases:
                share.control(hang=[hung])
                begun = time.monotonic()
                operation()
                time.sleep(HANG_S)
                waits = ping.waits(begun, time.monotonic())
                share.control()
                stall = max(waits or [0])
                check(stall < STALL_S and len(waits) > 20,
                      "%s: while %s hangs the window answers (%d pings, the longest %.2f s)"
                      % (name, hung, len(waits), stall))
                check(bool(wait_for(ended, 30)), "%s: ends once the share lets go" % name)

            # SIGTERM while the editor waits on a hung file: the program ends
            # within the shutdown's bound, the delete saved.
            share.control(hang=["t5.mp3"])
            # Track 6, the fifth row once track 5 is gone.
            click_row(app, 4)
            time.sleep(1)
            begun = time.monotonic()
            ended = end_program(proc, "while t5.mp3 hangs")
            took = time.monotonic() - begun
            check(ended and took < SHUTDOWN_BOUND_S, "the program ends %.1f s after SIGTERM" % took)
            # The part file keeps its records beyond the tracks saved.
            saved = [t[3] for t in saved_tracks(PART_FILE)][:TRACKS - 1]
            check(saved == paths[:4] + paths[5:], "the collection is saved without the deleted track (%s)" % saved)
        finally:
            ping.stop()
            share.control()
            if proc.poll() is None:
                end_program(proc)


if __name__ == "__main__":
    main()
    exit_with_summary()
