#!/usr/bin/env python3
"""Black-box test: the desktop's sound server stops for a while (SIGSTOP, as
a suspend or a Bluetooth switch does) while the program plays. The window
answers throughout, Next, Pause, Play and the volume act at once, and once
the server is back the track plays on: nothing is passed over. The volume
mixer names the program's sound for the program.
Run by atspi_test.sh inside dbus-run-session and xvfb-run.
"""
import os
import re
import signal
import subprocess
import sys
import threading
import time

from a11y_ping import MainThreadPing, describe, summary
from atspi_support import (by_description, check, end_program, exit_with_summary, press_quietly, sound_streams,
                           start_program, start_pulse_server, stop_pulse_server, text_of, wait_for, window_of)

EXE = sys.argv[1]
STOP_S = 8
# The longest the window may keep a request waiting while the server is
# stopped (frozen, it kept it for the whole stop).
LONGEST_WAIT_S = 1.5


def later(node):
    threading.Thread(target=press_quietly, args=(node,), daemon=True).start()


def current(main):
    m = re.search(r"Current: (\d+)", by_description(main, "Label3_0").name)
    return int(m.group(1)) if m else None


def main():
    # Two more tracks beside the runner's two: room to pass tracks over.
    for i in (3, 4):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=%d:duration=20" % (300 * i),
                        "-c:a", "libmp3lame", "-b:a", "128k", os.path.join(os.environ["HOME"], "track%d.mp3" % i)],
                       check=True)
    server, address = start_pulse_server()
    os.environ["PULSE_SERVER"] = address
    proc, app = start_program(EXE)
    ping = None
    try:
        if app is None:
            return
        main_window = window_of(app, "Form1")
        later(by_description(main_window, "Command18_0"))
        status = by_description(main_window, "Text2_1")
        check(bool(wait_for(lambda: "Number of Added files : 4." in text_of(status), 60)), "four tracks are added")
        later(by_description(main_window, "Command11"))
        streams = wait_for(lambda: "media.name" in sound_streams(address) and sound_streams(address), 30) or ""
        named = 'application.name = "tarvolin"' in streams and 'media.name = "Tarvolin"' in streams
        check(named and "mpv" not in streams, "the volume mixer names the sound for the program")
        if not named:
            print(streams)

        ping = MainThreadPing(proc.pid)
        wait_for(ping.ready, 30)
        first = wait_for(lambda: current(main_window), 20)
        stopped = time.monotonic()
        server.send_signal(signal.SIGSTOP)
        # Resumed on time whatever the script waits for meanwhile.
        resume = threading.Timer(STOP_S, lambda: server.send_signal(signal.SIGCONT))
        resume.start()
        time.sleep(1)
        later(by_description(main_window, "Command3_0"))
        check(bool(wait_for(lambda: current(main_window) == first + 1, 3)), "Next starts the next track at once")
        for button in ("Command11", "Command11"):  # Pause, then Play
            time.sleep(1)
            later(by_description(main_window, button))
        time.sleep(1)
        volume = by_description(main_window, "HScroll1").queryValue()
        volume.currentValue = 40
        check(bool(wait_for(lambda: volume.currentValue == 40, 3)), "the volume is set at once")
        time.sleep(max(0.0, stopped + STOP_S - time.monotonic()))
        waits = ping.waits(stopped, stopped + STOP_S)
        check(summary(waits)["max"] < LONGEST_WAIT_S, "the window answers while the server is stopped: " + describe(waits))
        resume.join()
        elapsed = by_description(main_window, "Text5_1")
        played = wait_for(lambda: text_of(elapsed) >= "00:00:04", 20)
        check(bool(played), "once the server is back the track plays on (%s played)" % text_of(elapsed))
        check(current(main_window) == first + 1, "no track was passed over (current %s, the one after %s)"
              % (current(main_window), first))
    finally:
        if ping:
            ping.stop()
        end_program(proc)
        stop_pulse_server(server)


if __name__ == "__main__":
    main()
    exit_with_summary()
