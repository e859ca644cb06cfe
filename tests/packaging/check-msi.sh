#!/usr/bin/env bash
# The Windows Installer package, read back and used under Wine in a prefix of
# its own: its tables; a silent install, the files, the Start-menu shortcut and
# the "Apps & features" entry; the installed program's window; a silent
# uninstall that leaves nothing behind; an upgrade from an older version and
# the refusal of an older or the same version over a newer one.
# Runs on an X display (run-on-xvfb.py).
#   check-msi.sh WINE_RUN PREFIXES MSI PROGRAM.exe WXS MAKE_MSI ICON VERSION NAME
# No pipefail: a check that stops reading early (grep -q) is not a failure.
# The identity it states comes from the build: NASLEDNIK_PUBLISHER,
# NASLEDNIK_ABOUT_URL and NASLEDNIK_FOLDER (the folder in Program Files), and
# NASLEDNIK_WINDOWS_ARCH (x64 or x86), which Windows it is installed on: a
# 64-bit one for x64, a 32-bit one for x86 (the prefix wine-run.sh makes).
set -u
publisher=$NASLEDNIK_PUBLISHER about=$NASLEDNIK_ABOUT_URL folder_name=$NASLEDNIK_FOLDER
arch=$NASLEDNIK_WINDOWS_ARCH
wine_run=$1 prefixes=$2 msi=$3 program=$4 wxs=$5 make_msi=$6 icon=$7 version=$8 name=$9
title=$NASLEDNIK_TITLE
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

table() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }

# The tables.
check '[ "$(property "$msi" ProductName)" = "$name" ]' "ProductName is $name"
check '[ "$(property "$msi" ProductVersion)" = "$version" ]' "ProductVersion is $version, three fields"
check '[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]' "as Windows Installer compares them"
check '[ "$(property "$msi" UpgradeCode)" = "{6B1F3C2E-5A4D-4E8B-9C1A-2F7D8E9A0B1C}" ]' \
  "the UpgradeCode, in upper case"
case $arch in
  x64) template="x64;1026" program_files=ProgramFiles64Folder version_nt=VersionNT64 ;;
  x86) template="Intel;1026" program_files=ProgramFilesFolder version_nt=VersionNT ;;
esac
check 'msiinfo suminfo "$msi" | grep -qx "Template: $template"' \
  "the summary names the product's language, 1026 (FindRelatedProducts)"
check '[ "$(property "$msi" ProductLanguage)" = 1026 ]' "ProductLanguage 1026"
check '[ "$(property "$msi" Manufacturer)" = "$publisher" ]' "the publisher is $publisher"
check 'msiinfo suminfo "$msi" | grep -qxF "Author: $publisher"' "in the summary too"
check '[ "$(property "$msi" ARPURLINFOABOUT)" = "$about" ] &&
       [ -n "$(property "$msi" ARPHELPLINK)" ] && [ -n "$(property "$msi" ARPCONTACT)" ]' \
  "about and help links and a contact"
# ICE03: a long name that is no 8.3 name has a short one beside it.
short_long() {
  cut -f "$1" | while IFS= read -r n; do
    case "$n" in .|SourceDir|*"|"*) continue ;; esac
    grep -qE '^[A-Za-z0-9_~-]{1,8}(\.[A-Za-z0-9_~-]{1,3})?$' <<<"$n" || { echo "no short name: $n"; exit 1; }
  done
}
check 'table "$msi" File | short_long 3' "ICE03: the files have short names"
check 'table "$msi" Directory | short_long 3' "ICE03: the folder has a short name"
check 'table "$msi" Shortcut | short_long 3' "ICE03: the shortcut has a short name"
# ICE43 and ICE57: the shortcut is in a component of its own, kept by a
# per-user registry value (HKCU, the RegistryKeyPath bit), with a RemoveFolder
# row; the per-machine file's component holds no shortcut.
shortcut_component=$(table "$msi" Shortcut | awk -F '\t' '$1 == "StartMenuShortcut" { print $4 }')
check '[ -n "$shortcut_component" ] && [ "$shortcut_component" != Program ]' \
  "ICE57: the shortcut's component is not the program file's ($shortcut_component)"
check 'table "$msi" Component | awk -F "\t" -v c="$shortcut_component" '"'"'$1 == c && $4 % 8 >= 4 { k = $6 } END { exit k == "" }'"'"' &&
       table "$msi" Registry | awk -F "\t" -v c="$shortcut_component" '"'"'$6 == c && $2 == 1 { f = 1 } END { exit !f }'"'"'' \
  "ICE43: its key path is a per-user registry value"
check '! table "$msi" RemoveFile | awk -F "\t" '"'"'$4 == "ProgramMenuFolder" { f = 1 } END { exit !f }'"'"'' \
  "no row removes the Start menu's own folder"
check 'table "$msi" File | grep -qP "^naslednik.exe\tProgram\t[^\t]*\t\d+\t1\.0\.0\.0\t1026\t"' \
  "the program file carries its version and language, as its version record"
check '! table "$msi" MsiFileHash | grep -q "^naslednik.exe"' "and so no hash"
check 'table "$msi" LaunchCondition | grep -qF "$version_nt = 601 AND ServicePackLevel >= 1)	Наследник работи на Windows 7 със Service Pack 1"' \
  "older than Windows 7 SP1 is refused, in Bulgarian"
check '[ "$(property "$msi" ALLUSERS)" = 1 ]' "installs per machine"
check '[ "$(property "$msi" ARPPRODUCTICON)" = naslednik.ico ]' "the entry's icon"
check 'msiinfo export "$msi" Directory | grep -qP "^INSTALLDIR\t$program_files\t[A-Z0-9]{1,6}~1\|$folder_name\r$"' \
  "into Program Files\\$folder_name"
check 'msiinfo export "$msi" Shortcut |
       grep -qP "^StartMenuShortcut\tProgramMenuFolder\tNASLED~1\|$name\t$shortcut_component\t\[#naslednik.exe\]\t.*\tnaslednik.ico\t\t\tINSTALLDIR\t"' \
  "the Start-menu shortcut $name, its icon and working directory"
check 'msiinfo export "$msi" Upgrade | grep -q WIX_UPGRADE_DETECTED' "a major upgrade"
check 'msiinfo export "$msi" Upgrade | grep -qP "^\S+\t$version\t$version\t\t770\t\tSAMEVERSIONFOUND\r$"' \
  "the same version is detected"
check 'msiinfo export "$msi" Icon | grep -qP "^naslednik.ico\t"' "the icon is in the package"
code=$(property "$msi" ProductCode)
# The summary's dates are the packages' time itself, whatever the zone the
# package was built in (msiinfo shows them in local time: here, UTC).
summary_time() {
  local when
  when=$(TZ=UTC msiinfo suminfo "$msi" | sed -n "s/^$1: //p")
  [ -n "$when" ] && when=$(TZ=UTC date -d "$when" +%s) &&
    [ $((when - SOURCE_DATE_EPOCH)) -ge -2 ] && [ $((when - SOURCE_DATE_EPOCH)) -le 2 ]
}
check 'summary_time Created && summary_time "Last saved"' \
  "the summary's Created and Last saved are the packages' time, $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC"

# A silent install.
msiexec /i "$msi"
check '[ $? = 0 ]' "msiexec /i /qn succeeds"
drive="$prefixes/dpi96/drive_c"
installed="$drive/Program Files/$folder_name"
check 'cmp -s "$installed/naslednik.exe" "$program"' "the program is in Program Files\\$folder_name"
check '[ "$(pe_arch "$installed/naslednik.exe")" = "$arch" ]' \
  "the installed program is an $arch program ($(pe_arch "$installed/naslednik.exe"))"
check '[ "$(ls "$installed" | tr "\n" " ")" = "LICENSE.txt THIRD-PARTY-NOTICES.txt naslednik.exe " ]' \
  "with the licence and the run-time notices, and nothing else"
check 'grep -q "winpthreads" "$installed/THIRD-PARTY-NOTICES.txt"' "the notices name winpthreads"
# Windows puts a per-machine package's shortcut in the common Start menu;
# Wine 8 puts it in the user's.
for shortcut in "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/$name.lnk" \
  "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$name.lnk"; do
  [ -f "$shortcut" ] && break
done
check '[ -f "$shortcut" ]' "the shortcut is in the Start menu"
lnk() { { strings -a "$shortcut"; strings -el "$shortcut"; } 2>/dev/null; }
target="C:\\Program Files\\$folder_name\\naslednik.exe" folder="C:\\Program Files\\$folder_name\\"
check 'lnk | grep -qF "$target"' "it points at the program"
check 'lnk | grep -qxF "$folder"' "it starts in the program's folder"
check 'lnk | grep -qF "naslednik.ico"' "it shows the program's icon"
entries >"$work/entries"
check 'grep -qF "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code]" "$work/entries"' \
  "an uninstall entry for $code"
check 'grep -qx "\"DisplayName\"=\"$name\"" "$work/entries"' "named $name in Apps & features"
check 'grep -qx "\"DisplayVersion\"=\"$version\"" "$work/entries"' "with version $version"
check 'grep -qxF "\"Publisher\"=\"$publisher\"" "$work/entries"' "and the publisher"
check 'grep -qiF "\"InstallLocation\"=\"C:\\\\Program Files\\\\$folder_name\\\\\"" "$work/entries"' \
  "and where it is installed"
check 'wine reg query "$uninstall_key\\$code" /v UninstallString | grep -qiF "MsiExec.exe /X$code"' \
  "and an uninstaller"
# What Apps & features offers for it, as it reads the entry: Uninstall only,
# no Modify and no Repair button.
section() {
  key="[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code]" \
    awk '$0 == ENVIRON["key"] { on = 1; next } /^\[/ { on = 0 } on' "$work/entries"
}
check 'section | grep -qix "\"NoModify\"=dword:00000001"' "Apps & features offers no Modify"
check 'section | grep -qix "\"NoRepair\"=dword:00000001"' "Apps & features offers no Repair"

# The installed program opens its window.
bash "$wine_run" "$prefixes" "C:\\Program Files\\$folder_name\\naslednik.exe" &
started=$!
check 'timeout 60 xdotool search --sync --onlyvisible --name "$title" >/dev/null' \
  "the installed program shows its window"
xdotool search --name "$title" windowclose >/dev/null 2>&1 || true
kill $started 2>/dev/null; wait $started 2>/dev/null

# An older version or the same one built again is refused over it.
bash "$make_msi" "$wxs" "$program" "$icon" 0.9.0 "$work/older.msi"
bash "$make_msi" "$wxs" "$program" "$icon" "$version" "$work/same.msi"
# The third field counts: the next patch version is an upgrade.
IFS=. read -r major minor patch <<<"$version"
newer="$major.$minor.$((patch + 1))"
bash "$make_msi" "$wxs" "$program" "$icon" "$newer" "$work/newer.msi"
check '[ "$(property "$work/same.msi" ProductCode)" = "$code" ]' \
  "a rebuild of $version is the same product ($code)"
check 'cmp -s "$work/same.msi" "$msi"' "and the same package, byte for byte"
msiexec /i "$work/older.msi"
check '[ $? != 0 ]' "an older version is refused"
# Windows logs and shows the launch condition's message; Wine 8 only fails.
check 'msiinfo export "$msi" LaunchCondition |
       grep -qP "^NOT WIX_DOWNGRADE_DETECTED\t.+\r$"' \
  "with a clear message"
check 'msiinfo export "$msi" LaunchCondition | grep -qF "Вече е инсталирана по-нова версия на Наследник."' \
  "in Bulgarian"
# The same version built again is the same package: installing it finds the
# product there and adds nothing.
msiexec /i "$work/same.msi"
check '[ -f "$installed/naslednik.exe" ]' "the same version again leaves the installed one"
# The same version from another program file is another package of the same
# product. Windows refuses it while the product is installed (error 1638);
# Wine 8 takes it as the installed product again. Either way the installed
# program stays as it was.
cp "$program" "$work/other.exe"
printf 'x' >>"$work/other.exe"
bash "$make_msi" "$wxs" "$work/other.exe" "$icon" "$version" "$work/other.msi"
check '[ "$(property "$work/other.msi" ProductCode)" = "$code" ]' "another build of $version: the same ProductCode"
msiexec /i "$work/other.msi"
check 'cmp -s "$installed/naslednik.exe" "$program"' "installing it leaves the installed program as it was"
check '[ "$(entries | grep -cx "\"DisplayName\"=\"$name\"")" = 1 ]' "and one entry"
check 'msiinfo export "$msi" LaunchCondition |
       grep -qP "^Installed OR NOT SAMEVERSIONFOUND\tТази версия на Наследник вече е инсталирана.\r$"' \
  "with a clear message"
check '[ "$(entries | grep -cx "\"DisplayName\"=\"$name\"")" = 1 ]' "one entry remains"

# The next patch version replaces this one: one entry, the new version.
msiexec /i "$work/newer.msi"
check '[ $? = 0 ]' "$newer installs over $version"
entries >"$work/entries"
check '[ "$(grep -cx "\"DisplayName\"=\"$name\"" "$work/entries")" = 1 ] &&
       grep -qx "\"DisplayVersion\"=\"$newer\"" "$work/entries"' "one entry remains, version $newer"
msiexec /x "$work/newer.msi"
check '[ $? = 0 ] && [ ! -e "$installed" ]' "and uninstalls"
msiexec /i "$msi"
check '[ $? = 0 ]' "$version installs again"

# A silent uninstall by a rebuilt package of the same version (the file an
# IT department keeps) leaves nothing the package installed.
msiexec /x "$work/same.msi"
check '[ $? = 0 ]' "msiexec /x /qn by a rebuilt package succeeds"
check '[ ! -e "$installed" ]' "Program Files\\$folder_name is gone"
check '[ ! -e "$shortcut" ]' "the shortcut is gone"
check '! entries | grep -qF "$code"' "the uninstall entry is gone"
check '! wine reg query "HKCU\\Software\\$folder_name" >/dev/null 2>&1' "the shortcut's registry value is gone"
check '! wine reg query "HKLM\\Software\\$folder_name" >/dev/null 2>&1' "the folder's registry value is gone"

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
# Into a folder of the IT department's: winget install --location hands it
# as INSTALLDIR (the manifest's InstallLocation switch), and the program, the
# shortcut and the entry follow it; the uninstall leaves nothing there.
chosen='C:\School programs\Naslednik'
chosen_unix="$drive/School programs/Naslednik"
wine msiexec /i "$(windows_path "$msi")" /qn "INSTALLDIR=$chosen"
check '[ $? = 0 ]' "msiexec /i /qn INSTALLDIR=\"$chosen\" succeeds"
check 'cmp -s "$chosen_unix/naslednik.exe" "$program" && [ ! -e "$installed" ]' \
  "the program is in $chosen, and not in Program Files"
check 'lnk | grep -qF "$chosen\\naslednik.exe"' "the shortcut points there"
entries >"$work/entries"
chosen_reg=${chosen//\\/\\\\}
check 'grep -qiF "\"InstallLocation\"=\"$chosen_reg\\\\\"" "$work/entries"' \
  "Apps & features names the folder"
msiexec /x "$msi"
check '[ $? = 0 ]' "msiexec /x /qn succeeds"
check '[ ! -e "$chosen_unix" ]' "$chosen is gone"
check '[ ! -e "$shortcut" ] && ! entries | grep -qF "$code"' "the shortcut and the entry are gone"

# A passed run leaves no Wine prefix behind (about 700 MB); a failed one keeps
# it to look into.
[ "$fail" = 0 ] && rm -rf "$prefixes"
exit "$fail"
