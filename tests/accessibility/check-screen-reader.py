#!/usr/bin/python3
"""Drives the built program by keyboard through the real accessibility stack.

Run inside its own D-Bus session and X display (see CMakeLists.txt). A real
AT-SPI client, as a screen reader is, listens to the program's focus and caret
events while xdotool types, and reads what a screen reader reads: the focused
object's name and the line at its caret.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import pyatspi  # noqa: E402
from screen_reader import (TABLE, XDOTOOL, check, clear_by_keyboard, events, failures,  # noqa: E402
                           focus_events, keys,
                           listen, screen_reader_on, wait_for)

PROGRAM = sys.argv[1]
# "late": the screen reader is switched on only after the program has opened.
LATE = len(sys.argv) > 2 and sys.argv[2] == "late"
TITLE = TABLE["title"]


if not LATE:
    screen_reader_on()
    listen()
program = subprocess.Popen([PROGRAM])
try:
    window = subprocess.run([XDOTOOL, "search", "--sync", "--onlyvisible", "--name", TITLE],
                            check=True, timeout=30, capture_output=True, text=True).stdout.split()[0]
    # No window manager on this display: give the window the keyboard, as a
    # desktop does when a program opens.
    subprocess.run([XDOTOOL, "windowfocus", "--sync", window], check=True, timeout=30)
    desktop = pyatspi.Registry.getDesktop(0)
    if LATE:
        # The program is up and registered before the reader is switched on.
        check(wait_for(lambda: any(app.name == "naslednik" for app in desktop)),
              "the program registered with the accessibility bus before any reader was on")
        screen_reader_on()
        listen()
        # The reader looks at what has the focus when it starts.
        keys("shift+Tab", "Tab")
    check(wait_for(lambda: any(app.name == "naslednik" for app in desktop)),
          "the program is on the accessibility bus")
    check(wait_for(lambda: focus_events() and focus_events()[-1][1] == "Резултат"),
          "at start the result area has the focus")

    # Tab to the first box, tick it; Tab to the third, tick it: the lock.
    keys("Tab", "space", "Tab", "Tab", "space")
    verdict = "Детето е мулат!"
    check(wait_for(lambda: any(e[0].startswith("object:text-caret-moved") and e[3] == verdict
                               for e in events)), "the caret moved to the verdict line")
    focus = focus_events()
    check(focus[-1][1] == "Резултат" and focus[-1][2] in ("text", "entry"),
          "after the second pick the focus is on the result area: %s" % (focus[-1:],))
    # The focus event reached the reader before the caret settled on the verdict.
    order = [i for i, e in enumerate(events)
             if e[0].startswith("object:state-changed:focused") and e[1] == "Резултат"]
    caret = [i for i, e in enumerate(events)
             if e[0].startswith("object:text-caret-moved") and e[3] == verdict]
    check(order and caret and order[-1] < caret[-1],
          "the focus event came before the caret reached the verdict")
    check(not any(e[1] == "Чисти" for e in focus[-3:]),
          "the focus did not wander to the button")
    result = [e for e in focus if e[1] == "Резултат"][-1]
    check(result[3] == verdict, "the line at the caret is the verdict: %r" % (result[3],))

    clear_by_keyboard()
finally:
    program.terminate()
    program.wait(10)

sys.exit(1 if failures else 0)
