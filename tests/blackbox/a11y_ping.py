#!/usr/bin/env python3
"""Measures how fast a program's main thread answers, as a screen reader
sees it: every 50 ms a request for the name of its application object over
the accessibility bus, which Qt answers on the main thread. The requests
come from a process of their own (a Python thread would wait for the
accessibility library's calls of the script). Each request writes a line
when it starts and one when its answer came, so a request still waiting
counts with the time it has waited.

    ping = MainThreadPing(pid)  ...  ping.waits(t0, t1)  ...  ping.stop()

On a busy machine the pinger, the bus and the program all wait for a CPU
now and then, and such waits count in a request's. A second ping of the
same kind at a process that does nothing else (the accessibility registry,
MainThreadPing(name=REGISTRY)) made over the same span tells them: a wait the
program's ping shares with the registry's at the same moment is the
machine's or the bus's, not the program's (overlapping()).
"""
import os
import subprocess
import sys
import tempfile
import time

EVERY_S = 0.05
# The accessibility bus's registry, answering the same request on its own
# main loop.
REGISTRY = "org.a11y.atspi.Registry"


class MainThreadPing:
    def __init__(self, pid=None, name=None):
        """Pings the process pid, or the one holding the bus name `name`."""
        fd, self.path = tempfile.mkstemp(prefix="ping-", suffix=".txt", dir=os.environ.get("HOME"))
        os.close(fd)
        self.proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), name or str(pid), self.path])

    def stop(self):
        self.proc.terminate()
        self.proc.wait()

    def _requests(self):
        """(start, wait) of each request so far, wait None while unanswered."""
        started, out = {}, []
        with open(self.path) as f:
            for line in f:
                fields = line.split()
                if len(fields) == 2 and fields[0] == "s":
                    started[fields[1]] = float(fields[1])
                elif len(fields) == 3 and fields[0] == "d":
                    t = started.pop(fields[1], None)
                    if t is not None:
                        out.append((t, float(fields[2])))
        return out + [(t, None) for t in started.values()]

    def waits(self, start=0.0, end=float("inf")):
        """Seconds each request started between start and end (monotonic
        clock) waited for its answer; one unanswered so far, its wait
        until now."""
        now = time.monotonic()
        return [now - t if w is None else w for t, w in self._requests() if start <= t <= end]

    def first_answer(self, start):
        """When the first request started at or after start was answered
        (monotonic clock), or None while none has been."""
        answered = sorted((t, w) for t, w in self._requests() if t >= start and w is not None)
        return answered[0][0] + answered[0][1] if answered else None

    def ready(self):
        """True once the first answer came."""
        return bool(self.waits())

    def spans(self, start=0.0, end=float("inf")):
        """(start, wait) of each request started between start and end; one
        unanswered so far with its wait until now."""
        now = time.monotonic()
        return [(t, now - t if w is None else w) for t, w in self._requests() if start <= t <= end]


def overlapping(spans, t, wait):
    """The longest of spans (start, wait) that was waiting at some moment
    between t and t + wait; 0 when none was."""
    return max([w for s, w in spans if s < t + wait and s + w > t] or [0.0])


def shared_waits(ping, yardstick, start, end, over):
    """Each of ping's waits longer than `over` (seconds) that started between
    start and end, as (seconds after start, wait, the yardstick's longest
    wait at the same moments)."""
    others = yardstick.spans(start - 5, end + 5)
    return [(t - start, w, overlapping(others, t, w)) for t, w in ping.spans(start, end) if w > over]


def tell_shared(ping, yardstick, label, start, end):
    """Prints each of ping's waits over 0.25 s (the longest at least) that
    started between start and end beside the yardstick's longest at the same
    moments; gives the summary of the yardstick's waits over the span."""
    over = min(0.25, max(ping.waits(start, end) or [0.0]) - 1e-6)
    for at, wait, other in shared_waits(ping, yardstick, start, end, over):
        print("%s: the program waited %.3f s at +%.1f s; the registry at the same moments %.3f s"
              % (label, wait, at, other), flush=True)
    return summary(yardstick.waits(start, end))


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


def _ping(target, path):
    import dbus
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
    bus = dbus.bus.BusConnection(str(address))
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    pid = int(target) if target.isdigit() else None
    name = None if pid else target
    while name is None:
        for n in daemon.ListNames(dbus_interface="org.freedesktop.DBus"):
            try:
                if n.startswith(":") and int(daemon.GetConnectionUnixProcessID(
                        n, dbus_interface="org.freedesktop.DBus")) == pid:
                    name = str(n)
            except dbus.DBusException:
                pass
        time.sleep(0.1)
    out = open(path, "a", buffering=1)
    due = time.monotonic()
    while True:
        start = "%.4f" % time.monotonic()
        out.write("s %s\n" % start)
        bus.call_blocking(name, "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Properties", "Get",
                          "ss", ("org.a11y.atspi.Accessible", "Name"), timeout=3600)
        out.write("d %s %.4f\n" % (start, time.monotonic() - float(start)))
        due += EVERY_S
        now = time.monotonic()
        if due > now:
            time.sleep(due - now)
        else:
            due = now


if __name__ == "__main__":
    _ping(sys.argv[1], sys.argv[2])
