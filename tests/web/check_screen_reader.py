#!/usr/bin/python3
"""The page in Chromium through the real accessibility stack, by keyboard.

Run inside its own D-Bus session and X display (tests/common/
run-in-session.sh under Xvfb). The screen reader is switched on, Chromium
opens the page from file://, and a real AT-SPI client, as a screen reader is,
listens to its focus, caret and announcement events while xdotool types. It
reads what a screen reader reads: the focused object's name and the line at
its caret, and it counts how often the verdict reaches the reader.

    check_screen_reader.py PAGE.html
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from engines import chromium_flags  # noqa: E402
from screen_reader import (TABLE, XDOTOOL, check, clear_by_keyboard, events, failures,  # noqa: E402
                           focus_events, keys,
                           listen, pump, screen_reader_on, wait_for)

PAGE = os.path.abspath(sys.argv[1])
screen_reader_on()
listen()

profile = tempfile.mkdtemp(prefix="naslednik-chromium-")
flags = chromium_flags("--force-renderer-accessibility", "--window-size=922,690",
                       "--window-position=0,0", "--user-data-dir=" + profile)
browser = subprocess.Popen([shutil.which("chromium") or "/usr/bin/chromium", *flags,
                            "--app=file://" + PAGE],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    window = subprocess.run([XDOTOOL, "search", "--sync", "--onlyvisible", "--name",
                             TABLE["title"]], check=True, timeout=60,
                            capture_output=True, text=True).stdout.split()[0]
    subprocess.run([XDOTOOL, "windowfocus", "--sync", window], check=True, timeout=30)
    check(wait_for(lambda: focus_events() and focus_events()[-1][1] == "Резултат"),
          "once loaded the result area has the focus: %s" % focus_events()[-1:])
    guide = TABLE["guide"]
    check(focus_events() and focus_events()[-1][5] == guide,
          "and the reader is given the instructions there, once: %r"
          % (focus_events()[-1][5] if focus_events() else None,))

    # Tab to the first box, tick it; Tab to the third, tick it: the lock.
    events.clear()
    keys("Tab", "space", "Tab", "Tab", "space")
    verdict = "Детето е мулат!"
    check(wait_for(lambda: any(e[0].startswith("object:text-caret-moved") and e[3] == verdict
                               for e in events)), "the caret moved to the verdict line")
    pump(1)
    focus = focus_events()
    check(focus and focus[-1][1] == "Резултат" and focus[-1][2] in ("text", "entry"),
          "after the second pick the focus is on the result area: %s" % (focus[-1:],))
    check(not any(e[1] == "Чисти" for e in focus), "the focus did not wander to the button")
    check(focus and focus[-1][3] == verdict,
          "the line at the caret is the verdict: %r" % (focus[-1][3] if focus else None,))
    # Read once: one focus event for the result area, and no announcement or
    # live-region text that would have the reader say the verdict again.
    check(sum(1 for e in focus if e[1] == "Резултат") == 1, "one focus event on the result area")
    check(focus and not focus[-1][5], "without the instructions again: %r"
          % (focus[-1][5] if focus else None,))
    spoken = [e for e in events if e[0].startswith("object:announcement") or
              (e[0].startswith("object:text-changed") and e[1] != "Резултат" and
               verdict in e[4])]
    check(not spoken, "the verdict is not announced a second time: %s" % spoken[:2])

    clear_by_keyboard()
finally:
    browser.terminate()
    try:
        browser.wait(10)
    except subprocess.TimeoutExpired:
        browser.kill()
        browser.wait()
    shutil.rmtree(profile, ignore_errors=True)

sys.exit(1 if failures else 0)
