"""The built Linux program under what a desktop gives it, on an X server of
its own, driven by real X input (xdotool) and checked on screenshots:

    kde-scheme  a black-and-white colour scheme in a kdeglobals of this
                test's own folder, read through Qt's KDE platform theme
                (whose derived disabled colours are the window colour
                itself): after two picks every locked box is still in sight,
                its caption at 4.5:1 and its indicator at 3:1 on the window
    kde-breeze-dark
                KDE's Breeze Dark colours (a dark theme, not a high-contrast
                one) through Qt's KDE platform theme: the design's colours
                stay, and each box's indicator, empty, ticked and locked, is
                seen: the tick at 3:1 on the indicator's face, the indicator
                at 3:1 on the green
    focus-rings the focus rings as the screen shows them, not as a widget
                would paint itself anew: the result area's ring around the
                field at start, gone from the screen once Tab moves on, and
                the first box's ring there instead
    xft-dpi     Xft.dpi: 192 on the root window (GNOME's Large Text and KDE's
                font DPI set it on X11): the window opens at twice its size,
                drawn at that scale

    xft-dpi-fit Xft.dpi: 240 on a 1366 x 768 screen (a school laptop with
                large text), where the window at 250 % would be 1153 x 863:
                it opens whole on the screen, at the largest scale that fits,
                drawn at that scale

check-desktop.py PROGRAM WORKDIR CASE, run on an X server that keeps its
root window's resources between clients (Xvfb -noreset)."""

import io
import json
import os
import pathlib
import subprocess
import sys
import time

from PIL import Image

PROGRAM, WORKDIR, CASE = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
HERE = pathlib.Path(__file__).resolve().parent
SCENARIOS = json.loads((HERE.parent / "common" / "scenarios.json").read_text("utf-8"))
XDOTOOL = os.environ.get("XDOTOOL", "xdotool")
failures = []


def rgb(name):
    h = SCENARIOS["colours"][name].lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def luminance(rgb):
    def channel(v):
        x = v / 255
        return x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4
    r, g, b = rgb[:3]
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def screenshot():
    png = subprocess.run(["import", "-window", "root", "png:-"], check=True,
                         capture_output=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def window_geometry():
    """The program's window (x, y, width, height), once it is shown."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = subprocess.run([XDOTOOL, "search", "--onlyvisible", "--name",
                                SCENARIOS["title"]], capture_output=True, text=True)
        if found.returncode == 0 and found.stdout.split():
            shell = subprocess.run([XDOTOOL, "getwindowgeometry", "--shell",
                                    found.stdout.split()[0]], capture_output=True,
                                   text=True, check=True).stdout
            g = dict(line.split("=", 1) for line in shell.split())
            return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
        time.sleep(0.2)
    sys.exit("FAIL the program's window did not appear within 30 s")


def start(env):
    runtime = WORKDIR / "runtime"
    runtime.mkdir(mode=0o700, parents=True, exist_ok=True)
    program = subprocess.Popen([PROGRAM], env=dict(os.environ, XDG_RUNTIME_DIR=str(runtime),
                                                   **env))
    return program, window_geometry()


def painted(x, y, colour):
    """Waits until the screen shows colour at (x, y); the last screenshot."""
    deadline = time.monotonic() + 10
    while True:
        shot = screenshot()
        if shot.getpixel((x, y)) == colour or time.monotonic() > deadline:
            return shot
        time.sleep(0.1)


def kde_scheme():
    config = WORKDIR / "config"
    config.mkdir(parents=True, exist_ok=True)
    # A black-and-white scheme as KDE's colour settings write it: each set's
    # normal background and foreground, no inactive or disabled colours of
    # its own (Qt derives those).
    sets = {"Window": "0,0,0", "View": "0,0,0", "Button": "0,0,0"}
    text = "".join("[Colors:%s]\nBackgroundNormal=%s\nForegroundNormal=255,255,255\n\n"
                   % (name, background) for name, background in sets.items())
    text += "[Colors:Selection]\nBackgroundNormal=255,255,0\nForegroundNormal=0,0,0\n"
    (config / "kdeglobals").write_text(text, "utf-8")
    program, (x, y, w, h) = start({"QT_QPA_PLATFORMTHEME": "kde", "KDE_SESSION_VERSION": "5",
                                   "XDG_CURRENT_DESKTOP": "KDE", "XDG_CONFIG_HOME": str(config)})
    try:
        black = (0, 0, 0)
        shot = painted(x + 4, y + 4, black)
        check(shot.getpixel((x + 4, y + 4)) == black,
              "the scheme's window colour is the window's (%s)" % (shot.getpixel((x + 4, y + 4)),))
        for i in (0, 2):
            subprocess.run([XDOTOOL, "mousemove", "--sync", str(x + 40), str(y + 60 + 32 * i),
                            "click", "1"], check=True)
        time.sleep(0.5)
        shot = screenshot()

        def standing(left, top, width, height, ratio):
            return sum(contrast(shot.getpixel((x + px, y + py)), black) >= ratio
                       for py in range(top, top + height) for px in range(left, left + width))

        for i in range(4):
            top = 48 + 32 * i
            caption = standing(56, top + 2, 150, 21, 4.5)
            check(caption >= 15, "Check1_%d locked: %d caption pixels at 4.5:1 on the window"
                  % (i, caption))
            frame = standing(32, top, 18, 25, 3.0)
            check(frame >= (60 if i in (0, 2) else 30),
                  "Check1_%d locked: %d indicator pixels at 3:1 on the window" % (i, frame))
    finally:
        program.terminate()
        program.wait(10)


def kde_theme(name, sets, foreground):
    """The program under a kdeglobals of this test's own with these colour
    sets (Window, View, Button: their normal background), as KDE's colour
    settings write them, read through Qt's KDE platform theme."""
    config = WORKDIR / name
    config.mkdir(parents=True, exist_ok=True)
    text = "".join("[Colors:%s]\nBackgroundNormal=%s\nForegroundNormal=%s\n\n"
                   % (set_name, background, foreground) for set_name, background in sets.items())
    (config / "kdeglobals").write_text(text, "utf-8")
    return start({"QT_QPA_PLATFORMTHEME": "kde", "KDE_SESSION_VERSION": "5",
                  "XDG_CURRENT_DESKTOP": "KDE", "XDG_CONFIG_HOME": str(config)})


def kde_breeze_dark():
    program, (x, y, w, h) = kde_theme("breeze-dark", {"Window": "49,54,59", "View": "35,38,41",
                                                      "Button": "49,54,59"}, "239,240,241")
    try:
        box = next(p for p in SCENARIOS["colourPoints"] if p["colour"] == "raceBox")
        green = rgb(box["colour"])
        shot = painted(x + box["at"][0], y + box["at"][1], green)
        check(shot.getpixel((x + box["at"][0], y + box["at"][1])) == green,
              "the design's green stays under a dark theme")

        def indicator(i, state, ticked):
            """Box i's indicator, the style's square at the box's left: its
            face (the commonest colour inside), the tick (the strongest ink
            on it), the indicator's strongest contrast on the green."""
            shot = screenshot()
            left, top = 32, 48 + 32 * i
            square = [(px, py) for py in range(top + 3, top + 22) for px in range(left, left + 18)]
            inner = [(px, py) for py in range(top + 8, top + 17) for px in range(left + 4, left + 14)]
            colours = [shot.getpixel((x + px, y + py)) for px, py in inner]
            face = max(set(colours), key=colours.count)
            on_green = max(contrast(shot.getpixel((x + px, y + py)), green) for px, py in square)
            check(on_green >= 3.0, "Check1_%d %s: the indicator at %.2f:1 on the green"
                  % (i, state, on_green))
            if ticked:
                tick = max(contrast(c, face) for c in colours)
                check(tick >= 3.0, "Check1_%d %s: the tick at %.2f:1 on the face %s"
                      % (i, state, tick, face))

        indicator(0, "empty", False)
        subprocess.run([XDOTOOL, "mousemove", "--sync", str(x + 40), str(y + 60), "click", "1"],
                       check=True)
        time.sleep(0.5)
        indicator(0, "ticked", True)
        subprocess.run([XDOTOOL, "mousemove", "--sync", str(x + 40), str(y + 60 + 64), "click",
                        "1"], check=True)
        time.sleep(0.5)
        indicator(0, "locked, ticked", True)
        indicator(1, "locked, empty", False)
    finally:
        program.terminate()
        program.wait(10)


def focus_rings():
    program, (x, y, w, h) = start({})
    try:
        window = rgb("window")
        # The result area (8, 176, 449 x 161) has its ring 2 px out, a line
        # of 1 px: the band's pixels at 3 px outside the field.
        left, top, right, bottom = 8 - 3, 176 - 3, 8 + 449 + 2, 176 + 161 + 2
        band = [(px, top) for px in range(left, right + 1)] + \
               [(px, bottom) for px in range(left, right + 1)] + \
               [(left, py) for py in range(top, bottom + 1)] + \
               [(right, py) for py in range(top, bottom + 1)]

        def ring_pixels(shot):
            return sum(shot.getpixel((x + px, y + py)) != window for px, py in band)

        # Xvfb has no window manager to give the window the keyboard: a
        # click on its background does, as a student's first click would.
        subprocess.run([XDOTOOL, "mousemove", "--sync", str(x + 300), str(y + 100), "click", "1"],
                       check=True)
        deadline = time.monotonic() + 10
        while True:
            shot = screenshot()
            at_start = ring_pixels(shot)
            if at_start >= 100 or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        check(at_start >= 100, "at start the result area's ring is on the screen (%d pixels)"
              % at_start)
        subprocess.run([XDOTOOL, "key", "--clearmodifiers", "Tab"], check=True)
        deadline = time.monotonic() + 5
        while True:
            time.sleep(0.2)
            shot = screenshot()
            left_over = ring_pixels(shot)
            if left_over == 0 or time.monotonic() > deadline:
                break
        check(left_over == 0, "after Tab no pixel of the result area's ring is left on the "
              "screen (%d)" % left_over)
        # The first box's ring, around its caption, on the green.
        green = rgb("raceBox")
        caption_band = sum(shot.getpixel((x + px, y + 49)) != green for px in range(60, 230))
        check(caption_band >= 20, "the first box's ring is on the screen (%d pixels on its top "
              "line)" % caption_band)
    finally:
        program.terminate()
        program.wait(10)


def start_at_xft_dpi(dpi):
    """The program started with Xft.dpi on the root window, as a desktop sets it,
    and none of Qt's own scale settings."""
    subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                    "RESOURCE_MANAGER", "Xft.dpi:\t%d\n" % dpi], check=True)
    return start({"QT_SCALE_FACTOR": "", "QT_SCREEN_SCALE_FACTORS": "",
                  "QT_ENABLE_HIGHDPI_SCALING": "1"})


def xft_dpi():
    program, (x, y, w, h) = start_at_xft_dpi(192)
    try:
        check((w, h) == (922, 690), "the window at 192 dpi is 922 x 690 (%d x %d)" % (w, h))
        points = SCENARIOS["colourPoints"]
        first = points[0]
        colour = rgb(first["colour"])
        shot = painted(x + 2 * first["at"][0], y + 2 * first["at"][1], colour)
        for p in points:
            want = rgb(p["colour"])
            got = shot.getpixel((x + 2 * p["at"][0], y + 2 * p["at"][1]))
            check(got == want, "%s at twice its place: %s (%s)" % (p["where"], want, got))
    finally:
        program.terminate()
        program.wait(10)


def xft_dpi_fit():
    program, (x, y, w, h) = start_at_xft_dpi(240)
    try:
        screen = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
        width, height = (int(v) for v in
                         screen.split("dimensions:")[1].split()[0].split("x"))
        check(x >= 0 and y >= 0 and x + w <= width and y + h <= height,
              "the whole window on the %d x %d screen: %d x %d at %d, %d"
              % (width, height, w, h, x, y))
        # The largest scale that fits: a percent more would not (the window
        # is a whole number of Qt's pixels, 2.5 screen pixels each).
        scale = h / 345
        percent = round(scale * 100)
        check(percent < 250 and (345 * (percent + 1) / 100 > height - y or
                                 461 * (percent + 1) / 100 > width - x),
              "at the largest scale that fits (%d %%, asked 250 %%)" % percent)
        check(abs(w / h - 461 / 345) < 0.01, "in the design's proportions (%d x %d)" % (w, h))
        points = SCENARIOS["colourPoints"]
        first = points[0]
        shot = painted(x + round(scale * first["at"][0]), y + round(scale * first["at"][1]),
                       rgb(first["colour"]))
        for p in points:
            want = rgb(p["colour"])
            got = shot.getpixel((x + round(scale * p["at"][0]), y + round(scale * p["at"][1])))
            check(got == want, "%s at its place at %.0f %%: %s (%s)"
                  % (p["where"], scale * 100, want, got))
        # And it works there: a click on the first box ticks it.
        subprocess.run([XDOTOOL, "mousemove", "--sync", str(x + round(scale * 40)),
                        str(y + round(scale * 60)), "click", "1"], check=True)
        time.sleep(0.5)
        shot = screenshot()
        green = rgb("raceBox")
        left, top = x + round(scale * 32), y + round(scale * 48)
        ink = sum(contrast(shot.getpixel((px, py)), green) >= 3.0
                  for py in range(top, top + round(scale * 25))
                  for px in range(left, left + round(scale * 18)))
        check(ink >= 30, "a click on the first box ticks it (%d pixels of indicator and tick)" % ink)
    finally:
        program.terminate()
        program.wait(10)


{"kde-scheme": kde_scheme, "kde-breeze-dark": kde_breeze_dark, "focus-rings": focus_rings,
 "xft-dpi": xft_dpi, "xft-dpi-fit": xft_dpi_fit}[CASE]()
if failures:
    sys.exit("%d check(s) failed: %s" % (len(failures), "; ".join(failures)))
