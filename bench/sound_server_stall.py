#!/usr/bin/env python3
"""Benchmark: how long the program's thread keeps a screen reader waiting
while the desktop's sound server does not answer, with Next, Pause, Play and
the volume pressed meanwhile, and whether the program plays on afterwards.

Two conditions, each in a run of the program of its own:
- stopped: a real PulseAudio server (a null sink) stopped with SIGSTOP for
  STOP_S seconds while a track plays (a suspend, a Bluetooth switch), then
  resumed; afterwards the tracks started within 15 s are counted (a run of
  skips starts several) and the end of the pass is looked for.
- deaf: a server that takes connections and never answers, from the start;
  measured over the first DEAF_S seconds after Play.
- working (only when named): the same presses and measure as deaf with a server
  that answers, to tell the waits the desktop itself costs.
The waits are those of a request to the main thread every 50 ms over the
accessibility bus (a11y_ping.py): the longest, the 99th percentile and the
median. The accessibility registry is pinged alike over the same span, a
yardstick of what the machine, the bus and the pinger cost: each of the
program's waits over 0.25 s is listed with the registry's longest wait at the
same moments.

Run by tools/bench.sh (sound_server_stall) through
tests/blackbox/atspi_test.sh:
    TARVOLIN_STALL_CONDITIONS="stopped deaf working" \
        atspi_test.sh <program> ../../bench/sound_server_stall.py
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "blackbox"))

from a11y_ping import REGISTRY, MainThreadPing, describe, tell_shared  # noqa: E402
from atspi_support import (by_description, deaf_sound_server, end_program, press_quietly, start_program,  # noqa: E402
                           start_pulse_server, stop_pulse_server, text_of, wait_for, window_of)

EXE = sys.argv[1]
CONDITIONS = sys.argv[2:] or os.environ.get("TARVOLIN_STALL_CONDITIONS", "stopped deaf").split()
STOP_S = 10
DEAF_S = 40
TRACKS = 6
TRACK_S = 30
HOME = os.environ["HOME"]


def longest_at(ping, start, end):
    """When, in seconds after start, the request that waited longest was
    made (to tell which press it met)."""
    worst, at = -1.0, float("nan")
    with open(ping.path) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3 and fields[0] == "d" and start <= float(fields[1]) <= end \
                    and float(fields[2]) > worst:
                worst, at = float(fields[2]), float(fields[1]) - start
    return at


def beside(ping, yardstick, condition, start, end):
    """The registry's waits over the same span, and the program's longest
    beside the registry's at the same moments."""
    print("%s, the registry pinged alike: %s" % (condition, describe(yardstick.waits(start, end))), flush=True)
    tell_shared(ping, yardstick, condition, start, end)


def make_tracks():
    for f in os.listdir(HOME):
        if f.endswith(".mp3"):
            os.remove(os.path.join(HOME, f))
    for i in range(TRACKS):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                        "sine=frequency=%d:duration=%d" % (300 + 50 * i, TRACK_S), "-c:a", "libmp3lame", "-b:a",
                        "128k", os.path.join(HOME, "track%d.mp3" % i)], check=True)


def later(fn, *args):
    threading.Thread(target=fn, args=args, daemon=True).start()


def set_volume(bar, value):
    try:
        bar.queryValue().currentValue = value
    except Exception:
        pass


def current(main):
    m = re.search(r"Current: (\d+)", by_description(main, "Label3_0").name)
    return int(m.group(1)) if m else None


def presses(main, at, start):
    """Next, Pause, Play and the volume, from threads (a frozen window keeps
    each waiting), at the given seconds after start."""
    nxt, play, volume = (by_description(main, n) for n in ("Command3_0", "Command11", "HScroll1"))
    for when, fn, args in ((at[0], press_quietly, (nxt,)), (at[1], press_quietly, (play,)),
                           (at[2], press_quietly, (play,)), (at[3], set_volume, (volume, 40))):
        time.sleep(max(0.0, start + when - time.monotonic()))
        later(fn, *args)


def run(condition):
    server = None
    if condition in ("stopped", "working"):
        server, address = start_pulse_server()
    else:
        address = deaf_sound_server()
    os.environ["PULSE_SERVER"] = address
    # A program folder of its own for each run: the program keeps its
    # collection beside itself.
    exe = os.path.join(tempfile.mkdtemp(dir=HOME), "tarvolin")
    shutil.copy(EXE, exe)
    proc, app = start_program(exe)
    ping = yardstick = None
    try:
        main = window_of(app, "Form1")
        later(press_quietly, by_description(main, "Command18_0"))
        status = by_description(main, "Text2_1")
        wait_for(lambda: "Number of Added files : %d." % TRACKS in text_of(status), 60)
        ping = MainThreadPing(proc.pid)
        yardstick = MainThreadPing(name=REGISTRY)
        wait_for(lambda: ping.ready() and yardstick.ready(), 30)
        if condition == "stopped":
            later(press_quietly, by_description(main, "Command11"))
            wait_for(lambda: current(main), 30)
            time.sleep(3)
            start = time.monotonic()
            server.send_signal(signal.SIGSTOP)
            presses(main, (1, 3, 5, 7), start)
            time.sleep(max(0.0, start + STOP_S - time.monotonic()))
            server.send_signal(signal.SIGCONT)
            back = time.monotonic()
            print("stopped %d s: %s; the longest at +%.1f s" % (STOP_S, describe(ping.waits(start, back)),
                                                               longest_at(ping, start, back)), flush=True)
            beside(ping, yardstick, "stopped %d s" % STOP_S, start, back)
            first = current(main)
            seen = {first}
            while time.monotonic() < back + 15:
                seen.add(current(main))
                time.sleep(0.25)
            log = text_of(by_description(main, "Text2_0"))
            print("stopped %d s: tracks started within 15 s of the return: %d; the pass ended: %s; "
                  "the track then playing at %s"
                  % (STOP_S, len(seen) - 1, "yes" if "Every file has been reproduced" in log else "no",
                     text_of(by_description(main, "Text5_1"))), flush=True)
        else:
            start = time.monotonic()
            later(press_quietly, by_description(main, "Command11"))
            presses(main, (2, 5, 8, 11), start)
            time.sleep(max(0.0, start + DEAF_S - time.monotonic()))
            print("%s, first %d s after Play: %s; the longest at +%.1f s"
                  % (condition, DEAF_S, describe(ping.waits(start, start + DEAF_S)), longest_at(ping, start, start + DEAF_S)),
                  flush=True)
            beside(ping, yardstick, condition, start, start + DEAF_S)
    finally:
        for p in (ping, yardstick):
            if p:
                p.stop()
        end_program(proc)
        if server:
            stop_pulse_server(server)


def main():
    make_tracks()
    for condition in CONDITIONS:
        run(condition)


if __name__ == "__main__":
    main()
