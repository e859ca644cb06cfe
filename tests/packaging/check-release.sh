#!/usr/bin/env bash
# The release as a school's IT department makes it, from clean clones of this
# source (its uncommitted changes applied), each with scripts/package:
# - two unsigned clones give the same files, byte for byte: for x64 and for
#   x86 the program file as linked, the Windows Installer package and the
#   zip; the Debian package and its source package (.dsc, .tar.xz), the page
#   and the four winget manifests, which hold the installers' hashes, signed
#   or not. The second clone is another school's: in a folder with blanks and
#   Cyrillic, made and built under umask 0002, in the time zone of
#   Pacific/Kiritimati (UTC+14, a day ahead) and the bg_BG.UTF-8 locale;
# - the README's signing command, relative paths and a throwaway certificate,
#   signs the program files and the installers of both architectures, once in
#   a fresh clone and once
#   in a clone already built unsigned; osslsigncode verifies both, and the
#   signed program file without its signature is the unsigned one;
# - removing the certificate gives the unsigned packages again, and a
#   certificate that cannot be read fails scripts/package with one plain line.
# The time-stamp service of the README's example is left out: there is no
# network here.
#   check-release.sh SOURCE WORK
set -u
source=$1 work=$2
if ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  echo "skipped: $source is no git clone, and the release is made from clones"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/../common/checks.sh"

clone() {
  git clone -q --no-hardlinks "$source" "$work/$1" || return 1
  git -C "$source" diff --binary HEAD >"$work/$1.diff" || return 1
  if [ -s "$work/$1.diff" ]; then git -C "$work/$1" apply --binary "$work/$1.diff" || return 1; fi
}
# The second clone's folder and the builder it stands for.
second="второ копие на училището"
elsewhere=(TZ=Pacific/Kiritimati LC_ALL=bg_BG.UTF-8 LANG=bg_BG.UTF-8)
package() { # package CLONE [from FOLDER] [VAR=VALUE...]: scripts/package, logged
  local name=$1 mask=0022
  shift
  local from=$work/$name
  if [ "${1:-}" = from ]; then from=$2; shift 2; fi
  [ "$name" = "$second" ] && mask=0002
  (cd "$from" && umask $mask && env "$@" bash "$work/$name/scripts/package") >"$work/$name.log" 2>&1
}
# bg_BG.UTF-8 where the system has it; else made here, in the work folder
# (localedef from Debian's locale sources, the locales package), and found
# by LOCPATH.
if ! locale -a 2>/dev/null | grep -qix 'bg_BG\.utf-\?8'; then
  mkdir -p "$work/locales"
  localedef -i bg_BG -f UTF-8 "$work/locales/bg_BG.UTF-8" >"$work/localedef.log" 2>&1 ||
    { cat "$work/localedef.log"; echo "FAILED  cannot make the bg_BG.UTF-8 locale (localedef)"; exit 1; }
  elsewhere+=(LOCPATH="$work/locales")
fi
check '[ "$(env "${elsewhere[@]}" locale charmap 2>/dev/null)" = UTF-8 ] &&
       [ "$(env "${elsewhere[@]}" date +%z)" = +1400 ] &&
       [ "$(env "${elsewhere[@]}" date -u -d @0 +%B)" = януари ]' \
  "the second builder's locale and time zone are there (bg_BG.UTF-8, UTC+14)"
files=(windows/bin/naslednik.exe package/naslednik-*-x64.msi package/naslednik-*-windows-x64.zip
  windows-x86/bin/naslednik.exe package/naslednik-*-x86.msi package/naslednik-*-windows-x86.zip
  package/naslednik_*.deb debian/naslednik_*.dsc debian/naslednik_*.tar.xz package/naslednik.html)
# Each architecture's build tree.
tree() { case $1 in x64) echo windows ;; x86) echo windows-x86 ;; esac; }
one() { ls "$work/$1/build/"$2 2>/dev/null | head -n 1; }
# Says which file differs and where: the first byte, and for archives the
# members whose listing differs.
compare() {
  local a b status=0
  for f in "${files[@]}"; do
    a=$(one "$1" "$f") b=$(one "$2" "$f")
    if [ -z "$a" ] || [ -z "$b" ]; then
      echo "        missing: $f in $1 or $2"; status=1; continue
    fi
    if ! cmp "$a" "$b" >"$work/cmp.log" 2>&1; then
      echo "        $(basename "$a") differs: $(cat "$work/cmp.log")"
      case $a in
        *.zip) diff <(unzip -lv "$a" | sed 1d) <(unzip -lv "$b" | sed 1d) | head -n 8 | sed 's/^/          /' ;;
        *.deb) diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") | head -n 8 | sed 's/^/          /' ;;
      esac
      status=1
    fi
  done
  # The winget manifests, each of them, and no other file beside them.
  if ! diff -r "$work/$1/build/package/winget" "$work/$2/build/package/winget" >"$work/cmp.log" 2>&1 ||
    [ -z "$(ls "$work/$1/build/package/winget" 2>/dev/null)" ]; then
    echo "        the winget manifests differ:"; head -n 8 "$work/cmp.log" | sed 's/^/          /'
    status=1
  fi
  return "$status"
}
signer() { osslsigncode verify -CAfile "$work/certs/cert.pem" -in "$1" 2>&1; }
signed_by() { signer "$1" | grep -q "Subject: /CN=Naslednik release test" && signer "$1" | grep -q '^Succeeded'; }

# A throwaway certificate in a folder of its own, named as in the README.
mkdir -p "$work/certs"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Naslednik release test" \
  -keyout "$work/certs/key.pem" -out "$work/certs/cert.pem" 2>/dev/null
echo "throwaway-password" >"$work/certs/school.pass"
openssl pkcs12 -export -inkey "$work/certs/key.pem" -in "$work/certs/cert.pem" \
  -out "$work/certs/school.p12" -passout file:"$work/certs/school.pass"
signing=(NASLEDNIK_SIGN_PKCS12=school.p12 NASLEDNIK_SIGN_PASSWORD_FILE=school.pass)

for name in first fresh; do
  check 'clone $name' "a clean clone ($name)"
done
check '(umask 0002 && clone "$second")' "a clean clone under umask 0002 in \"$second\""
# The three at once: they share nothing but the source they were cloned from.
package first & first_job=$!
package "$second" "${elsewhere[@]}" & second_job=$!
package fresh from "$work/certs" "${signing[@]}" & fresh_job=$!
wait $first_job
check '[ $? = 0 ]' "scripts/package in the first clone ($work/first.log)"
wait $second_job
check '[ $? = 0 ]' "scripts/package in the second clone, in another zone, umask and locale ($work/$second.log)"
wait $fresh_job
check '[ $? = 0 ]' "scripts/package with the README's signing command in a fresh clone ($work/fresh.log)"

check 'compare first "$second"' "two clean clones, built in UTC and in UTC+14, under umask 0022 and 0002, in C.UTF-8 and bg_BG.UTF-8, give the same program files, installers and zips (x64, x86), Debian package and source package, page and winget manifests"
for arch in x64 x86; do
  check 'grep -q "naslednik-.*-$arch.msi: not signed" "$work/first.log"' \
    "scripts/package says the $arch installer is not signed"
done

msi() { one "$1" "package/naslednik-*-$2.msi"; }
# The winget manifests scripts/package wrote, against the installers beside
# them (signed or not).
winget_ok() {
  /usr/bin/python3 "$(dirname "$0")/check-winget.py" "$work/$1/build/windows/packaging/winget-identity.txt" \
    "$(dirname "$(one "$1" "package/winget/*/*.installer.yaml")")" "$(msi "$1" x64)" "$(msi "$1" x86)" \
    >"$work/$1-winget.log" 2>&1
}
check 'winget_ok first' "the winget manifests of the first clone ($work/first-winget.log)"
check 'winget_ok fresh' "the winget manifests of the signed installers ($work/fresh-winget.log)"
zip_exe() {
  rm -rf "$work/unzipped" && mkdir "$work/unzipped" &&
    (cd "$work/unzipped" && cmake -E tar xf "$(one "$1" "package/naslednik-*-windows-$2.zip")") &&
    echo "$work/unzipped/naslednik.exe"
}
unsigned_copy() { osslsigncode remove-signature -in "$1" -out "$2" >/dev/null 2>&1; }
check_signed() { # check_signed CLONE WHERE (check evaluates in a function of its own: no $1)
  local clone=$1 where=$2 arch packaged log=$work/$1.log
  check 'grep -q "without a time stamp" "$log"' \
    "$where: scripts/package says that without a time stamp the signature ends with the certificate"
  for arch in x64 x86; do
    packaged=$work/$clone/build/$(tree $arch)/packaging/windows/naslednik.exe
    check 'signed_by "$packaged"' "$where, $arch: the packages' program file is signed and verifies"
    check 'signed_by "$(msi "$clone" $arch)"' "$where, $arch: the installer is signed and verifies"
    check 'cmp -s "$(zip_exe "$clone" $arch)" "$packaged"' "$where, $arch: the zip carries the signed program file"
    check 'grep -q "naslednik-.*-$arch.msi: signed by /CN=Naslednik release test" "$log"' \
      "$where, $arch: scripts/package says who signed the installer"
    rm -f "$work/stripped.exe"
    check 'unsigned_copy "$packaged" "$work/stripped.exe" && cmp "$work/stripped.exe" "$(one first "$(tree $arch)/bin/naslednik.exe")"' \
      "$where, $arch: the signed program file without its signature is the unsigned, reproducible one"
  done
}
check_signed fresh "signed in a fresh clone"

# The second clone, built unsigned, now signed; then unsigned again.
package "$second" from "$work/certs" "${signing[@]}" "${elsewhere[@]}"
check '[ $? = 0 ]' "the README's signing command in a clone built unsigned ($work/$second.log)"
check_signed "$second" "signed after an unsigned build"
package "$second" "${elsewhere[@]}"
check '[ $? = 0 ] && compare first "$second"' "without the certificate the packages are unsigned again, as the first clone's"

# A certificate that cannot be read fails the build, in one plain line, and
# leaves no installer behind.
package "$second" NASLEDNIK_SIGN_PKCS12=nowhere.p12 NASLEDNIK_SIGN_PASSWORD_FILE=school.pass
check '[ $? != 0 ]' "a signing that fails fails scripts/package"
check 'grep -q "^sign: naslednik.exe is not signed: cannot read the certificate $work/$second/nowhere.p12" "$work/$second.log"' \
  "with one plain line ($(grep -m1 '^sign:.*not signed:' "$work/$second.log"))"
check '[ -z "$(msi "$second" x64)" ]' "and no installer is left in build/package"

[ "$fail" = 0 ] && rm -rf "$work"
exit "$fail"
