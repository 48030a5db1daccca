#!/usr/bin/python3
"""How long the program's main thread takes to answer, seen as a screen
reader sees it: every 50 ms a call over the accessibility bus (the main
window's extents), which the program answers on its main thread.

Run as a process of its own:  main_thread_ping.py <pid> <output file>
It writes a line "<time> <seconds the call took>" for each call until the
program is gone or the output file's ".stop" twin appears.

From a test, Ping starts one for a process and gives the delays between
two moments.
"""
import os
import subprocess
import sys
import time


class Ping:
    def __init__(self, pid, out):
        self.out = out
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.abspath(__file__), str(pid), out])

    def delays(self, start=0, end=float("inf")):
        """The seconds each call made between two times took."""
        found = []
        try:
            with open(self.out) as f:
                for line in f:
                    parts = line.split()
                    if len(parts) == 2 and start <= float(parts[0]) <= end:
                        found.append(float(parts[1]))
        except OSError:
            pass
        return found

    def started(self, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            if self.delays():
                return True
            time.sleep(0.1)
        return False

    def stop(self):
        open(self.out + ".stop", "w").close()
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def percentile(values, p):
    if not values:
        return 0.0
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def run(pid, out):
    import pyatspi

    def window():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or app.get_process_id() != pid:
                continue
            for k in range(app.childCount):
                w = app.getChildAtIndex(k)
                if w is not None and w.getRole() == pyatspi.ROLE_FRAME:
                    return w
        return None

    main = None
    with open(out, "a") as f:
        while not os.path.exists(out + ".stop"):
            try:
                os.kill(pid, 0)
            except OSError:
                break
            begun = time.time()
            try:
                if main is None:
                    main = window()
                if main is not None:
                    main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    f.write("%.3f %.4f\n" % (begun, time.time() - begun))
                    f.flush()
            except Exception:
                main = None
            time.sleep(max(0.0, 0.05 - (time.time() - begun)))


if __name__ == "__main__":
    run(int(sys.argv[1]), sys.argv[2])
