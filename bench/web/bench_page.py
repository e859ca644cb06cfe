"""The page against a bare page with the same markup and no code, in
headless Chromium: a fresh browser for every load, the two pages in turn.
Reports medians of first contentful paint, of the moment the page's code has
bound to the controls (the bare page: the document is interactive), and of
the moment a click would be handled (the later of the two: the controls on
the screen and, on the page, bound), and the page's size raw and
gzip-compressed.

With BEFORE.html (the page of an earlier commit, built by hand), that page
too, in turn with the other two, against the new one head to head.

    bench_page.py PAGE.html BARE.html RUNS [BEFORE.html]"""

import gzip
import os
import pathlib
import shutil
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

page, bare, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
before = sys.argv[4] if len(sys.argv) > 4 else None

# The page takes input once its code has bound to the controls, when the
# area loses its "loading" class; the moment is noted by an observer that the
# browser installs before the page's own script runs.
BOUND = """
new MutationObserver((changes, observer) => {
  const area = document.getElementById('MainForm');
  if (area && !area.classList.contains('loading')) {
    window.naslednikBound = performance.now();
    observer.disconnect();
  }
}).observe(document, {subtree: true, attributes: true, attributeFilter: ['class']});
"""

TIMES = """
const nav = performance.getEntriesByType('navigation')[0];
const paint = performance.getEntriesByName('first-contentful-paint')[0];
return {fcp: paint ? paint.startTime : null, bound: window.naslednikBound || null,
        interactive: nav.domInteractive || null};
"""


def load(path, ready):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="naslednik-bench-")
    for flag in ("--headless=new", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=922,690", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or
                                              "/usr/bin/chromedriver"), options=options)
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": BOUND})
        driver.get(pathlib.Path(path).absolute().as_uri())
        for _ in range(500):
            t = driver.execute_script(TIMES)
            t["ready"] = t[ready]
            if t["fcp"] is not None and t["ready"]:
                # A click needs the controls on the screen and, on the page,
                # its code bound to them.
                t["usable"] = max(t["fcp"], t["ready"])
                return t
        raise SystemExit("no paint or no bound controls in %s" % path)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


measured = {page: [], bare: []}
if before:
    measured[before] = []
for _ in range(runs):
    measured[page].append(load(page, "bound"))
    measured[bare].append(load(bare, "interactive"))
    if before:
        measured[before].append(load(before, "bound"))


def median(path, key):
    return statistics.median(t[key] for t in measured[path])


if before:
    print("| measure (medians of %d loads each) | naslednik.html | the page before | ratio |"
          % runs)
    print("| --- | --- | --- | --- |")
    for key, what in (("fcp", "first contentful paint"), ("ready", "code bound"),
                      ("usable", "a click would be handled: painted and bound")):
        a, b = median(page, key), median(before, key)
        print("| %s | %.1f ms | %.1f ms | %.2f |" % (what, a, b, a / b))
    print()


print("| measure (medians of %d loads each) | naslednik.html | bare page | ratio |" % runs)
print("| --- | --- | --- | --- |")
for key, what in (("fcp", "first contentful paint"),
                  ("ready", "code bound (page) / document interactive (bare)"),
                  ("usable", "a click would be handled: painted and bound")):
    a, b = median(page, key), median(bare, key)
    print("| %s | %.1f ms | %.1f ms | %.2f |" % (what, a, b, a / b))
raw = os.path.getsize(page)
with open(page, "rb") as f:
    packed = len(gzip.compress(f.read(), 9))
print("| naslednik.html | %.1f KiB raw, %.1f KiB gzip-compressed | – | – |"
      % (raw / 1024, packed / 1024))
