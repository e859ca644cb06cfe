#!/usr/bin/env bash
# The program as a command: --help and --version without a display, unknown
# options and arguments refused with status 2, a plain one-line error and
# status 1 when no window can be opened, Qt's own options still taken, the
# window's legacy name right in a locale that is not UTF-8, and the end of the
# program when its window is destroyed from outside.
#   check-command.sh PROGRAM XDOTOOL XPROP
set -u
program=$1 xdotool=$2 xprop=$3
on_xvfb=$(dirname "$0")/../common/run-on-xvfb.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../common/checks.sh"
# Runs the program with no display of any kind; status in $status, output in files.
headless() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$work/out" 2>"$work/err"
  status=$?
}
one_line() { [ "$(wc -l <"$work/err")" = 1 ] && ! grep -q Reinstalling "$work/err"; }

for option in --version -v; do
  headless "$program" "$option"
  check '[ $status = 0 ] && [ "$(cat "$work/out")" = "naslednik 1.00" ]' "$option prints naslednik 1.00"
done
for option in --help -h; do
  headless "$program" "$option"
  check '[ $status = 0 ] && grep -q "^Usage: naslednik \[options\]" "$work/out" &&
         grep -q -- "--version" "$work/out" && [ ! -s "$work/err" ]' "$option prints the usage"
done
# What Qt does not take as its own is refused once Qt has taken its options.
headless env QT_QPA_PLATFORM=offscreen "$program" --colour=red
check '[ $status = 2 ] && grep -q "colour" "$work/err"' "an unknown option is named, status 2"
headless env QT_QPA_PLATFORM=offscreen "$program" -style fusion essay.txt
check '[ $status = 2 ] && grep -q "essay.txt" "$work/err"' "an argument is refused, status 2"

headless "$program"
check '[ $status = 1 ] && grep -qx "naslednik: no display to open the window on .*" "$work/err" && one_line' \
  "no display: one plain line, status 1 ($(head -c 80 "$work/err"))"
# A platform plugin that is not installed (as "wayland" is without qt6-wayland).
headless env QT_QPA_PLATFORM=teletype DISPLAY=:0 "$program"
check '[ $status = 1 ] && grep -qxF "naslednik: the platform plugin \"teletype\" could not be loaded" "$work/err" && one_line' \
  "a platform plugin that is not there: one plain line, status 1"
headless "$program" -platform teletype
check '[ $status = 1 ] && grep -qF "\"teletype\" could not be loaded" "$work/err" && one_line' \
  "the same, asked for with -platform"
check '! ls "$work" | grep -q core' "no core dump"

# Qt's own options still work; the program runs until it is ended.
headless timeout 3 "$program" -platform offscreen -style fusion
check '[ $status = 124 ]' "-platform offscreen -style fusion starts the program"

# A screen of 8-bit colour cannot show the window: said in one line, status 1.
mkdir -m 700 "$work/runtime"
"$on_xvfb" --screen 1024x768x8 -- \
  env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$program" >"$work/out" 2>"$work/err"
status=$?
check '[ $status = 1 ] && grep -qx "naslednik: the screen has 8-bit colour; .*" "$work/err" && one_line' \
  "an 8-bit screen: one plain line, status 1 ($(head -c 80 "$work/err"))"

# Started in the POSIX locale (a fresh system's, a container's), the program
# still names its window in Cyrillic for what reads the legacy WM_NAME (window
# lists, xdotool): read here in this test's UTF-8 locale.
"$on_xvfb" -- bash -c '
  env -u LANG -u LANGUAGE LC_ALL=C "$1" & pid=$!
  window=$("$2" search --sync --onlyvisible --pid $pid | head -n 1)
  "$3" -id "$window" WM_NAME
  kill $pid' names "$program" "$xdotool" "$xprop" >"$work/names" 2>&1
check 'grep -q "^WM_NAME([A-Z_]*) = \".*  $NASLEDNIK_TITLE\"$" "$work/names"' \
  "in the POSIX locale the window's legacy name is its Cyrillic title ($(grep -m1 WM_NAME "$work/names" | cut -c1-70))"

# Destroyed from outside, the window takes the program with it.
"$on_xvfb" -- bash -c '
  "$1" & pid=$!
  "$2" search --sync --onlyvisible --name "$NASLEDNIK_TITLE" windowclose
  for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then kill $pid; exit 1; fi
  wait $pid' closer "$program" "$xdotool" >/dev/null 2>&1
status=$?
check '[ $status = 0 ]' "xdotool windowclose ends the program, status 0"
exit "$fail"
