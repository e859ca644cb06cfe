#!/usr/bin/env bash
# The x64 and the x86 installer on one computer, under Wine, each Windows in a
# prefix of its own: they share the UpgradeCode, so a PC has one Наследник.
# - On 64-bit Windows the x86 package installs into Program Files (x86); the
#   x64 one of the same version is refused over it (the same version is
#   installed), and a newer x64 one replaces it: one entry, the x64 program
#   in Program Files. The reverse likewise.
# - On 32-bit Windows the x64 package is refused (Windows Installer's own
#   refusal of a package for another processor, in Windows' language).
# Runs on an X display (run-on-xvfb.py).
#   check-msi-architectures.sh WINE_RUN PREFIXES X64.msi X64.exe X86.msi X86.exe WXS_X64 WXS_X86 MAKE_MSI ICON VERSION NAME
# The x64 installer comes from the x64 build (build/windows-test); without it
# the test is skipped (77).
set -u
wine_run=$1 prefixes=$2 x64_msi=$3 x64_exe=$4 x86_msi=$5 x86_exe=$6 x64_wxs=$7 x86_wxs=$8
make_msi=$9 icon=${10} version=${11} name=${12}
folder_name=$NASLEDNIK_FOLDER
if [ ! -f "$x64_msi" ] || [ ! -f "$x64_wxs" ]; then
  echo "skipped: no x64 installer at $x64_msi (the windows workflow makes it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$prefixes"
. "$(dirname "$0")/../common/checks.sh"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
on() { # on win64|win32 COMMAND...: in that Windows's prefix
  local arch=$1
  shift
  NASLEDNIK_WINEARCH=$arch bash "$wine_run" "$prefixes/$arch" "$@"
}
msiexec() { on "$1" msiexec "$2" "$(windows_path "$3")" /qn; }
property() { msiinfo export "$1" Property | sed -n "s/^$2\t\(.*\)\r$/\1/p"; }
# The uninstall entries as "Apps & features" lists them: a 32-bit package's
# stand in the 32-bit view of the registry (Wow6432Node) on 64-bit Windows.
entries() {
  local key
  for key in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'; do
    rm -f "$work/uninstall.reg"
    on "$1" reg export "$key" "$(windows_path "$work/uninstall.reg")" /y >/dev/null 2>&1 || continue
    iconv -f UTF-16 -t UTF-8 "$work/uninstall.reg" 2>/dev/null | tr -d '\r'
  done
}
count() { entries "$1" | grep -cx "\"DisplayName\"=\"$name\""; }

check '[ "$(property "$x64_msi" UpgradeCode)" = "$(property "$x86_msi" UpgradeCode)" ]' \
  "the two packages share the UpgradeCode"
check '[ "$(property "$x64_msi" ProductCode)" != "$(property "$x86_msi" ProductCode)" ]' \
  "and have ProductCodes of their own"

IFS=. read -r major minor patch <<<"$version"
newer="$major.$minor.$((patch + 1))"
NASLEDNIK_WINDOWS_ARCH=x64 NASLEDNIK_WINDRES=x86_64-w64-mingw32-windres bash "$make_msi" "$x64_wxs" "$x64_exe" "$icon" "$newer" "$work/x64-newer.msi"
NASLEDNIK_WINDOWS_ARCH=x86 bash "$make_msi" "$x86_wxs" "$x86_exe" "$icon" "$newer" "$work/x86-newer.msi"

drive="$prefixes/win64/dpi96/drive_c"
x64_dir="$drive/Program Files/$folder_name" x86_dir="$drive/Program Files (x86)/$folder_name"
msiexec win64 /i "$x86_msi"
check '[ $? = 0 ] && cmp -s "$x86_dir/naslednik.exe" "$x86_exe"' \
  "64-bit Windows: the x86 package installs into Program Files (x86)"
msiexec win64 /i "$x64_msi"
check '[ ! -e "$x64_dir" ] && [ "$(count win64)" = 1 ]' \
  "the x64 package of the same version is not installed beside it: one entry"
msiexec win64 /i "$work/x64-newer.msi"
check '[ $? = 0 ] && cmp -s "$x64_dir/naslednik.exe" "$x64_exe" && [ ! -e "$x86_dir" ]' \
  "a newer x64 package replaces it: the x64 program in Program Files, Program Files (x86) emptied"
check '[ "$(count win64)" = 1 ] && entries win64 | grep -qx "\"DisplayVersion\"=\"$newer\""' \
  "one entry, version $newer"
msiexec win64 /x "$work/x64-newer.msi"
check '[ $? = 0 ] && [ ! -e "$x64_dir" ] && [ "$(count win64)" = 0 ]' "and it uninstalls"
msiexec win64 /i "$x64_msi"
msiexec win64 /i "$work/x86-newer.msi"
check '[ $? = 0 ] && cmp -s "$x86_dir/naslednik.exe" "$x86_exe" && [ ! -e "$x64_dir" ] && [ "$(count win64)" = 1 ]' \
  "the reverse: a newer x86 package replaces the x64 one, one entry"

msiexec win32 /i "$x64_msi"
check '[ $? != 0 ] && [ ! -e "$prefixes/win32/dpi96/drive_c/Program Files/$folder_name" ]' \
  "32-bit Windows refuses the x64 package"
msiexec win32 /i "$x86_msi"
check '[ $? = 0 ] && [ -f "$prefixes/win32/dpi96/drive_c/Program Files/$folder_name/naslednik.exe" ]' \
  "and takes the x86 one"

[ "$fail" = 0 ] && rm -rf "$prefixes"
exit "$fail"
