# Sourced by the test scripts. check CONDITION WHAT evaluates the condition,
# says "ok" or "FAILED" with what it checked, and keeps the failure for the
# script's closing exit "$fail".
fail=0
check() { if eval "$1"; then echo "ok      $2"; else echo "FAILED  $2"; fail=1; fi; }

# The machine a Windows program file is for, as its PE header says: x64, x86,
# or what file(1) says of it otherwise.
pe_arch() {
  local kind
  kind=$(file -b "$1")
  case $kind in
    "PE32+ executable"*x86-64*) echo x64 ;;
    "PE32 executable"*"Intel 80386"*) echo x86 ;;
    *) echo "$kind" ;;
  esac
}
