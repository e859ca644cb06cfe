"""One interface over the three browser engines that students have, each
driven by real pointer, touch and key input through its own protocol:

    chromium  Debian's Chromium, headless, through chromedriver (WebDriver)
    firefox   Debian's Firefox ESR, headless, through its built-in WebDriver
              BiDi, by puppeteer-core (firefox_bridge.mjs): Debian has no
              geckodriver
    webkit    WebKitGTK's MiniBrowser (the engine of Safari) through Debian's
              WebKitWebDriver; it needs an X display (the tests run it on
              Xvfb) and its window is never narrower than 447 px

launch(engine, width, height, scale) gives a Page whose viewport is width x
height CSS pixels at that device scale; coordinates are CSS pixels of the
viewport. Every profile and scratch file goes under TMPDIR."""

import base64
import contextlib
import fcntl
import io
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image
from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.keys import Keys

ENGINES = ("chromium", "firefox", "webkit")
HERE = os.path.dirname(os.path.abspath(__file__))


class EngineError(Exception):
    pass


class NotStarted(EngineError):
    """The browser ended, or never answered, before it had opened anything:
    what it left (its crash reports) is in the folder kept."""

    def __init__(self, message, kept):
        super().__init__(message)
        self.kept = kept


def keep_remains(engine, words, profile):
    """A folder of TMPDIR that keeps what a browser that did not start said
    and the crash reports it left in its profile (the profile itself goes)."""
    kept = tempfile.mkdtemp(prefix="naslednik-%s-not-started-" % engine)
    with open(os.path.join(kept, "said.txt"), "w", encoding="utf-8") as f:
        f.write(words + "\n")
    for reports in ("minidumps", "Crashpad", "Crash Reports"):
        if profile and os.path.isdir(os.path.join(profile, reports)):
            shutil.copytree(os.path.join(profile, reports), os.path.join(kept, reports))
    if profile:
        shutil.rmtree(profile, ignore_errors=True)
    return kept


def chromium_flags(*extra):
    """What every Chromium of the tests is started with: no first run and no
    connections of its own (nothing is reachable), no GPU, scrolling without
    its animation (a person waits for a scroll to end before the next click;
    the tests' hand does not); and, as root only, no sandbox, without which
    Chromium will not start as root (users are not root)."""
    flags = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--disable-smooth-scrolling",
             *extra]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")
    return flags


def chromium_env():
    """The environment every Chromium of the tests is started in. Chromium
    puts the socket that keeps it a single instance in a new folder of
    TMPDIR, and a Unix socket's path has at most 107 bytes: in a checkout of
    a longer path Chromium ends at start ("Socket path too long"). TMPDIR as
    a path relative to the current folder keeps the socket's path short and
    the folder inside the build tree."""
    tmp = os.environ.get("TMPDIR") or tempfile.gettempdir()
    relative = os.path.relpath(tmp)
    return dict(os.environ, TMPDIR=relative if len(relative) < len(tmp) else tmp)


@contextlib.contextmanager
def starting_alone():
    """One driver and its browser started at a time, among all the tests
    that run at once. Selenium and WebKitWebDriver each choose a port by
    opening one on port 0 and closing it again, and the program they start
    opens it a while later. WebKitWebDriver gives its MiniBrowser the port
    for its inspector that way. Two WebKitWebDrivers started together have
    been seen to choose the same one: the second MiniBrowser could not open
    it, both drivers drove the first one, and both tests waited for ever.
    The lock is held until the session is made, when the port is open."""
    with open(os.path.join(tempfile.gettempdir(), "naslednik-driver-start.lock"), "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            yield
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)


class Page:
    """What every engine does; the subclasses say how."""
    engine = ""
    # Touch input reaches the page as touch events (Firefox and WebKitGTK on a
    # desktop report no touch screen and are given none).
    touch = False
    # The narrowest viewport the engine's window can have.
    min_width = 0
    # Chromium's DevTools, for what only it reports (the accessibility tree,
    # network emulation); None elsewhere.
    cdp = None

    def open(self, url):
        raise NotImplementedError

    def script(self, body):
        """Runs a function body in the page and gives what it returns."""
        raise NotImplementedError

    def click(self, x, y, count=1):
        """count clicks at one point, quickly enough to be one double click."""
        if count == 1:
            self.drag([(x, y)])
        else:
            self.clicks(x, y, count)

    def clicks(self, x, y, count):
        raise NotImplementedError

    def move(self, x, y):
        """The mouse moved to a point, no button pressed."""
        raise NotImplementedError

    def drag(self, points):
        """The mouse pressed at the first point, moved through the others,
        released at the last."""
        raise NotImplementedError

    def tap(self, x, y):
        raise NotImplementedError

    def wheel(self, x, y, dy):
        """The mouse moved to a point and its wheel turned by dy, the
        engine's wheel delta in pixels (down when positive)."""
        raise NotImplementedError

    def key(self, name):
        """Tab, Shift+Tab, Space, Enter or Escape."""
        raise NotImplementedError

    def screenshot(self):
        """The viewport in device pixels, as an RGB image."""
        raise NotImplementedError

    PAINTED = "requestAnimationFrame(() => requestAnimationFrame(() => done()));"

    def painted(self):
        """Returns once the page has drawn a frame after the last change: an
        engine may take a screenshot from the frame before (WebKitGTK does,
        under load)."""
        raise NotImplementedError

    def reactivate(self):
        """Another tab brought to the front, then the page's again, as a
        student switching programs does."""
        raise NotImplementedError

    def console(self):
        """The console messages since the last call, or None where the
        engine's driver cannot report them."""
        return None

    def title(self):
        return self.script("return document.title")

    def viewport(self):
        return tuple(self.script("return [innerWidth, innerHeight]"))

    def resize(self, width, height):
        """A new viewport size, the device scale kept."""
        raise NotImplementedError

    def quit(self):
        raise NotImplementedError

    def resize_window(self, width, height):
        """The window resized while the page is open, as a person does it, to
        a viewport of width x height."""
        self.resize(width, height)

    # The X window class of a windowed engine's browser.
    window_class = None

    def zoom_in(self):
        """Ctrl+Plus pressed on the keyboard, to the browser's window on the X
        display (a windowed page only)."""
        xdotool = os.environ.get("XDOTOOL") or shutil.which("xdotool") or "/usr/bin/xdotool"
        windows = subprocess.run([xdotool, "search", "--onlyvisible", "--class", self.window_class],
                                 capture_output=True, text=True).stdout.split()
        if not windows:
            raise EngineError("no window of class %s on the display" % self.window_class)
        subprocess.run([xdotool, "windowfocus", "--sync", windows[-1]], check=True)
        subprocess.run([xdotool, "key", "--clearmodifiers", "ctrl+plus"], check=True)


# How long each move of the pointer takes (Selenium's own is 250 ms): a
# person's hand is quicker between two points of a small window.
MOVE_MS = 20

SELENIUM_KEYS = {"Tab": [Keys.TAB], "Space": [Keys.SPACE], "Enter": [Keys.ENTER],
                 "Escape": [Keys.ESCAPE]}


class SeleniumPage(Page):
    profile = None

    def __init__(self, driver):
        self.driver = driver

    def open(self, url):
        self.driver.get(url)

    def script(self, body):
        return self.driver.execute_script(body)

    def drag(self, points):
        actions = ActionBuilder(self.driver, duration=MOVE_MS)
        (x, y), rest = points[0], points[1:]
        actions.pointer_action.move_to_location(round(x), round(y)).pointer_down()
        for x, y in rest:
            actions.pointer_action.move_to_location(round(x), round(y))
        actions.pointer_action.pointer_up()
        actions.perform()

    def move(self, x, y):
        actions = ActionBuilder(self.driver, duration=MOVE_MS)
        actions.pointer_action.move_to_location(round(x), round(y))
        actions.perform()

    def clicks(self, x, y, count):
        actions = ActionBuilder(self.driver, duration=MOVE_MS)
        actions.pointer_action.move_to_location(round(x), round(y))
        for _ in range(count):
            actions.pointer_action.pointer_down().pointer_up()
        actions.perform()

    def tap(self, x, y):
        finger = PointerInput(interaction.POINTER_TOUCH, "finger")
        actions = ActionBuilder(self.driver, mouse=finger, duration=MOVE_MS)
        actions.pointer_action.move_to_location(round(x), round(y)).pointer_down().pointer_up()
        actions.perform()

    def wheel(self, x, y, dy):
        # The pointer goes there first, as a hand's does (x and y are the
        # driver's already).
        SeleniumPage.move(self, x, y)
        ActionChains(self.driver, duration=MOVE_MS).scroll_from_origin(
            ScrollOrigin.from_viewport(round(x), round(y)), 0, round(dy)).perform()

    def key(self, name):
        chain = ActionChains(self.driver)
        if name == "Shift+Tab":
            chain.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
        else:
            chain.send_keys(*SELENIUM_KEYS[name])
        chain.perform()

    def screenshot(self):
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")

    def painted(self):
        self.driver.execute_async_script("const done = arguments[0]; " + self.PAINTED)

    def reactivate(self):
        page = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        self.driver.close()
        self.driver.switch_to.window(page)

    def quit(self):
        self.driver.quit()
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)


class ChromiumPage(SeleniumPage):
    engine = "chromium"
    touch = True
    window_class = "chromium"

    def __init__(self, width, height, scale, windowed=False, prefs=None):
        self.profile = tempfile.mkdtemp(prefix="naslednik-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = (os.environ.get("CHROMIUM") or shutil.which("chromium") or
                                   "/usr/bin/chromium")
        # windowed: a real window on the X display, the viewport whatever its
        # tool bars leave (real Ctrl+Plus zooms it).
        for flag in chromium_flags(*([] if windowed else ["--headless=new"]),
                                   "--window-size=%d,%d" % (width, height),
                                   "--force-device-scale-factor=%s" % scale,
                                   "--user-data-dir=" + self.profile):
            options.add_argument(flag)
        if prefs:
            options.add_experimental_option("prefs", prefs)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        try:
            with starting_alone():
                driver = webdriver.Chrome(service=ChromeService(
                    shutil.which("chromedriver") or "/usr/bin/chromedriver", env=chromium_env()),
                    options=options)
        except WebDriverException as error:
            words = "Chromium did not start (%s); Chromium itself says:\n%s" % (
                error.msg.splitlines()[0] if error.msg else error, chromium_says(options))
            raise NotStarted(words, keep_remains("chromium", words, self.profile))
        super().__init__(driver)
        self.cdp = driver.execute_cdp_cmd
        self.scale = scale
        self.windowed = windowed
        if not windowed:
            self.resize(width, height)

    def resize(self, width, height):
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": self.scale, "mobile": False})

    def resize_window(self, width, height):
        # The window too, as a person resizes it: a viewport made smaller
        # inside a window that keeps its size is what a zoom looks like (as
        # WebKit's does). Headless Chromium's window is its viewport (and
        # never under 500 px wide).
        if not self.windowed:
            self.driver.set_window_rect(width=width, height=height)
        self.resize(width, height)

    def console(self):
        return [entry["message"] for entry in self.driver.get_log("browser")]


def chromium_says(options):
    """What Chromium prints when it is started by hand with the same flags:
    WebDriver reports only that no session was made (a missing sandbox, say)."""
    try:
        run = subprocess.run([options.binary_location, *options.arguments, "--dump-dom",
                              "about:blank"], capture_output=True, text=True, timeout=60,
                             env=chromium_env())
        lines = [line for line in run.stderr.splitlines() if line.strip()]
        return "\n".join(lines[-8:]) or "nothing (status %d)" % run.returncode
    except (OSError, subprocess.TimeoutExpired) as error:
        return str(error)


MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


class WebKitPage(SeleniumPage):
    engine = "webkit"
    min_width = 447
    # MiniBrowser zooms with Ctrl+Plus, 1.2 times a step.
    window_class = "MiniBrowser"

    def __init__(self, width, height, scale):
        options = webdriver.WebKitGTKOptions()
        options.binary_location = os.environ.get("MINIBROWSER", MINIBROWSER)
        options.add_argument("--automation")
        # Scrolling without its animation, as in Chromium's (chromium_flags).
        options.add_argument("--enable-smooth-scrolling=false")
        # WebKitWebDriver keeps a file open for every command it has taken
        # (its connections): with a user's usual limit of 1024 open files it
        # stops answering after some thousand commands, and the caption sweep
        # and the random use give it more (root's limit here is higher). It
        # inherits the limit, raised as far as the system allows.
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        if hard == resource.RLIM_INFINITY or soft < hard:
            resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        # The browser, which WebKitWebDriver starts, has its environment.
        # GTK takes the device scale from it. And WebKit paints the page's
        # tiles with the processor, not with OpenGL. The tests' machines have
        # no graphics card, so OpenGL is Mesa's llvmpipe (Debian 12's Mesa
        # 22.3). With WebKit's OpenGL painting threads beside its compositor,
        # the web process crashed now and then under load, always at one
        # instruction of llvmpipe (a read of memory no longer there), in a
        # painting thread or in the compositor. With the processor painting,
        # the compositor is the only thread left that draws with OpenGL, as
        # it still puts the tiles together there.
        given = {"GDK_SCALE": str(scale), "WEBKIT_SKIA_ENABLE_CPU_RENDERING": "1"}
        saved = {name: os.environ.get(name) for name in given}
        os.environ.update(given)
        try:
            with starting_alone():
                driver = webdriver.WebKitGTK(executable_path=shutil.which("WebKitWebDriver") or
                                             "/usr/bin/WebKitWebDriver", options=options)
        except WebDriverException as error:
            words = "WebKitGTK did not start: %s" % (error.msg or error)
            raise NotStarted(words, keep_remains("webkit", words, None))
        finally:
            for name, value in saved.items():
                if value is None:
                    del os.environ[name]
                else:
                    os.environ[name] = value
        super().__init__(driver)
        self.resize(width, height)
        # With no window manager on the test's display nothing makes the
        # window active, and an inactive page matches no :focus: give it the
        # keyboard focus, as a click on its title bar would.
        xdotool = os.environ.get("XDOTOOL") or shutil.which("xdotool") or "/usr/bin/xdotool"
        windows = subprocess.run([xdotool, "search", "--onlyvisible", "--class", "MiniBrowser"],
                                 capture_output=True, text=True).stdout.split()
        for window in windows:
            subprocess.run([xdotool, "windowfocus", "--sync", window], check=True)
        if not self.script("return document.hasFocus()"):
            raise EngineError("WebKitGTK's window did not take the keyboard focus (%d windows)"
                              % len(windows))

    # WebKitWebDriver moves the pointer in the window's pixels, not in the
    # zoomed page's: a point of the page is that much further from the
    # viewport's corner. The zoom shows as the window's width over the
    # viewport's (the tool bar is above the page, nothing beside it).
    zoom = 1.0
    zoom_known = True

    def zoom_in(self):
        super().zoom_in()
        self.zoom_known = False

    def on_screen(self, points):
        if not self.zoom_known:
            self.zoom = self.script("return outerWidth / innerWidth")
            self.zoom_known = True
        return [(x * self.zoom, y * self.zoom) for x, y in points]

    def drag(self, points):
        super().drag(self.on_screen(points))

    def clicks(self, x, y, count):
        super().clicks(*self.on_screen([(x, y)])[0], count)

    def move(self, x, y):
        super().move(*self.on_screen([(x, y)])[0])

    def tap(self, x, y):
        super().tap(*self.on_screen([(x, y)])[0])

    # WebKitWebDriver (2.50) gives the page the difference between a wheel
    # action's delta and the last one's, for the whole session: two turns of
    # 120 scrolled once, then nothing (measured). Each turn is sent as the
    # sum of them all so far.
    wheeled = 0

    def wheel(self, x, y, dy):
        self.wheeled += round(dy)
        super().wheel(*self.on_screen([(x, y)])[0], self.wheeled)

    def resize(self, width, height):
        # The window holds a tool bar above the page: size it by the page,
        # once the window is shown (on a loaded machine a new window measured
        # 0, or less than its page, and the size worked out from it was
        # refused as an invalid width).
        deadline = time.monotonic() + 10
        while True:
            outer = self.driver.get_window_rect()
            inner = self.viewport()
            if (0 < inner[0] <= outer["width"] and 0 < inner[1] < outer["height"]) or \
                    time.monotonic() > deadline:
                break
            time.sleep(0.05)
        for _ in range(5):
            if inner == (max(width, self.min_width), height):
                break
            self.driver.set_window_rect(0, 0, outer["width"] + width - inner[0],
                                        outer["height"] + height - inner[1])
            inner = self.settled_viewport(inner)
            outer = self.driver.get_window_rect()

    def settled_viewport(self, before):
        """The viewport once GTK has given the page its window's new size:
        changed from `before` and the same twice in a row (on a loaded
        machine a size read at once was the old one, and the next step,
        worked out from it, missed by a pixel)."""
        deadline = time.monotonic() + 2
        seen = self.viewport()
        while seen == before and time.monotonic() < deadline:
            time.sleep(0.05)
            seen = self.viewport()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = self.viewport()
            if now == seen:
                break
            seen = now
        return seen


class FirefoxPage(Page):
    engine = "firefox"
    window_class = "firefox"

    def __init__(self, width, height, scale, touch=False, forced=None, prefs=None,
                 windowed=False):
        node = shutil.which("node") or "/usr/bin/node"
        # Gecko fires touch events for touch input only with its preference on.
        self.touch = touch
        self.process = subprocess.Popen([node, os.path.join(HERE, "firefox_bridge.mjs")],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, encoding="utf-8")
        self.profile = tempfile.mkdtemp(prefix="naslednik-firefox-")
        try:
            self.call("launch", width=width, height=height, scale=scale, profile=self.profile,
                      touch=touch, forced=forced, prefs=prefs or {}, windowed=windowed)
        except EngineError as error:
            words = "Firefox did not start: %s" % error
            self.close_bridge()
            raise NotStarted(words, keep_remains("firefox", words, self.profile))

    def call(self, op, **arguments):
        self.process.stdin.write(json.dumps(dict(arguments, op=op)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise EngineError("the Firefox bridge ended (status %s)" % self.process.wait())
        answer = json.loads(line)
        if "error" in answer:
            raise EngineError("%s: %s" % (op, answer["error"]))
        return answer["value"]

    def open(self, url):
        self.call("goto", url=url)

    def resize(self, width, height):
        self.call("viewport", width=width, height=height)

    def resize_window(self, width, height):
        # Gecko gives the page the viewport's new size at once and the
        # window's some 100 ms later, with no event: the page lays itself out
        # again a moment after a resize. A person's next click comes later.
        self.resize(width, height)
        end = time.monotonic() + 2
        while time.monotonic() < end and not self.script(
                "return outerWidth === innerWidth && outerHeight === innerHeight"):
            time.sleep(0.02)
        time.sleep(0.3)

    def script(self, body):
        return self.call("script", body=body)

    def drag(self, points):
        (x, y), rest = points[0], points[1:]
        self.call("mouse", action="move", x=x, y=y)
        self.call("mouse", action="down")
        for x, y in rest:
            self.call("mouse", action="move", x=x, y=y)
        self.call("mouse", action="up")

    def clicks(self, x, y, count):
        self.call("click", x=x, y=y, count=count)

    def move(self, x, y):
        self.call("mouse", action="move", x=x, y=y)

    def tap(self, x, y):
        self.call("tap", x=x, y=y)

    def wheel(self, x, y, dy):
        self.call("wheel", x=x, y=y, dy=dy)

    def key(self, name):
        if name == "Shift+Tab":
            self.call("key", action="down", key="Shift")
            self.call("key", action="press", key="Tab")
            self.call("key", action="up", key="Shift")
        else:
            self.call("key", action="press", key=" " if name == "Space" else name)

    def screenshot(self):
        return Image.open(io.BytesIO(base64.b64decode(self.call("screenshot")))).convert("RGB")

    def painted(self):
        self.script("await new Promise(done => { %s });" % self.PAINTED)

    def reactivate(self):
        self.call("reactivate")

    def console(self):
        return self.call("console")

    def close_bridge(self):
        if self.process.poll() is None:
            try:
                self.call("close")
                self.process.stdin.close()
            except (EngineError, OSError, ValueError):
                pass
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()

    def quit(self):
        self.close_bridge()
        shutil.rmtree(self.profile, ignore_errors=True)


def launch(engine, width=922, height=690, scale=1, touch=False, forced=None, windowed=False,
           prefs=None):
    """touch: Firefox's touch events switched on (Chromium always has them,
    WebKitGTK on a desktop none). forced: "light" or "dark", the page under
    forced colours (what Windows' high contrast does to a page): Chromium's
    emulation of it, Firefox's own; WebKitGTK has none (Safari neither).
    windowed: Chromium or Firefox in a real window of width x height on the
    X display, which zoom_in() zooms (WebKitGTK's window is always real).
    prefs: the browser's preferences, as its profile keeps them."""
    if engine not in ENGINES:
        raise EngineError("no engine %r: one of %s" % (engine, ", ".join(ENGINES)))
    # A browser that ends as it starts, before it has opened anything (a
    # crash, its driver gone), is started once more, and says so; one that
    # ends later fails the test, as does a second start that fails.
    try:
        return start(engine, width, height, scale, touch, forced, windowed, prefs)
    except NotStarted as error:
        print("note    %s did not start, started once more; what it said and left is in %s:\n%s"
              % (engine, error.kept, error), file=sys.stderr, flush=True)
    return start(engine, width, height, scale, touch, forced, windowed, prefs)


def start(engine, width, height, scale, touch, forced, windowed, prefs):
    if engine == "firefox":
        return FirefoxPage(width, height, scale, touch, forced, prefs, windowed)
    if forced and engine != "chromium":
        raise EngineError("%s has no forced colours" % engine)
    if engine == "webkit" and prefs:
        raise EngineError("webkit is tested at its own settings only")
    page = (ChromiumPage(width, height, scale, windowed, prefs) if engine == "chromium"
            else WebKitPage(width, height, scale))
    if forced:
        page.cdp("Emulation.setEmulatedMedia", {"features": [
            {"name": "forced-colors", "value": "active"},
            {"name": "prefers-color-scheme", "value": forced}]})
    return page
