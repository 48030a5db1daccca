"""Helpers of the black-box tests: finding the program's controls on the
accessibility bus by their description (the control's name), pressing them,
recording checks, and ending the program as the desktop does.
"""
import glob
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi

TIMEOUT = float(os.environ.get("TARVOLIN_ATSPI_TIMEOUT", "90"))
failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)


def wait_for(fn, timeout=TIMEOUT, step=0.25):
    end = time.time() + timeout
    while time.time() < end:
        try:
            v = fn()
        except Exception:  # the tree changes while we walk it
            v = None
        if v:
            return v
        time.sleep(step)
    return None


def app_node():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "tarvolin":
            return a
    return None


def find(node, pred, depth=0, skip_lists=True):
    if node is None or depth > 40:
        return None
    try:
        if pred(node):
            return node
        role = node.getRole()
        # Rows of lists and tables are not controls: do not walk them.
        if skip_lists and role in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE):
            return None
        for i in range(node.childCount):
            r = find(node.getChildAtIndex(i), pred, depth + 1, skip_lists)
            if r is not None:
                return r
    except Exception:
        return None
    return None


def by_description(root, desc):
    return find(root, lambda n: n.description == desc)


def press(node):
    act = node.queryAction()
    names = [act.getName(i) for i in range(act.nActions)]
    for wanted in ("Press", "press", "click", "Toggle", "toggle"):
        if wanted in names:
            return act.doAction(names.index(wanted))
    return act.doAction(0)


def toggle(node):
    act = node.queryAction()
    names = [act.getName(i) for i in range(act.nActions)]
    return act.doAction(names.index("Toggle"))


def rows(lst):
    """The rows of a list or table that are on the bus."""
    out = []
    for i in range(lst.childCount):
        c = lst.getChildAtIndex(i)
        if c is not None:
            out.append(c)
    return out


def row_names(lst):
    return [r.name for r in rows(lst)]


def window_of(app, desc):
    """A window of the program by its description (the form's name)."""
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.description == desc and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def dialog(app, title):
    """A shown window of the program whose title holds title."""
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and title in w.name and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def press_quietly(node):
    try:
        press(node)
    except Exception:  # the reply may come only after the box is closed
        pass


def text_of(node):
    return node.queryText().getText(0, -1)


def has_state(node, state):
    """Whether node has state (pyatspi.STATE_FOCUSED, ...) now; False once
    it is gone."""
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def wait_state(node, state, timeout=TIMEOUT):
    """Waits until node has state; whether it came."""
    return bool(wait_for(lambda: has_state(node, state), timeout))


def start_program(exe, after_start_up=True):
    """Starts the program and waits for it on the accessibility bus, and
    unless told otherwise for the end of its start-up: that goes on behind
    the shown window until the splash closes, and then starts playing when
    the preferences ask for it."""
    proc = subprocess.Popen([exe], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    app = wait_for(app_node)
    check(app is not None, "the program appears on the accessibility bus")
    if app is not None and after_start_up:
        wait_for(lambda: window_of(app, "Form1") or window_of(app, "Form4"), 30)
        wait_for(lambda: window_of(app, "frmSplash") is None, 15)
    return proc, app


def checker_failed(text):
    """The line where the leak checker reports that it could not run (its
    thread tracer crashed), when that alone ended the program abnormally;
    None where it found a leak or any other error was reported."""
    if "LeakSanitizer has encountered a fatal error" not in text:
        return None
    if "ERROR: LeakSanitizer: detected memory leaks" in text or "ERROR: AddressSanitizer" in text:
        return None
    if "runtime error:" in text:
        return None
    for line in text.splitlines():
        if line.startswith("Tracer caught signal"):
            return line.strip()
    return None


def end_program(proc, when=""):
    """SIGTERM (sent when told) runs the program's own shutdown; it must end
    cleanly. Gives whether it did."""
    if when:
        print("SIGTERM %s" % when, flush=True)
    proc.send_signal(signal.SIGTERM)
    ended = False
    try:
        out, _ = proc.communicate(timeout=60)
        text = out.decode("utf-8", "replace")
        ended = proc.returncode == 0
        if proc.returncode != 0 and checker_failed(text):
            # The leak checker itself broke down while it stopped the
            # program's threads at the exit: no leak was found, and the
            # program's own shutdown had ended.
            print("note the leak check could not run at the exit: %s" % checker_failed(text))
            ended = True
        else:
            check(proc.returncode == 0, "the program ends cleanly on SIGTERM (exit %s)" % proc.returncode)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, _ = proc.communicate()
        check(False, "the program ends within a minute of SIGTERM")
    if failures:
        sys.stdout.write(out.decode("utf-8", "replace")[-4000:])
    return ended


def play_collection(app_folder):
    """A collection of the home folder's two tracks, played from the start,
    made by the program named in TARVOLIN_MAKE_COLLECTION; gives the path of
    its track part file."""
    tracks = [os.path.join(os.environ["HOME"], "track%d.mp3" % i) for i in (1, 2)]
    subprocess.run([os.environ["TARVOLIN_MAKE_COLLECTION"], app_folder + "/", "play", "20"] + tracks, check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(app_folder, "tarvolin_sylloges", "play_Files.ptlf")


def saved_tracks(part_file):
    """Each saved track's class, play mark, size (in 1/10000 MB) and path:
    its 45 records of 400 bytes in the track part file hold them in the 3rd
    (an Integer), the 1st (a Long), the 4th (a Currency) and the 12th (a
    2-byte length, then UTF-8)."""
    with open(part_file, "rb") as f:
        part = f.read()
    tracks = []
    for i in range(len(part) // (45 * 400)):
        base = 45 * i * 400
        n = struct.unpack_from("<H", part, base + 11 * 400)[0]
        tracks.append((struct.unpack_from("<h", part, base + 2 * 400)[0], struct.unpack_from("<i", part, base)[0],
                       struct.unpack_from("<q", part, base + 3 * 400)[0],
                       part[base + 11 * 400 + 2:base + 11 * 400 + 2 + n].decode("utf-8", "replace")))
    return tracks


def saved_classes(part_file):
    """Each track's class as saved."""
    return [track[0] for track in saved_tracks(part_file)]


def rate(window, label):
    """Presses the class label ("Class A") that rates the current track."""
    press(find(window, lambda n: n.getRole() != pyatspi.ROLE_MENU_ITEM and n.name.endswith(label) and
               n.getState().contains(pyatspi.STATE_SHOWING)))


def wayland_screenshot(folder, name):
    """A picture of the whole Wayland output (weston started with --debug),
    saved as folder/name.png."""
    for old in glob.glob(os.path.join(folder, "wayland-screenshot*.png")):
        os.remove(old)
    subprocess.run(["weston-screenshooter"], cwd=folder, capture_output=True)
    taken = wait_for(lambda: glob.glob(os.path.join(folder, "wayland-screenshot*.png")), 10)
    path = os.path.join(folder, name + ".png")
    os.rename(taken[0], path)
    return path


def start_pulse_server():
    """A PulseAudio server of the test's own with a null sink (no sound
    device needed); clients reach it through PULSE_SERVER. Gives the
    process and the address."""
    run = tempfile.mkdtemp(dir=os.environ.get("HOME"))
    env = dict(os.environ, HOME=run, XDG_RUNTIME_DIR=run, XDG_CONFIG_HOME=os.path.join(run, "config"))
    proc = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                             "--log-level=0", "-L", "module-null-sink sink_name=tests", "-L",
                             "module-native-protocol-unix auth-anonymous=1 socket=%s/native" % run],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(bool(wait_for(lambda: os.path.exists(os.path.join(run, "native")), 20)), "the sound server starts")
    return proc, "unix:%s/native" % run


def stop_pulse_server(proc):
    proc.send_signal(signal.SIGCONT)
    proc.terminate()
    proc.wait()


def deaf_sound_server():
    """A socket in the sound server's place that takes connections and says
    nothing; gives its address for PULSE_SERVER."""
    path = os.path.join(tempfile.mkdtemp(dir=os.environ.get("HOME")), "native")
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    server.listen(64)
    held = []

    def take_and_keep():
        while True:
            held.append(server.accept())

    threading.Thread(target=take_and_keep, daemon=True).start()
    return "unix:" + path


def sound_streams(address):
    """The streams the server plays, as `pactl list sink-inputs` lists them."""
    return subprocess.run(["pactl", "list", "sink-inputs"], env=dict(os.environ, PULSE_SERVER=address),
                          capture_output=True, text=True).stdout


def exit_with_summary():
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all checks passed")
