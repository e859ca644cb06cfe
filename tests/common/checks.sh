# Sourced by the test scripts. check CONDITION WHAT evaluates the condition,
# says "ok" or "FAILED" with what it checked, and keeps the failure for the
# script's closing exit "$fail".
fail=0
check() { if eval "$1"; then echo "ok      $2"; else echo "FAILED  $2"; fail=1; fi; }
