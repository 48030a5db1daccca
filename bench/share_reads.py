#!/usr/bin/env python3
"""Benchmark: the reads a user's actions make on a slow share (every request
answered after 200 ms, a NAS over Wi-Fi), beside another build of the
program in the same run (TARVOLIN_BENCH_PROGRAM, e.g. main's).

Each program in turn, ROUNDS times (TARVOLIN_BENCH_ROUNDS, 3 unless set), on
a collection of 8 files on the share, once its second track plays: the
main thread's longest wait (a request every 50 ms over the accessibility
bus, tests/blackbox/a11y_ping.py) during each of
- click: a click on a row (the editor reads its file, the album art is
  looked up in its folder and its picture read), over 3 s, for three rows;
- export: the collection exported to the player library, from the answer
  to the question until the result is logged;
- alarm: the alarm going off with its wake-up file (track 1), from Ok until
  a second after the file plays;
- delete: the class X track deleted from the disk, from the answer to the
  question until a second after its deletion is logged.

Run through tests/blackbox/atspi_test.sh, from the source folder:
    TARVOLIN_MAKE_COLLECTION=build/test/make_collection \\
    TARVOLIN_BENCH_PROGRAM=/tmp/base/build/rel/bin/tarvolin \\
    tests/blackbox/atspi_test.sh build/rel/bin/tarvolin ../../bench/share_reads.py
"""
import importlib.util
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "blackbox"))

from a11y_ping import MainThreadPing  # noqa: E402

from atspi_support import by_description, start_program, text_of, wait_for, window_of  # noqa: E402
from hung_reads_test import answer_box, arm_alarm, click_row, delete_from_disk, in_background, menu_item  # noqa: E402
from slow_share import SlowShare  # noqa: E402
from unreachable_media_test import make_collection, make_music, playing  # noqa: E402

# The slow share benchmark's programs() and end(), shared.
_spec = importlib.util.spec_from_file_location(
    "slow_share_bench", os.path.join(os.path.dirname(os.path.abspath(__file__)), "slow_share.py"))
_bench = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_bench)
programs, end = _bench.programs, _bench.end

ROUNDS = int(os.environ.get("TARVOLIN_BENCH_ROUNDS", "3"))
HOME = os.environ["HOME"]
TRACKS = 8


def longest(ping, begun):
    return max(ping.waits(begun, time.monotonic()) or [float("nan")])


def one_run(program, music, mount):
    paths = [os.path.join(mount, "t%d.mp3" % i) for i in range(TRACKS)]
    shutil.copy(os.path.join(music, "t0.mp3"), os.path.join(HOME, "shared", "t4.mp3"))
    make_collection(paths, os.path.dirname(program))
    proc, app = start_program(program)
    ping = MainThreadPing(proc.pid)
    out = {}
    try:
        wait_for(ping.ready, 60)
        wait_for(lambda: playing(proc, mount), 60)
        in_background(by_description(app, "Command3_0"))
        wait_for(lambda: playing(proc, mount) == paths[1], 60)
        time.sleep(1)
        log = lambda: text_of(by_description(window_of(app, "Form1"), "Text2_0"))

        out["click"] = []
        for row in (2, 3, 5):
            begun = time.monotonic()
            click_row(app, row)
            time.sleep(3)
            out["click"].append(longest(ping, begun))

        in_background(menu_item(app, "Create (*.wpl)"))
        begun = time.monotonic()
        answer_box(app, "Yes")
        wait_for(lambda: "Changes : " in log(), 120, 0.05)
        time.sleep(0.5)
        out["export"] = longest(ping, begun)

        begun = time.monotonic()
        arm_alarm(app)
        wait_for(lambda: playing(proc, mount) == paths[0], 60, 0.05)
        time.sleep(1)
        out["alarm"] = longest(ping, begun)

        begun = time.monotonic()
        delete_from_disk(app)
        wait_for(lambda: "deleting ---> " + paths[4] in log(), 60, 0.05)
        time.sleep(1)
        out["delete"] = longest(ping, begun)
    finally:
        ping.stop()
        end(proc)
    return out


def main():
    if not os.environ.get("TARVOLIN_MAKE_COLLECTION"):
        os.environ["TARVOLIN_MAKE_COLLECTION"] = os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "..", "build", "test", "make_collection")
    music = os.path.join(HOME, "music")
    make_music(music, TRACKS)
    shared = os.path.join(HOME, "shared")
    shutil.copytree(music, shared)
    # The folder's picture, shown beside each track.
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=red:s=300x300", "-frames:v", "1",
                    os.path.join(shared, "Folder.jpg")], check=True)
    mount = os.path.join(HOME, "share")
    results = {name: [] for name, _ in programs()}
    with SlowShare(shared, mount, delay_ms=200):
        for round_ in range(ROUNDS):
            # The programs take turns, in another order each round.
            order = programs() if round_ % 2 == 0 else list(reversed(programs()))
            for name, program in order:
                r = one_run(program, music, mount)
                results[name].append(r)
                print("round %d %s: %s" % (round_ + 1, name, {k: (["%.3f" % x for x in v] if isinstance(v, list) else
                                                                   "%.3f" % v) for k, v in r.items()}), flush=True)

    print("\nmain thread's longest wait, medians over %d rounds (share: 200 ms a request)" % ROUNDS)
    for name, rounds in results.items():
        line = [name]
        for op in ("click", "export", "alarm", "delete"):
            values = [x for r in rounds for x in (r[op] if isinstance(r[op], list) else [r[op]])]
            line.append("%s %.3f s (largest %.3f s)" % (op, statistics.median(values), max(values)))
        print(" | ".join(line))


if __name__ == "__main__":
    main()
