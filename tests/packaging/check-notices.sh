#!/usr/bin/env bash
# The notices cover what is linked: every archive member and object file in
# the linker's map of the program file has a row in the licence table, and
# for each whose licence asks for notices, THIRD-PARTY-NOTICES.txt holds every
# one of them.
#   check-notices.sh MAP TABLE NOTICES
set -u
map=$1 table=$2 notices=$3
. "$(dirname "$0")/../common/checks.sh"

# "dir/libx.a(member.o)" lines of the archive section, and the object files
# the map loads by name.
linked() {
  sed -n '/^Archive member included/,/^Discarded input sections/p' "$map" |
    sed -n 's#^\([^ ][^ (]*\)(\([^)]*\))$#\1\t\2#p; s#^\([^ ][^ (]*\)(\([^)]*\)) .*#\1\t\2#p'
  sed -n 's#^LOAD \(.*\.\(o\|obj\|res\)\)$#\1\t-#p' "$map"
}
rule() { # rule FILE MEMBER: the first matching row's licence and notice lines (tab-separated)
  local file=$1 member=$2 f m licence notice
  while IFS=$'\t' read -r f m licence notice; do
    case $f in '#'* | '') continue ;; esac
    # shellcheck disable=SC2053
    if [[ $file == $f ]] && { [ "$m" = - ] && [ "$member" = - ] || [[ $member == $m ]]; }; then
      printf '%s\t%s\n' "$licence" "$notice"
      return 0
    fi
  done <"$table"
  return 1
}

count=0 unknown=() missing=()
while IFS=$'\t' read -r path member; do
  count=$((count + 1))
  file=$(basename "$path")
  if ! found=$(rule "$file" "$member"); then
    unknown+=("$file($member)")
    continue
  fi
  notice_lines=${found#*$'\t'}
  [ "$notice_lines" = - ] && continue
  IFS=$'\t' read -r -a required <<<"$notice_lines"
  for notice in "${required[@]}"; do
    if ! grep -qF -- "$notice" "$notices"; then
      missing+=("$file($member): \"$notice\"")
    fi
  done
done < <(linked | sort -u)

check '[ "$count" -gt 50 ]' "the map names what is linked ($count parts)"
check 'grep -q "libmingwex.a" "$map" && grep -q "libstdc++.a" "$map"' "the run-time libraries among them"
list() { [ $# = 0 ] || printf '\n          %s' "$@"; }
check '[ ${#unknown[@]} = 0 ]' "every part has a row in $(basename "$table")$(list "${unknown[@]}")"
check '[ ${#missing[@]} = 0 ]' "every notice asked for is in $(basename "$notices")$(list "${missing[@]}")"
exit "$fail"
