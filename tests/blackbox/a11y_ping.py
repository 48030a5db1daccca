#!/usr/bin/python3
"""How long the program's main thread takes to answer, as a screen reader
sees it: every 50 ms a call over the accessibility bus (the extents of the
program's first window), which Qt answers on the main thread. The calls come
from a process of their own, so that the test's own calls never wait
behind them. Each call writes a line when it starts and one when its answer
came, so that a call still waiting counts with the time it has waited.

    ping = MainThreadPing(pid)  ...  ping.waits(t0, t1)  ...  ping.stop()

Times are of the monotonic clock (time.monotonic()).
"""
import os
import subprocess
import sys
import tempfile
import time

EVERY_S = 0.05


class MainThreadPing:
    def __init__(self, pid):
        fd, self.path = tempfile.mkstemp(prefix="ping-", suffix=".txt", dir=os.environ.get("HOME"))
        os.close(fd)
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.abspath(__file__), str(pid), self.path])

    def stop(self):
        self.proc.terminate()
        self.proc.wait()

    def waits(self, start=0.0, end=float("inf")):
        """Seconds each call started between start and end waited for its
        answer; one unanswered so far, its wait until now."""
        started, out = {}, []
        with open(self.path) as f:
            for line in f:
                fields = line.split()
                if len(fields) == 2 and fields[0] == "s":
                    started[fields[1]] = float(fields[1])
                elif len(fields) == 3 and fields[0] == "d":
                    t = started.pop(fields[1], None)
                    if t is not None and start <= t <= end:
                        out.append(float(fields[2]))
        now = time.monotonic()
        out += [now - t for t in started.values() if start <= t <= end]
        return out

    def ready(self, timeout=60):
        """True once the first answer came (waiting for it at most timeout s)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.waits():
                return True
            time.sleep(0.1)
        return False


def summary(waits):
    """The longest wait, the 99th percentile and the median, in seconds."""
    v = sorted(waits)
    if not v:
        return {"n": 0, "max": float("nan"), "p99": float("nan"), "median": float("nan")}
    return {"n": len(v), "max": v[-1], "p99": v[min(len(v) - 1, int(round(0.99 * (len(v) - 1))))],
            "median": v[len(v) // 2]}


def describe(waits):
    s = summary(waits)
    return "longest %.3f s, p99 %.1f ms, median %.1f ms over %d requests" % (
        s["max"], s["p99"] * 1000, s["median"] * 1000, s["n"])


def _ping(pid, path):
    import pyatspi

    def first_window():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app.getChildAtIndex(0)
        return None

    out = open(path, "a", buffering=1)
    window = None
    due = time.monotonic()
    while True:
        if window is None:
            try:
                window = first_window()
            except Exception:  # the program is ending
                window = None
            if window is None:
                time.sleep(0.1)
                continue
        start = "%.4f" % time.monotonic()
        out.write("s %s\n" % start)
        try:
            window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:  # the window went; another is looked for
            window = None
        out.write("d %s %.4f\n" % (start, time.monotonic() - float(start)))
        due += EVERY_S
        now = time.monotonic()
        if due > now:
            time.sleep(due - now)
        else:
            due = now


if __name__ == "__main__":
    _ping(int(sys.argv[1]), sys.argv[2])
