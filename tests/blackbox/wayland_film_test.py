#!/usr/bin/env python3
"""Black-box test on a Wayland compositor: a film playing in the main window
shows in the video window once Video > Show is chosen, and the next film
shows there too. The films are one colour each; the screen's pixels of that
colour must cover the video window's picture.
Run by atspi_test.sh with TARVOLIN_WAYLAND set (a headless weston).
"""
import os
import subprocess
import sys
import tempfile
import threading

import pyatspi

from atspi_support import (by_description, check, end_program, exit_with_summary, find, press_quietly,
                           start_program, text_of, wait_for, wayland_screenshot, window_of)

EXE = sys.argv[1]
SHOTS = tempfile.mkdtemp(dir=os.environ["HOME"])
FILMS = {"magenta.avi": "#FF00FF", "green.avi": "#00FF00"}


def make_films():
    for name, colour in FILMS.items():
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                        "color=c=0x%s:s=320x240:d=60:r=25" % colour[1:], "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=60", "-c:v", "mpeg4", "-c:a", "libmp3lame",
                        os.path.join(os.environ["HOME"], name)], check=True)


def pixels_of(path, colour):
    """How many pixels of the picture are near the colour."""
    out = subprocess.run(["convert", path, "-fuzz", "0", "-fill", "black", "-opaque", "white", "-fuzz", "20%",
                          "-fill", "white", "-opaque", colour, "-fuzz", "0", "-fill", "black", "+opaque", "white",
                          "-format", "%[fx:mean*w*h]", "info:"], capture_output=True, text=True).stdout
    return float(out or 0)


def later(node):
    threading.Thread(target=press_quietly, args=(node,), daemon=True).start()


def menu_item(app, caption):
    return find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == caption, skip_lists=False)


def playing_film(app):
    path = text_of(by_description(window_of(app, "Form1"), "Text6"))
    return next((name for name in FILMS if path.endswith(name)), None)


def shows(app, what, shot):
    """Waits until the film playing fills at least half of the video
    window's picture on the screen; gives the film."""
    film = wait_for(lambda: playing_film(app), 20)
    video = window_of(app, "Form2")
    if film is None or video is None:
        check(False, "%s: a film plays in the video window" % what)
        return None
    extents = video.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    area = extents.width * extents.height
    seen = wait_for(lambda: pixels_of(wayland_screenshot(SHOTS, shot), FILMS[film]) >= area / 2, 20, 1)
    check(bool(seen), "%s: %s shows in the video window" % (what, film))
    return film


def main():
    make_films()
    proc, app = start_program(EXE)
    try:
        if app is None:
            return
        # The video types, then the films of the home folder.
        press_quietly(by_description(app, "Command7_2"))
        later(by_description(app, "Command18_0"))
        status = wait_for(lambda: by_description(app, "Text2_1"), 20)
        check(bool(wait_for(lambda: "Number of Added files : 2." in text_of(status), 60)), "the two films are added")
        # The first film plays in the main window's own player.
        later(menu_item(app, "Hide"))
        later(by_description(app, "Command11"))
        check(bool(wait_for(lambda: playing_film(app), 30)), "a film plays")
        later(menu_item(app, "Show"))
        check(bool(wait_for(lambda: window_of(app, "Form2"), 20)), "Video > Show opens the video window")
        first = shows(app, "after Video > Show", "show")
        later(by_description(window_of(app, "Form1"), "Command3_0"))
        wait_for(lambda: playing_film(app) not in (None, first), 30)
        shows(app, "after Next", "next")
    finally:
        end_program(proc)


if __name__ == "__main__":
    main()
    exit_with_summary()
