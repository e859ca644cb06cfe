"""The page in headless Chromium, through WebDriver with real pointer, touch and
key input: the shared scenarios of tests/common/scenarios.json, the page at
several viewports and device scales, the locked boxes' contrast, the
accessibility tree, and the page opened from file:// with the network off.

    check_page.py PAGE.html SCENARIOS.json ESSAY.txt [GROUP]

GROUP is one of scenarios, viewports, accessibility, offline (all when left
out). Every failure is named; the exit status is 1 when any check failed."""

import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.common.exceptions import WebDriverException

PAGE, SCENARIOS, ESSAY = sys.argv[1:4]
GROUPS = sys.argv[4:] or ["scenarios", "viewports", "accessibility", "offline", "touch"]
URL = "file://" + os.path.abspath(PAGE)
DESIGN_WIDTH, DESIGN_HEIGHT = 461, 345
TABLE = json.load(open(SCENARIOS, encoding="utf-8"))
with open(ESSAY, encoding="utf-8", newline="") as f:
    ESSAY_TEXT = f.read()

failures = []


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def wait_for(condition, what, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError("timed out after %d s waiting for %s" % (seconds, what))


def browser(width=922, height=690, scale=1):
    """A fresh headless Chromium with its own profile, console messages kept."""
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless=new", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync",
                 "--window-size=%d,%d" % (width, height),
                 "--force-device-scale-factor=%s" % scale,
                 "--user-data-dir=" + tempfile.mkdtemp(prefix="naslednik-chromium-")):
        options.add_argument(flag)
    # Chromium will not start as root with its sandbox on; users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    try:
        return webdriver.Chrome(service=Service(shutil.which("chromedriver") or
                                                "/usr/bin/chromedriver"), options=options)
    except WebDriverException as error:
        sys.exit("Chromium did not start (%s); Chromium itself says:\n%s"
                 % (error.msg.splitlines()[0] if error.msg else error, chromium_says(options)))


def chromium_says(options):
    """What Chromium prints when it is started by hand with the same flags:
    WebDriver reports only that no session was made (a missing sandbox, say)."""
    try:
        run = subprocess.run([options.binary_location, *options.arguments, "--dump-dom",
                              "about:blank"], capture_output=True, text=True, timeout=60)
        lines = [line for line in run.stderr.splitlines() if line.strip()]
        return "\n".join(lines[-8:]) or "nothing (status %d)" % run.returncode
    except (OSError, subprocess.TimeoutExpired) as error:
        return str(error)


def open_page(driver):
    driver.get(URL)
    wait_for(lambda: driver.execute_script(
        "return !document.getElementById('MainForm').classList.contains('loading')"),
        "the page's code to bind to its controls")


STATE = """
const boxes = [0, 1, 2, 3].map(i => document.getElementById('Check1_' + i));
const area = document.getElementById('Text1_0');
return {enabled: boxes.map(b => !b.disabled), checked: boxes.map(b => b.checked),
        result: Module.resultText(), shown: area.value, focus: document.activeElement.id,
        start: area.selectionStart, end: area.selectionEnd, count: Module.clickCount()};
"""


def state(driver):
    return driver.execute_script(STATE)


def scale_of(driver):
    return driver.execute_script(
        "return document.getElementById('MainForm').getBoundingClientRect().width") / DESIGN_WIDTH


def target(driver, name):
    """The element that a click on the control lands on: a box's whole green
    label, the control itself otherwise."""
    element = driver.find_element(By.ID, name)
    if name.startswith("Check1_"):
        element = element.find_element(By.XPATH, "..")
    return element


def click(driver, name, at=None):
    element = target(driver, name)
    u = scale_of(driver)
    width, height = element.size["width"], element.size["height"]
    # A box near its indicator, where a person aims; the rest in the middle.
    x, y = at if at else ((8, 12) if name.startswith("Check1_") else (width / u / 2,
                                                                     height / u / 2))
    # Offsets from the element's centre, in CSS pixels.
    ActionChains(driver).move_to_element_with_offset(
        element, int(x * u - width / 2), int(y * u - height / 2)).click().perform()


def tap(driver, name, x, y):
    """A tap at design pixel (x, y) of the control."""
    rect = target(driver, name).rect
    u = scale_of(driver)
    tap_at(driver, int(rect["x"] + x * u), int(rect["y"] + y * u))


def tap_at(driver, x, y):
    """A finger put down and lifted at (x, y), in CSS pixels of the viewport."""
    finger = PointerInput(interaction.POINTER_TOUCH, "finger")
    actions = ActionBuilder(driver, mouse=finger)
    actions.pointer_action.move_to_location(x, y)
    actions.pointer_action.pointer_down().pointer_up()
    actions.perform()


KEYS = {"Tab": [Keys.TAB], "Space": [Keys.SPACE], "Enter": [Keys.ENTER],
        "Escape": [Keys.ESCAPE]}


def key(driver, name):
    chain = ActionChains(driver)
    if name == "Shift+Tab":
        chain.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
    else:
        chain.send_keys(*KEYS[name])
    chain.perform()


def verify(driver, expect, where):
    s = state(driver)
    ok = True
    if "boxesEnabled" in expect:
        ok &= check(s["enabled"] == [expect["boxesEnabled"]] * 4,
                    "%s: boxes enabled %s" % (where, s["enabled"]))
    if "checked" in expect:
        want = [i in expect["checked"] for i in range(4)]
        ok &= check(s["checked"] == want, "%s: checked %s, want %s" % (where, s["checked"], want))
    if "result" in expect:
        want = ESSAY_TEXT if expect["result"] == "@essay" else expect["result"]
        ok &= check(s["result"] == want, "%s: the exact text, CR LF kept" % where)
        ok &= check(s["shown"] == want.replace("\r\n", "\n"), "%s: the text shown" % where)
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
    return ok


def all_scenarios():
    for p in TABLE["pairs"]:
        a, b = p["first"], p["second"]
        yield {"name": "pair " + p["name"], "steps": [
            {"click": "Check1_%d" % a},
            {"expect": {"boxesEnabled": True, "checked": [a], "result": "@essay"}},
            {"click": "Check1_%d" % b},
            {"expect": {"boxesEnabled": False, "checked": [] if a == b else sorted({a, b}),
                        "result": p["transcript"], "focus": "Text1_0",
                        "caretLine": p["verdict"]}}]}
    yield from TABLE["scenarios"]


def scenarios(driver):
    for scenario in all_scenarios():
        open_page(driver)
        for n, step in enumerate(scenario["steps"], 1):
            where = "%s, step %d" % (scenario["name"], n)
            if "click" in step:
                click(driver, step["click"], step.get("at"))
            elif "key" in step:
                key(driver, step["key"])
            elif not verify(driver, step["expect"], where):
                break
    press_and_drag(driver)
    # A tap anywhere on a green box ticks it; a tap on a locked box does nothing.
    open_page(driver)
    tap(driver, "Check1_0", 200, 20)
    check(state(driver)["checked"] == [True, False, False, False], "a tap ticks the first box")
    tap(driver, "Check1_2", 150, 5)
    tap(driver, "Check1_1", 100, 12)
    s = state(driver)
    check(s["checked"] == [True, False, True, False] and s["enabled"] == [False] * 4 and
          s["result"].endswith("Детето е мулат!\r\n"),
          "a second tap locks the boxes; a tap on a locked box changes nothing")


def press_and_drag(driver):
    """The mouse as on the desktops: a press on a box's caption that moves a
    little before the release ticks the box and selects no letter; a drag
    from a box to elsewhere ticks nothing and leaves the focus on the pressed
    box, where Space ticks it."""
    open_page(driver)
    u = scale_of(driver)
    label = target(driver, "Check1_0")
    press = ActionChains(driver).move_to_element_with_offset(
        label, int(60 * u - label.size["width"] / 2), int(12 * u - label.size["height"] / 2))
    press.click_and_hold()
    for _ in range(4):
        press.move_by_offset(2, 0)
    press.release().perform()
    s = state(driver)
    check(s["checked"] == [True, False, False, False] and s["focus"] == "Check1_0" and
          driver.execute_script("return String(window.getSelection())") == "",
          "a press on the first caption that moves 8 px ticks the box, focuses it, selects "
          "nothing (%s, focus %s)" % (s["checked"], s["focus"]))
    label = target(driver, "Check1_2")
    drag = ActionChains(driver).move_to_element_with_offset(
        label, int(60 * u - label.size["width"] / 2), 0).click_and_hold()
    drag.move_by_offset(0, int(-50 * u)).move_by_offset(int(250 * u), 0).release().perform()
    s = state(driver)
    check(s["checked"] == [True, False, False, False] and s["focus"] == "Check1_2",
          "a drag from the third box to the background ticks nothing and leaves the focus on "
          "it (%s, focus %s)" % (s["checked"], s["focus"]))
    key(driver, "Space")
    s = state(driver)
    check(s["checked"] == [True, False, True, False] and s["enabled"] == [False] * 4,
          "then Space ticks it: the lock (%s)" % s["checked"])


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
        driver = browser(width, height)
        try:
            open_page(driver)
            rects = driver.execute_script(BOX_RECTS)
            wrong, taps = [], 0
            xs = (int(rects[0][0]) + 3, int((rects[0][0] + rects[0][2]) / 2))
            for x in xs:
                for y in range(int(rects[0][1]) - 6, int(rects[3][3]) + 6, 4):
                    if any(abs(y - r[1]) < 1 or abs(y - r[3]) < 1 for r in rects):
                        continue
                    want = [r[0] <= x < r[2] and r[1] <= y < r[3] for r in rects]
                    tap_at(driver, x, y)
                    taps += 1
                    got = state(driver)["checked"]
                    if got != want:
                        wrong.append((x, y, got.index(True) if True in got else None))
                    if True in got:
                        click(driver, "Command1_0")
            check(not wrong, "at %dx%d, %d taps on a grid over the boxes each tick the box they "
                  "are in, or none: %s" % (width, height, taps, wrong[:6]))
            open_page(driver)
            click(driver, "Check1_0")
            click(driver, "Check1_2")
            before = state(driver)
            area = driver.execute_script(
                "return document.getElementById('Text1_0').getBoundingClientRect().top")
            moved = []
            for x in xs:
                for y in list(range(int(rects[3][1]) + 2, int(rects[3][3]) - 1, 4)) + \
                        list(range(int(rects[3][3]) + 2, int(area) - 1, 3)):
                    tap_at(driver, x, y)
                    s = state(driver)
                    if (s["focus"], s["start"], s["checked"]) != (
                            before["focus"], before["start"], before["checked"]):
                        moved.append((x, y, s["focus"], s["start"]))
            check(not moved, "at %dx%d, locked: taps on the fourth box and above the result area "
                  "leave the focus and the caret where they were: %s" % (width, height, moved[:6]))
        except Exception as error:
            check(False, "touch at %dx%d: %s: %s" % (width, height, type(error).__name__, error))
        finally:
            driver.quit()


def contrast(a, b):
    def lum(c):
        def ch(v):
            v /= 255
            return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
        return 0.2126 * ch(c[0]) + 0.7152 * ch(c[1]) + 0.0722 * ch(c[2])
    la, lb = lum(a), lum(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def screenshot(driver):
    return Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert("RGB")


def viewports(_):
    for width, height in ((360, 640), (1024, 768), (1920, 1080)):
        for scale in (1, 2):
            what = "%dx%d at scale %d" % (width, height, scale)
            driver = browser(width, height, scale)
            try:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": scale,
                    "mobile": False})
                open_page(driver)
                r = driver.execute_script("""
                    const r = document.getElementById('MainForm').getBoundingClientRect();
                    const e = document.scrollingElement;
                    return {x: r.x, y: r.y, w: r.width, h: r.height, vw: innerWidth,
                            vh: innerHeight, sw: e.scrollWidth, sh: e.scrollHeight};""")
                check(r["vw"] == width and r["vh"] == height, "%s: the viewport" % what)
                check(abs(r["w"] / r["h"] - DESIGN_WIDTH / DESIGN_HEIGHT) < 0.01,
                      "%s: the aspect kept (%.1f x %.1f)" % (what, r["w"], r["h"]))
                check(abs(r["w"] - width) < 1 or abs(r["h"] - height) < 1,
                      "%s: the area fills the viewport's width or height" % what)
                check(r["x"] >= -0.5 and r["y"] >= -0.5 and r["x"] + r["w"] <= width + 0.5 and
                      r["y"] + r["h"] <= height + 0.5, "%s: never cut" % what)
                check(abs(r["x"] - (width - r["x"] - r["w"])) < 1 and
                      abs(r["y"] - (height - r["y"] - r["h"])) < 1, "%s: centred" % what)
                check(r["sw"] <= width and r["sh"] <= height, "%s: nothing to scroll" % what)
                u = r["w"] / DESIGN_WIDTH
                shot = screenshot(driver)
                check(shot.size == (width * scale, height * scale),
                      "%s: the screenshot has the device's pixels %s" % (what, shot.size))

                def colour(x, y):
                    return shot.getpixel((int((r["x"] + x * u) * scale),
                                          int((r["y"] + y * u) * scale)))
                for name, x, y, want in (("window", 4, 4, (0xC0, 0xC0, 0xFF)),
                                         ("window", 300, 100, (0xC0, 0xC0, 0xFF)),
                                         ("label", 67, 3, (0xFF, 0xC0, 0x80)),
                                         ("first box", 236, 60, (0x80, 0xFF, 0x80)),
                                         ("last box", 238, 150, (0x80, 0xFF, 0x80)),
                                         ("button", 352, 84, (0xFF, 0x00, 0x00)),
                                         ("button", 432, 78, (0xFF, 0x00, 0x00))):
                    check(colour(x, y) == want, "%s: %s at %d,%d is %s" % (what, name, x, y,
                                                                         colour(x, y)))
                def indicator(image, i):
                    # The indicator of box i, pixel by pixel, in device pixels.
                    return [image.getpixel((int((r["x"] + x * u) * scale) + dx,
                                            int((r["y"] + y * u) * scale) + dy))
                            for x, y in [(36, 54 + 32 * i)]
                            for dy in range(int(13 * u * scale)) for dx in range(int(13 * u * scale))]

                def tick(image, checked, unchecked):
                    # What differs between a checked and an unchecked indicator:
                    # how many pixels, and the darkest of them.
                    a, b = indicator(image, checked), indicator(image, unchecked)
                    differing = [p for p, q in zip(a, b) if p != q]
                    return len(differing), min(differing, key=sum, default=(255, 255, 255))

                click(driver, "Check1_0")
                count, darkest = tick(screenshot(driver), 0, 1)
                check(count >= 10 and contrast(darkest, (255, 255, 255)) >= 7,
                      "%s: a ticked box shows a dark tick (%d pixels, %s)" % (what, count, darkest))
                # Locked: the captions and the ticks stay readable, 4.5:1.
                click(driver, "Check1_2")
                shot = screenshot(driver)
                count, darkest = tick(shot, 0, 1)
                check(count >= 10 and contrast(darkest, (255, 255, 255)) >= 4.5,
                      "%s: a locked ticked box shows its tick (%d pixels, %.1f:1)"
                      % (what, count, contrast(darkest, (255, 255, 255))))
                for i in range(4):
                    darkest = min((shot.getpixel((int((r["x"] + x * u) * scale),
                                                  int((r["y"] + y * u) * scale)))
                                   for x in range(56, 200) for y in range(50 + 32 * i, 71 + 32 * i)),
                                  key=sum)
                    ratio = contrast(darkest, (0x80, 0xFF, 0x80))
                    check(4.5 <= ratio < 12,
                          "%s: locked box %d's caption %.1f:1 on the green" % (what, i, ratio))
            finally:
                driver.quit()


def ax_nodes(driver):
    return driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]


def value(node, field):
    return (node.get(field) or {}).get("value")


def accessibility(driver):
    open_page(driver)
    guide = ("Отбележете расата на първия родител, после на втория. Отговорът се появява в "
             "полето „Резултат“. Бутонът „Чисти“ започва нов избор.")
    nodes = ax_nodes(driver)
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
    # The second pick: the focus on the result area, the verdict its value.
    click(driver, "Check1_0")
    click(driver, "Check1_3")
    nodes = ax_nodes(driver)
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
    check(driver.execute_script(
        "const m = document.querySelector('meta[name=description]');"
        "return m ? m.content : ''").startswith("Урок по биология"),
          "the page describes itself to a school's site and a search engine (meta description)")
    focus_ring(driver)


def focus_ring(driver):
    """Чисти reached by Tab shows its dotted ring inside the button, as the
    desktop windows draw it: dark dots in a band just inside its left edge
    (clear of the caption), none in a band just outside it."""
    open_page(driver)
    button = driver.find_element(By.ID, "Command1_0")
    for _ in range(8):
        if driver.execute_script("return document.activeElement.id") == "Command1_0":
            break
        ActionChains(driver).send_keys(Keys.TAB).perform()
    check(driver.execute_script("return document.activeElement.id") == "Command1_0",
          "Tab reaches Чисти")
    image = screenshot(driver)
    ratio = image.width / driver.execute_script("return window.innerWidth")
    u = scale_of(driver) * ratio
    rect = {k: v * ratio for k, v in button.rect.items()}

    def dark(x0, x1):
        return sum(1 for x in range(int(x0), int(x1)) for y in range(int(rect["y"] + 3 * u),
                                                                     int(rect["y"] + rect["height"] - 3 * u))
                   if sum(image.getpixel((x, y))) < 200)
    inside, outside = dark(rect["x"] + 3 * u, rect["x"] + 7 * u), dark(rect["x"] - 4 * u, rect["x"])
    check(inside > 0 and outside == 0,
          "Чисти's focus ring is inside the button (%d dark pixels inside, %d outside)"
          % (inside, outside))


def offline(driver):
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
    driver.get("about:blank")
    driver.get_log("browser")
    open_page(driver)
    click(driver, "Check1_2")
    click(driver, "Check1_3")
    check(state(driver)["result"].endswith("Детето е самбо!\r\n"),
          "from file:// with the network off, the page answers")
    entries = driver.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name)")
    check(entries == [], "nothing was fetched: %s" % entries[:3])
    logs = driver.get_log("browser")
    check(logs == [], "the console stayed silent: %s" % logs[:3])
    # A document's title has its runs of blanks collapsed by the browser.
    check(driver.title.endswith(" Биология - раси, наследници") and "  " not in driver.title,
          "the caption as the title: %r" % driver.title)
    check(driver.execute_script("return document.documentElement.lang") == "bg", "lang=bg")
    icon = driver.execute_script("return document.querySelector('link[rel=icon]').href")
    check(icon.startswith("data:image/png;base64,"), "the icon is inside the page")


def main():
    for group in GROUPS:
        print("== " + group, flush=True)
        if group in ("viewports", "touch"):
            {"viewports": viewports, "touch": touch}[group](None)
            continue
        driver = browser()
        try:
            {"scenarios": scenarios, "accessibility": accessibility, "offline": offline}[group](
                driver)
        except Exception as error:  # a step that could not be done is a failure too
            check(False, "%s: %s: %s" % (group, type(error).__name__, error))
        finally:
            driver.quit()
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
