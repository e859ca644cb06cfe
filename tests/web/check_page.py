"""The page in the three browser engines that students have (Chromium, Firefox
ESR, WebKitGTK; engines.py), with real pointer, touch and key input: the
shared scenarios of tests/common/scenarios.json, the page at several viewports
and device scales, every caption inside its box at every width, the locked
boxes' contrast, accessibility (axe-core in every engine, Chromium's
accessibility tree), and the page opened from file:// with nothing fetched.

    check_page.py ENGINE PAGE.html SCENARIOS.json ESSAY.txt [GROUP...]

ENGINE is chromium, firefox or webkit; GROUP is one of scenarios, touch,
viewports, captions, accessibility, offline, contrast (all when left out), or
random[:SEED[:ACTIONS]] (random_use.py; a soak: random:SEED:20000). Every
failure is named; the exit status is 1 when any check failed."""

import http.server
import json
import os
import pathlib
import random
import re
import shutil
import sys
import tempfile
import threading
import time

import random_use
from engines import EngineError, launch

ENGINE, PAGE, SCENARIOS, ESSAY = sys.argv[1:5]
GROUPS = sys.argv[5:] or ["scenarios", "touch", "viewports", "captions", "accessibility",
                          "offline", "contrast"]
# Percent-encoded: a checkout's path has blanks and Cyrillic in it.
URL = pathlib.Path(PAGE).absolute().as_uri()
DESIGN_WIDTH, DESIGN_HEIGHT = 461, 345
TABLE = json.load(open(SCENARIOS, encoding="utf-8"))
# The design's colours, as a screenshot's pixels.
COLOURS = {name: tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
           for name, value in TABLE["colours"].items()}
with open(ESSAY, encoding="utf-8", newline="") as f:
    ESSAY_TEXT = f.read()
AXE = os.path.join(os.environ.get("NASLEDNIK_NODE_MODULES", ""), "axe-core", "axe.min.js")

failures = []


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def note(what):
    print("note    " + what, flush=True)


def wait_for(condition, what, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError("timed out after %d s waiting for %s" % (seconds, what))


def browser(width=922, height=690, scale=1, touch=False, forced=None, windowed=False,
            prefs=None):
    """A fresh browser of the engine under test, with its own profile; with
    touch, touch input where the engine can be given it; forced, under forced
    colours ("light" or "dark"); windowed, in a real window on the X display;
    prefs, the browser's preferences."""
    return launch(ENGINE, width, height, scale, touch, forced, windowed, prefs)


def open_page(page, url=URL):
    page.open(url)
    HAND.nothing_due()
    wait_for(lambda: page.script(
        "return !document.getElementById('MainForm').classList.contains('loading')"),
        "the page's code to bind to its controls")
    # Each control that takes the focus, and whether the boxes were available
    # at that moment; and whatever the page's policy refused from here on (the
    # listeners are the test's, not the page's).
    page.script("""window.focusLog = [];
        document.addEventListener('focusin', e => focusLog.push(
            [e.target.id, !document.getElementById('Check1_0').disabled]), true);
        window.pageErrors = [];
        addEventListener('error', e => pageErrors.push(e.message));
        addEventListener('unhandledrejection', e => pageErrors.push(String(e.reason)));
        window.layoutChanges = 0;
        let shown = document.documentElement.classList.contains('column');
        new MutationObserver(() => {
            const now = document.documentElement.classList.contains('column');
            if (now !== shown) { layoutChanges++; shown = now; }
        }).observe(document.documentElement, {attributes: true, attributeFilter: ['class']});
        window.refused = [];
        document.addEventListener('securitypolicyviolation',
            e => refused.push(e.violatedDirective + ' ' + e.blockedURI), true);""")


def refused(page):
    return page.script("return window.refused")


STATE = """
const boxes = [0, 1, 2, 3].map(i => document.getElementById('Check1_' + i));
const area = document.getElementById('Text1_0');
return {enabled: boxes.map(b => !b.disabled), checked: boxes.map(b => b.checked),
        shown: area.value, focus: document.activeElement.id,
        start: area.selectionStart, end: area.selectionEnd, errors: window.pageErrors || []};
"""


def state(page):
    return page.script(STATE)


def scale_of(page):
    """CSS pixels to a design pixel: the window's, or the column's unit."""
    return page.script("""
        const m = document.getElementById('MainForm');
        return m.classList.contains('column') ? parseFloat(m.style.getPropertyValue('--unit'))
                                              : m.getBoundingClientRect().width / %d;""" %
                       DESIGN_WIDTH)


def rect_of(page, name):
    """Where a click on the control lands, in CSS pixels: a box's whole green
    label, the control itself otherwise."""
    return page.script("""
        let e = document.getElementById(%s);
        if (e.type === 'checkbox') e = e.parentElement;
        // In the column a person scrolls to a control first.
        if (document.documentElement.classList.contains('column') && e.id !== 'MainForm')
            e.scrollIntoView({block: 'nearest', inline: 'nearest'});
        const r = e.getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};""" % json.dumps(name))


# The mouse of the scenarios and the other checks.
HAND = random_use.Hand()


def point(page, name, at=None):
    """The viewport point of design pixel `at` of the control: by default a
    box near its indicator, where a person aims, the rest in the middle; in
    the column once the page has scrolled to the focus a click gave."""
    HAND.aim(page)
    rect, u = rect_of(page, name), scale_of(page)
    if at is None:
        at = (8, 12) if name.startswith("Check1_") else (rect["width"] / u / 2,
                                                          rect["height"] / u / 2)
    x, y = rect["x"] + at[0] * u, rect["y"] + at[1] * u
    # In the column a control may be narrower than its design (the column's
    # width) and the window around it is not the design's: a point meant on
    # the control stays on it, one beside it stays in the viewport.
    inside = 0 <= at[0] * u <= rect["width"] + 1 and 0 <= at[1] * u <= rect["height"] + 1
    if page.script("return document.documentElement.classList.contains('column')"):
        width, height = page.viewport()
        if name == "MainForm":
            # The window's background is the column's margin, beside every control.
            return rect["x"] + 4 * u, min(max(y, 2), height - 2)
        if 0 <= at[0] and 0 <= at[1] and not inside:
            x = min(x, rect["x"] + rect["width"] - 2)
            y = min(y, rect["y"] + rect["height"] - 2)
        x, y = min(max(x, 1), width - 2), min(max(y, 1), height - 2)
    return x, y


def click(page, name, at=None, count=1):
    x, y = point(page, name, at)
    HAND.pressing(page, name)
    page.click(x, y, count=count)
    HAND.released_now(page)


def cut_click(page, name, where):
    """In the column: the page scrolled so that the window's top edge cuts
    the control (as much as 60 % of it hidden, as far as the page scrolls),
    then a click on the middle of the part in view. Elsewhere a plain click."""
    r = page.script("""
        let e = document.getElementById(%s);
        if (e.type === 'checkbox') e = e.parentElement;
        if (!document.documentElement.classList.contains('column')) return null;
        const before = e.getBoundingClientRect();
        scrollTo(0, scrollY + before.top + 0.6 * before.height);
        const r = e.getBoundingClientRect();
        return {left: r.left, top: r.top, bottom: r.bottom, height: r.height};""" % json.dumps(name))
    if r is None:
        click(page, name)
        return
    hidden = -r["top"] / r["height"]
    if hidden < 0.2:
        # The whole column in the window (WebKitGTK's page opened zoomed is
        # the design's window at the viewport's size, a column only where
        # it is narrow): nothing scrolls, nothing is cut.
        note("%s: the page scrolls too little to cut %s (%.0f %% hidden)"
             % (where, name, 100 * hidden))
        click(page, name)
        return
    HAND.pressing(page, name)
    page.click(r["left"] + 8 * scale_of(page), (max(r["top"], 0) + r["bottom"]) / 2)
    HAND.released_now(page)


def drag_path(page, name, start, end, steps=4):
    """The mouse's way from design pixel `start` of the control to `end`
    (which may lie outside it), in even steps."""
    (x0, y0), (x1, y1) = point(page, name, start), point(page, name, end)
    return [(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps) for i in range(steps + 1)]


def tap(page, name, x, y):
    """A tap at design pixel (x, y) of the control."""
    at = point(page, name, (x, y))
    HAND.pressing(page, name)
    page.tap(*at)
    HAND.released_now(page)


def verify(page, expect, where):
    s = state(page)
    ok = True
    if "boxesEnabled" in expect:
        ok &= check(s["enabled"] == [expect["boxesEnabled"]] * 4,
                    "%s: boxes enabled %s" % (where, s["enabled"]))
    if "checked" in expect:
        want = [i in expect["checked"] for i in range(4)]
        ok &= check(s["checked"] == want, "%s: checked %s, want %s" % (where, s["checked"], want))
    if "result" in expect:
        # A text area gives its lines ended by LF, whatever ended them.
        want = expected_text(expect["result"])
        ok &= check(s["shown"] == want.replace("\r\n", "\n"), "%s: the exact text shown" % where)
    if "focus" in expect:
        ok &= check(s["focus"] == expect["focus"],
                    "%s: focus on %s, want %s" % (where, s["focus"], expect["focus"]))
    if "caretLine" in expect:
        shown, at = s["shown"], s["start"]
        line = shown[at:].split("\n")[0]
        starts = at == 0 or shown[at - 1] == "\n"
        ok &= check(s["start"] == s["end"] and starts and line == expect["caretLine"],
                    "%s: the caret at the start of %r (%r)" % (where, expect["caretLine"], line))
    if "caretOffset" in expect:
        ok &= check(s["start"] == s["end"] == expect["caretOffset"], "%s: caret offset" % where)
    if "focusBeforeGrey" in expect:
        log = page.script("return window.focusLog")
        ok &= check(bool(log) and log[-1] == [expect["focusBeforeGrey"], True],
                    "%s: %s took the focus before the boxes were greyed (%s)"
                    % (where, expect["focusBeforeGrey"], log[-3:]))
    return ok


def all_scenarios():
    """The listed scenarios; one with set-ups once after each set-up's steps."""
    for scenario in TABLE["scenarios"]:
        for label, setup in (scenario.get("setups") or {"": []}).items():
            yield {"name": scenario["name"].replace("{setup}", label),
                   "steps": setup + scenario["steps"]}


def expected_text(result):
    """A result as the table gives it: the text, "@essay" or "@pair F S"."""
    if result == "@essay":
        return ESSAY_TEXT
    if result.startswith("@pair "):
        first, second = map(int, result.split()[1:])
        return next(p["transcript"] for p in TABLE["pairs"]
                    if (p["first"], p["second"]) == (first, second))
    return result


def scenarios(page):
    for scenario in all_scenarios():
        open_page(page)
        for n, step in enumerate(scenario["steps"], 1):
            where = "%s, step %d" % (scenario["name"], n)
            if "click" in step and "cut" in step:
                cut_click(page, step["click"], where)
            elif "click" in step:
                click(page, step["click"], step.get("at"), step.get("count", 1))
            elif "drag" in step:
                path = drag_path(page, step["drag"], step["from"], step["to"])
                HAND.pressing(page, step["drag"])
                page.drag(path)
                HAND.released_now(page)
            elif "key" in step:
                page.key(step["key"])
                HAND.nothing_due()
            elif "window" in step:
                page.reactivate()
            elif not verify(page, step["expect"], where):
                break
        check(refused(page) == [], "%s: the page's policy refused nothing: %s"
              % (scenario["name"], refused(page)[:3]))
    if not page.touch:
        return
    # A tap anywhere on a green box ticks it; a tap on a locked box does nothing.
    open_page(page)
    tap(page, "Check1_0", 200, 20)
    check(state(page)["checked"] == [True, False, False, False], "a tap ticks the first box")
    tap(page, "Check1_2", 150, 5)
    tap(page, "Check1_1", 100, 12)
    s = state(page)
    check(s["checked"] == [True, False, True, False] and s["enabled"] == [False] * 4 and
          s["shown"].endswith("Детето е мулат!\n"),
          "a second tap locks the boxes; a tap on a locked box changes nothing")


BOX_RECTS = """return [0, 1, 2, 3].map(i => {
    const r = document.getElementById('Check1_' + i).parentElement.getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom]; })"""


def touch(_):
    """Taps on a grid over the boxes, at a phone's size and at a wide, low
    window: a tap inside a green rectangle ticks that box, a tap outside all
    of them none (the browser's own tap adjustment moved taps near an edge to
    the neighbouring box). Points within a pixel of an edge are left out: the
    browser lays the edge out on a fraction of a pixel. Then, locked, taps on
    the fourth box and on the background above the result area move neither
    the focus nor the caret."""
    for width, height in ((360, 640), (1079, 425)):
        page = browser(width, height)
        try:
            if not page.touch:
                note("%s reports no touch screen on a desktop: no taps" % ENGINE)
                return
            open_page(page)
            rects = page.script(BOX_RECTS)
            wrong, taps = [], 0
            xs = (int(rects[0][0]) + 3, int((rects[0][0] + rects[0][2]) / 2))
            for x in xs:
                for y in range(int(rects[0][1]) - 6, int(rects[3][3]) + 6, 4):
                    if any(abs(y - r[1]) < 1 or abs(y - r[3]) < 1 for r in rects):
                        continue
                    want = [r[0] <= x < r[2] and r[1] <= y < r[3] for r in rects]
                    page.tap(x, y)
                    taps += 1
                    got = state(page)["checked"]
                    if got != want:
                        wrong.append((x, y, got.index(True) if True in got else None))
                    if True in got:
                        click(page, "Command1_0")
            check(not wrong, "at %dx%d, %d taps on a grid over the boxes each tick the box they "
                  "are in, or none: %s" % (width, height, taps, wrong[:6]))
            open_page(page)
            click(page, "Check1_0")
            click(page, "Check1_2")
            before = state(page)
            area = page.script(
                "return document.getElementById('Text1_0').getBoundingClientRect().top")
            moved = []
            for x in xs:
                for y in list(range(int(rects[3][1]) + 2, int(rects[3][3]) - 1, 4)) + \
                        list(range(int(rects[3][3]) + 2, int(area) - 1, 3)):
                    page.tap(x, y)
                    s = state(page)
                    if (s["focus"], s["start"], s["checked"]) != (
                            before["focus"], before["start"], before["checked"]):
                        moved.append((x, y, s["focus"], s["start"]))
            check(not moved, "at %dx%d, locked: taps on the fourth box and above the result area "
                  "leave the focus and the caret where they were: %s" % (width, height, moved[:6]))
        except Exception as error:
            check(False, "touch at %dx%d: %s: %s" % (width, height, type(error).__name__, error))
        finally:
            page.quit()


def contrast(a, b):
    def lum(c):
        def ch(v):
            v /= 255
            return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
        return 0.2126 * ch(c[0]) + 0.7152 * ch(c[1]) + 0.0722 * ch(c[2])
    la, lb = lum(a), lum(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


AREA = """
    const r = document.getElementById('MainForm').getBoundingClientRect();
    const e = document.scrollingElement;
    return {x: r.x, y: r.y, w: r.width, h: r.height, vw: innerWidth, vh: innerHeight,
            sw: e.scrollWidth, sh: e.scrollHeight, ratio: devicePixelRatio};"""


# The narrowest viewport each engine's window can have.
ENGINE_MIN_WIDTH = 447 if ENGINE == "webkit" else 0
COLUMN = ["Label1", "Check1_0", "Check1_1", "Check1_2", "Check1_3", "Command1_0", "Text1_0"]
LAYOUT = """
    const box = id => { const e = document.getElementById(id);
                        const r = (e.type === 'checkbox' ? e.parentElement : e).getBoundingClientRect();
                        return [r.left, r.top, r.right, r.bottom]; };
    const text = id => { const e = document.getElementById(id);
                         const t = e.type === 'checkbox' ? e.nextElementSibling
                                   : e.querySelector('span') || e;
                         const range = document.createRange(); range.selectNodeContents(t);
                         return [...range.getClientRects()].map(r => [r.left, r.top, r.right, r.bottom]); };
    const ids = %s;
    const caption = document.createRange();
    caption.selectNodeContents(document.getElementById('Check1_0').nextElementSibling);
    return {column: document.documentElement.classList.contains('column'),
            unit: document.getElementById('MainForm').style.getPropertyValue('--unit'),
            scrollWidth: document.documentElement.scrollWidth, width: innerWidth,
            ratio: devicePixelRatio,
            caption: caption.getClientRects()[0].height * devicePixelRatio,
            boxes: ids.map(box), texts: ids.filter(i => i !== 'Text1_0').map(text)};""" % json.dumps(COLUMN)


def shot_path(name):
    folder = pathlib.Path("page-layouts")
    folder.mkdir(exist_ok=True)
    return folder / ("%s-%s.png" % (ENGINE, name))


def captions_outside(r):
    """The controls of a LAYOUT reading with a line of text past their edges."""
    return sorted({n for n, b, lines in zip(COLUMN, r["boxes"], r["texts"])
                   for t in lines if t[0] < b[0] - 0.5 or t[2] > b[2] + 0.5
                   or t[1] < b[1] - 0.5 or t[3] > b[3] + 0.5})


def reflowed(page, what):
    """The column as a person meets it: no sideways scrolling, nothing cut at
    either side, no two controls overlapping, each caption inside its
    control, and every control reached by Tab and scrolled into view. A
    screenshot of the layout is kept in page-layouts/."""
    r = page.script(LAYOUT)
    check(r["column"], "%s: the page shows the column" % what)
    check(r["scrollWidth"] <= r["width"] + 1, "%s: nothing to scroll sideways (%s in %s)"
          % (what, r["scrollWidth"], r["width"]))
    cut = [n for n, b in zip(COLUMN, r["boxes"]) if b[0] < -0.5 or b[2] > r["width"] + 0.5]
    check(not cut, "%s: nothing cut at the sides: %s" % (what, cut))
    overlaps = [(COLUMN[i], COLUMN[j]) for i in range(len(COLUMN)) for j in range(i + 1, len(COLUMN))
                if min(r["boxes"][i][2], r["boxes"][j][2]) - max(r["boxes"][i][0], r["boxes"][j][0]) > 0.5
                and min(r["boxes"][i][3], r["boxes"][j][3]) - max(r["boxes"][i][1], r["boxes"][j][1]) > 0.5]
    check(not overlaps, "%s: no two controls overlap: %s" % (what, overlaps))
    outside = captions_outside(r)
    check(not outside, "%s: every caption inside its control: %s" % (what, outside))
    # The design's column order, which the tab order follows, from where the
    # controls stand.
    tops = [b[1] for b in r["boxes"]]
    check(tops == sorted(tops), "%s: the controls one under another in the order %s (tops %s)"
          % (what, COLUMN, [round(t) for t in tops]))
    page.screenshot().save(shot_path(what.replace(" ", "-").replace("%", "")))
    unseen = []
    page.script("document.getElementById('Text1_0').focus()")
    for _ in range(6):
        page.key("Tab")
        page.painted()
        seen = page.script("""
            const e = document.activeElement;
            const r = (e.type === 'checkbox' ? e.parentElement : e).getBoundingClientRect();
            return [e.id, r.top >= -0.5 && r.bottom <= innerHeight + 0.5 || r.top <= 0.5 &&
                          r.bottom >= innerHeight - 0.5];""")
        if not seen[1]:
            unseen.append(seen[0])
    check(not unseen, "%s: each control Tab reaches is in view: %s" % (what, unseen))
    return r


# Where the caret's line is in the result area and on the screen: a copy of
# the text area's text, laid out alike, up to the caret; the line from there
# (its first row) against the part of the text area in view.
CARET_LINE = r"""
const t = document.getElementById('Text1_0'), cs = getComputedStyle(t);
const copy = document.createElement('div');
for (const p of ['fontFamily', 'fontSize', 'fontWeight', 'lineHeight', 'letterSpacing',
                 'wordSpacing', 'paddingLeft', 'paddingRight', 'paddingTop', 'tabSize'])
    copy.style[p] = cs[p];
Object.assign(copy.style, {position: 'absolute', left: '0', top: '0', visibility: 'hidden',
    whiteSpace: 'pre-wrap', overflowWrap: 'break-word', boxSizing: 'content-box',
    width: (t.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight)) + 'px'});
copy.textContent = t.value.slice(0, t.selectionStart);
const line = document.createElement('span');
line.textContent = t.value.slice(t.selectionStart).split('\n')[0] || '.';
copy.appendChild(line);
document.body.appendChild(copy);
const row = line.getClientRects()[0], top = row.top - copy.getBoundingClientRect().top;
copy.remove();
const box = t.getBoundingClientRect();
const onScreen = box.top + t.clientTop + top - t.scrollTop;
return {top: top, bottom: top + row.height, scrollTop: t.scrollTop, height: t.clientHeight,
        screenTop: onScreen, screenBottom: onScreen + row.height, viewport: innerHeight,
        line: line.textContent};"""


def verdict_in_sight(page, what):
    """The caret's line (the verdict's, after the second pick) inside the part
    of the result area in view, and that part on the screen."""
    r = page.script(CARET_LINE)
    inside = r["top"] >= r["scrollTop"] - 1 and r["bottom"] <= r["scrollTop"] + r["height"] + 1
    shown = r["screenTop"] >= -1 and r["screenBottom"] <= r["viewport"] + 1
    check(inside and shown, "%s: the verdict %r in sight (rows %.0f-%.0f of the text, %.0f-%.0f "
          "in view; %.0f-%.0f on a screen %.0f high)" % (
              what, r["line"], r["top"], r["bottom"], r["scrollTop"], r["scrollTop"] + r["height"],
              r["screenTop"], r["screenBottom"], r["viewport"]))


def answers_in_sight(page, what):
    """Two picks by the mouse, then two by the keyboard, each pair cleared
    after: the verdict in sight each time, and the caret at its start."""
    for by in ("the mouse", "the keyboard"):
        if by == "the mouse":
            click(page, "Check1_0")
            click(page, "Check1_2")
            # The result area is scrolled into view once a double click's
            # time has passed.
            time.sleep(0.8)
        else:
            page.script("document.getElementById('Check1_1').focus()")
            page.key("Space")
            page.key("Tab")
            page.key("Tab")
            page.key("Space")
        page.painted()
        s = state(page)
        check(s["focus"] == "Text1_0" and s["start"] == s["end"] and
              s["shown"][s["start"]:].startswith("Детето е") or
              s["shown"][s["start"]:].startswith("Няма установен"),
              "%s, picked by %s: the caret at the verdict's start (%s at %d)"
              % (what, by, s["focus"], s["start"]))
        verdict_in_sight(page, "%s, picked by %s" % (what, by))
        click(page, "Command1_0")
        time.sleep(0.6)


def zoom_level(page, start):
    """The browser's zoom: Chromium and Firefox show it in the device pixel
    ratio; WebKitGTK leaves that alone and makes the viewport smaller (its
    window keeps its size)."""
    if ENGINE == "webkit":
        return start["width"] / page.script("return innerWidth")
    return page.script("return devicePixelRatio")


def zoom_to(page, target, start, each_step=None):
    """Ctrl+Plus until the browser's zoom is target (2 for 200 %), step by
    step: at each step the page changes its layout once at most, and then
    keeps it (counted over 1.5 s); each_step(page, what) is run there."""
    for _ in range(12):
        level = zoom_level(page, start)
        if level >= target - 0.01:
            break
        page.script("window.layoutChanges = 0")
        page.zoom_in()
        time.sleep(1.5)
        what = "zoom %d %%" % round(zoom_level(page, start) * 100)
        changes = page.script("return window.layoutChanges")
        check(changes <= 1, "%s: the layout changed %d times in 1.5 s" % (what, changes))
        if each_step:
            each_step(page, what)
    # The page lays itself out again on the resize the zoom gives: a moment.
    end = time.monotonic() + 3
    while time.monotonic() < end and not page.script(
            "return document.documentElement.classList.contains('column')"):
        time.sleep(0.05)
    page.painted()


def moved_after_click(page, what, how):
    """In the column: a click on a box cut by the window's top edge, and the
    page moved by the student at once, within the double-click time, with
    the wheel or by dragging its scroll bar (how: "wheel" or "scroll bar"):
    the box ticks, and the page stays where the student moved it (the scroll
    to the box that the click left due is not done after it)."""
    if how == "scroll bar" and page.script(
            "return (innerWidth - document.documentElement.clientWidth) * devicePixelRatio") < 8:
        note("%s: the page's scroll bar takes no room (an overlay): no drag of it" % what)
        return
    click(page, "Command1_0")
    HAND.aim(page)
    # Past Чисти's double-click time: no scroll of its own is still due, to
    # move the page after it has been scrolled to cut the box. Then the
    # wheel turned up a little: until the student scrolls the page, Firefox
    # puts it back where the last scroll to the focus took it as soon as a
    # script scrolls it (measured: to the result area, 0 to 540 ms after).
    time.sleep(0.8)
    margin = rect_of(page, "MainForm")["x"] + 4 * scale_of(page)
    middle = page.script("return innerHeight") / 2
    page.wheel(margin, middle, -40)
    page.painted()
    to = page.script("""
        const e = document.getElementById('Check1_2').parentElement;
        scrollTo(0, scrollY + e.getBoundingClientRect().top + 0.6 * e.offsetHeight);
        return scrollY;""")
    page.painted()
    r = page.script("""
        const r = document.getElementById('Check1_2').parentElement.getBoundingClientRect();
        const root = document.documentElement;
        return {left: r.left, top: r.top, bottom: r.bottom, height: r.height, y: scrollY,
                bar: (innerWidth + root.clientWidth) / 2,
                thumb: (scrollY + root.clientHeight / 2) / root.scrollHeight * root.clientHeight};
        """)
    if abs(r["y"] - to) > 1:
        check(False, "%s: the page, scrolled to %.0f to cut a box, moved to %.0f by itself"
              % (what, to, r["y"]))
        return
    if -r["top"] / r["height"] < 0.2:
        note("%s: the page scrolls too little to cut a box; no %s after a click" % (what, how))
        return
    page.click(r["left"] + 8 * scale_of(page), (max(r["top"], 0) + r["bottom"]) / 2)
    released = time.monotonic()
    if how == "wheel":
        page.wheel(margin, middle, 120)
    else:
        # The scroll bar's thumb dragged down.
        page.drag([(r["bar"], r["thumb"] + dy) for dy in (0, 10, 20, 30)])
    late = time.monotonic() - released
    page.painted()
    moved = page.script("return scrollY")
    time.sleep(1.2)
    now, ticked = page.script("return [scrollY, document.getElementById('Check1_2').checked]")
    HAND.nothing_due()
    told = ("%s: a click on a box cut by the window's edge (the page at %.0f), the %s moved "
            "%.2f s after it: the box ticked (%s)" % (what, r["y"], how, late, ticked))
    # The scroll that was due comes 0.5 s after the release: a move that
    # reached the page later (a loaded machine) met none.
    if late > 0.3:
        note(told + ", too late to tell whether the page would have moved after it")
        check(ticked, told)
        return
    check(ticked and moved > r["y"] + 1 and abs(now - moved) <= 1,
          told + ", the page stayed where the student took it (%.0f, then %.0f)" % (moved, now))


def zoom(_):
    """Real Ctrl+Plus in a real 1280 x 800 window: at 200 % (WebKitGTK's
    207 %) a caption at least 1.9 times as tall on the screen as at 100 %,
    taller again at 300 % and 400 % (MiniBrowser's last step is 299 %), the
    page reflowed into the column each time and its layout steady at every
    step on the way. Then, zoomed again, the shared scenarios played at 200 %
    and at 400 % (299 %). (Each scenario opens
    the page anew: Chromium shows its zoom to a page that opens zoomed;
    Firefox does not, and such a page shows the window at that size.)"""
    page = browser(1280, 800, windowed=True)
    try:
        open_page(page)
        start = page.script(LAYOUT)
        check(not start["column"], "100 %: the design's window")
        page.screenshot().save(shot_path("zoom-100"))
        last = start["caption"]
        answers_in_sight(page, "zoom 100 %")

        def each_step(page, what):
            # Every step the engine offers: the column, its caption as much
            # taller as the zoom (to a tenth), and the answer in sight.
            level = zoom_level(page, start)
            r = page.script(LAYOUT)
            caption = r["caption"] * (level if ENGINE == "webkit" else 1)
            check(r["column"] and caption >= 0.9 * level * start["caption"],
                  "%s: the column, a caption %.1f device pixels tall (%.1f at 100 %%)"
                  % (what, caption, start["caption"]))
            answers_in_sight(page, what)
        # MiniBrowser's zoom ends at 299 %.
        for target in (2, 3) if ENGINE == "webkit" else (2, 3, 4):
            zoom_to(page, target, start, each_step)
            what = "zoom %d00 %%" % target
            r = reflowed(page, what)
            level = zoom_level(page, start)
            # WebKitGTK's steps pass 200 % at 207 %, 400 % at 430 %.
            check(-0.02 < level - target < (0.2 * target if ENGINE == "webkit" else 0.02),
                  "%s: the zoom is %.2f" % (what, level))
            # A CSS pixel of WebKitGTK's zoomed page is that many device pixels.
            caption = r["caption"] * (level if ENGINE == "webkit" else 1)
            grows = caption >= 1.9 * start["caption"] if target == 2 else caption > last
            check(grows, "%s: a caption %.1f device pixels tall (%.1f at 100 %%, %.1f before; unit %s)"
                  % (what, caption, start["caption"], last, r["unit"]))
            last = caption
        # The student scrolled the page up, away from the focused result
        # area, went to another tab and came back: the page is where it was.
        page.script("document.getElementById('Text1_0').focus()")
        time.sleep(0.3)
        page.script("window.scrollTo(0, 0)")
        time.sleep(0.3)
        away = page.script("return document.getElementById('Text1_0')"
                           ".getBoundingClientRect().top >= innerHeight")
        page.reactivate()
        time.sleep(1)
        back = page.script("return [scrollY, document.activeElement.id]")
        check(away and back == [0, "Text1_0"],
              "zoomed, the result area focused and scrolled out of view (%s), another tab "
              "and back: the page scrolled to %s, the focus on %r" % (away, back[0], back[1]))
        for how in ("wheel", "scroll bar"):
            moved_after_click(page, "zoomed", how)
        # The window made smaller while zoomed: the column at the unit of the
        # new size (Firefox's window is not resized through its WebDriver).
        if ENGINE != "firefox":
            before = page.script(LAYOUT)
            sizes = page.script("return [innerWidth, innerHeight]")
            page.driver.set_window_rect(width=960, height=600)
            time.sleep(0.8)
            after = page.script(LAYOUT)
            now = page.script("return [innerWidth, innerHeight]")
            want = float(before["unit"][:-2]) * min(now[0] / 461, now[1] / 345) / min(
                sizes[0] / 461, sizes[1] / 345)
            check(after["column"] and abs(float(after["unit"][:-2]) - want) < 0.03 * want,
                  "zoomed, the window made 960 x 600: the column's unit %s, want %.3fpx"
                  % (after["unit"], want))
    finally:
        page.quit()
    page = browser(1280, 800, windowed=True)
    try:
        open_page(page)
        start = page.script(LAYOUT)
        for target in (2, 3) if ENGINE == "webkit" else (2, 4):
            zoom_to(page, target, start)
            # Opened at this zoom (as each scenario opens it): one layout, kept.
            open_page(page)
            time.sleep(1.5)
            changes = page.script("return window.layoutChanges")
            check(changes == 0, "opened at zoom %d00 %%: the layout changed %d times in 1.5 s"
                  % (target, changes))
            scenarios(page)
    finally:
        page.quit()


def text_size(_):
    """The student's text size: Firefox's zoom of the text alone at 200 %, and
    a browser's minimum font size of 24 px and of about 16 px on a phone: the
    column, kept, nothing cut, no caption outside its control, nothing
    overlapping."""
    def minimum(size):
        return ({"webkit.webprefs.minimum_font_size": size} if ENGINE == "chromium" else
                {"font.minimum-size.x-cyrillic": size, "font.minimum-size.x-western": size})
    # Above the 12.5 px the design's window gives the text on a phone, about
    # the 15.4 px of the column there: the column, kept. (Chromium takes no
    # minimum below 17 px; Firefox's shows only in what it draws.)
    near = 17 if ENGINE == "chromium" else 15
    cases = [("minimum font 24", 360, 640, minimum(24)),
             ("minimum font %d" % near, 360, 640, minimum(near))]
    if ENGINE == "firefox":
        cases.insert(0, ("text only 200 %", 1280, 800,
                         {"browser.display.os-zoom-behavior": 2, "ui.textScaleFactor": 200}))
    for what, width, height, prefs in cases:
        page = browser(width, height, prefs=prefs)
        try:
            open_page(page)
            time.sleep(1.5)
            changes = page.script("return window.layoutChanges")
            check(changes == 0, "%s: the layout changed %d times in 1.5 s" % (what, changes))
            reflowed(page, what)
        finally:
            page.quit()


# WCAG 1.4.12's text spacing, as a student's extension or style sheet sets it
# over every page: a style sheet of the document's own, as an extension's
# is, after the page has opened.
SPACING = """
const sheet = new CSSStyleSheet();
sheet.replaceSync('* { line-height: 1.5 !important; letter-spacing: 0.12em !important; ' +
                  'word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }');
document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];"""


def text_spacing(_):
    """WCAG 1.4.12's text spacing applied once the page is open, at a
    phone's size, the design's own and larger windows: the layout changes
    once at most, and then every caption stays inside its control, in the
    design's window where it still holds the text, in the column where not."""
    for width, height in ((461, 345), (800, 600), (1280, 800), (360, 640), (1920, 1080)):
        what = "text spacing at %dx%d" % (width, height)
        page = browser(width, height)
        try:
            if width < page.min_width:
                note("%s: %s's window is never narrower than %d px" % (what, ENGINE,
                                                                       page.min_width))
                continue
            open_page(page)
            page.script(SPACING)
            time.sleep(1.5)
            changes = page.script("return window.layoutChanges")
            check(changes <= 1, "%s: the layout changed %d times in 1.5 s" % (what, changes))
            page.painted()
            r = page.script(LAYOUT)
            outside = captions_outside(r)
            check(not outside, "%s (%s): every caption inside its control: %s"
                  % (what, "the column" if r["column"] else "the design's window", outside))
            page.screenshot().save(shot_path("spacing-%dx%d" % (width, height)))
        except Exception as error:
            check(False, "%s: %s: %s" % (what, type(error).__name__, error))
        finally:
            page.quit()


def targets(_):
    """Every box and Чисти a target a finger can take, down to 320 px wide,
    upright and on its side: 24 x 24 CSS pixels or more, or so far from the
    others that a 24 px circle on its centre touches no other target nor its
    circle (WCAG 2.5.8)."""
    for width, height in ((320, 568), (568, 320), (360, 640), (640, 360), (375, 667), (667, 375)):
        if width < ENGINE_MIN_WIDTH:
            note("%s: %dx%d is narrower than its window can be" % (ENGINE, width, height))
            continue
        page = browser(width, height)
        try:
            open_page(page)
            names = ["Check1_0", "Check1_1", "Check1_2", "Check1_3", "Command1_0"]
            rects = [rect_of(page, n) for n in names]
            small = [i for i, r in enumerate(rects) if r["width"] < 24 or r["height"] < 24]
            bad = []
            for i in small:
                cx = rects[i]["x"] + rects[i]["width"] / 2
                cy = rects[i]["y"] + rects[i]["height"] / 2
                for j, r in enumerate(rects):
                    if j == i:
                        continue
                    # The circle against the other target, and against its circle.
                    nx = min(max(cx, r["x"]), r["x"] + r["width"])
                    ny = min(max(cy, r["y"]), r["y"] + r["height"])
                    near_target = (nx - cx) ** 2 + (ny - cy) ** 2 < 12 ** 2
                    ox, oy = r["x"] + r["width"] / 2, r["y"] + r["height"] / 2
                    near_circle = j in small and (ox - cx) ** 2 + (oy - cy) ** 2 < 24 ** 2
                    if near_target or near_circle:
                        bad.append((names[i], names[j]))
            check(not bad, "%dx%d: every target 24 px or 24 px apart: %s (%s)"
                  % (width, height, bad, [(names[i], round(rects[i]["height"], 1)) for i in small]))
        finally:
            page.quit()


def viewports(_):
    for width, height in ((360, 640), (640, 360), (768, 1024), (1366, 768), (1920, 1080)):
        for scale in (1, 2):
            what = "%dx%d at scale %d" % (width, height, scale)
            page = browser(width, height, scale)
            try:
                if width < page.min_width:
                    note("%s: %s's window is never narrower than %d px" % (what, ENGINE,
                                                                           page.min_width))
                    continue
                open_page(page)
                viewport(page, what, width, height, scale)
            except Exception as error:
                check(False, "%s: %s: %s" % (what, type(error).__name__, error))
            finally:
                page.quit()


def viewport(page, what, width, height, scale):
    r = page.script(AREA)
    check(r["vw"] == width and r["vh"] == height and r["ratio"] == scale,
          "%s: the viewport (%sx%s at %s)" % (what, r["vw"], r["vh"], r["ratio"]))
    check(abs(r["w"] / r["h"] - DESIGN_WIDTH / DESIGN_HEIGHT) < 0.01,
          "%s: the aspect kept (%.2f x %.2f)" % (what, r["w"], r["h"]))
    # A device pixel's worth at most: the engines lay out on fractions of one.
    check(abs(r["w"] - width) <= 1 / scale or abs(r["h"] - height) <= 1 / scale,
          "%s: the area fills the viewport's width or height (%.2f x %.2f)"
          % (what, r["w"], r["h"]))
    check(r["x"] >= -0.5 and r["y"] >= -0.5 and r["x"] + r["w"] <= width + 0.5 and
          r["y"] + r["h"] <= height + 0.5, "%s: never cut" % what)
    check(abs(r["x"] - (width - r["x"] - r["w"])) < 1 and
          abs(r["y"] - (height - r["y"] - r["h"])) < 1, "%s: centred" % what)
    check(r["sw"] <= width and r["sh"] <= height, "%s: nothing to scroll" % what)
    u = r["w"] / DESIGN_WIDTH
    page.painted()
    shot = page.screenshot()
    check(shot.size == (width * scale, height * scale),
          "%s: the screenshot has the device's pixels %s" % (what, shot.size))

    def at(x, y):
        return int((r["x"] + x * u) * scale), int((r["y"] + y * u) * scale)

    for point in TABLE["colourPoints"]:
        x, y = point["at"]
        got = shot.getpixel(at(x, y))
        check(got == COLOURS[point["colour"]],
              "%s: %s at %d,%d is %s" % (what, point["where"], x, y, got))

    def indicator(image, i):
        # The indicator of box i, pixel by pixel, in device pixels.
        x0, y0 = at(36, 54 + 32 * i)
        side = int(13 * u * scale)
        return [image.getpixel((x0 + dx, y0 + dy)) for dy in range(side) for dx in range(side)]

    def tick(image, checked, unchecked):
        # What differs between a checked and an unchecked indicator: how
        # many pixels, and the darkest of them.
        a, b = indicator(image, checked), indicator(image, unchecked)
        differing = [p for p, q in zip(a, b) if p != q]
        return len(differing), min(differing, key=sum, default=(255, 255, 255))

    def ticked():
        # The tick is an image that an engine may decode after the click's
        # first paint (Firefox does): the screenshot once it shows, if it does.
        end = time.monotonic() + 3
        while True:
            page.painted()
            shot = page.screenshot()
            found = tick(shot, 0, 1)
            if found[0] >= 10 or time.monotonic() > end:
                return shot, found

    click(page, "Check1_0")
    _, (count, darkest) = ticked()
    check(count >= 10 and contrast(darkest, (255, 255, 255)) >= 7,
          "%s: a ticked box shows a dark tick (%d pixels, %s)" % (what, count, darkest))
    # Locked: the captions and the ticks stay readable, 4.5:1.
    click(page, "Check1_2")
    shot, (count, darkest) = ticked()
    check(count >= 10 and contrast(darkest, (255, 255, 255)) >= 4.5,
          "%s: a locked ticked box shows its tick (%d pixels, %.1f:1)"
          % (what, count, contrast(darkest, (255, 255, 255))))
    for i in range(4):
        darkest = min((shot.getpixel(at(x, y)) for x in range(56, 200)
                       for y in range(50 + 32 * i, 71 + 32 * i)), key=sum)
        ratio = contrast(darkest, COLOURS["raceBox"])
        check(4.5 <= ratio < 12, "%s: locked box %d's caption %.1f:1 on the green" % (what, i,
                                                                                     ratio))


CAPTIONS = """return [0, 1, 2, 3].map(i => {
    const box = document.getElementById('Check1_' + i).parentElement.getBoundingClientRect();
    const text = document.getElementById('Check1_' + i).nextElementSibling.getBoundingClientRect();
    return [text.left - box.left, text.right - box.right, box.right, box.top, box.bottom]; })"""


def captions(page):
    """Every width from 320 to 1940 px in steps of 4, the height enough for
    the area to fill the width: each caption inside its green box. Where an
    engine lays a caption out past the box's edge (WebKitGTK takes its text
    widths from the font hinted at a whole pixel size, so they jump with the
    size: at 476 px the fourth caption is 3 % wider than at 474), no ink of it
    may be painted past the edge: the pixels just right of the box are the
    window's colour."""
    open_page(page)
    out, past, widths = [], [], 0
    for width in range(max(320, -(-page.min_width // 4) * 4), 1941, 4):
        page.resize(width, 1500)
        widths += 1
        shot = None
        for i, (left, right, edge, top, bottom) in enumerate(page.script(CAPTIONS)):
            if left < 0:
                out.append((width, i, "left", round(left, 2)))
            if right <= 0:
                continue
            past.append((width, i, round(right, 2)))
            if not shot:
                page.painted()
                shot = page.screenshot()
            ratio = shot.width / width
            x0 = int(edge * ratio) + 1
            ink = [(x, y) for x in range(x0, x0 + int(3 * ratio))
                   for y in range(int(top * ratio), int(bottom * ratio))
                   if shot.getpixel((x, y)) != COLOURS["window"]]
            if ink:
                out.append((width, i, "ink at", ink[0]))
    if page.min_width > 320:
        note("%s's window is never narrower than %d px: the sweep starts there" % (
            ENGINE, page.min_width))
    if past:
        note("%s lays captions out past their box, painting nothing there: %s" % (ENGINE,
                                                                               past[:6]))
    check(widths > 300 and not out, "at %d widths every caption is inside its box: %s"
          % (widths, out[:6]))


def accessibility(page):
    """axe-core inside the page at opening, locked and after Чисти, in every
    engine; Чисти's focus ring; and, in Chromium, the accessibility tree a
    screen reader is given."""
    open_page(page)
    with open(AXE, encoding="utf-8") as f:
        axe = f.read()
    for when, steps in (("at opening", []), ("locked", ["Check1_0", "Check1_3"]),
                        ("after Чисти", ["Command1_0"])):
        for name in steps:
            click(page, name)
        if not page.script("return typeof axe !== 'undefined'"):
            page.script(axe + "\nwindow.axe = axe;")
        found = page.script("""
            const r = await axe.run(document);
            return r.violations.map(v => v.id + ': ' + v.nodes.map(n => n.target).join(' '));""")
        check(found == [], "axe-core %s: no violation: %s" % (when, found))
    check(page.script(
        "const m = document.querySelector('meta[name=description]');"
        "return m ? m.content : ''").startswith("Урок по биология"),
          "the page describes itself to a school's site and a search engine (meta description)")
    focus_ring(page)
    open_page(page)
    focus_rings(page, "the design's colours")
    if page.cdp:
        accessibility_tree(page)
    else:
        note("%s's driver gives no accessibility tree: Chromium's and the screen-reader test "
             "hold it" % ENGINE)


def ax_nodes(page):
    return page.cdp("Accessibility.getFullAXTree", {})["nodes"]


def value(node, field):
    return (node.get(field) or {}).get("value")


def accessibility_tree(page):
    open_page(page)
    guide = TABLE["guide"]
    nodes = ax_nodes(page)
    boxes = [n for n in nodes if value(n, "role") == "checkbox"]
    check([value(n, "name") for n in boxes] == TABLE["captions"],
          "four check boxes named by their captions")
    check(value(boxes[0], "description") == guide, "the first box carries the description")
    main = [n for n in nodes if value(n, "role") == "main"]
    check(main and value(main[0], "description") == guide, "the window carries the description")
    check(any(value(n, "role") == "button" and value(n, "name") == "Чисти" for n in nodes),
          "the button Чисти")
    check(any(value(n, "role") == "StaticText" and
              value(n, "name") == "Биология - наследник от смесени раси" for n in nodes),
          "the label's text")
    check(sum(1 for n in nodes if value(n, "role") == "textbox" and
              value(n, "name") == "Резултат") == 1, "one text box named Резултат; the saying hidden")
    area = [n for n in nodes if value(n, "name") == "Резултат"]
    check(area and value(area[0], "description") == guide,
          "at opening the result area, which has the focus, carries the description")
    # The browser's window or tab left and taken back blurs the result area;
    # the student has done nothing yet, so the description stays for the
    # screen reader to read when the focus returns.
    page.reactivate()
    area = [n for n in ax_nodes(page) if value(n, "name") == "Резултат"]
    check(area and value(area[0], "description") == guide,
          "after another tab and back the result area still carries the description: %r"
          % (value(area[0], "description") if area else None))
    # The second pick: the focus on the result area, the verdict its value.
    click(page, "Check1_0")
    click(page, "Check1_3")
    nodes = ax_nodes(page)
    # The focused control (the document itself counts as focused too).
    focused = [n for n in nodes if value(n, "role") != "RootWebArea" and
               any(p["name"] == "focused" and p["value"]["value"] for p in n.get("properties", []))]
    check(len(focused) == 1 and value(focused[0], "name") == "Резултат" and
          value(focused[0], "role") == "textbox", "after the lock the focus is on Резултат")
    check(focused and (value(focused[0], "value") or "").endswith("Детето е метис!\n"),
          "its value ends with the verdict")
    check(focused and not value(focused[0], "description"),
          "and no description to read again: %r" % (value(focused[0], "description")
                                                     if focused else None))
    boxes = [n for n in nodes if value(n, "role") == "checkbox"]
    disabled = [any(p["name"] == "disabled" and p["value"]["value"] for p in n.get("properties", []))
                for n in boxes]
    checked = [value({"v": [p for p in n.get("properties", []) if p["name"] == "checked"][0]
                      ["value"]}, "v") for n in boxes]
    check(disabled == [True] * 4, "the locked boxes are reported unavailable")
    check(checked == ["true", "false", "false", "true"], "the picks are reported checked: %s"
          % checked)
    check(not any(value(n, "role") in ("status", "alert") or
                  any(p["name"] == "live" for p in n.get("properties", [])) for n in nodes),
          "no live region: the verdict is read once, at the caret")


def focus_ring(page):
    """Чисти reached by Tab shows its dotted ring inside the button, as the
    desktop windows draw it: dark dots in a band just inside its left edge
    (clear of the caption), none in a band just outside it."""
    open_page(page)
    for _ in range(8):
        if page.script("return document.activeElement.id") == "Command1_0":
            break
        page.key("Tab")
    check(page.script("return document.activeElement.id") == "Command1_0", "Tab reaches Чисти")
    page.painted()
    image = page.screenshot()
    ratio = image.width / page.viewport()[0]
    u = scale_of(page) * ratio
    rect = {k: v * ratio for k, v in rect_of(page, "Command1_0").items()}

    def dark(x0, x1):
        return sum(1 for x in range(int(x0), int(x1))
                   for y in range(int(rect["y"] + 3 * u), int(rect["y"] + rect["height"] - 3 * u))
                   if sum(image.getpixel((x, y))) < 200)
    inside, outside = dark(rect["x"] + 3 * u, rect["x"] + 7 * u), dark(rect["x"] - 4 * u, rect["x"])
    check(inside > 0 and outside == 0,
          "Чисти's focus ring is inside the button (%d dark pixels inside, %d outside)"
          % (inside, outside))


def focus_rings(page, what):
    """A box, Чисти and the result area, each reached by a real Tab (Shift+Tab
    for the result area) from the control before it: the ring is the pixels
    that changed with the focus around and on the control (outside the field
    for the result area, whose caret is not its ring), and at least 30 of them
    stand at 3:1 or more against what they lie on (the same pixel before)."""
    rings = (("Check1_0", "Text1_0", "Tab"), ("Command1_0", "Check1_3", "Tab"),
             ("Text1_0", "Check1_0", "Shift+Tab"))
    for name, previous, key in rings:
        page.script("document.getElementById(%s).focus()" % json.dumps(previous))
        page.key("Tab")
        page.key("Shift+Tab")
        wait_for(lambda: page.script("return document.activeElement.id") == previous,
                 "the focus on %s" % previous)
        page.painted()
        before = page.screenshot()
        page.key(key)
        focused = page.script("return document.activeElement.id")
        if not check(focused == name, "%s: %s reaches %s (%s)" % (what, key, name, focused)):
            continue
        page.painted()
        after = page.screenshot()
        ratio = after.width / page.viewport()[0]
        u = scale_of(page) * ratio
        r = page.script("""
            const e = document.getElementById(%s);
            const r = (e.type === 'checkbox' ? e.parentElement : e).getBoundingClientRect();
            return [r.x, r.y, r.right, r.bottom];""" % json.dumps(name))
        x0, y0, x1, y1 = (v * ratio for v in r)
        strong, changed, weakest = 0, 0, 21.0
        for y in range(max(0, int(y0 - 6 * u)), min(after.height, int(y1 + 6 * u))):
            for x in range(max(0, int(x0 - 6 * u)), min(after.width, int(x1 + 6 * u))):
                if name == "Text1_0" and x0 <= x < x1 and y0 <= y < y1:
                    continue
                a, b = after.getpixel((x, y)), before.getpixel((x, y))
                if a == b:
                    continue
                changed += 1
                c = contrast(a, b)
                strong += c >= 3
                weakest = min(weakest, c)
        check(strong >= 30 * ratio, "%s: %s's focus ring: %d of %d changed pixels at 3:1 or more"
              % (what, name, strong, changed))


def offline(page):
    if page.cdp:
        page.cdp("Network.enable", {})
        page.cdp("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
    else:
        note("%s is not told the network is off: nothing is reachable from the test all the "
             "same, and what the page fetched is read back" % ENGINE)
    page.open("about:blank")
    page.console()
    open_page(page)
    click(page, "Check1_2")
    click(page, "Check1_3")
    check(state(page)["shown"].endswith("Детето е самбо!\n"),
          "from file://, nothing reachable, the page answers")
    entries = page.script("return performance.getEntriesByType('resource').map(e => e.name)")
    check(entries == [], "nothing was fetched: %s" % entries[:3])
    logs = page.console()
    if logs is None:
        note("%s's driver reports no console messages" % ENGINE)
    else:
        check(logs == [], "the console stayed silent: %s" % logs[:3])
    # A document's title has its runs of blanks collapsed by the browser.
    title = page.title()
    check(title.endswith(" " + TABLE["title"]) and "  " not in title,
          "the caption as the title: %r" % title)
    check(page.script("return document.documentElement.lang") == "bg", "lang=bg")
    icon = page.script("return document.querySelector('link[rel=icon]').href")
    check(icon.startswith("data:image/png;base64,"), "the icon is inside the page")
    policy(page)


POLICY = "meta[http-equiv=Content-Security-Policy]"


def policy(page):
    """The page declares that it loads nothing from outside, and the engine
    holds it to that: a copy of the page with an image from the loopback
    added fetches nothing, while the same copy without the policy does (so
    the probe would be seen)."""
    declared = page.script("const m = document.querySelector(%s); return m ? m.content : ''"
                           % json.dumps(POLICY))
    check(declared.startswith("default-src 'none'; script-src 'sha256-") and
          "'unsafe-inline'" not in declared and "'unsafe-eval'" not in declared,
          "the page's Content-Security-Policy allows nothing from outside: %r" % declared)
    if page.cdp:
        # The loopback reachable again, for the probe.
        page.cdp("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    requests = []

    class Probe(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            requests.append(self.path)
            self.send_response(404)
            self.end_headers()

        def log_message(self, *_):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Probe)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    folder = tempfile.mkdtemp(prefix="naslednik-policy-")
    try:
        with open(PAGE, encoding="utf-8", newline="") as f:
            markup = f.read()
        image = '<img id="Probe" alt="" src="http://127.0.0.1:%d/probe.png">' % server.server_port
        markup = markup.replace("<body>\n", "<body>\n" + image + "\n", 1)
        for kept in (True, False):
            copy = markup if kept else re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>',
                                              "", markup, count=1)
            path = os.path.join(folder, "page-%s.html" % ("policy" if kept else "bare"))
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(copy)
            del requests[:]
            open_page(page, pathlib.Path(path).as_uri())
            wait_for(lambda: page.script("return document.getElementById('Probe').complete"),
                     "the probe image to load or fail")
            time.sleep(0.3)
            if kept:
                check(requests == [], "with the policy the added image is not fetched: %s"
                      % requests)
                click(page, "Check1_0")
                click(page, "Check1_3")
                check(state(page)["shown"].endswith("Детето е метис!\n"),
                      "and the page answers all the same")
            else:
                check(requests == ["/probe.png"],
                      "without it the same image is fetched (the probe works): %s" % requests)
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(folder, ignore_errors=True)


def high_contrast(_):
    """The page under forced colours, as Windows' high contrast gives it to
    Chrome, Edge and Firefox, in a light and a dark palette: every colour the
    system's. The tick of a picked box stands out from its indicator (4.5:1),
    a locked one too (3:1), a locked caption is unlike an enabled one, Чисти
    shows its focus ring, and axe-core finds nothing."""
    if ENGINE == "webkit":
        note("webkit has no forced colours (Safari neither): nothing to check")
        return
    for scheme in ("light", "dark"):
        page = browser(forced=scheme)
        try:
            forced_colours(page, scheme)
        except Exception as error:
            check(False, "forced colours, %s: %s: %s" % (scheme, type(error).__name__, error))
        finally:
            page.quit()


def forced_colours(page, scheme):
    open_page(page)
    check(page.script("return matchMedia('(forced-colors: active)').matches"),
          "%s: the page is under forced colours" % scheme)
    u = scale_of(page)
    main = rect_of(page, "MainForm")

    def pixels(shot, x0, y0, x1, y1):
        """The device pixels of design rectangle (x0, y0)-(x1, y1)."""
        ratio = shot.width / page.viewport()[0]
        return [shot.getpixel((int((main["x"] + x * u) * ratio), int((main["y"] + y * u) * ratio)))
                for y in frange(y0, y1, 1 / (u * ratio)) for x in frange(x0, x1, 1 / (u * ratio))]

    def indicator(shot, i):
        # Inside the indicator's line.
        return pixels(shot, 38, 56 + 32 * i, 48, 66 + 32 * i)

    def caption(shot, i):
        return pixels(shot, 56, 52 + 32 * i, 150, 70 + 32 * i)

    def ink(area, ground):
        """The colour that stands out most from the ground in an area."""
        return max(area, key=lambda c: contrast(c, ground))

    def settled():
        # The tick may be decoded after the click's first paint.
        end = time.monotonic() + 3
        while True:
            page.painted()
            shot = page.screenshot()
            face = indicator(shot, 3)[0]
            if contrast(ink(indicator(shot, 0), face), face) > 1.5 or time.monotonic() > end:
                return shot, face

    click(page, "Check1_0")
    shot, face = settled()
    ground = pixels(shot, 160, 52, 200, 70)[0]
    enabled_caption = ink(caption(shot, 1), ground)
    tick = ink(indicator(shot, 0), face)
    check(contrast(tick, face) >= 4.5, "%s: a picked box's tick %s on its indicator %s: %.1f:1"
          % (scheme, tick, face, contrast(tick, face)))
    click(page, "Check1_2")
    shot, face = settled()
    tick = ink(indicator(shot, 0), face)
    check(contrast(tick, face) >= 3, "%s: a locked box's tick %s on its indicator %s: %.1f:1"
          % (scheme, tick, face, contrast(tick, face)))
    # A locked box is drawn in the system's grey text, as the browser resolves
    # it in this scheme: the tick too, not merely something that reads.
    gray = tuple(page.script("""
        const probe = document.createElement('span');
        probe.style.color = 'GrayText';
        document.body.append(probe);
        const colour = getComputedStyle(probe).color;
        probe.remove();
        return colour.match(/[0-9.]+/g).slice(0, 3).map(Number);"""))
    check(near(tick, gray), "%s: a locked box's tick is in GrayText %s: %s" % (scheme, gray, tick))
    locked_caption = ink(caption(shot, 1), ground)
    check(locked_caption != enabled_caption and contrast(locked_caption, ground) >= 3,
          "%s: a locked caption %s unlike an enabled one %s, and readable (%.1f:1)"
          % (scheme, locked_caption, enabled_caption, contrast(locked_caption, ground)))
    check(near(locked_caption, gray), "%s: a locked caption is in GrayText %s: %s"
          % (scheme, gray, locked_caption))
    # Чисти reached by Tab from the result area: its ring inside the bevel,
    # in a band of its face that shows nothing while it has no focus.
    face = pixels(shot, 370, 84, 380, 86)[0]

    def ring(shot):
        return [c for c in pixels(shot, 347, 78, 352, 92) if contrast(c, face) >= 3]

    unfocused = ring(shot)
    page.key("Tab")
    check(page.script("return document.activeElement.id") == "Command1_0", "%s: Tab reaches Чисти"
          % scheme)
    page.painted()
    focused = ring(page.screenshot())
    check(not unfocused and focused, "%s: Чисти's focus ring shows on its face %s (%d pixels "
          "at 3:1, %d before the focus)" % (scheme, face, len(focused), len(unfocused)))
    click(page, "Command1_0")
    focus_rings(page, scheme)
    with open(AXE, encoding="utf-8") as f:
        page.script(f.read() + "\nwindow.axe = axe;")
    found = page.script("""
        const r = await axe.run(document);
        return r.violations.map(v => v.id + ': ' + v.nodes.map(n => n.target).join(' '));""")
    check(found == [], "%s: axe-core, locked under forced colours: no violation: %s"
          % (scheme, found))


def near(colour, expected, tolerance=2):
    """A pixel of this colour, to the rounding of the engine's blending."""
    return all(abs(a - b) <= tolerance for a, b in zip(colour[:3], expected))


def frange(start, stop, step):
    value = start
    while value < stop:
        yield value
        value += step


def random_group(group):
    """random[:SEED[:ACTIONS]]: by default a new seed and 2000 actions.
    random-column[:SEED[:ACTIONS]]: the same in the column: Chromium at its
    real zoom of 200 %, WebKitGTK at its 207 % (a 1280 x 800 window), Firefox
    on a 320 x 568 phone with touch (a page Firefox opens zoomed is the
    design's window)."""
    name, seed, actions = (group.split(":") + [None, None])[:3]
    seed = int(seed) if seed else random.SystemRandom().randrange(2 ** 31)
    column = name == "random-column"
    if not column:
        page = browser(touch=True)
    elif ENGINE == "firefox":
        page = browser(320, 568, touch=True)
    else:
        page = browser(1280, 800, windowed=True)
    try:
        if column and ENGINE != "firefox":
            open_page(page)
            zoom_to(page, 2, page.script(LAYOUT))
        random_use.run(page, sys.modules[__name__], seed, int(actions) if actions else 2000,
                       column)
    except Exception as error:  # a step that could not be done is a failure too
        check(False, "random use, seed %d: %s: %s" % (seed, type(error).__name__, error))
    finally:
        page.quit()


def main():
    print("engine: " + ENGINE, flush=True)
    for group in GROUPS:
        print("== " + group, flush=True)
        if group.split(":")[0] in ("random", "random-column"):
            random_group(group)
            continue
        if group in ("viewports", "touch", "contrast", "zoom", "text", "spacing", "targets"):
            try:
                {"viewports": viewports, "touch": touch, "contrast": high_contrast, "zoom": zoom,
                 "text": text_size, "spacing": text_spacing, "targets": targets}[group](None)
            except Exception as error:  # a step that could not be done is a failure too
                check(False, "%s: %s: %s" % (group, type(error).__name__, error))
            continue
        try:
            page = browser()
        except EngineError as error:
            check(False, "%s: %s" % (group, error))
            continue
        try:
            {"scenarios": scenarios, "captions": captions, "accessibility": accessibility,
             "offline": offline}[group](page)
        except Exception as error:  # a step that could not be done is a failure too
            check(False, "%s: %s: %s" % (group, type(error).__name__, error))
        finally:
            page.quit()
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
