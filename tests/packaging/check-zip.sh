#!/usr/bin/env bash
# The portable zip: the program file as built and a README that Notepad shows
# in Cyrillic (UTF-8 with a byte order mark, CR LF line ends).
# The licence and the notices of the run-time support linked in go with it.
#   check-zip.sh ZIP PROGRAM.exe VERSION MSI_VERSION ARCH
set -u
zip=$1 program=$2 version=$3 msi_version=$4 arch=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../common/checks.sh"

check '[ "$(basename "$zip")" = "naslednik-$version-windows-$arch.zip" ]' "the file name carries the version"
(cd "$work" && cmake -E tar xf "$zip")
check '[ "$(ls "$work" | tr "\n" " ")" = "LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt naslednik.exe " ]' \
  "it holds naslednik.exe, README.txt, LICENSE.txt and THIRD-PARTY-NOTICES.txt"
check 'grep -q "MIT License" "$work/LICENSE.txt" && grep -q "winpthreads" "$work/THIRD-PARTY-NOTICES.txt"' \
  "the licence and the notices"
check 'cmp -s "$work/naslednik.exe" "$program"' "the program file as built"
# A zip keeps DOS times, which have no zone: every member at the packages'
# time in UTC, so that a build in any time zone gives the same bytes.
dos_times() {
  /usr/bin/python3 - "$zip" "$SOURCE_DATE_EPOCH" <<'PY'
import calendar, sys, zipfile
epoch = int(sys.argv[2])
for member in zipfile.ZipFile(sys.argv[1]).infolist():
    stamp = calendar.timegm(member.date_time + (0, 0, 0))
    if abs(stamp - epoch) > 2:
        sys.exit("%s: %04d-%02d-%02d %02d:%02d:%02d" % ((member.filename,) + member.date_time))
PY
}
check 'dos_times' "every member's time is the packages' time in UTC, $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T')"
# Nor the builder's user: a member's Unix extra field (0x7875) names user and
# group 0, whoever made the zip.
owners() {
  /usr/bin/python3 - "$zip" <<'PY'
import struct, sys, zipfile
for member in zipfile.ZipFile(sys.argv[1]).infolist():
    extra = member.extra
    while len(extra) >= 4:
        kind, size = struct.unpack("<HH", extra[:4])
        field, extra = extra[4:4 + size], extra[4 + size:]
        if kind == 0x7875:
            uid_size = field[1]
            uid = int.from_bytes(field[2:2 + uid_size], "little")
            gid = int.from_bytes(field[3 + uid_size:3 + uid_size + field[2 + uid_size]], "little")
            if uid or gid:
                sys.exit("%s: user %d, group %d" % (member.filename, uid, gid))
PY
}
check 'owners' "every member's owner is user and group 0, not the builder's"
check '[ "$(pe_arch "$work/naslednik.exe")" = "$arch" ]' \
  "its program is an $arch program, as the zip's name says ($(pe_arch "$work/naslednik.exe"))"
readme=$work/README.txt
check '[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d " ")" = efbbbf ]' "README.txt starts with a BOM"
crlf=$(grep -c $'\r$' "$readme") lines=$(wc -l <"$readme")
check '[ "$crlf" = "$lines" ] && [ "$lines" -gt 10 ]' "every line ends in CR LF"
check 'iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null' "it is valid UTF-8"
check 'grep -q "Наследник 1.00" "$readme" && grep -q "Naslednik 1.00" "$readme"' \
  "Bulgarian and English, with the version"
check 'grep -q "naslednik-$msi_version-$arch.msi" "$readme"' "it names the installer"
case $arch in
  x64) bits="^10 и 11 (64-битови)\.\|^10 and 11 (64-bit)\." ;;
  x86) bits="^10 и 11 (32- и 64-битови)\.\|^10 and 11 (32- and 64-bit)\." ;;
esac
check 'grep -q "Windows 7 SP1, 8.1," "$readme" && [ "$(grep -c "$bits" "$readme")" = 2 ]' \
  "in both languages it names the Windows versions the program runs on: 7 SP1 to 11, $arch"
exit "$fail"
