#!/usr/bin/env python3
"""Benchmark: a screen reader's walk of the main window's accessibility tree
(every control's name, role and state, as a review of the window reads
them) while a film plays in the main window's own player, against the same
walk while a song plays. The window answers each request on the program's
thread: the walk takes as long as the requests wait there.

The song and the film take turns, ROUNDS times each with WALKS walks, so
that a change in what else the machine does meets both alike. Before the
first walks of each, the program's CPU time over CPU_SECONDS while it plays
on untouched, given as seconds a minute (the film drawn, or the song).

Run by tools/bench.sh (film_walk) through tests/blackbox/atspi_test.sh:
    atspi_test.sh <program> ../../bench/film_walk.py
Prints the CPU a minute and the median of the walks of each, and the walks'
ratio.
"""
import os
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "blackbox"))

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

from atspi_support import (by_description, end_program, find, press_quietly, start_program, text_of,  # noqa: E402
                           wait_for, window_of)

EXE = sys.argv[1]
WALKS = int(os.environ.get("TARVOLIN_WALKS", "3"))
ROUNDS = int(os.environ.get("TARVOLIN_WALK_ROUNDS", "3"))
CPU_SECONDS = float(os.environ.get("TARVOLIN_CPU_SECONDS", "15"))
HOME = os.environ["HOME"]


def make_media():
    for f in os.listdir(HOME):
        if f.endswith(".mp3"):
            os.remove(os.path.join(HOME, f))
    subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=s=640x360:d=120:r=25", "-f",
                    "lavfi", "-i", "sine=frequency=440:duration=120", "-c:v", "mpeg4", "-q:v", "5", "-c:a",
                    "libmp3lame", os.path.join(HOME, "film.avi")], check=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=120", "-c:a",
                    "libmp3lame", os.path.join(HOME, "song.mp3")], check=True)


def later(node):
    threading.Thread(target=press_quietly, args=(node,), daemon=True).start()


def walk(node, depth=0):
    """Reads what a screen reader's review reads; the rows of lists and
    tables are not walked. Gives the number of objects read."""
    count = 1
    try:
        node.name, node.getRole(), node.getState()
        if node.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE) or depth > 40:
            return count
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                count += walk(child, depth + 1)
    except Exception:
        pass
    return count


def cpu_seconds(pid, tid=None):
    """User and system time of the process (or of its thread) so far."""
    with open("/proc/%d/task/%d/stat" % (pid, tid) if tid else "/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_a_minute(pid):
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(CPU_SECONDS)
    return (cpu_seconds(pid) - before) * 60 / (time.monotonic() - start)


def timed_walks(app, main, pid):
    """The walks' times, the objects of a walk, and the CPU time of the
    program's main thread in them."""
    times = []
    cpu = cpu_seconds(pid, pid)
    for _ in range(WALKS):
        # Nothing comes from the library's cache: every read asks the program.
        Atspi.Accessible.clear_cache(app)
        start = time.monotonic()
        n = walk(main)
        times.append(time.monotonic() - start)
    return times, n, cpu_seconds(pid, pid) - cpu


def play(app, main, name):
    """Next until the file named plays in the main window's player."""
    for _ in range(6):
        if text_of(by_description(main, "Text6")).endswith(name):
            break
        later(by_description(main, "Command3_0"))
        wait_for(lambda: text_of(by_description(main, "Text6")).endswith(name), 5)
    time.sleep(3)
    return text_of(by_description(main, "Text6")).endswith(name)


def main():
    make_media()
    proc, app = start_program(EXE)
    try:
        Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
        main_window = window_of(app, "Form1")
        press_quietly(by_description(main_window, "Command7_0"))  # every media type
        later(by_description(main_window, "Command18_0"))
        status = by_description(main_window, "Text2_1")
        wait_for(lambda: "Number of Added files : 2." in text_of(status), 60)
        # Films play in the main window's own player.
        later(find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == "Hide", skip_lists=False))
        later(by_description(main_window, "Command11"))
        wait_for(lambda: text_of(by_description(main_window, "Text6")), 30)
        times = {"song": [], "film": []}
        objects = {}
        main_cpu = {"song": 0, "film": 0}
        for turn in range(ROUNDS):
            for what, name in (("song", "song.mp3"), ("film", "film.avi")):
                if not play(app, main_window, name):
                    print("%s: could not start %s" % (what, name))
                    return
                if turn == 0:
                    print("%s: CPU %.2f s a minute" % (what, cpu_a_minute(proc.pid)), flush=True)
                walks, objects[what], cpu = timed_walks(app, main_window, proc.pid)
                times[what] += walks
                main_cpu[what] += cpu
        median = {what: statistics.median(t) for what, t in times.items()}
        for what in ("song", "film"):
            print("%s: walk of %d objects, median %.3f s over %d walks, the main thread's CPU %.3f s a walk"
                  % (what, objects[what], median[what], len(times[what]), main_cpu[what] / len(times[what])),
                  flush=True)
        print("film_walk film/song ratio: %.2f" % (median["film"] / median["song"]))
    finally:
        end_program(proc)


if __name__ == "__main__":
    main()
