#!/usr/bin/env bash
# Builds the Windows Installer package with wixl, then mends in it what wixl
# cannot write. wixl 0.101 leaves the database in the neutral code page,
# whatever Codepage says, stores every non-ASCII string as empty, and drops
# the summary's language; msibuild sets the code page to 1251 (Cyrillic) and
# re-imports the tables with the real texts: the product's and shortcut's
# Bulgarian names, the three refusals in Bulgarian, short names beside the
# long ones (ICE03), the program file's version in place of a hash, and the
# same-version check's inclusive maximum, which wixl drops. The shortcut is
# made a plain one to the program file: wixl makes it advertised.
#
# The same source gives the same package: the ProductCode is a name-based
# UUID of the UpgradeCode and the version, the PackageCode one of those and
# the program file's bytes, and the package's dates are SOURCE_DATE_EPOCH
# (the program file's time when unset). The x86 package's ProductCode is
# the x64 one's with the architecture in its name.
#   make-msi.sh WXS PROGRAM.exe ICON.ico VERSION OUT.msi [ARCH [WINDRES]]
# ARCH is x64 or x86 (NASLEDNIK_WINDOWS_ARCH, x64 when neither is given);
# WINDRES reads the program file's version record (NASLEDNIK_WINDRES).
set -euo pipefail
wxs=$1 program=$2 icon=$3 version=$4 out=$5
arch=${6:-${NASLEDNIK_WINDOWS_ARCH:-x64}}
windres=${7:-${NASLEDNIK_WINDRES:-x86_64-w64-mingw32-windres}}
case $arch in
  x64) template="x64;1026" product_name="naslednik $version" ;;
  x86) template="Intel;1026" product_name="naslednik $version x86" ;;
  *) echo "make-msi: no such architecture: $arch (x64 or x86)" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The product's names and publisher as the WiX source states them: the
# product's name (the Product's Name, Cyrillic), its folder (INSTALLDIR, Latin
# letters) and the Manufacturer.
name=$(sed -n 's/.*<Product [^>]*Name="\([^"]*\)".*/\1/p' "$wxs" | head -n 1)
folder=$(sed -n 's/.*<Directory Id="INSTALLDIR" Name="\([^"]*\)".*/\1/p' "$wxs" | head -n 1)
publisher=$(sed -n 's/.*Manufacturer="\([^"]*\)".*/\1/p' "$wxs" | head -n 1)
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$wxs" | head -n 1)
for fact in name folder publisher upgrade_code; do
  [ -n "${!fact}" ] || { echo "make-msi: no $fact in $wxs" >&2; exit 1; }
done
# The 8.3 names beside the long ones (ICE03): the first six letters or digits.
short() { printf '%s~1' "$(printf '%s' "$1" | tr -cd 'A-Za-z0-9' | tr a-z A-Z | cut -c1-6)"; }
downgrade="Вече е инсталирана по-нова версия на $name."
same="Тази версия на $name вече е инсталирана."
old_windows="$name работи на Windows 7 със Service Pack 1 и по-нови версии."
uuid5() { python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' "$@"; }
product_code=$(uuid5 "$upgrade_code" "$product_name")
package_code=$(uuid5 "$upgrade_code" "naslednik $version $(sha256sum <"$program" | cut -d' ' -f1)")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(stat -c %Y "$program")}
# The program file's own version, from its version record.
file_version=$("$windres" -J coff -O rc "$program" 2>/dev/null |
  sed -n 's/^ *FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p' | head -n 1)
[ -n "$file_version" ] || { echo "make-msi: no version record in $program" >&2; exit 1; }

# wixl takes its sources by names relative to where it runs.
cp "$program" "$work/naslednik.exe"
cp "$icon" "$work/naslednik.ico"
cp "$here/../LICENSE" "$work/LICENSE.txt"
cp "$here/THIRD-PARTY-NOTICES.txt" "$work/THIRD-PARTY-NOTICES.txt"
cp "$wxs" "$work/naslednik.wxs"
# The cabinet keeps each file's time.
touch -d "@$SOURCE_DATE_EPOCH" "$work"/*
# wixl and msibuild stamp the summary and the cabinet with the clock; they
# run at the packages' time. faketime reads its stamp, and the cabinet's DOS
# times are kept, in local time: both in UTC, so that a build in Sofia and
# one in UTC give the same bytes.
export TZ=UTC
stamp=$(date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
wixl() { faketime -f "$stamp" wixl "$@"; }
msibuild() { faketime -f "$stamp" msibuild "$@"; }
(cd "$work" && wixl -a "$arch" -D Version="$version" -D ProductCode="{$product_code}" \
  -o package.msi naslednik.wxs) 2> >(grep -v -e 'builder.vala:[0-9]*: unimplemented' >&2)

export_table() { msiinfo export "$work/package.msi" "$1"; }
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
export_table Property |
  awk -v name="$name" -v publisher="$publisher" 'BEGIN { FS = OFS = "\t" }
       NR > 3 && $1 == "ProductName" { $2 = name "\r" } NR > 3 && $1 == "Manufacturer" { $2 = publisher "\r" }
       { print }' >"$work/Property.idt"
export_table Shortcut |
  awk -v name="$(short "$folder")|$name" 'BEGIN { FS = OFS = "\t" }
       NR > 3 && $1 == "StartMenuShortcut" { $3 = name; $5 = "[#naslednik.exe]" } { print }' \
  >"$work/Shortcut.idt"
export_table Upgrade |
  awk 'BEGIN { FS = OFS = "\t" } NR > 3 && $7 == "SAMEVERSIONFOUND\r" { $5 = 770 } { print }' \
  >"$work/Upgrade.idt"
export_table LaunchCondition |
  sed -e "s/\tDOWNGRADE_MESSAGE\r$/\t$downgrade\r/" -e "s/\tSAME_VERSION_MESSAGE\r$/\t$same\r/" \
    -e "s/\tOLD_WINDOWS_MESSAGE\r$/\t$old_windows\r/" >"$work/LaunchCondition.idt"
# Short names beside the long ones; the program file's version, which makes
# it a versioned file (no hash).
export_table File |
  awk -v version="$file_version" 'BEGIN { FS = OFS = "\t" }
       NR > 3 && $1 == "naslednik.exe" { $3 = "NASLED~1.EXE|naslednik.exe"; $5 = version; $6 = "1026" }
       NR > 3 && $1 == "NOTICES.txt" { $3 = "THIRD-~1.TXT|THIRD-PARTY-NOTICES.txt" }
       { print }' >"$work/File.idt"
export_table MsiFileHash | awk 'BEGIN { FS = OFS = "\t" } NR <= 3 || $1 != "naslednik.exe"' \
  >"$work/MsiFileHash.idt"
export_table Directory |
  awk -v name="$(short "$folder")|$folder" 'BEGIN { FS = OFS = "\t" } NR > 3 && $1 == "INSTALLDIR" { $3 = name "\r" } { print }' \
  >"$work/Directory.idt"
# Where the program is installed, known once the costs are final, for "Apps
# & features": wixl puts the action at the end, after the product is
# registered.
export_table InstallExecuteSequence |
  awk 'BEGIN { FS = OFS = "\t" } NR > 3 && $1 == "SetInstallLocation" { $3 = "1001\r" } { print }' \
  >"$work/InstallExecuteSequence.idt"
for table in _ForceCodepage Property Shortcut Upgrade LaunchCondition File MsiFileHash Directory \
  InstallExecuteSequence; do
  msibuild "$work/package.msi" -i "$work/$table.idt"
done
# The summary: its language among the product's (1026, Bulgarian), so that
# the upgrade rules find the installed version, and the package code.
msibuild "$work/package.msi" -s "$folder $version" "$publisher" \
  "$template" "{$package_code}"
mv "$work/package.msi" "$out"
