#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the build tree's own, with
# Wine's debug output off, on the X display it is given, and ends that
# prefix's Wine processes afterwards, and no others.
#   wine-run.sh PREFIXES_DIR PROGRAM.exe [ARGS...]
# NASLEDNIK_WINEARCH is the Windows the prefixes are: win64 (64-bit Windows,
# the default) or win32 (32-bit Windows, for the x86 program), each in its own
# PREFIXES_DIR.
# NASLEDNIK_WINE_DPI (96 unless set) picks the prefix: one per DPI, each made
# once, with "Times New Roman" resolved to Liberation Serif (same metrics,
# Cyrillic) as Windows has the real font. Xvfb runs no window manager, so Wine
# draws the windows' frames and captions itself, as Windows does, and does not
# wait for a window manager that never answers when a window goes.
# Wine writes nothing outside the prefixes' folder: its HOME (and so the
# links to the user's folders) is there too, and winemenubuilder, which would
# put menu entries and icons into ~/.local for what an installer adds, is off.
set -euo pipefail
prefixes=$1
shift
dpi=${NASLEDNIK_WINE_DPI:-96}
arch=${NASLEDNIK_WINEARCH:-win64}
case $arch in
  win64) default_wine=/usr/lib/wine/wine64 ;;
  win32) default_wine=/usr/lib/wine/wine ;;
  *) echo "wine-run: NASLEDNIK_WINEARCH is win64 or win32, not $arch" >&2; exit 2 ;;
esac
wine=${NASLEDNIK_WINE:-$default_wine}
wineserver=${NASLEDNIK_WINESERVER:-/usr/lib/wine/wineserver}
export WINEPREFIX="$prefixes/dpi$dpi" WINEARCH=$arch WINEDEBUG=-all
export HOME="$prefixes/home" XDG_CONFIG_HOME="$prefixes/home/.config" XDG_DATA_HOME="$prefixes/home/.local/share" \
  XDG_CACHE_HOME="$prefixes/home/.cache"
# No Mono or Gecko download prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

mkdir -p "$prefixes" "$HOME"
log="$prefixes/dpi$dpi.log"
# Makes the prefix; true only when it is whole: wineboot done, the settings
# written and flushed to the registry files.
make_prefix() {
  rm -rf "$WINEPREFIX"
  reg() { "$wine" reg add "$@" /f; }
  "$wine" wineboot --init &&
    reg 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif' &&
    reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" &&
    reg 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" &&
    reg 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N &&
    "$wineserver" -w &&
    [ "$(stat -c %s "$WINEPREFIX/system.reg" 2>/dev/null || echo 0)" -gt 100000 ] &&
    grep -q 'Liberation Serif' "$WINEPREFIX/user.reg"
}
(
  flock 9
  if [ ! -f "$WINEPREFIX/.naslednik-ready" ]; then
    # A first try can fail on a fresh machine (seen: a 244-byte system.reg);
    # the second starts from nothing again. What Wine said is kept in the log.
    if ! { make_prefix >"$log" 2>&1 || { "$wineserver" -k 2>/dev/null; make_prefix >>"$log" 2>&1; }; }; then
      echo "wine-run: could not make the Wine prefix $WINEPREFIX (twice); what Wine said ($log):" >&2
      tail -n 40 "$log" >&2
      "$wineserver" -k 2>/dev/null || true
      exit 1
    fi
    touch "$WINEPREFIX/.naslednik-ready"
  fi
) 9>"$prefixes/.lock"

status=0
"$wine" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "wine-run: $* ended with status $status under Wine (prefix $WINEPREFIX)" >&2
fi
# Ended, and gone before the next command of the same prefix starts: a
# command that meets a wineserver still on its way out fails to start.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
exit "$status"
