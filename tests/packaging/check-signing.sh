#!/usr/bin/env bash
# Signing: a throwaway self-signed certificate (openssl) signs a copy of the
# program file, an installer is made from it and signed too; osslsigncode
# verifies both against that certificate, and the signed installer installs
# and uninstalls under Wine. Runs on an X display (run-on-xvfb.py).
#   check-signing.sh WINE_RUN PREFIXES PROGRAM.exe WXS MAKE_MSI SIGN ICON VERSION
set -u
wine_run=$1 prefixes=$2 program=$3 wxs=$4 make_msi=$5 sign=$6 icon=$7 version=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$prefixes"
. "$(dirname "$0")/../common/checks.sh"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Naslednik test signer" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
echo "throwaway-password" >"$work/password"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12" \
  -passout file:"$work/password"
export NASLEDNIK_SIGN_PKCS12="$work/signer.p12" NASLEDNIK_SIGN_PASSWORD_FILE="$work/password"

cp "$program" "$work/naslednik.exe"
check 'bash "$sign" "$work/naslednik.exe" "Наследник" "$NASLEDNIK_ABOUT_URL"' "the program file is signed"
check 'osslsigncode verify -CAfile "$work/cert.pem" -in "$work/naslednik.exe" >"$work/exe.log" 2>&1' \
  "the program file's signature verifies ($(grep -m1 -i "signature verification" "$work/exe.log"))"
check 'grep -q "Naslednik test signer" "$work/exe.log"' "signed by the given certificate"
bash "$make_msi" "$wxs" "$work/naslednik.exe" "$icon" "$version" "$work/signed.msi"
check 'bash "$sign" "$work/signed.msi" "Наследник" "$NASLEDNIK_ABOUT_URL"' "the installer is signed"
check 'osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed.msi" >"$work/msi.log" 2>&1' \
  "the installer's signature verifies ($(grep -m1 -i "signature verification" "$work/msi.log"))"
check '! osslsigncode verify -CAfile "$work/cert.pem" -in "$program" >/dev/null 2>&1' \
  "an unsigned program file does not verify"

msiexec() { bash "$wine_run" "$prefixes" msiexec "$1" "Z:${2//\//\\}" /qn; }
msiexec /i "$work/signed.msi"
check '[ $? = 0 ]' "the signed installer installs"
installed="$prefixes/dpi96/drive_c/Program Files/$NASLEDNIK_FOLDER/naslednik.exe"
check 'cmp -s "$installed" "$work/naslednik.exe"' "the signed program file is what it installs"
msiexec /x "$work/signed.msi"
check '[ $? = 0 ] && [ ! -e "$installed" ]' "and uninstalls"
# A passed run leaves no Wine prefix behind (about 700 MB); a failed one keeps
# it to look into.
[ "$fail" = 0 ] && rm -rf "$prefixes"
exit "$fail"
