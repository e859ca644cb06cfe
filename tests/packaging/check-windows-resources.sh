#!/usr/bin/env bash
# Reads the resources of the Windows program file back with MinGW's resource
# compiler, and checks the icon, the version record, the manifest and the
# start-up texts. Given the resource script instead of a program file, it
# compiles the script first.
#   check-windows-resources.sh WINDRES naslednik.rc|naslednik.exe DISPLAY_VERSION COPYRIGHT
set -euo pipefail
windres=$1 input=$2 display_version=$3 copyright=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case "$input" in
  *.rc)
    # The script includes no headers; the host preprocessor is enough.
    "$windres" --preprocessor=cpp --preprocessor-arg=-P -i "$input" -O res -o "$work/naslednik.res"
    "$windres" -i "$work/naslednik.res" -O rc -o "$work/back.rc" ;;
  *) "$windres" -i "$input" -J coff -O rc -o "$work/back.rc" ;;
esac

fail=0
expect() {
  if ! grep -qF -- "$1" "$work/back.rc"; then
    echo "missing from the compiled resources: $1"
    fail=1
  fi
}
expect 'FILEVERSION 1, 0, 0, 0'
expect 'PRODUCTVERSION 1, 0, 0, 0'
expect "VALUE \"FileVersion\", \"$display_version\""
expect "VALUE \"ProductVersion\", \"$display_version\""
expect 'VALUE "CompanyName"'
if grep -qF 'VALUE "CompanyName", "Naslednik"' "$work/back.rc"; then
  echo "the company is the publisher, not the product's name"
  fail=1
fi
# A copyright line, the licence's own: not the licence's name.
expect "VALUE \"LegalCopyright\", \"$copyright\""
# "Наследник", the Bulgarian product name, as UTF-16 code units.
expect 'VALUE "ProductName", L"\x041d\x0430\x0441\x043b\x0435\x0434\x043d\x0438\x043a"'
expect 'VALUE "Translation", 0x402, 1200'
# One 32 x 32 icon in the program file's icon group.
expect '"IDI_ICON1" 14 /* RT_GROUP_ICON */'
expect '"\040\040\000\000", 1, 32'
# The manifest: visual styles, per-monitor DPI awareness (version 2, or 1 on
# Windows 10 before 1703), Windows 10 and 11.
expect '1 24 /* RT_MANIFEST */'
expect 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""'
expect '>PerMonitorV2,PerMonitor</dpiAwareness>'
expect '<supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""/>'
# The two start-up texts.
expect '"ESSAY" RCDATA'
expect '"SAYING" RCDATA'
[ "$fail" = 0 ] && echo "windows resources: icon, version record, manifest and texts as expected"
exit "$fail"
