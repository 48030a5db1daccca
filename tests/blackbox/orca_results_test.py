#!/usr/bin/env python3
"""Black-box test with the Orca screen reader of where the keyboard focus
goes and which results are spoken: a folder add leaves the focus on a
control of the page it shows, a filter's and a search's counts are heard
and the rows found say "selected", a title saved in the editor is heard and
the Tab key goes on from there, and a change of track is spoken once.
Controls are reached through the accessibility bus (grabbing the focus, as
a user's Tab keys would, only faster); every action is a real key. Run by
atspi_test.sh inside dbus-run-session and xvfb-run.
"""
import sys
import time

import pyatspi

from atspi_support import check, exit_with_summary, find, press_quietly, wait_for
import orca_support as orca

EXE = sys.argv[1]

# The roles of what a user works with: a page, a panel or a filler is none.
CONTROLS = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_LIST,
            pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER,
            pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LABEL}


START = time.time()


def step(label, text):
    print("--- %s (%.0f s)\n    %s" % (label, time.time() - START, text.replace("\n", "\n    ")), flush=True)
    return text


def said(label, *keys, until=None, quiet=1.5):
    return step(label, orca.key(*keys, until=until, quiet=quiet))


def node(app, name, role):
    """The control of that name and role shown."""
    found = wait_for(lambda: find(app, lambda n: n.getRole() == role and n.name == name
                                  and n.getState().contains(pyatspi.STATE_SHOWING), skip_lists=False), 20, 0.1)
    check(found is not None, "the control %r is there" % name)
    return found


def page(app, name):
    """Brings a page of the main window forward, as a click on its tab."""
    tab = node(app, name, pyatspi.ROLE_PAGE_TAB)
    if tab is not None:
        press_quietly(tab)


def focus(app, label, name, role):
    """Gives a control the keyboard focus; returns what Orca said of it."""
    target = node(app, name, role)
    if target is None:
        return ""
    at = orca.mark()
    target.queryComponent().grabFocus()
    wait_for(lambda: target.getState().contains(pyatspi.STATE_FOCUSED) or focused(app) is not None, 5, 0.1)
    return step(label, orca.said_since(at, quiet=0.8, timeout=4))


def focused(app):
    """The object holding the keyboard focus, the page tabs left aside (the
    tab of the page shown says it is focused too)."""
    return find(app, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED) and n.getRole() != pyatspi.ROLE_PAGE_TAB
                and n.getRole() != pyatspi.ROLE_PAGE_TAB_LIST, skip_lists=False)


def ancestors(n):
    names = []
    while n is not None:
        names.append(n.name or "")
        n = n.parent
    return names


def walk(app, start):
    step("start", start)

    # A folder add brings the subfolder page forward: the focus is on one
    # of its controls, told by Orca, and the next Tab goes on from there.
    page(app, "Εξερεύνηση Φακέλων - Exploring  Directories")
    focus(app, "Add Files", "Πρόσθεσε Αρχεία Add Files", pyatspi.ROLE_PUSH_BUTTON)
    add = said("add", "space", quiet=2, until="Added files")
    check("Number of Added files : 3" in add, "the number of files added is spoken")
    now = wait_for(lambda: focused(app), 10)
    check(now is not None and now.getRole() in CONTROLS and now.getState().contains(pyatspi.STATE_SHOWING)
          and "Subdirectories" in " ".join(ancestors(now)),
          "after the add the focus is on a control of the subfolder page (%s)"
          % (now and "%s %r" % (now.getRoleName(), now.name)))
    onward = said("Tab after the add", "Tab", quiet=1)
    check(onward.strip() not in ("", "tab"), "the Tab key goes on after the add")

    # A filter's count: a letter of "Unmarked" typed in the class box.
    page(app, "Διαχείριση Αρχείων - File Managing")
    focus(app, "class filter", "Αγαπημένα - Favorites", pyatspi.ROLE_COMBO_BOX)
    counted = said("filter", "u", quiet=1.5, until="Filtered Files")
    check("Φιλτραρισμένα Αρχεία - Filtered Files: 3" in counted, "a filter's count is spoken")

    # A search's count and the first found; the row found says so.
    focus(app, "search text", "Κείμενο Αναζήτησης - Search Text", pyatspi.ROLE_TEXT)
    orca.key("s", "o", "n", "g", "2", quiet=0.5)
    said("search button", "shift+Tab", quiet=0.8)
    found = said("search", "space", quiet=1.5, until="Found")
    check("Βρέθηκαν 1 - Found 1: song2.mp3" in found, "a search's count and first found are spoken")
    table = focus(app, "the table searched", "Φιλτραρισμένα Αρχεία - Filtered Files", pyatspi.ROLE_LIST)
    check("song2.mp3" in table and "selected" in table, "the row found is told as selected")

    # A title saved in the editor is heard, and the Tab key goes on.
    page(app, "Διαχείριση Αναπαραγωγής - Play Control")
    focus(app, "track list", "Αρχεία Συλλογής - Collection Files", pyatspi.ROLE_LIST)
    said("first track", "Down", quiet=1)
    focus(app, "title", "Τίτλος - Title", pyatspi.ROLE_TEXT)
    orca.key("x", quiet=0.5)
    focus(app, "save", "Αποθήκευση Save", pyatspi.ROLE_PUSH_BUTTON)
    saved = said("saved", "space", quiet=1.5, until="Saving succeded")
    check("Saving succeded" in saved and "song1.mp3" in saved, "the tag save is spoken")
    after = [said("Tab after the save", "Tab", quiet=1), said("Tab after the save", "Tab", quiet=1)]
    check(all(a.strip() not in ("", "tab") for a in after) and after[0] != after[1],
          "the Tab key goes on from control to control after the save")

    # A change of track is spoken once, by the track's name.
    focus(app, "track list", "Αρχεία Συλλογής - Collection Files", pyatspi.ROLE_LIST)
    said("to Play", "Tab", "Tab", quiet=1)
    playing = said("play", "space", quiet=2, until="Playing")
    named = [name for name in ("song1.mp3", "song2.mp3", "song3.mp3") if name in playing]
    check(len(named) == 1 and playing.count(named[0]) == 1, "the track started is spoken once")
    said("to Next", "Tab", "Tab", quiet=1)
    nexts = said("next", "space", quiet=2, until=".mp3")
    named = [name for name in ("song1.mp3", "song2.mp3", "song3.mp3") if name in nexts]
    check(len(named) == 1 and nexts.count(named[0]) == 1, "the next track is spoken once")


orca.walk_program(EXE, walk, quiet=2)
exit_with_summary()
