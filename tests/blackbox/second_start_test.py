#!/usr/bin/env python3
"""Black-box test: one running program per data folder.

Two copies on one collection overwrote each other's work: whichever quit
last saved over the other, and two saving at once left a collection that
was neither's. Now a second start of the program on the same data folder
(under a window manager, as on a desktop) brings the first one's main
window forward out of the task bar and ends at once without touching a
file; a rating made in the first is saved at its shutdown. A first copy
that was killed leaves nothing that blocks the next start; one that holds
the folder but does not answer is told in a box, and the start ends.
Run by atspi_test.sh inside dbus-run-session and xvfb-run; the collection
comes from the program named in TARVOLIN_MAKE_COLLECTION.
"""
import fcntl
import os
import signal
import subprocess
import sys
import time

import pyatspi

from atspi_support import (app_node, check, end_program, exit_with_summary, find, play_collection, press, rate,
                           saved_classes, start_program, wait_for, window_of)

EXE = sys.argv[1]
APP_FOLDER = os.path.dirname(EXE)
WATCHED = [APP_FOLDER, os.environ["XDG_CONFIG_HOME"], os.environ["XDG_DATA_HOME"]]


def files():
    """Every file under the program's folders, with its size and time."""
    seen = {}
    for top in WATCHED:
        for folder, _, names in os.walk(top):
            for name in names:
                path = os.path.join(folder, name)
                st = os.lstat(path)
                seen[path] = (st.st_size, st.st_mtime_ns)
    return seen


def x(*args):
    return subprocess.run(list(args), capture_output=True, text=True).stdout.strip()


def iconic(window):
    return "Iconic" in x("xprop", "-id", window, "WM_STATE")


def second_start(what):
    """Starts the program again; gives its exit status, None when it did
    not end within 30 s (it is killed then)."""
    proc = subprocess.Popen([EXE], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None


def main():
    part_file = play_collection(APP_FOLDER)
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        run(part_file)
    finally:
        wm.terminate()
        wm.wait()
    exit_with_summary()


def run(part_file):
    # The first copy, its track rated, its window down in the task bar.
    before = saved_classes(part_file)
    first, app = start_program(EXE)
    main_window = window_of(app, "Form1")
    rate(main_window, "Class A")
    rating = lambda: find(main_window, lambda n: n.name.startswith("Προτίμηση Rating"))
    check(bool(wait_for(lambda: rating().name.endswith("A"), 10)), "a track is rated in the first copy")
    window = wait_for(lambda: x("xdotool", "search", "--onlyvisible", "--pid", str(first.pid), "--name", "TARVOLIN")
                      .split("\n")[0], 20)
    subprocess.run(["xdotool", "windowminimize", "--sync", window])
    check(bool(wait_for(lambda: iconic(window), 10)), "the first copy's window is minimized")

    # The second start ends at once, having touched no file.
    seen = files()
    started = time.time()
    status = second_start("the second start")
    check(status == 0, "a second start on the same data folder ends (status %s, %.1f s)" %
          (status, time.time() - started))
    check(files() == seen, "the second start touched no file")
    check(bool(wait_for(lambda: not iconic(window), 10)), "the first copy's window comes back from the task bar")
    check(bool(wait_for(lambda: x("xdotool", "getactivewindow") == window, 10)), "the first copy's window is active")
    check(len([1 for i in range(pyatspi.Registry.getDesktop(0).childCount)
               if getattr(pyatspi.Registry.getDesktop(0).getChildAtIndex(i), "name", "") == "tarvolin"]) == 1,
          "one program runs")
    if end_program(first, "the first copy"):
        after = saved_classes(part_file)
        check(after.count(4) == before.count(4) + 1, "its rating is saved (classes %s, then %s)" % (before, after))

    # A copy killed outright leaves its lock and socket behind: neither
    # blocks the next start.
    killed, _ = start_program(EXE)
    killed.send_signal(signal.SIGKILL)
    killed.wait()
    again, app = start_program(EXE)
    check(again.poll() is None and app is not None, "after a copy was killed, the next start runs")
    end_program(again, "it")

    # The folder held by something that does not answer: the start says so
    # in a box and ends, having touched no file.
    with open(os.path.join(APP_FOLDER, "tarvolin.lock"), "r") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        seen = files()
        proc = subprocess.Popen([EXE], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        box = wait_for(lambda: find(app_node(), lambda n: "does not answer" in n.name), 60)
        check(box is not None, "a start that cannot reach the first copy says so in a box")
        ok = box and find(app_node(), lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and "OK" in n.name)
        if ok:
            press(ok)
        try:
            status = proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            status = proc.wait()
        check(status == 1, "and then ends (status %s)" % status)
        check(files() == seen, "having touched no file")


main()
