#!/usr/bin/env bash
# The portable zip: the program file as built and a README that Notepad shows
# in Cyrillic (UTF-8 with a byte order mark, CR LF line ends).
#   check-zip.sh ZIP PROGRAM.exe VERSION
set -u
zip=$1 program=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../common/checks.sh"

check '[ "$(basename "$zip")" = "naslednik-$version-windows-x64.zip" ]' "the file name carries the version"
(cd "$work" && cmake -E tar xf "$zip")
check '[ -f "$work/naslednik.exe" ] && [ -f "$work/README.txt" ] && [ "$(ls "$work" | wc -l)" = 2 ]' \
  "it holds naslednik.exe and README.txt"
check 'cmp -s "$work/naslednik.exe" "$program"' "the program file as built"
readme=$work/README.txt
check '[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d " ")" = efbbbf ]' "README.txt starts with a BOM"
crlf=$(grep -c $'\r$' "$readme") lines=$(wc -l <"$readme")
check '[ "$crlf" = "$lines" ] && [ "$lines" -gt 10 ]' "every line ends in CR LF"
check 'iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null' "it is valid UTF-8"
check 'grep -q "Наследник 1.00" "$readme" && grep -q "Naslednik 1.00" "$readme"' \
  "Bulgarian and English, with the version"
check 'grep -q "naslednik-$version-x64.msi" "$readme"' "it names the installer"
exit "$fail"
