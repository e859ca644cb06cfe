"""What both screen-reader tests do as a screen reader does: listen on the
accessibility bus (AT-SPI) to focus, caret and announcement events, and read
the focused object's name and the line at its caret. Run inside a D-Bus
session with the accessibility bus (tests/common/run-in-session.sh)."""
import json
import os
import subprocess
import time

import pyatspi
from gi.repository import GLib

# The shared table beside this file: the window's title and its guide among it.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenarios.json"),
          encoding="utf-8") as _table:
    TABLE = json.load(_table)

XDOTOOL = os.environ.get("XDOTOOL", "xdotool")
# (kind, name, role, line at the caret, any text the event carries, the
# description, the object itself)
events = []
failures = []


def line_at_caret(acc):
    try:
        text = acc.queryText()
    except NotImplementedError:
        return None
    line, _, _ = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)
    return line.rstrip("\n")


def on_event(event):
    if event.type.startswith("object:state-changed:focused") and not event.detail1:
        return
    try:
        acc = event.source
        events.append((event.type, acc.name, acc.getRoleName(), line_at_caret(acc),
                       str(event.any_data or ""), acc.description, acc))
    except Exception:  # the object may be gone already
        pass


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.05)
        if condition():
            return True
    return False


def keys(*names):
    subprocess.run([XDOTOOL, "key", "--delay", "80", *names], check=True)


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    if not ok:
        failures.append(what)


def focus_events():
    return [e for e in events if e[0].startswith("object:state-changed:focused")]


def screen_reader_on():
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                   check=True, stdout=subprocess.DEVNULL)


def listen():
    for kind in ("object:state-changed:focused", "object:text-caret-moved",
                 "object:announcement", "object:text-changed:insert"):
        pyatspi.Registry.registerEventListener(on_event, kind)


def clear_by_keyboard():
    """From the locked state: one Tab reaches "Чисти", Enter presses it, and
    the prompt is read at the caret of the focused result area."""
    events.clear()
    keys("Tab")
    check(wait_for(lambda: focus_events() and focus_events()[-1][1] == "Чисти"),
          "one Tab from the locked state reaches Чисти")
    events.clear()
    keys("Return")
    prompt = "Направете своя избор!"
    check(wait_for(lambda: any(e[1] == "Резултат" and e[3] == prompt for e in events)),
          "after Чисти the result area has the focus and the prompt at its caret: %s"
          % (events[-3:],))
    focus = focus_events()
    check(focus and focus[-1][1] == "Резултат", "the focus is on the result area")
