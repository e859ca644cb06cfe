#!/usr/bin/env bash
# The X server every window test runs on (tests/common/run-on-xvfb.py): it
# starts with its files under a TMPDIR with blanks and Cyrillic in it, gives
# the command its status, lets tests start side by side, and when the server
# cannot start it ends at once, with the server's reason and without running
# the command.
#   check-xvfb.sh XDPYINFO
set -u
xdpyinfo=$1
on_xvfb=$(dirname "$0")/../common/run-on-xvfb.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../common/checks.sh"
folder="$work/учебни материали/с интервал"
mkdir -p "$folder"

TMPDIR=$folder "$on_xvfb" --screen 800x600x24 -- "$xdpyinfo" >"$work/info" 2>&1
status=$?
check '[ $status = 0 ] && grep -q "dimensions: *800x600 pixels" "$work/info"' \
  "a server under a TMPDIR with blanks and Cyrillic (status $status, $(grep -m1 -e dimensions -e run-on-xvfb "$work/info"))"
check '[ -z "$(ls -A "$folder")" ]' "its files removed after it"

TMPDIR=$folder "$on_xvfb" -- sh -c 'exit 3'
check '[ $? = 3 ]' "the command's status is the runner's"

# Side by side, as CTest runs the window tests: each takes a display of its own.
for i in 1 2 3 4 5 6; do
  TMPDIR=$folder "$on_xvfb" -- "$xdpyinfo" >"$work/side-$i" 2>&1 &
done
failed=0
for job in $(jobs -p); do wait "$job" || failed=$((failed + 1)); done
check '[ $failed = 0 ]' "six servers started at once ($failed failed: $(grep -h run-on-xvfb "$work"/side-* | head -n 1))"

TMPDIR=$folder "$on_xvfb" --server-arg=-no-such-option -- touch "$work/ran" >"$work/out" 2>&1
status=$?
check '[ $status = 125 ] && grep -q "^run-on-xvfb: Xvfb did not start (status 1): .*no-such-option" "$work/out"' \
  "a server that cannot start: status 125 and Xvfb's reason ($status: $(head -c 200 "$work/out"))"
check '[ ! -e "$work/ran" ]' "and the command is not run"
exit "$fail"
