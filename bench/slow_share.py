#!/usr/bin/env python3
"""Benchmark: the program on a slow share (every request answered after
200 ms, a NAS over Wi-Fi) and on a share that hangs, beside another build of
the program in the same run (TARVOLIN_BENCH_PROGRAM, e.g. main's).

Each program in turn, ROUNDS times (TARVOLIN_BENCH_ROUNDS, 3 unless set):
- add: a folder of 300 files on the share is added from the file list to a
  collection that plays from the local disk: the seconds from the press to
  the summary, and the main thread's waits meanwhile;
- next: a collection on the share plays; Next is pressed 5 times: each
  Next's longest wait of the main thread, from the press until a second
  after the new file plays;
- hang: the share then hangs on the next track's file (only that one) and
  Next is pressed:
  the main thread's waits over 5 s; then SIGTERM: the seconds until the
  program has ended (one still there after 60 s is killed and counted so);
- rate: a collection of 8 new files on the share has its ratings written
  into the files from the menu: the seconds a file from the answer to the
  question until the run's result, the share's requests a file, and the
  main thread's waits;
- merge: a playlist whose 20 entries lie on a share that hangs on each of
  them is merged into the collection from the menu: the seconds until every
  entry joined or the playlist was given up (the hang is let go after 60 s,
  and a merge not ended by then counts as hung), and the main thread's waits
  meanwhile, those from the first answer after the Open dialog has gone
  apart (the program's own read of the playlist).
The waits are those of a request to the main thread every 50 ms over the
accessibility bus (tests/blackbox/a11y_ping.py), as a screen reader makes.
For the rating writes and the merge the accessibility registry is pinged
alike over the same span, a yardstick of what the machine, the bus and the
pinger cost, and each of the program's waits over 0.25 s is listed beside
the registry's longest wait at the same moments.

Run through tests/blackbox/atspi_test.sh, from the source folder:
    TARVOLIN_MAKE_COLLECTION=build/bench/make_collection \\
    TARVOLIN_BENCH_PROGRAM=/tmp/base/build/rel/bin/tarvolin \\
    tests/blackbox/atspi_test.sh build/bench/bin/tarvolin ../../bench/slow_share.py
TARVOLIN_BENCH_PARTS="add next rate merge" (all unless set) chooses the parts.
"""
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "blackbox"))

from a11y_ping import REGISTRY, MainThreadPing, summary, tell_shared  # noqa: E402
import pyatspi  # noqa: E402

from atspi_support import (by_description, dialog, find, press_quietly, start_program, text_of,  # noqa: E402
                           wait_for, window_of)
from slow_share import SlowShare  # noqa: E402
from unreachable_media_test import make_collection, make_music, playing  # noqa: E402

EXE = sys.argv[1]
PARTS = os.environ.get("TARVOLIN_BENCH_PARTS", "add next rate merge").split()
HOME = os.environ["HOME"]
ROUNDS = int(os.environ.get("TARVOLIN_BENCH_ROUNDS", "3"))
ADD_FILES = 300
TRACKS = 8
NEXTS = 5
LISTED = 20
HANG_S = 60


def programs():
    """This build and the other, each in a program folder of its own."""
    found = [("this", EXE)]
    other = os.environ.get("TARVOLIN_BENCH_PROGRAM")
    if other:
        folder = os.path.join(os.path.dirname(HOME), "other")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(other, os.path.join(folder, "tarvolin"))
        found.append(("other", os.path.join(folder, "tarvolin")))
    return found


def press_later(app, control, node=None):
    node = node if node is not None else by_description(app, control)
    threading.Thread(target=press_quietly, args=(node,), daemon=True).start()


def end(proc, share=None, bound=60):
    """SIGTERM; the seconds until the program ended, or None when it had not
    within bound (it is killed then, the share first letting go of it)."""
    proc.send_signal(signal.SIGTERM)
    begun = time.monotonic()
    try:
        proc.wait(timeout=bound)
        return time.monotonic() - begun
    except subprocess.TimeoutExpired:
        if share is not None:
            share.control(delay_ms=200)
        proc.kill()
        proc.wait()
        return None


def run(program, folder, paths):
    """The program started in folder (where its file list opens) on a new
    collection of paths, once a file plays; with its ping."""
    os.chdir(folder)
    make_collection(paths, os.path.dirname(program), "play")
    proc, app = start_program(program)
    os.chdir(HOME)
    ping = MainThreadPing(proc.pid)
    wait_for(ping.ready, 60)
    wait_for(lambda: playing(proc, os.path.dirname(paths[0])), 60)
    return proc, app, ping


def add(program, many, local):
    proc, app, ping = run(program, many, [os.path.join(local, "t%d.mp3" % i) for i in range(TRACKS)])
    try:
        begun = time.monotonic()
        press_later(app, "Command18_0")
        # The box is looked up afresh each time: the add shows the page anew.
        done = wait_for(lambda: "Number of Added files : %d." % ADD_FILES in text_of(by_description(app, "Text2_1")),
                        1800, step=0.05)
        took = time.monotonic() - begun if done else float("nan")
        return {"add_s": took, "add_waits": summary(ping.waits(begun, time.monotonic()))}
    finally:
        ping.stop()
        end(proc)


def next_and_hang(program, share, mount):
    proc, app, ping = run(program, mount, [os.path.join(mount, "t%d.mp3" % i) for i in range(TRACKS)])
    out = {"next_stalls": []}
    try:
        current = playing(proc, mount)
        for _ in range(NEXTS):
            begun = time.monotonic()
            press_later(app, "Command3_0")
            now = wait_for(lambda: (lambda f: f if f and f != current else None)(playing(proc, mount)), 60, 0.05)
            time.sleep(1)
            out["next_stalls"].append(max(ping.waits(begun, time.monotonic()) or [float("nan")]))
            current = now
        # Only the next track's file: the playing one stays readable.
        share.control(delay_ms=200, hang=["t%d.mp3" % (NEXTS + 1)])
        begun = time.monotonic()
        press_later(app, "Command3_0")
        time.sleep(5)
        # A request made just before, still waiting, counts too.
        out["hang_waits"] = summary(ping.waits(begun - 0.1, time.monotonic()))
        out["shutdown_s"] = end(proc, share)
        return out
    finally:
        share.control(delay_ms=200)
        ping.stop()
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def requests(share):
    return sum(share.counts().values())


def rate(program, share, mount, local, round_):
    """Ratings written into 8 files of the share that hold none yet."""
    folder = "rate%d-%s" % (round_, os.path.basename(os.path.dirname(program)))
    shutil.copytree(local, os.path.join(share.folder, folder))
    paths = [os.path.join(mount, folder, "t%d.mp3" % i) for i in range(TRACKS)]
    proc, app, ping = run(program, mount, paths)
    yardstick = MainThreadPing(name=REGISTRY)
    try:
        wait_for(yardstick.ready, 30)
        item = find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and
                    n.name.endswith("Save Collection Ratings within Files"))
        press_later(app, None, item)
        box = wait_for(lambda: window_of(app, "MsgBox"), 30, 0.05)
        yes = find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and "Yes" in n.name)
        asked = requests(share)
        kinds = share.counts()
        begun = time.monotonic()
        press_later(app, None, yes)
        done = wait_for(lambda: "Changes :" in text_of(by_description(app, "Text2_0")), 600, 0.05)
        took = time.monotonic() - begun if done else float("nan")
        # The counts are written a few times a second.
        time.sleep(0.5)
        print("rate: requests by kind %s" % {k: v - kinds.get(k, 0) for k, v in share.counts().items()
                                              if v != kinds.get(k, 0)}, flush=True)
        ended = time.monotonic()
        return {"rate_s": took / TRACKS, "rate_requests": (requests(share) - asked) / TRACKS,
                "rate_waits": summary(ping.waits(begun, ended)),
                "rate_registry": tell_shared(ping, yardstick, "rate", begun, ended)}
    finally:
        yardstick.stop()
        ping.stop()
        end(proc, share)


def merge(program, share, lists, local):
    """A playlist whose entries the share hangs on is merged into the
    collection: chosen from the menu in the Open dialog (typed into its file
    name box)."""
    proc, app, ping = run(program, lists, [os.path.join(local, "t%d.mp3" % i) for i in range(TRACKS)])
    yardstick = MainThreadPing(name=REGISTRY)
    try:
        wait_for(yardstick.ready, 30)
        share.control(delay_ms=200, hang=["h*.mp3"])
        item = find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == "Ένωσε - Merge (*.wpl; *.m3u)")
        press_later(app, None, item)
        wait_for(lambda: dialog(app, "Open New Collection"), 20, 0.05)
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Open New Collection", "windowfocus", "--sync"],
                       check=False)
        subprocess.run(["xdotool", "type", "--delay", "20", os.path.join(lists, "hung.m3u")], check=True)
        begun = time.monotonic()
        subprocess.run(["xdotool", "key", "Return"], check=True)
        wait_for(lambda: dialog(app, "Open New Collection") is None, 30, 0.02)
        gone = time.monotonic()
        # Every entry joined (the ratings are counted again), or the
        # playlist given up.
        ended = lambda: any(t in text_of(by_description(app, "Text2_0")) for t in ("Calculating Ratings",
                                                                                     "cannot be reached"))
        done = wait_for(ended, HANG_S, 0.05)
        took = time.monotonic() - begun if done else None
        ended = time.monotonic()
        waits = summary(ping.waits(begun - 0.1, ended))
        # From the first answer after the dialog has gone: the program's read.
        after = ping.first_answer(gone) or ended
        read_waits = summary(ping.waits(after, ended))
        registry = tell_shared(ping, yardstick, "merge", begun - 0.1, ended)
        share.control(delay_ms=200)
        if not done:
            wait_for(ended, 120, 0.05)
        text = text_of(by_description(app, "Text2_0"))
        unread = re.search(r"Entries added without their values :\s*(\d+)", text)
        return {"merge_s": took, "merge_waits": waits, "merge_read_waits": read_waits, "merge_registry": registry,
                "merge_dialog_s": gone - begun,
                "merge_given_up": "The playlist cannot be reached" in text,
                "merge_unread": int(unread.group(1)) if unread else 0}
    finally:
        share.control(delay_ms=200)
        yardstick.stop()
        ping.stop()
        end(proc, share)


def median(values):
    values = [v for v in values if v is not None and v == v]
    return statistics.median(values) if values else float("nan")


def main():
    if not os.environ.get("TARVOLIN_MAKE_COLLECTION"):
        os.environ["TARVOLIN_MAKE_COLLECTION"] = os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "..", "build", "bench", "make_collection")
    local = os.path.join(HOME, "music")
    make_music(local, TRACKS)
    shared = os.path.join(HOME, "shared")
    shutil.copytree(local, shared)
    os.makedirs(os.path.join(shared, "many"))
    for i in range(ADD_FILES):
        shutil.copy(os.path.join(local, "t0.mp3"), os.path.join(shared, "many", "f%03d.mp3" % i))
    os.makedirs(os.path.join(shared, "hung"))
    lists = os.path.join(HOME, "lists")
    os.makedirs(lists)
    with open(os.path.join(lists, "hung.m3u"), "w") as f:
        for i in range(LISTED):
            shutil.copy(os.path.join(local, "t0.mp3"), os.path.join(shared, "hung", "h%02d.mp3" % i))
            f.write(os.path.join(HOME, "share", "hung", "h%02d.mp3" % i) + "\n")
    mount = os.path.join(HOME, "share")
    results = {name: [] for name, _ in programs()}
    with SlowShare(shared, mount, delay_ms=200) as share:
        for round_ in range(ROUNDS):
            # The programs take turns, in another order each round.
            order = programs() if round_ % 2 == 0 else list(reversed(programs()))
            for name, program in order:
                r = {}
                if "add" in PARTS:
                    r.update(add(program, os.path.join(mount, "many"), local))
                if "next" in PARTS:
                    r.update(next_and_hang(program, share, mount))
                if "rate" in PARTS:
                    r.update(rate(program, share, mount, local, round_))
                if "merge" in PARTS:
                    r.update(merge(program, share, lists, local))
                results[name].append(r)
                print("round %d %s: %s" % (round_ + 1, name, r), flush=True)

    print("\nmedians over %d rounds (share: 200 ms a request)" % ROUNDS)
    for name, rounds in results.items():
        line = [name]
        if "add" in PARTS:
            line.append("add of %d files %.1f s (main thread: longest %.3f s, p99 %.1f ms)" % (
                ADD_FILES, median([r["add_s"] for r in rounds]), median([r["add_waits"]["max"] for r in rounds]),
                1000 * median([r["add_waits"]["p99"] for r in rounds])))
        if "next" in PARTS:
            stalls = [s for r in rounds for s in r["next_stalls"]]
            shutdowns = [r["shutdown_s"] for r in rounds]
            line.append("Next: longest wait median %.3f s, largest %.3f s" % (median(stalls), max(stalls)))
            line.append("hung file: main thread longest %.3f s over 5 s, %d requests" % (
                median([r["hang_waits"]["max"] for r in rounds]), median([r["hang_waits"]["n"] for r in rounds])))
            line.append("SIGTERM with a file hung: %s" % (
                "ended after %.1f s" % median(shutdowns) if None not in shutdowns else
                "%d of %d runs did not end within 60 s" % (shutdowns.count(None), len(shutdowns))))
        if "rate" in PARTS:
            line.append("rating written into a file: %.2f s, %.0f requests (main thread: longest %.3f s, p99 %.1f ms; "
                        "the registry alike: longest %.3f s)" % (
                            median([r["rate_s"] for r in rounds]), median([r["rate_requests"] for r in rounds]),
                            median([r["rate_waits"]["max"] for r in rounds]),
                            1000 * median([r["rate_waits"]["p99"] for r in rounds]),
                            median([r["rate_registry"]["max"] for r in rounds])))
        if "merge" in PARTS:
            merges = [r["merge_s"] for r in rounds]
            line.append("playlist merge over a hung share: %s, %d given up (main thread: longest %.3f s, p99 %.1f ms)" % (
                "%.1f s" % median(merges) if None not in merges else
                "%d of %d runs not ended within %d s" % (merges.count(None), len(merges), HANG_S),
                sum(1 for r in rounds if r["merge_given_up"]),
                median([r["merge_waits"]["max"] for r in rounds]),
                1000 * median([r["merge_waits"]["p99"] for r in rounds])))
            line.append("the Open dialog gone after %.2f s; from then: longest %.3f s, p99 %.1f ms; "
                        "the registry alike: longest %.3f s" % (
                            median([r["merge_dialog_s"] for r in rounds]),
                            median([r["merge_read_waits"]["max"] for r in rounds]),
                            1000 * median([r["merge_read_waits"]["p99"] for r in rounds]),
                            median([r["merge_registry"]["max"] for r in rounds])))
        print(" | ".join(line))


if __name__ == "__main__":
    main()
