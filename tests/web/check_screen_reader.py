#!/usr/bin/python3
"""The page through the real accessibility stack, by keyboard, in Chromium or
in Firefox ESR (both give their tree over AT-SPI, as the desktop program does).

Run inside its own D-Bus session and X display (tests/common/
run-in-session.sh under Xvfb). The screen reader is switched on, the browser
opens the page from file://, and a real AT-SPI client, as a screen reader is,
listens to its focus, caret and announcement events while xdotool types. It
reads what a screen reader reads: the focused object's name, description and
the line at its caret, and it counts how often the verdict reaches the reader.
The browser's window is left for another and taken back before the student
does anything: the instructions must still be there when the focus returns.

    check_screen_reader.py ENGINE PAGE.html [loaded]

loaded: as on a slow school PC with another program busy, the test, the
browser and two processes that keep the CPU busy share two of its cores.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from engines import chromium_env, chromium_flags  # noqa: E402
from screen_reader import (TABLE, XDOTOOL, check, clear_by_keyboard, events, failures,  # noqa: E402
                           focus_events, keys,
                           listen, pump, screen_reader_on, wait_for)

ENGINE, PAGE = sys.argv[1], os.path.abspath(sys.argv[2])
LOADED = sys.argv[3:] == ["loaded"]
# Percent-encoded: Chromium takes a raw path with a blank in it for no
# address and opens a new tab instead.
URL = pathlib.Path(PAGE).as_uri()
GUIDE = TABLE["guide"]

# What Firefox would do by itself at a first start: none of it, and nothing
# fetched (the page is tested offline).
FIREFOX_PREFS = {
    "browser.aboutwelcome.enabled": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.shell.checkDefaultBrowser": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "extensions.update.enabled": False,
}


def start(profile):
    if ENGINE == "chromium":
        flags = chromium_flags("--force-renderer-accessibility", "--window-size=922,690",
                               "--window-position=0,0", "--user-data-dir=" + profile)
        command = [shutil.which("chromium") or "/usr/bin/chromium", *flags, "--app=" + URL]
        env = chromium_env()
    else:
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as prefs:
            for name, value in FIREFOX_PREFS.items():
                prefs.write('user_pref("%s", %s);\n' % (name, str(value).lower()
                                                        if isinstance(value, bool)
                                                        else '"%s"' % value))
        command = [os.environ.get("FIREFOX") or "/usr/bin/firefox-esr", "--new-instance",
                   "--profile", profile, "--width", "922", "--height", "690", URL]
        # The profile is its home: the folders it makes at start go with it.
        env = dict(os.environ, HOME=profile, MOZ_CRASHREPORTER_DISABLE="1")
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def xdotool(*arguments):
    return subprocess.run([XDOTOOL, *arguments], check=True, timeout=60, capture_output=True,
                          text=True).stdout.split()


def result_area_focused():
    focus = focus_events()
    return focus and focus[-1][1] == "Резултат"


def reactivate(window):
    """Another program's window takes the keyboard focus, then the browser's
    again, as when a student switches programs (or the desktop gives a new
    window the focus)."""
    other = subprocess.Popen(["xmessage", "-geometry", "+940+0", "another program"])
    try:
        found = xdotool("search", "--sync", "--onlyvisible", "--class", "xmessage")[0]
        events.clear()
        xdotool("windowfocus", "--sync", found)
        pump(0.5)
        xdotool("windowfocus", "--sync", window)
        check(wait_for(result_area_focused),
              "the browser's window taken back: the focus on the result area again: %s"
              % focus_events()[-1:])
    finally:
        other.terminate()
        other.wait()


def load_cpu():
    """Two cores of those this test may use, for it, the browser it starts
    and two processes that keep them busy."""
    cores = sorted(os.sched_getaffinity(0))[:2]
    os.sched_setaffinity(0, cores)
    print("note    on cores %s with two busy processes" % cores, flush=True)
    # Each ends by itself after the test's time limit, should this end
    # before it has stopped them.
    spin = "import time\nend = time.monotonic() + 300\nwhile time.monotonic() < end: pass"
    return [subprocess.Popen([sys.executable, "-c", spin]) for _ in range(2)]


busy = load_cpu() if LOADED else []
profile = tempfile.mkdtemp(prefix="naslednik-%s-" % ENGINE)
screen_reader_on()
listen()
browser = start(profile)
try:
    window = xdotool("search", "--sync", "--onlyvisible", "--name", TABLE["title"])[0]
    xdotool("windowfocus", "--sync", window)
    check(wait_for(result_area_focused, 60),
          "once loaded the result area has the focus: %s" % focus_events()[-1:])
    check(focus_events() and focus_events()[-1][5] == GUIDE,
          "and the reader is given the instructions there: %r"
          % (focus_events()[-1][5] if focus_events() else None,))
    reactivate(window)
    focus = focus_events()
    check(focus and focus[-1][5] == GUIDE and focus[-1][6].description == GUIDE,
          "and the instructions with it, the student having done nothing yet: %r"
          % (focus[-1][6].description if focus else None,))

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
    for process in busy:
        process.kill()
        process.wait()

sys.exit(1 if failures else 0)
