#!/usr/bin/env bash
# The program file must run on a bare Windows 10 or 11: it may import only
# DLLs that Windows itself ships, never a compiler's run-time DLL.
#   check-imports.sh OBJDUMP naslednik.exe
set -euo pipefail
objdump=$1 exe=$2
system='^(KERNEL32|USER32|GDI32|COMCTL32|ADVAPI32|SHELL32|OLE32|OLEAUT32|OLEACC|UXTHEME|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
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
exit "$fail"
