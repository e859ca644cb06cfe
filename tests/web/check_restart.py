"""A browser that dies as it starts is started once more, and says so; one
that dies at every start fails. Each engine started through a stand-in for
its program that crashes (SIGSEGV, leaving a crash report in the profile as
Firefox does) on its first start, or on every start, and is the real browser
otherwise.

    check_restart.py ENGINE PAGE.html"""

import contextlib
import io
import os
import pathlib
import shutil
import stat
import sys
import tempfile
import time

from engines import EngineError, launch

ENGINE, PAGE = sys.argv[1:3]
URL = pathlib.Path(PAGE).absolute().as_uri()
# WebKitWebDriver waits on for a MiniBrowser that crashed as it started, until
# Selenium gives up on the request (minutes): WebKitGTK is not tried here.
REAL = {"chromium": shutil.which("chromium") or "/usr/bin/chromium",
        "firefox": os.environ.get("FIREFOX") or "/usr/bin/firefox-esr"}[ENGINE]
VARIABLE = ENGINE.upper()

# The stand-in: crashes while its mark is not there (first) or always (every).
STAND_IN = """#!/bin/sh
for a; do
    case $prev in -profile|--profile) profile=$a ;; esac
    case $a in --user-data-dir=*) profile=${a#--user-data-dir=} ;; esac
    prev=$a
done
if [ "$CRASH" = every ] || [ ! -e "$MARK" ]; then
    : >"$MARK"
    if [ -n "$profile" ]; then mkdir -p "$profile/minidumps"; echo crash >"$profile/minidumps/stand-in.dmp"; fi
    kill -SEGV $$
fi
exec "$REAL" "$@"
"""

failures = []


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    if not ok:
        failures.append(what)


def kept_in(said):
    """The folders the notes in what was said name as kept."""
    return [line.split(" is in ", 1)[1].rstrip(":") for line in said.splitlines()
            if " is in " in line]


def attempt(crash):
    """Starts the engine through the stand-in: the page or the error, and
    what was said."""
    folder = tempfile.mkdtemp(prefix="naslednik-stand-in-")
    program = os.path.join(folder, "browser")
    with open(program, "w") as f:
        f.write(STAND_IN)
    os.chmod(program, stat.S_IRWXU)
    saved = os.environ.get(VARIABLE)
    os.environ.update({VARIABLE: program, "REAL": REAL, "CRASH": crash,
                       "MARK": os.path.join(folder, "started")})
    said = io.StringIO()
    try:
        with contextlib.redirect_stderr(said):
            try:
                return launch(ENGINE), said.getvalue()
            except EngineError as error:
                return error, said.getvalue()
    finally:
        if saved is None:
            del os.environ[VARIABLE]
        else:
            os.environ[VARIABLE] = saved
        shutil.rmtree(folder, ignore_errors=True)


page, said = attempt("first")
print(said, end="", file=sys.stderr)
check(not isinstance(page, Exception), "crashed at its first start: started once more (%s)"
      % (page if isinstance(page, Exception) else "a page"))
check("%s did not start, started once more" % ENGINE in said,
      "and said so: %r" % said[:300])
kept = (kept_in(said) or [""])[0]
check(os.path.isfile(os.path.join(kept, "said.txt")), "what it said kept in %r" % kept)
if ENGINE == "firefox":
    check(os.path.isfile(os.path.join(kept, "minidumps", "stand-in.dmp")),
          "its crash report kept with it")
if kept:
    shutil.rmtree(kept, ignore_errors=True)
if not isinstance(page, Exception):
    try:
        page.open(URL)
        for _ in range(500):
            bound = page.script(
                "return !document.getElementById('MainForm').classList.contains('loading')")
            if bound:
                break
            time.sleep(0.02)
        check(bound, "the second start opens the page, its code bound")
    finally:
        page.quit()

error, said = attempt("every")
check(isinstance(error, EngineError), "crashed at every start: the test fails (%s)"
      % (str(error).splitlines()[0][:200] if isinstance(error, Exception) else "a page"))
check(said.count("started once more") == 1, "started once more once, not again: %r"
      % said[:300])
if not isinstance(error, Exception):
    error.quit()
if hasattr(error, "kept"):
    shutil.rmtree(error.kept, ignore_errors=True)
for folder in kept_in(said):
    shutil.rmtree(folder, ignore_errors=True)

print("%d failed" % len(failures) if failures else "all passed", flush=True)
sys.exit(1 if failures else 0)
