#!/usr/bin/env bash
# The program file must run on a bare Windows 7 SP1 and later: it may import
# only DLLs that Windows itself ships, never a compiler's run-time DLL, and
# none of the functions that came with Windows 8.1 or 10 (those are looked up
# at run time, where the system has them).
# It is marked terminal-server aware.
#   check-imports.sh OBJDUMP naslednik.exe
set -euo pipefail
objdump=$1 exe=$2
system='^(KERNEL32|USER32|GDI32|COMCTL32|ADVAPI32|SHELL32|OLE32|OLEAUT32|OLEACC|UXTHEME|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
newer='^(GetDpiForWindow|GetDpiForSystem|AdjustWindowRectExForDpi|GetSystemMetricsForDpi|SystemParametersInfoForDpi|SetThreadDpiAwarenessContext|SetProcessDpiAwarenessContext|EnableNonClientDpiScaling|GetDpiForMonitor|SetProcessDpiAwareness)$'
table=$("$objdump" -p "$exe")
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$table")
[ -n "$imports" ] || { echo "no imports read from $exe"; exit 1; }
fail=0
while read -r dll; do
  if grep -qiE "$system" <<<"$dll"; then
    echo "imports $dll (part of Windows)"
  else
    echo "imports $dll, which Windows does not ship"
    fail=1
  fi
done <<<"$imports"
# The import table's function lines: hint, then name.
functions=$(awk '/DLL Name:/ {on=1} on && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ {print $3}' <<<"$table")
[ "$(wc -l <<<"$functions")" -gt 20 ] || { echo "no imported functions read from $exe"; exit 1; }
while read -r f; do
  if grep -qE "$newer" <<<"$f"; then
    echo "imports $f, which Windows 7 does not have"
    fail=1
  fi
done <<<"$functions"
# Terminal-server aware (0x8000): computer rooms run it over Remote Desktop.
characteristics=$(sed -n 's/^DllCharacteristics[[:space:]]*//p' <<<"$table")
if (( (16#$characteristics & 16#8000) == 0 )); then
  echo "not marked terminal-server aware (DllCharacteristics $characteristics)"
  fail=1
fi
[ "$fail" = 0 ] && echo "nothing newer than Windows 7 among $(wc -l <<<"$functions") imported functions"
exit "$fail"
