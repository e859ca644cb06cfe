#!/usr/bin/env bash
# Builds the Windows Installer package with wixl, then writes the Bulgarian
# product and shortcut names into it. wixl 0.101 leaves the database in the
# neutral code page, whatever Codepage says, and stores every non-ASCII
# string as empty; msibuild sets the code page to 1251 (Cyrillic) and
# re-imports the two tables with the real names. The shortcut is made a plain
# one to the program file: wixl makes it advertised. And the same-version
# check gets its inclusive maximum, which wixl drops.
#   make-msi.sh WXS PROGRAM.exe ICON.ico VERSION OUT.msi PRODUCT_NAME SHORTCUT_NAME
set -euo pipefail
wxs=$1 program=$2 icon=$3 version=$4 out=$5 name=$6 shortcut=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wixl takes its sources by names relative to where it runs.
cp "$program" "$work/naslednik.exe"
cp "$icon" "$work/naslednik.ico"
cp "$wxs" "$work/naslednik.wxs"
(cd "$work" && wixl -a x64 -D Version="$version" -o package.msi naslednik.wxs) \
  2> >(grep -v -e 'builder.vala:[0-9]*: unimplemented' >&2)
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msiinfo export "$work/package.msi" Property |
  sed "s/^ProductName\t.*\r$/ProductName\t$name\r/" >"$work/Property.idt"
msiinfo export "$work/package.msi" Shortcut |
  awk -v name="$shortcut" 'BEGIN { FS = OFS = "\t" }
       NR > 3 && $1 == "StartMenuShortcut" { $3 = name; $5 = "[#naslednik.exe]" } { print }' \
  >"$work/Shortcut.idt"
msiinfo export "$work/package.msi" Upgrade |
  awk 'BEGIN { FS = OFS = "\t" } NR > 3 && $7 == "SAMEVERSIONFOUND\r" { $5 = 770 } { print }' \
  >"$work/Upgrade.idt"
for table in _ForceCodepage Property Shortcut Upgrade; do
  msibuild "$work/package.msi" -i "$work/$table.idt"
done
mv "$work/package.msi" "$out"
