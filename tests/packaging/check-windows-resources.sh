#!/usr/bin/env bash
# Compiles the Windows resource script with MinGW's resource compiler, reads
# the compiled resources back, and checks the icon and the version record.
set -euo pipefail
windres=$1 rc=$2 display_version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The script includes no headers; the host preprocessor is enough.
"$windres" --preprocessor=cpp --preprocessor-arg=-P -i "$rc" -O res -o "$work/naslednik.res"
"$windres" -i "$work/naslednik.res" -O rc -o "$work/back.rc"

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
# "Наследник", the Bulgarian product name, as UTF-16 code units.
expect 'VALUE "ProductName", L"\x041d\x0430\x0441\x043b\x0435\x0434\x043d\x0438\x043a"'
expect 'VALUE "Translation", 0x402, 1200'
# One 32 x 32 icon in the program file's icon group.
expect '"IDI_ICON1" 14 /* RT_GROUP_ICON */'
expect '"\040\040\000\000", 1, 32'
[ "$fail" = 0 ] && echo "windows resources: icon and version record as expected"
exit "$fail"
