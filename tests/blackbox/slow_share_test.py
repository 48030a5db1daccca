#!/usr/bin/env python3
"""Black-box test: a slow or hung share never freezes the window.

The main thread is pinged over the accessibility bus every 50 ms, as a
screen reader does, while the program works on the slow share (every
request answered after 200 ms, as a NAS over Wi-Fi): the files of the
share's folder are added to a collection playing from the local disk
without holding the window; the folder list goes up from a folder of the
share with Backspace, both lists showing the share's top folder without
holding the window; a playlist on the share naming 120 files there
is merged from the menu, read whole without holding the window; a collection on the share plays at start-up
and Next plays the next track each time without holding the window; then
the share hangs on the next track's file and Next waits on it with the
window answering; SIGTERM while that file's worker is stuck in the system
ends the program cleanly within the shutdown's bound, the collection saved.
Run by atspi_test.sh inside dbus-run-session and xvfb-run; the collection
comes from the program named in TARVOLIN_MAKE_COLLECTION.
"""
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

import pyatspi

from atspi_support import (by_description, check, dialog, end_program, exit_with_summary, find, press_quietly,
                           row_names, rows, saved_tracks, start_program, text_of, wait_for, wait_state, window_of)
from a11y_ping import MainThreadPing
from slow_share import SlowShare
from unreachable_media_test import PART_FILE, make_collection, make_music, playing

EXE = sys.argv[1]
HOME = os.environ["HOME"]
# The longest the window may go without answering while the program works
# on the share (a file added on the window's thread held it 0.6 s there, a
# track start 2.2 s). A start waits on libmpv's opening of the file too,
# which is not file work of the program's.
STALL_S = 0.4
# The longest the window may wait while a name on the share is typed into
# the toolkit's Open dialog and chosen (Qt's dialog looked at the name at
# each key on the window's thread, a second or more each).
DIALOG_STALL_S = 0.25
START_STALL_S = 1.0
SHUTDOWN_BOUND_S = 30
TRACKS = 6
EXTRA = 14
# Entries of a playlist on the share: asked for one by one, they took longer
# than the read of a playlist may (20 s).
LISTED = 120


def press_later(app, control, node=None):
    node = node if node is not None else by_description(app, control)
    threading.Thread(target=press_quietly, args=(node,), daemon=True).start()


def started(proc, app, folder):
    """The ping of the program's main thread once a file of folder plays."""
    ping = MainThreadPing(proc.pid)
    check(bool(wait_for(ping.ready, 60)), "the main thread answers the pings")
    check(wait_for(lambda: playing(proc, folder), 60) is not None, "the collection plays from " + folder)
    return ping


def add_from_share(mount, local):
    """A collection on the local disk adds the share's folder."""
    # The file list opens on the folder the collection was made in.
    os.chdir(mount)
    make_collection([os.path.join(local, "t%d.mp3" % i) for i in range(TRACKS)])
    proc, app = start_program(EXE)
    os.chdir(HOME)
    ping = started(proc, app, local)
    try:
        begun = time.monotonic()
        press_later(app, "Command18_0")
        # The box is looked up afresh each time: the add shows the page anew.
        status = lambda: text_of(by_description(app, "Text2_1"))
        added = wait_for(lambda: "Number of Added files : %d." % (TRACKS + EXTRA) in status(), 120)
        stall = max(ping.waits(begun, time.monotonic()) or [0])
        check(bool(added) and stall < STALL_S, "the %d files of the share's folder are added in %.1f s with the "
              "window answering within %.2f s" % (TRACKS + EXTRA, time.monotonic() - begun, stall))
        if not added:
            print(wait_for(status, 5) or "no status box")
    finally:
        ping.stop()
        end_program(proc)


def listed(lst, name):
    return any(n.split(",")[0] == name for n in row_names(lst))


def browse_share(mount, local):
    """The folder list, on the share's folder "many", goes up to the share's
    top folder: the folder and file lists show its folders and files."""
    os.chdir(os.path.join(mount, "many"))
    make_collection([os.path.join(local, "t%d.mp3" % i) for i in range(TRACKS)])
    proc, app = start_program(EXE)
    os.chdir(HOME)
    ping = started(proc, app, local)
    try:
        main = window_of(app, "Form1")
        tab = find(main, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB and "Exploring" in n.name)
        press_quietly(tab)
        folders, files = by_description(main, "Dir1"), by_description(main, "File1")
        check(bool(wait_for(lambda: listed(files, "m000.mp3"), 30)), "the file list shows the folder \"many\"")
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "TARVOLIN", "windowfocus", "--sync"],
                       check=False)
        current = [r for r in rows(folders) if r.name.split(",")[0] == "many"][0]
        e = current.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(e.x + min(20, e.width // 2)), str(e.y + e.height // 2), "click", "1"],
                       check=True)
        wait_state(folders, pyatspi.STATE_FOCUSED, 10)
        begun = time.monotonic()
        subprocess.run(["xdotool", "key", "BackSpace"], check=True)
        shown = wait_for(lambda: listed(files, "t0.mp3") and listed(folders, "many") and not listed(files, "m000.mp3"), 30, 0.05)
        stall = max(ping.waits(begun, time.monotonic()) or [0])
        check(bool(shown) and stall < STALL_S, "Backspace shows the share's top folder in %.1f s with the window "
              "answering within %.2f s" % (time.monotonic() - begun, stall))
        if not shown:
            print("folders %s, files %s" % (row_names(folders)[:8], row_names(files)[:8]))
    finally:
        ping.stop()
        end_program(proc)


def play_from_share(share, mount):
    """A collection on the share: Next, then a file that hangs, then SIGTERM."""
    before = make_collection([os.path.join(mount, "t%d.mp3" % i) for i in range(TRACKS)])
    # The leak check at the exit would stop every thread, the one stuck on
    # the hung file too.
    os.environ["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
    proc, app = start_program(EXE)
    ping = started(proc, app, mount)
    try:
        current = playing(proc, mount)
        for n in range(1, 3):
            begun = time.monotonic()
            press_later(app, "Command3_0")
            now = wait_for(lambda: (lambda f: f if f and f != current else None)(playing(proc, mount)), 60)
            time.sleep(1)
            stall = max(ping.waits(begun, time.monotonic()) or [0])
            check(now is not None and stall < START_STALL_S,
                  "Next %d plays %s with the window answering within %.2f s" % (n, now, stall))
            current = now

        # The share hangs on the next track's file.
        share.control(delay_ms=200, hang=["t3.mp3"])
        begun = time.monotonic()
        press_later(app, "Command3_0")
        time.sleep(5)
        stall = max(ping.waits(begun, time.monotonic()) or [0])
        count = len(ping.waits(begun, time.monotonic()))
        # The press itself starts a track, which may wait on libmpv.
        check(stall < START_STALL_S and count > 40,
              "while the next file hangs the window answers (%d pings, the longest %.2f s)" % (count, stall))

        proc.send_signal(signal.SIGTERM)
        begun = time.monotonic()
        try:
            status = proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            # Stuck in the hung file: it can end only once the share lets go.
            share.control(delay_ms=200)
            proc.kill()
            status = proc.wait()
        took = time.monotonic() - begun
        check(status == 0 and took < SHUTDOWN_BOUND_S,
              "SIGTERM with a worker stuck on the hung file ends the program: exit %s after %.1f s" % (status, took))
        if status != 0:
            sys.stdout.write(proc.stdout.read().decode("utf-8", "replace")[-3000:])
        after = saved_tracks(PART_FILE)
        check([t[0] for t in after] == [t[0] for t in before], "the collection is saved with every class")
    finally:
        ping.stop()
        if proc.poll() is None:
            share.control(delay_ms=200)
            proc.kill()
            proc.wait()


def merge_from_share(share, mount):
    """A playlist on the share naming LISTED files there, all in the
    collection already, is merged from the menu's Open dialog: it is read
    whole, each entry a double, with the window answering."""
    listed = [os.path.join(mount, "many", "m%03d.mp3" % i) for i in range(LISTED)]
    share.control()
    make_collection(listed)
    with open(os.path.join(mount, "many.m3u"), "w") as f:
        f.write("".join("many/m%03d.mp3\n" % i for i in range(LISTED)))
    share.control(delay_ms=200)
    proc, app = start_program(EXE)
    ping = started(proc, app, mount)
    try:
        item = find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == "Ένωσε - Merge (*.wpl; *.m3u)")
        press_later(app, None, item)
        opened = wait_for(lambda: dialog(app, "Open New Collection"), 20)
        check(bool(opened), "the Open dialog opens")
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Open New Collection", "windowfocus", "--sync"],
                       check=False)
        typing = time.monotonic()
        subprocess.run(["xdotool", "type", "--delay", "20", os.path.join(mount, "many.m3u")], check=True)
        begun = time.monotonic()
        subprocess.run(["xdotool", "key", "Return"], check=True)
        # The keys typed reach the dialog one by one; once it is gone (or no
        # longer answers the bus) and the window answers again, the program's
        # work has begun.
        wait_for(lambda: dialog(app, "Open New Collection") is None, 60, 0.05)
        hidden = time.monotonic()
        wait_for(lambda: ping.first_answer(hidden) is not None, 30, 0.05)
        closed = ping.first_answer(hidden) or hidden
        typed = max(ping.waits(typing, closed) or [0])
        check(typed <= DIALOG_STALL_S, "the playlist's path on the share is typed into the Open dialog and chosen "
              "with the window answering within %.2f s" % typed)
        # The ratings are counted again once every entry is in; a playlist
        # that could not be read is told instead.
        log = lambda: text_of(by_description(app, "Text2_0"))
        ended = wait_for(lambda: "Calculating Ratings" in log() or "cannot be reached" in log(), 120, 0.05)
        took = time.monotonic() - begun
        stall = max(ping.waits(closed, time.monotonic()) or [0])
        check(bool(ended) and "cannot be reached" not in log() and stall < STALL_S,
              "a playlist of %d files of the share is read whole in %.1f s with the window answering within %.2f s"
              % (LISTED, took, stall))
        if not ended or "cannot be reached" in log():
            print(log()[:1500])
    finally:
        ping.stop()
        end_program(proc)


def main():
    local = os.path.join(HOME, "music")
    make_music(local)
    shared = os.path.join(HOME, "shared")
    shutil.copytree(local, shared)
    for i in range(EXTRA):
        shutil.copy(os.path.join(local, "t0.mp3"), os.path.join(shared, "x%02d.mp3" % i))
    os.makedirs(os.path.join(shared, "many"))
    for i in range(LISTED):
        shutil.copy(os.path.join(local, "t0.mp3"), os.path.join(shared, "many", "m%03d.mp3" % i))
    mount = os.path.join(HOME, "share")
    with SlowShare(shared, mount) as share:
        share.control(delay_ms=200)
        add_from_share(mount, local)
        browse_share(mount, local)
        merge_from_share(share, mount)
        play_from_share(share, mount)


if __name__ == "__main__":
    main()
    exit_with_summary()
