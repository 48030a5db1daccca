#!/usr/bin/env python3
"""Black-box test: a slow or hung share never freezes the window.

A collection on the slow share (every request answered after 200 ms, as a
NAS over Wi-Fi) plays at start-up. While the main thread is pinged over the
accessibility bus every 50 ms, as a screen reader does: Next plays the next
track each time without holding the window; then the share hangs on the
next track's file and Next waits on it with the window answering; SIGTERM
while that file's worker is stuck in the system ends the program cleanly
within the shutdown's bound, with the collection saved.
Run by atspi_test.sh inside dbus-run-session and xvfb-run; the collection
comes from the program named in TARVOLIN_MAKE_COLLECTION.
"""
import os
import signal
import subprocess
import sys
import threading
import time

from atspi_support import by_description, check, exit_with_summary, press_quietly, start_program, wait_for
from main_thread_ping import Ping
from slow_share import SlowShare
from unreachable_media_test import make_collection, make_music, playing, saved_tracks

EXE = sys.argv[1]
HOME = os.environ["HOME"]
# The longest the window may go without answering while a track starts on
# the share (a start made on the window's thread took 0.6 to 2.8 s there).
STALL_S = 0.5
SHUTDOWN_BOUND_S = 30


def next_track(app):
    threading.Thread(target=press_quietly, args=(by_description(app, "Command3_0"),), daemon=True).start()


def main():
    music = os.path.join(HOME, "music")
    make_music(music)
    mount = os.path.join(HOME, "share")
    with SlowShare(music, mount) as share:
        before = make_collection([os.path.join(mount, "t%d.mp3" % i) for i in range(6)])
        share.control(delay_ms=200)
        # The leak check at the exit would stop every thread, the one stuck
        # on the hung file too.
        os.environ["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
        proc, app = start_program(EXE)
        ping = Ping(proc.pid, os.path.join(HOME, "ping.txt"))
        try:
            check(ping.started(), "the main thread answers the pings")
            current = wait_for(lambda: playing(proc, mount), 60)
            check(current is not None, "the collection plays from the slow share")
            for n in range(1, 3):
                begun = time.time()
                next_track(app)
                now = wait_for(lambda: (lambda f: f if f and f != current else None)(playing(proc, mount)), 60)
                time.sleep(1)
                stall = max(ping.delays(begun, time.time()) or [0])
                check(now is not None and stall < STALL_S,
                      "Next %d plays %s with the window answering within %.2f s" % (n, now, stall))
                current = now

            # The share hangs on the next track's file.
            share.control(delay_ms=200, hang=["t3.mp3"])
            begun = time.time()
            next_track(app)
            time.sleep(5)
            stall = max(ping.delays(begun, time.time()) or [0])
            count = len(ping.delays(begun, time.time()))
            check(stall < STALL_S and count > 40,
                  "while the next file hangs the window answers (%d pings, the longest %.2f s)" % (count, stall))

            proc.send_signal(signal.SIGTERM)
            begun = time.time()
            try:
                status = proc.wait(timeout=120)
            except subprocess.TimeoutExpired:
                proc.kill()
                status = proc.wait()
            took = time.time() - begun
            check(status == 0 and took < SHUTDOWN_BOUND_S,
                  "SIGTERM with a worker stuck on the hung file ends the program: exit %s after %.1f s" %
                  (status, took))
            after = saved_tracks()
            check([t[0] for t in after] == [t[0] for t in before] and len(after) == len(before),
                  "the collection is saved with every class")
            if status != 0:
                sys.stdout.write(proc.stdout.read().decode("utf-8", "replace")[-3000:])
        finally:
            ping.stop()
            if proc.poll() is None:
                proc.kill()
                proc.wait()


if __name__ == "__main__":
    main()
    exit_with_summary()
