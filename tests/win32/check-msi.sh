#!/usr/bin/env bash
# The Windows Installer package, read back and used under Wine in a prefix of
# its own: its tables; a silent install, the files, the Start-menu shortcut and
# the "Apps & features" entry; the installed program's window; a silent
# uninstall that leaves nothing behind; an upgrade from an older version and
# the refusal of an older or the same version over a newer one.
# Runs on an X display (xvfb-run).
#   check-msi.sh WINE_RUN PREFIXES MSI PROGRAM.exe WXS MAKE_MSI ICON VERSION NAME
# No pipefail: a check that stops reading early (grep -q) is not a failure.
set -u
wine_run=$1 prefixes=$2 msi=$3 program=$4 wxs=$5 make_msi=$6 icon=$7 version=$8 name=$9
title="Биология - раси, наследници"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$prefixes"

. "$(dirname "$0")/../common/checks.sh"
wine() { bash "$wine_run" "$prefixes" "$@"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
msiexec() { wine msiexec "$1" "$(windows_path "$2")" /qn; }
property() { msiinfo export "$1" Property | sed -n "s/^$2\t\(.*\)\r$/\1/p"; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The uninstall entries as text: reg export writes UTF-16.
entries() {
  rm -f "$work/uninstall.reg"
  wine reg export "$uninstall_key" "$(windows_path "$work/uninstall.reg")" /y >/dev/null 2>&1
  iconv -f UTF-16 -t UTF-8 "$work/uninstall.reg" 2>/dev/null | tr -d '\r'
}

# The tables.
check '[ "$(property "$msi" ProductName)" = "$name" ]' "ProductName is $name"
check '[ "$(property "$msi" ProductVersion)" = "$version" ]' "ProductVersion is $version"
check '[ "$(property "$msi" UpgradeCode)" = "{6b1f3c2e-5a4d-4e8b-9c1a-2f7d8e9a0b1c}" ]' "the UpgradeCode"
check '[ "$(property "$msi" ALLUSERS)" = 1 ]' "installs per machine"
check '[ "$(property "$msi" ARPPRODUCTICON)" = naslednik.ico ]' "the entry's icon"
check 'msiinfo export "$msi" Directory | grep -qP "^INSTALLDIR\tProgramFiles64Folder\tNaslednik\r$"' \
  "into Program Files\\Naslednik"
check 'msiinfo export "$msi" Shortcut |
       grep -qP "^StartMenuShortcut\tProgramMenuFolder\t$name\tProgram\t\[#naslednik.exe\]\t.*\tnaslednik.ico\t\t\tINSTALLDIR\t"' \
  "the Start-menu shortcut $name, its icon and working directory"
check 'msiinfo export "$msi" Upgrade | grep -q WIX_UPGRADE_DETECTED' "a major upgrade"
check 'msiinfo export "$msi" Upgrade | grep -qP "^\S+\t$version\t$version\t\t770\t\tSAMEVERSIONFOUND\r$"' \
  "the same version is detected"
check 'msiinfo export "$msi" Icon | grep -qP "^naslednik.ico\t"' "the icon is in the package"
code=$(property "$msi" ProductCode)

# A silent install.
msiexec /i "$msi"
check '[ $? = 0 ]' "msiexec /i /qn succeeds"
drive="$prefixes/dpi96/drive_c"
installed="$drive/Program Files/Naslednik"
check 'cmp -s "$installed/naslednik.exe" "$program"' "the program is in Program Files\\Naslednik"
check '[ "$(ls "$installed")" = naslednik.exe ]' "and nothing else is"
# Windows puts a per-machine package's shortcut in the common Start menu;
# Wine 8 puts it in the user's.
for shortcut in "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/$name.lnk" \
  "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$name.lnk"; do
  [ -f "$shortcut" ] && break
done
check '[ -f "$shortcut" ]' "the shortcut is in the Start menu"
lnk() { { strings -a "$shortcut"; strings -el "$shortcut"; } 2>/dev/null; }
target='C:\Program Files\Naslednik\naslednik.exe' folder='C:\Program Files\Naslednik\'
check 'lnk | grep -qF "$target"' "it points at the program"
check 'lnk | grep -qxF "$folder"' "it starts in the program's folder"
check 'lnk | grep -qF "naslednik.ico"' "it shows the program's icon"
entries >"$work/entries"
check 'grep -qF "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code]" "$work/entries"' \
  "an uninstall entry for $code"
check 'grep -qx "\"DisplayName\"=\"$name\"" "$work/entries"' "named $name in Apps & features"
check 'grep -qx "\"DisplayVersion\"=\"$version\"" "$work/entries"' "with version $version"
check 'grep -qx "\"Publisher\"=\"Naslednik\"" "$work/entries"' "and the publisher"
check 'wine reg query "$uninstall_key\\$code" /v UninstallString | grep -qiF "MsiExec.exe /X$code"' \
  "and an uninstaller"

# The installed program opens its window.
bash "$wine_run" "$prefixes" "C:\\Program Files\\Naslednik\\naslednik.exe" &
started=$!
check 'timeout 60 xdotool search --sync --onlyvisible --name "$title" >/dev/null' \
  "the installed program shows its window"
xdotool search --name "$title" windowclose >/dev/null 2>&1 || true
kill $started 2>/dev/null; wait $started 2>/dev/null

# An older version or the same one built again is refused over it.
bash "$make_msi" "$wxs" "$program" "$icon" 0.9.0.0 "$work/older.msi" "$name" "$name"
bash "$make_msi" "$wxs" "$program" "$icon" "$version" "$work/same.msi" "$name" "$name"
msiexec /i "$work/older.msi"
check '[ $? != 0 ]' "an older version is refused"
# Windows logs and shows the launch condition's message; Wine 8 only fails.
check 'msiinfo export "$msi" LaunchCondition |
       grep -qP "^NOT WIX_DOWNGRADE_DETECTED\tA newer version of Naslednik is already installed.\r$"' \
  "with a clear message"
msiexec /i "$work/same.msi"
check '[ $? != 0 ]' "the same version built again is refused"
check 'msiinfo export "$msi" LaunchCondition |
       grep -qP "^Installed OR NOT SAMEVERSIONFOUND\tThis version of Naslednik is already installed.\r$"' \
  "with a clear message"
check '[ "$(entries | grep -cx "\"DisplayName\"=\"$name\"")" = 1 ]' "one entry remains"

# A silent uninstall leaves nothing the package installed.
msiexec /x "$msi"
check '[ $? = 0 ]' "msiexec /x /qn succeeds"
check '[ ! -e "$installed" ]' "Program Files\\Naslednik is gone"
check '[ ! -e "$shortcut" ]' "the shortcut is gone"
check '! entries | grep -qF "$code"' "the uninstall entry is gone"

# An older version, then this one: this one replaces it.
msiexec /i "$work/older.msi"
check '[ $? = 0 ]' "the older version installs"
msiexec /i "$msi"
check '[ $? = 0 ]' "this version installs over it"
entries >"$work/entries"
check '[ "$(grep -cx "\"DisplayName\"=\"$name\"" "$work/entries")" = 1 ]' "one entry remains"
check 'grep -qx "\"DisplayVersion\"=\"$version\"" "$work/entries"' "and it is version $version"
msiexec /x "$msi"
check '[ ! -e "$installed" ] && ! entries | grep -qx "\"DisplayName\"=\"$name\""' \
  "and its uninstall leaves nothing"
exit "$fail"
