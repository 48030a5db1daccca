#!/usr/bin/env python3
"""Black-box test: media that cannot be reached never costs a rating.

A rated collection plays at start-up; then its media go out of reach: the
folder is renamed away (a drive taken out), the share it lies on (the slow
share's FUSE file system) answers every request with EACCES, or the share
drops (its process killed: ENOTCONN); or the folder is not there yet when
the program starts (a drive mounted after the session began). Next, or the
start-up's own play, passes over three tracks and stops, saying in the log
box and aloud which folder cannot be reached; after SIGTERM the saved
collection has every class, size and play mark as before. With the media
back, the program starts again and Next plays. A file gone from a folder
that is there, or empty, still takes class X.
Run by atspi_test.sh inside dbus-run-session and xvfb-run; the collection
comes from the program named in TARVOLIN_MAKE_COLLECTION.
"""
import glob
import os
import shutil
import subprocess
import sys
import threading
import time

import pyatspi

from atspi_support import (by_description, check, end_program, exit_with_summary, find, press_quietly, saved_tracks,
                           start_program, text_of, wait_for, window_of)
from slow_share import SlowShare

EXE = sys.argv[1]
APP_FOLDER = os.path.dirname(EXE)
HOME = os.environ["HOME"]
TRACKS = 6
PART_FILE = os.path.join(APP_FOLDER, "tarvolin_sylloges", "play_Files.ptlf")


def make_music(folder, tracks=TRACKS):
    os.makedirs(folder, exist_ok=True)
    for i in range(tracks):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "sine=frequency=%d:duration=60" % (300 + 50 * i), "-ac", "1", "-c:a", "libmp3lame",
                        "-b:a", "32k", os.path.join(folder, "t%d.mp3" % i)], check=True)


def make_collection(paths, app_folder=APP_FOLDER, how="play-rated"):
    """A new collection of paths in the program folder, played at start-up
    (rated S, A, B, C, X and none in turn unless `how` is "play"); gives its
    saved tracks."""
    for folder in glob.glob(os.path.join(app_folder, "tarvolin_*/")):
        shutil.rmtree(folder)
    subprocess.run([os.environ["TARVOLIN_MAKE_COLLECTION"], app_folder + "/", how, "60"] + paths,
                   check=True, stdout=subprocess.DEVNULL)
    return saved_tracks(os.path.join(app_folder, "tarvolin_sylloges", "play_Files.ptlf"))


def playing(proc, folder):
    """The media file of `folder` the program holds open, or None."""
    try:
        for fd in os.listdir("/proc/%d/fd" % proc.pid):
            try:
                target = os.readlink("/proc/%d/fd/%s" % (proc.pid, fd))
            except OSError:
                continue
            if target.startswith(folder + "/") and target.endswith(".mp3"):
                return target
    except OSError:
        pass
    return None


def press_next(app):
    threading.Thread(target=press_quietly, args=(by_description(app, "Command3_0"),), daemon=True).start()


def stops_and_tells(app, folder):
    """After Next: the log box's stop line and the announcement, both naming
    the folder."""
    main = window_of(app, "Form1")
    log = by_description(main, "Text2_0")
    stop = "The folder %s cannot be reached. Playback stopped" % folder
    said = told = False
    end = time.time() + 60
    while time.time() < end and not (said and told):
        try:
            told = told or stop in text_of(log)
            said = said or find(main, lambda n: n.getRole() == pyatspi.ROLE_NOTIFICATION and stop in n.name,
                                skip_lists=True) is not None
        except Exception:
            pass
        time.sleep(0.1)
    check(told, "the log box says: " + stop)
    check(said, "the stop is announced")
    text = text_of(log) if log else ""
    check(text.count("cannot be reached and is skipped. Folder: " + folder) == 3,
          "three tracks were passed over, each naming its folder")
    check("negative favor" not in text, "no track was marked as missing")


def round_trip(name, folder, go_away, come_back, before_start=False):
    paths = [os.path.join(folder, "t%d.mp3" % i) for i in range(TRACKS)]
    before = make_collection(paths)
    check([t[0] for t in before] == [5, 4, 3, 2, 1, 0], "%s: the collection is rated" % name)

    first = None
    if before_start:
        go_away()
        proc, app = start_program(EXE)
    else:
        proc, app = start_program(EXE)
        first = wait_for(lambda: playing(proc, folder), 60)
        check(first is not None, "%s: the collection plays at start-up" % name)
        go_away()
        press_next(app)
    stops_and_tells(app, folder)
    end_program(proc)
    # The track played at start-up takes the first play mark; no other mark
    # changes.
    after = saved_tracks(PART_FILE)
    expected = [(c, 1 if p == first else m, s, p) for c, m, s, p in before]
    check(after == expected, "%s: every class, size and play mark is kept after SIGTERM" % name)
    if after != expected:
        print("expected %s\nafter    %s" % (expected, after))

    come_back()
    proc, app = start_program(EXE)
    resumed = wait_for(lambda: playing(proc, folder), 60)
    press_next(app)
    other = wait_for(lambda: (lambda f: f if f and f != resumed else None)(playing(proc, folder)), 60)
    if first is not None:
        check(resumed == first, "%s: a new start resumes the track that played last" % name)
    check(other is not None, "%s: with the media back, Next plays" % name)
    end_program(proc)


def gone_or_empty(music):
    """Files gone from a folder that is there, or emptied, while another
    plays: each takes class X with no size as it comes up, and is saved so."""
    folder = os.path.join(HOME, "gone")
    shutil.copytree(music, folder)
    paths = [os.path.join(folder, "t%d.mp3" % i) for i in range(TRACKS)]
    before = make_collection(paths)
    proc, app = start_program(EXE)
    first = wait_for(lambda: playing(proc, folder), 60)
    check(first is not None, "the collection plays at start-up")
    for i, path in enumerate(paths):
        if path == first:
            continue
        if i % 2:
            os.remove(path)
        else:
            open(path, "w").close()
    press_next(app)
    log = by_description(window_of(app, "Form1"), "Text2_0")
    marked = wait_for(lambda: text_of(log).count("negative favor") >= TRACKS - 1, 60)
    check(bool(marked), "each missing or empty file is marked as it comes up")
    end_program(proc)
    after = [(c, s, p) for c, _, s, p in saved_tracks(PART_FILE)]
    expected = [(c, s, p) if p == first else (1, 0, p) for c, _, s, p in before]
    check(after == expected, "the missing and the empty files are saved in class X with no size")
    if after != expected:
        print("expected %s\nafter    %s" % (expected, after))


def main():
    music = os.path.join(HOME, "music")
    make_music(music)
    away = lambda: os.rename(music, music + "_away")
    back = lambda: os.rename(music + "_away", music)
    # A drive taken out while it plays, and one not mounted yet at start.
    for name, before_start in (("folder renamed away", False), ("drive not mounted at start", True)):
        round_trip(name, music, away, back, before_start)
    # Files gone from a folder that is there are still missing files.
    gone_or_empty(music)

    mount = os.path.join(HOME, "share")
    with SlowShare(music, mount) as share:
        cases = [
            # what the share does, going away and coming back
            ("share answering EACCES", lambda: share.control(error="EACCES"), lambda: share.control()),
            ("share dropped (ENOTCONN)", share.drop, share.mount_again),
        ]
        for name, go_away, come_back in cases:
            round_trip(name, mount, go_away, come_back)


if __name__ == "__main__":
    main()
    exit_with_summary()
