"""Random real input on the page against the one model of tests/common/
Model.h (run as the command naslednik_model.js beside the page): seeded
sequences of clicks and double clicks anywhere on the boxes, Чисти, the
label, the background and the result area, presses dragged off a box or
moved a little within it, selections dragged in the result area, Tab,
Shift+Tab, Space, Enter and Escape, taps where the engine gives touch, the
window left for another and taken back, and new viewport sizes (in the
column, the page wheeled instead). After every action the page must show
what the model shows: the boxes' checked and
enabled states, the exact text, the focused control, and the caret at the
start of the last line while the lock or Чисти left it there. A failure is
reduced to the shortest sequence that still fails from a fresh page, ready
to become a scenario of the shared table.

check_page.py runs it as its group random[:SEED[:ACTIONS]]."""

import json
import os
import random
import shutil
import subprocess
import time

# Design pixels of the client area where nothing but the window's background
# is: between the boxes and Чисти, and left of the boxes.
BACKGROUND = ((245, 30, 335, 170), (0, 30, 28, 170))
# Viewports the window is given on the way; every one keeps a design pixel at
# least one CSS pixel, so that a point inside a box stays inside it.
SIZES = ((922, 690), (640, 480), (1366, 768), (700, 1000))


class Actions:
    """What a student does, each as (what the page is given, what the model
    is told)."""

    def __init__(self, rng, touch, column=False):
        self.rng = rng
        self.touch = touch
        # In the column the window keeps its size and zoom (a new size could
        # end the column); the student scrolls the page instead.
        self.column = column

    def inside_box(self):
        return [self.rng.randint(1, 207), self.rng.randint(1, 23)]

    def background(self):
        x0, y0, x1, y1 = self.rng.choice(BACKGROUND)
        return [self.rng.randint(x0, x1), self.rng.randint(y0, y1)]

    def inside_result(self):
        # Clear of the scroll bar on the right.
        return [self.rng.randint(4, 420), self.rng.randint(4, 155)]

    def next(self):
        r, rng = self.rng.random(), self.rng
        box = rng.randrange(4)
        name = "Check1_%d" % box
        if r < 0.26:
            return {"click": name, "at": self.inside_box()}, "box:%d" % box
        if r < 0.31:
            return {"click": name, "at": self.inside_box(), "count": 2}, "dbox:%d" % box
        if r < 0.35:
            x, y = self.inside_box()
            to = [min(207, max(1, x + rng.choice((-8, -4, 4, 8)))), y]
            return {"drag": name, "from": [x, y], "to": to}, "box:%d" % box
        if r < 0.39:
            return {"drag": name, "from": self.inside_box(), "window_to": self.background()}, \
                "dragoff:%d" % box
        if r < 0.45:
            return {"click": "Command1_0", "at": [rng.randint(3, 93), rng.randint(3, 21)]}, "clear"
        if r < 0.47:
            return {"click": "Command1_0", "count": 2}, "dclear"
        if r < 0.53:
            kind = rng.randrange(3)
            if kind == 2:
                return {"drag": "Text1_0", "from": self.inside_result(),
                        "to": self.inside_result()}, "result"
            return {"click": "Text1_0", "at": self.inside_result(), "count": kind + 1}, "result"
        if r < 0.56:
            return {"click": "Label1", "at": [rng.randint(1, 303), rng.randint(1, 23)],
                    "count": rng.randint(1, 2)}, "elsewhere"
        if r < 0.59:
            return {"click": "MainForm", "at": self.background()}, "elsewhere"
        if r < 0.83:
            key = rng.choice(("Tab", "Tab", "Shift+Tab", "Space", "Space", "Enter", "Escape"))
            return {"key": key}, {"Tab": "tab", "Shift+Tab": "backtab"}.get(key, key.lower())
        if r < 0.86:
            return {"window": "reactivate"}, "elsewhere"
        if r < 0.88 and self.column:
            return {"scroll": rng.choice((-120, -60, 60, 120))}, "elsewhere"
        if r < 0.88:
            return {"resize": list(rng.choice(SIZES))}, "elsewhere"
        if not self.touch:
            return {"key": "Tab"}, "tab"
        kind = rng.randrange(5)
        if kind < 2:
            return {"tap": name, "at": self.inside_box()}, "box:%d" % box
        if kind == 2:
            return {"tap": "Command1_0", "at": [rng.randint(3, 93), rng.randint(3, 21)]}, "clear"
        if kind == 3:
            return {"tap": "MainForm", "at": self.background()}, "elsewhere"
        return {"tap": "Label1", "at": [rng.randint(1, 303), rng.randint(1, 23)]}, "elsewhere"


def model(page_path, told):
    """What the model shows after each action, from a fresh window."""
    command = os.path.join(os.path.dirname(os.path.abspath(page_path)), "naslednik_model.js")
    run = subprocess.run([shutil.which("node") or "/usr/bin/node", command, *told],
                         capture_output=True, text=True, check=True)
    return [json.loads(line) for line in run.stdout.splitlines()]


def last_line_start(text):
    body = text[:-1] if text.endswith("\n") else text
    return body.rfind("\n") + 1


def differences(seen, want, expected_text):
    """What the page shows unlike the model, in words."""
    out = []
    if seen.get("errors"):
        out.append("page errors: %s" % seen["errors"][:3])
    if seen["enabled"] != [want["enabled"]] * 4:
        out.append("boxes enabled %s, want %s" % (seen["enabled"], want["enabled"]))
    if seen["checked"] != want["checked"]:
        out.append("checked %s, want %s" % (seen["checked"], want["checked"]))
    text = expected_text(want["result"]).replace("\r\n", "\n")
    if seen["shown"] != text:
        out.append("the text %r..., want %r..." % (seen["shown"][:40], text[:40]))
    if seen["focus"] != want["focus"]:
        out.append("focus on %r, want %s" % (seen["focus"], want["focus"]))
    if want["answered"] and (seen["start"], seen["end"]) != (last_line_start(text),) * 2:
        out.append("caret %d-%d, want at the start of the last line (%d)"
                   % (seen["start"], seen["end"], last_line_start(text)))
    return out


# Each control's top left in the viewport and one design pixel in CSS pixels.
RECTS = """
const u = document.getElementById('MainForm').getBoundingClientRect().width / 461;
const rects = {};
for (const id of ['MainForm', 'Label1', 'Text1_0', 'Command1_0',
                  'Check1_0', 'Check1_1', 'Check1_2', 'Check1_3']) {
    let e = document.getElementById(id);
    if (e.type === 'checkbox') e = e.parentElement;
    const r = e.getBoundingClientRect();
    rects[id] = [r.x, r.y, u];
}
return rects;"""


# In the column: the control scrolled into view as a person scrolls to it,
# then its top left, its size and the column's unit. The window's background
# is the column's margin, left of every control.
COLUMN_RECT = """
let e = document.getElementById(arguments[0]);
if (e.type === 'checkbox') e = e.parentElement;
if (e.id !== 'MainForm') e.scrollIntoView({block: 'nearest', inline: 'nearest'});
const r = e.getBoundingClientRect();
return [r.x, r.y, r.width, r.height, innerWidth, innerHeight,
        parseFloat(document.getElementById('MainForm').style.getPropertyValue('--unit'))];"""


# The focused control's id, and whether it (a box: its whole label) is whole
# in the viewport with the room the style sheet keeps around it for its ring,
# to a CSS pixel (one taller than the viewport fills it), as the page judges.
FOCUS_SHOWN = """
const moves = (window.focusLog || []).length;
const focused = document.activeElement;
if (!focused || focused === document.body) return [null, true, moves];
const e = focused.type === 'checkbox' ? focused.parentElement : focused;
const r = e.getBoundingClientRect(), s = getComputedStyle(e);
const along = (a, b, size) => b - a <= size ? a >= -1 && b <= size + 1 : a <= 1 && b >= size - 1;
const m = side => parseFloat(s['scrollMargin' + side]) || 0;
return [focused.id, along(r.top - m('Top'), r.bottom + m('Bottom'), innerHeight) &&
                    along(r.left - m('Left'), r.right + m('Right'), innerWidth), moves];"""
# In the column a click that gave the focus to a control not whole in view
# has the page scroll to it a double click's time (500 ms) after the mouse's
# last release, unless a key or a press on that control came first. A
# student aims at the next control where it shows once the page has moved,
# which a loaded machine may delay.
SCROLL_SETTLES = 1.5


class Hand:
    """The tests' mouse in the column, which aims once the page has done the
    scrolling that a click left due."""

    def __init__(self):
        self.due = False
        self.released = 0
        self.moves = 0

    def pressing(self, page, name):
        """Before a press on the control `name`: a press on the focused one
        leaves nothing due."""
        focus, _, self.moves = page.script(FOCUS_SHOWN)
        if name == focus:
            self.due = False

    def released_now(self, page):
        """After the release, once the browser has drawn what the click
        changed: whether the focus moved (the test's own focus log) to a
        control not whole in view."""
        page.painted()
        _, shown, moves = page.script(FOCUS_SHOWN)
        self.due = self.due or (moves > self.moves and not shown)
        self.released = time.monotonic()

    def nothing_due(self):
        """A key pressed, or a page opened."""
        self.due = False

    def aim(self, page):
        while self.due and time.monotonic() - self.released < SCROLL_SETTLES:
            if page.script(FOCUS_SHOWN)[1]:
                break
            time.sleep(0.05)
        self.due = False


class Player:
    """Plays actions on the page; the check_page helpers do the input."""

    def __init__(self, page, helpers, column=False):
        self.page, self.h = page, helpers
        self.rects = None
        self.column = column
        self.hand = Hand()

    def fresh(self):
        if not self.column and self.page.viewport() != SIZES[0]:
            self.page.resize_window(*SIZES[0])
        self.h.open_page(self.page)
        self.rects = None
        self.hand = Hand()
        if self.column and not self.page.script(
                "return document.documentElement.classList.contains('column')"):
            raise RuntimeError("the page opened without its column")

    def point(self, name, at):
        """The viewport point of design pixel `at` of the control (a box's
        whole label), from the layout read once a viewport; in the column,
        read anew, the control scrolled into view first and the point kept on
        it (a control may be narrower there)."""
        if self.column:
            self.hand.aim(self.page)
            body = COLUMN_RECT.replace("arguments[0]", json.dumps(name))
            x, y, width, height, vw, vh, u = self.page.script(body)
            if name == "MainForm":
                return x + 4 * u, min(max(y + at[1] * u, 2), vh - 2)
            return (min(x + at[0] * u, x + width - 2, vw - 2),
                    min(max(y + at[1] * u, 1), y + height - 2, vh - 2))
        if self.rects is None:
            self.rects = self.page.script(RECTS)
        x, y, u = self.rects[name]
        return x + at[0] * u, y + at[1] * u

    def aimed(self, name, at):
        """The point to press, the mouse moved there first in the column: a
        pointer moved after a click in the result area had Chromium scroll
        the page to that text's caret, under the pointer (through WebDriver's
        input), and a person looks again where the control is once the hand
        is over it."""
        x, y = self.point(name, at)
        if not self.column:
            return x, y
        self.page.move(x, y)
        self.page.painted()
        return self.point(name, at)

    def play(self, given):
        page = self.page
        if "click" in given:
            # Чисти's double click in its middle.
            at = given.get("at") or [48, 12]
            x, y = self.aimed(given["click"], at)
            self.hand.pressing(page, given["click"])
            page.click(x, y, count=given.get("count", 1))
            self.hand.released_now(page)
        elif "drag" in given:
            start = self.aimed(given["drag"], given["from"])
            # To a point of the control, or of the window outside it.
            end = (self.point("MainForm", given["window_to"]) if "window_to" in given
                   else self.point(given["drag"], given["to"]))
            self.hand.pressing(page, given["drag"])
            page.drag([(start[0] + (end[0] - start[0]) * i / 4,
                        start[1] + (end[1] - start[1]) * i / 4) for i in range(5)])
            self.hand.released_now(page)
        elif "tap" in given:
            # A tap gives the focus at once; one after a click, within the
            # click's double-click time, leaves the scroll due as a click.
            # In the column the mouse goes over the control first, as for a
            # click: after clicks in the result area (a third one, here)
            # Chromium set the selection again at the next input, and a page
            # scrolled by the test's script since (no input) jumped back to
            # it at the touch, under the finger. A student's own scrolling is
            # input: the selection was set again at its first turn of the
            # wheel, still in view, and nothing jumped.
            x, y = self.aimed(given["tap"], given["at"])
            self.hand.pressing(page, given["tap"])
            page.tap(x, y)
            self.hand.released_now(page)
        elif "key" in given:
            page.key(given["key"])
            self.hand.nothing_due()
        elif "window" in given:
            page.reactivate()
        elif "resize" in given:
            page.resize_window(*given["resize"])
            self.rects = None
        elif "scroll" in given:
            # The wheel over the column's margin, half way down the window,
            # at once, as a hand turns it after a click: the page is where the
            # student scrolled it, and a scroll that a click left due is
            # dropped.
            x, _, _, _, _, height, u = page.script(
                COLUMN_RECT.replace("arguments[0]", json.dumps("MainForm")))
            page.wheel(x + 4 * u, height / 2, given["scroll"])
            page.painted()
            self.hand.nothing_due()

    def first_wrong(self, sequence, expected_text):
        """The number of the first action after which the page is unlike the
        model, with what differs; None when every state matched."""
        states = model(self.h.PAGE, [told for _, told in sequence])
        self.fresh()
        for n, ((given, _), want) in enumerate(zip(sequence, states)):
            self.play(given)
            wrong = differences(self.h.state(self.page), want, expected_text)
            if wrong:
                return n, wrong
        return None


def reduce(player, sequence, expected_text):
    """The failing sequence without every action that it fails without."""
    sequence = list(sequence)
    shrunk = True
    while shrunk:
        shrunk = False
        for i in range(len(sequence)):
            candidate = sequence[:i] + sequence[i + 1:]
            if not candidate:
                continue
            found = player.first_wrong(candidate, expected_text)
            if found:
                sequence = candidate[:found[0] + 1]
                shrunk = True
                break
    return sequence


def run(page, helpers, seed, actions, column=False):
    """Sequences of 1 to 40 actions from a fresh page until `actions` have
    been played; the first failure is reduced and reported. column: the page
    is in its column, which it keeps, and is scrolled between actions."""
    rng = random.Random(seed)
    where = "replay with the group %s:%d:%d" % ("random-column" if column else "random", seed,
                                                 actions)
    print("seed %d (%s)" % (seed, where), flush=True)
    player = Player(page, helpers, column)
    generator = Actions(rng, page.touch, column)
    played = sequences = 0
    while played < actions:
        sequence = [generator.next() for _ in range(rng.randint(1, 40))]
        found = player.first_wrong(sequence, helpers.expected_text)
        sequences += 1
        if found:
            n, wrong = found
            played += n + 1
            print("sequence %d, action %d (%s): %s" % (sequences, n + 1, sequence[n][0],
                                                        "; ".join(wrong)), flush=True)
            shortest = reduce(player, sequence[:n + 1], helpers.expected_text)
            again = player.first_wrong(shortest, helpers.expected_text)
            helpers.check(False, "random use, seed %d, sequence %d, action %d: %s. Shortest "
                          "sequence from a fresh page (%d actions), the model's steps and the "
                          "page's:\n%s" % (
                              seed, sequences, n + 1, "; ".join(again[1] if again else wrong),
                              len(shortest), "\n".join(
                                  "  %-12s %s" % (told, json.dumps(given, ensure_ascii=False))
                                  for given, told in shortest)))
            return
        played += len(sequence)
    helpers.check(True, "random use, seed %d: %d sequences, %d actions, every state as the "
                  "model's%s" % (seed, sequences, played, "" if page.touch else
                                 " (no taps: the engine reports no touch screen)"))
