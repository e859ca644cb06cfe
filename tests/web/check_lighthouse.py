"""The page judged by Lighthouse (npm, pinned) in Debian's headless Chromium,
as a school's site or a search engine judges any page, in its mobile and its
desktop preset: accessibility, best practices and SEO must each score 100.

    check_lighthouse.py PAGE.html           the test
    check_lighthouse.py --bench PAGE.html   the performance score and metrics

Lighthouse audits a page served over HTTP: a server of the test's own on the
loopback serves a folder holding the page alone."""

import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

from engines import chromium_env, chromium_flags

BENCH = sys.argv[1] == "--bench"
PAGE = sys.argv[2] if BENCH else sys.argv[1]
MODULES = os.environ.get("NASLEDNIK_NODE_MODULES") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "node", "node_modules")
LIGHTHOUSE = os.path.join(MODULES, "lighthouse", "cli", "index.js")
JUDGED = ("accessibility", "best-practices", "seo")
METRICS = (("first contentful paint", "first-contentful-paint", "ms"),
           ("largest contentful paint", "largest-contentful-paint", "ms"),
           ("total blocking time", "total-blocking-time", "ms"),
           ("cumulative layout shift", "cumulative-layout-shift", ""))


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Chromium:
    """Chromium started as every page test starts it (the suite's flags and
    environment, the sandbox that works here, a short socket path), headless,
    with its DevTools on a port it picks; Lighthouse connects to that port.
    Lighthouse's own launcher would add flags of its own (it always turns
    the setuid sandbox off, so Chromium has none where user namespaces are
    off) and keep its socket under TMPDIR, too long a path in a deep checkout."""

    def __init__(self, profile):
        flags = chromium_flags("--headless=new", "--remote-debugging-port=0",
                               "--user-data-dir=" + profile)
        self.process = subprocess.Popen([shutil.which("chromium") or "/usr/bin/chromium",
                                         *flags, "about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True, env=chromium_env())
        self.lines = []
        self.port = None
        listening = threading.Event()

        def read():
            for line in self.process.stderr:
                self.lines.append(line.rstrip("\n"))
                found = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
                if found:
                    self.port = int(found.group(1))
                    listening.set()
            listening.set()

        threading.Thread(target=read, daemon=True).start()
        if not listening.wait(60) or self.port is None:
            self.quit()
            sys.exit("Chromium did not open its DevTools port; Chromium itself says:\n" +
                     "\n".join(self.lines[-10:]))

    def quit(self):
        self.process.terminate()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def audit(url, preset, scratch):
    chromium = Chromium(os.path.join(scratch, "profile-" + preset))
    try:
        # robots.txt is the school's site's, not the page's, and Lighthouse
        # fetches it from inside the page, which the page's policy refuses
        # ("unable to download a robots.txt file"): that audit is left out.
        command = [shutil.which("node") or "/usr/bin/node", LIGHTHOUSE, url, "--quiet",
                   "--output=json", "--output-path=stdout", "--port=%d" % chromium.port,
                   "--skip-audits=robots-txt"]
        if preset == "desktop":
            command.append("--preset=desktop")
        # Lighthouse keeps its files in the scratch folder.
        env = dict(os.environ, HOME=scratch, TMPDIR=scratch)
        run = subprocess.run(command, capture_output=True, text=True, env=env, timeout=240)
    finally:
        chromium.quit()
    if run.returncode != 0:
        sys.exit("Lighthouse (%s) failed with status %d:\n%s\nChromium's last lines:\n%s" % (
            preset, run.returncode, run.stderr[-2000:], "\n".join(chromium.lines[-10:])))
    report = json.loads(run.stdout)
    if report.get("runtimeError"):
        sys.exit("Lighthouse (%s): %s" % (preset, report["runtimeError"]))
    return report


def failing(report, category):
    """The audits that cost the category points, with what they say."""
    out = []
    for ref in report["categories"][category]["auditRefs"]:
        result = report["audits"][ref["id"]]
        if ref["weight"] > 0 and result["score"] is not None and result["score"] < 1:
            out.append("%s (%s)" % (ref["id"], result.get("title", "")))
    return out


def main():
    scratch = tempfile.mkdtemp(prefix="naslednik-lighthouse-")
    served = os.path.join(scratch, "site")
    os.mkdir(served)
    shutil.copy(PAGE, os.path.join(served, "naslednik.html"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Quiet, directory=served))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/naslednik.html" % server.server_address[1]
    failures = []
    try:
        for preset in ("mobile", "desktop"):
            report = audit(url, preset, scratch)
            scores = {c: report["categories"][c]["score"] for c in report["categories"]}
            performance = round(scores["performance"] * 100)
            if BENCH:
                print("Lighthouse %-7s performance %3d  %s" % (preset, performance, "  ".join(
                    "%s %.0f%s" % (name, report["audits"][key]["numericValue"], unit) if unit else
                    "%s %.3f" % (name, report["audits"][key]["numericValue"])
                    for name, key, unit in METRICS)))
                continue
            for category in JUDGED:
                score = round(scores[category] * 100)
                ok = score == 100
                print("%s  %s %s: %d %s" % ("ok     " if ok else "FAILED ", preset, category, score,
                                            "" if ok else failing(report, category)), flush=True)
                if not ok:
                    failures.append((preset, category))
            print("note     %s performance: %d (measured by scripts/bench, not judged here)"
                  % (preset, performance))
    finally:
        server.shutdown()
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
