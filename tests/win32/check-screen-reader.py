#!/usr/bin/python3
"""What a Windows screen reader is given by the Win32 program, under Wine.

The student's input is real X input (xdotool) on the program's window; a
screen reader's view comes from naslednik_msaa_client, which starts the
program and reports each WinEvent as oleacc shows it (see
ScreenReaderClient.cpp).

    check-screen-reader.py WINE_RUN PREFIXES CLIENT.exe PROGRAM.exe
"""
import json
import os
import queue
import subprocess
import sys
import threading
import time

WINE_RUN, PREFIXES, CLIENT, PROGRAM = sys.argv[1:5]
HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "..", "common", "scenarios.json"), encoding="utf-8") as f:
    TABLE = json.load(f)
XDOTOOL = os.environ.get("XDOTOOL", "xdotool")
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what, flush=True)
    if not ok:
        failures.append(what)


def windows_path(path):
    # Wine's Z: drive is the root of the Unix file system.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


client = subprocess.Popen(["bash", WINE_RUN, PREFIXES, CLIENT, windows_path(PROGRAM)],
                          stdout=subprocess.PIPE, stderr=sys.stderr)
lines = queue.Queue()


def read():
    for raw in client.stdout:
        lines.put(raw.decode("utf-8").rstrip("\n"))
    lines.put(None)


threading.Thread(target=read, daemon=True).start()
events = []


def take(seconds):
    """What the client reported within the next `seconds`, into events."""
    end = time.monotonic() + seconds
    got = []
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return got
        try:
            line = lines.get(timeout=left)
        except queue.Empty:
            return got
        if line is None:
            return got
        try:
            event = json.loads(line)
        except ValueError:
            print("client: " + line, flush=True)
            continue
        if event["event"] == "error":
            check(False, "the client: " + event["what"])
        events.append(event)
        got.append(event)


def wait_for(condition, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        take(0.1)
        if condition():
            return True
    return False


def settled():
    """The events of one step of the student: from its first focus event (each
    step moves the focus) on, until no more come for a second."""
    got = []
    end = time.monotonic() + 30
    while not focus(got) and time.monotonic() < end:
        got += take(0.1)
    while True:
        more = take(1.0)
        if not more:
            return got
        got += more


def focus(got):
    return [e for e in got if e["event"] == "focus"]


def xdotool(*args):
    subprocess.run([XDOTOOL, *args], check=True, timeout=30)


def click(controls, name):
    x, y, width, height = controls[name]
    # Near the indicator or the middle, where a person aims.
    xdotool("mousemove", "--sync", str(x + min(10, width // 2)), str(y + height // 2))
    xdotool("click", "1")


try:
    if not wait_for(lambda: any(e["event"] == "ready" for e in events), 120):
        check(False, "the program's window appeared")
        sys.exit(1)
    settled()
    first = focus(events)
    check(len(first) == 1, "one focus event at opening: %s" % first)
    if first:
        f = first[0]
        # Heard after the fact: the window is on the screen by then. That it
        # was already when the focus came, the in-process test checks.
        check(f["visible"], "the window is on the screen")
        check(f["name"] == "Резултат", "the result area has the focus at opening: %r" % f["name"])
        with open(os.path.join(HERE, "..", "..", "resources", "essay.txt"), encoding="utf-8") as f_:
            essay = f_.read()
        check(f["selection"][0] == f["selection"][1] == 0,
              "nothing is selected, the caret at the start: %s" % f["selection"])
        check(len(f["line"]) > 10 and essay.startswith(f["line"]),
              "the line at the caret is the essay's first: %r" % f["line"])
    controls = next(e for e in events if e["event"] == "ready")["controls"]

    # The window is the foreground one; the X input focus follows it.
    click(controls, "Check1_0")
    got = focus(settled())
    check([e["name"] for e in got] == [TABLE["captions"][0]],
          "the first box, named by its caption, takes the focus: %s" % got)

    click(controls, "Check1_2")
    got = focus(settled())
    pair = next(p for p in TABLE["pairs"] if p["first"] == 0 and p["second"] == 2)
    on_result = [e for e in got if e["name"] == "Резултат"]
    check(len(on_result) == 1 and got[-1] is on_result[0],
          "one focus event at the lock, on the result area, and the last: %s" % got)
    if on_result:
        check(on_result[0]["line"] == pair["verdict"],
              "the line at the caret is the verdict: %r" % on_result[0]["line"])
        check(on_result[0]["selection"][0] == on_result[0]["selection"][1],
              "nothing selected at the lock")
    check(any(e["name"] == TABLE["captions"][2] for e in got),
          "the third box, named by its caption, had the focus when pressed: %s" % got)

    click(controls, "Command1_0")
    got = focus(settled())
    check([e["name"] for e in got] == ["Чисти", "Резултат"],
          "Чисти, named, takes the press; then one focus event on the result area: %s" % got)
    if got:
        check(got[-1].get("line") == TABLE["prompt"],
              "the line at the caret is the prompt: %r" % got[-1].get("line"))

    # Shift+Tab away (the last control, Чисти) and Tab back: the result area
    # keeps its caret, nothing is selected.
    xdotool("key", "--clearmodifiers", "shift+Tab")
    got = focus(settled())
    check([e["name"] for e in got] == ["Чисти"], "Shift+Tab goes to Чисти: %s" % got)
    xdotool("key", "--clearmodifiers", "Tab")
    got = focus(settled())
    check([e["name"] for e in got] == ["Резултат"] and got[0]["selection"][0] ==
          got[0]["selection"][1] and got[0]["line"] == TABLE["prompt"],
          "Tab into the result area selects nothing and keeps the caret at the prompt: %s" % got)

    xdotool("key", "--clearmodifiers", "alt+F4")
    check(wait_for(lambda: any(e["event"] == "end" for e in events), 30),
          "Alt+F4 ends the program")
finally:
    if client.poll() is None:
        try:
            client.wait(60)
        except subprocess.TimeoutExpired:
            client.kill()
            check(False, "the client ended by itself")

sys.exit(1 if failures else 0)
