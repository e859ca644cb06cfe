#!/usr/bin/env python3
"""Runs a command on an X server of its own, as xvfb-run -a does, but with
every path handed on as one argument: Debian 12's xvfb-run puts its
authority file on Xvfb's command line unquoted, so a TMPDIR with a blank in it
(a checkout in "~/Учебни материали/...") made Xvfb refuse to start, and then
xvfb-run ran the command with no server at all.

    run-on-xvfb.py [--screen WxHxD] [--server-arg ARG]... -- COMMAND [ARGS...]

The server takes the first free display, with a cookie of its own in an
authority file under TMPDIR; the command gets DISPLAY and XAUTHORITY. A server
that does not start ends this at once, with Xvfb's own words and status 125,
before the command is run. Otherwise the command's status is this one's.
"""
import argparse
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile

NAME = "run-on-xvfb"
# Displays tried: parallel tests each take the next free one.
DISPLAYS = range(99, 400)
START_SECONDS = 30


def fail(message):
    print("%s: %s" % (NAME, message), file=sys.stderr, flush=True)
    sys.exit(125)


def locked(display):
    return os.path.exists("/tmp/.X%d-lock" % display)


def start_server(arguments, authority, log_path):
    """Xvfb on the first display that is free, ready when it says so on its
    -displayfd pipe; (process, display)."""
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        fail("there is no Xvfb on PATH (Debian's package xvfb)")
    xauth = shutil.which("xauth")
    if not xauth:
        fail("there is no xauth on PATH (Debian's package xauth)")
    cookie = secrets.token_hex(16)
    # Made first, so that xauth does not say it is making it.
    open(authority, "ab").close()
    for display in DISPLAYS:
        if locked(display):
            continue
        subprocess.run([xauth, "-q", "-f", authority, "add", ":%d" % display, ".", cookie],
                       check=True)
        ready_read, ready_write = os.pipe()
        with open(log_path, "wb") as log:
            server = subprocess.Popen(
                [xvfb, ":%d" % display, "-displayfd", str(ready_write), "-auth", authority,
                 "-nolisten", "tcp"] + arguments,
                pass_fds=(ready_write,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                start_new_session=True)
        os.close(ready_write)
        answer = b""
        with os.fdopen(ready_read, "rb") as ready:
            # The server writes its display number when it is ready; an end
            # of file without it is a server that ended.
            answer = ready.readline()
        if answer.strip() == str(display).encode():
            return server, display
        try:
            status = server.wait(timeout=START_SECONDS)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
            fail("Xvfb :%d neither started nor ended within %d s" % (display, START_SECONDS))
        with open(log_path, encoding="utf-8", errors="replace") as log:
            said = log.read().strip()
        # Another test took this display between the look and the start
        # (its lock, or its socket).
        if "already active" in said or "already running" in said or locked(display):
            continue
        fail("Xvfb did not start (status %s): %s" % (status, said.replace("\n", " | ")))
    fail("no free X display among :%d to :%d" % (DISPLAYS[0], DISPLAYS[-1]))


def main():
    parser = argparse.ArgumentParser(prog=NAME, description=__doc__.split("\n\n")[0])
    parser.add_argument("--screen", default="1024x768x24", help="the screen, WxHxD")
    parser.add_argument("--server-arg", action="append", default=[],
                        help="one more argument for Xvfb (again for each)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command to run")

    work = tempfile.mkdtemp(prefix="xvfb.")
    server = None
    child = None

    def end(signum, _frame):
        # A test's time-out ends this: the command and the server go with it.
        if child and child.poll() is None:
            child.send_signal(signum)
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    try:
        authority = os.path.join(work, "Xauthority")
        server, display = start_server(["-screen", "0", options.screen] + options.server_arg,
                                       authority, os.path.join(work, "Xvfb.log"))
        env = dict(os.environ, DISPLAY=":%d" % display, XAUTHORITY=authority)
        child = subprocess.Popen(command, env=env)
        status = child.wait()
        return 128 - status if status < 0 else status
    finally:
        if child and child.poll() is None:
            child.kill()
            child.wait()
        if server and server.poll() is None:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
