#!/usr/bin/env bash
# Builds the Debian package as scripts/package does (packaging/make-deb.sh:
# dpkg-buildpackage over debian/), here with a school's own app id and site,
# checks what it holds and declares, has lintian check the source and binary
# packages, runs the package's own test (debian/tests) against the unpacked
# package, and starts the unpacked program under Xvfb until its window is
# mapped.
#   check-deb.sh SOURCE WORK APP_ID SITE_ADDRESS VERSION
set -euo pipefail
source=$1 work=$2 app_id=$3 site=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"

NASLEDNIK_CMAKE_ARGS="-DNASLEDNIK_APP_ID=$app_id -DNASLEDNIK_SITE_ADDRESS=$site" \
  bash "$source/packaging/make-deb.sh" "$source" "$work/out" >"$work/make-deb.log" 2>&1 ||
  { cat "$work/make-deb.log"; exit 1; }
deb=$(find "$work/out" -maxdepth 1 -name "naslednik_${version}_*.deb" | head -n 1)
[ -n "$deb" ] || { echo "no naslednik_${version}_*.deb was made"; ls -l "$work/out"; exit 1; }
echo "package: $(basename "$deb")"
changes=$(find "$work/out" -maxdepth 1 -name "naslednik_${version}_*.changes" | head -n 1)

. "$here/../common/checks.sh"

root="$work/root"
dpkg-deb -x "$deb" "$root"
check '[ -x "$root/usr/bin/naslednik" ]' "the program is in usr/bin"
check '[ -f "$root/usr/share/applications/$app_id.desktop" ]' "the desktop entry"
for size in 16 24 32 48 64 128 256; do
  check '[ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ]' "the ${size}x${size} icon"
done
check '[ -f "$root/usr/share/metainfo/$app_id.metainfo.xml" ]' "the metainfo"
check 'zcat "$root/usr/share/man/man1/naslednik.1.gz" | grep -q "^naslednik .* Наследник"' "the manual page"
desktop="$root/usr/share/applications/$app_id.desktop"
check 'grep -qx "Categories=Education;Biology;" "$desktop"' "one main menu category, Education, with Biology"
said=$(desktop-file-validate "$desktop" 2>&1) || true
check '[ -z "$said" ]' "desktop-file-validate says nothing of the entry${said:+: $said}"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
check 'grep -q "<release version=\"$version\"" "$metainfo"' "the metainfo's release is the package's version, $version"
dsc=$(find "$work/out" -maxdepth 1 -name "naslednik_${version}.dsc" | head -n 1)
check 'grep -q "^Vcs-Git: https://" "$dsc" && grep -q "^Vcs-Browser: https://" "$dsc"' \
  "the source package names its repository (Vcs-Git, Vcs-Browser)"
check 'grep -qx "Exec=naslednik" "$desktop"' "Exec without arguments"
check 'grep -qx "Icon=$app_id" "$desktop"' "the icon name"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in fonts-liberation2 libqt6gui6 libqt6widgets6 libc6; do
  check 'grep -q "\b$dep\b" <<<"$depends"' "depends on $dep"
done
# Not the VNC and TUIO plugins; the Wayland plugin is recommended.
check '! grep -q "qt6-qpa-plugins" <<<"$depends"' "no dependency on qt6-qpa-plugins"
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
check '[ "$recommends" = qt6-wayland ]' "recommends qt6-wayland"
check '[ "$(dpkg-deb -f "$deb" Version)" = "$version" ]' "the package version is $version"

# Debian's own checker finds nothing to say of the source and the binary
# packages, down to its pedantic and informational tags: the program is
# hardened as debian/rules asks (its tags would be hardening-no-fortify-
# functions, hardening-no-bindnow, hardening-no-relro, hardening-no-pie).
# lintian (Perl) reads the folder it works in as Latin-1: under a path with
# Cyrillic in it (a checkout in "~/Учебни материали/...") it finds none of the
# files it unpacked, reports tags that are not there and leaves its pool in a
# garbled folder beside the real one. So it gets a copy of the packages in a
# folder of plain ASCII of its own in /tmp when the build tree's path is not
# plain ASCII, and works there.
lint=$work/lint
if LC_ALL=C grep -q '[^ -~]' <<<"$work"; then
  lint=$(mktemp -d /tmp/naslednik-lintian.XXXXXX)
  trap 'rm -rf "$lint"' EXIT
  echo "lintian: in $lint, a copy of the packages (the build tree's path is not plain ASCII)"
fi
mkdir -p "$lint"
find "$work/out" -maxdepth 1 -type f -exec cp -t "$lint" {} +
status=0
(cd "$lint" && TMPDIR=$lint lintian --pedantic -I --fail-on error,warning,info,pedantic \
  --tag-display-limit 0 "$(basename "$changes")") >"$work/lintian.log" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian.log" || true
check '[ -n "$changes" ] && grep -q "^ [0-9a-f]* [0-9]* naslednik_${version}.dsc$" "$changes"' \
  "the .changes holds the source package and the binary one"
check '[ $status = 0 ]' "lintian --pedantic -I on the .changes is clean"
check '! grep -q "hardening-" "$work/lintian.log"' "no hardening tag"
check 'zcat "$root/usr/share/doc/naslednik/changelog.gz" | head -1 | grep -q "^naslednik ($version) "' \
  "the changelog of a native package"
check 'head -1 "$root/usr/share/doc/naslednik/copyright" |
       grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"' \
  "the copyright in Debian's machine-readable format"
check 'grep -q "^<metadata_license>CC0-1.0</metadata_license>" <(sed "s/^ *//" "$metainfo") &&
       grep -A2 -x "Files: packaging/naslednik.metainfo.xml.in" "$root/usr/share/doc/naslednik/copyright" |
       grep -qx "License: CC0-1.0"' "the copyright names the metainfo's own licence, CC0-1.0"

# The package's own test (debian/tests/program, what autopkgtest runs),
# against the unpacked package: autopkgtest's null server would install the
# package into this system, and a test writes nothing outside its build tree.
# Its stderr apart, as autopkgtest keeps it: the test has no allow-stderr.
status=0
NASLEDNIK_ROOT=$root sh "$source/debian/tests/program" >"$work/program-test.log" \
  2>"$work/program-test.stderr" || status=$?
check '[ $status = 0 ]' "the package's own test: $(grep '^ok:' "$work/program-test.log" | cut -c5- |
  paste -sd ';' -) ($work/program-test.log)"
check '[ ! -s "$work/program-test.stderr" ]' \
  "the package's own test writes nothing to stderr: $(head -c 300 "$work/program-test.stderr")"

# The unpacked program starts on a real X server and maps its window, whose
# class is the one the desktop entry names: a dock puts the running window
# under the entry's icon by it, not beside it.
export root
"$here/../common/run-on-xvfb.py" -- bash -c "
    \"\$root/usr/bin/naslednik\" & pid=\$!
    window=\$(timeout 20 xdotool search --sync --onlyvisible --name \"\$NASLEDNIK_TITLE\" | head -n 1)
    [ -n \"\$window\" ] && xprop -id \"\$window\" WM_CLASS
    status=\$?; kill \$pid; wait \$pid 2>/dev/null; exit \$status" >"$work/wm_class" 2>&1
shown=$?
cat "$work/wm_class"
check '[ $shown = 0 ]' "the unpacked program shows its window"
# WM_CLASS(STRING) = "instance", "class": the entry's StartupWMClass is the class.
wm_class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' "$work/wm_class")
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
check '[ -n "$wm_class" ] && [ "$wm_class" = "$startup_class" ]' \
  "the desktop entry's StartupWMClass ($startup_class) is the window's class ($wm_class)"

[ "$fail" = 0 ] && echo "package: contents, dependencies and start-up as expected"
exit "$fail"
