#!/usr/bin/env bash
# Signs a Windows program file or Installer package in place with
# Authenticode (osslsigncode), when a certificate is given:
#   NASLEDNIK_SIGN_PKCS12         the PKCS#12 file with the certificate and its key
#   NASLEDNIK_SIGN_PASSWORD_FILE  a file holding the PKCS#12 file's password
#   NASLEDNIK_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping service (optional;
#                                 without one the signature ends with the certificate)
# Without NASLEDNIK_SIGN_PKCS12 it leaves the file unsigned and says so. The
# password is never on a command line. Paths are taken as they are given: the
# build runs in a folder of its own, so scripts/package makes them absolute.
# A signing that was asked for and fails is one plain line and status 1.
#   sign.sh FILE DESCRIPTION URL
set -uo pipefail
file=$1 description=$2 url=$3
name=$(basename "$file")
fail() { echo "sign: $name is not signed: $*" >&2; exit 1; }
if [ -z "${NASLEDNIK_SIGN_PKCS12:-}" ]; then
  echo "sign: $name is not signed (NASLEDNIK_SIGN_PKCS12 is not set)" >&2
  exit 0
fi
[ -f "$NASLEDNIK_SIGN_PKCS12" ] && [ -r "$NASLEDNIK_SIGN_PKCS12" ] ||
  fail "cannot read the certificate $NASLEDNIK_SIGN_PKCS12 (NASLEDNIK_SIGN_PKCS12)"
[ -n "${NASLEDNIK_SIGN_PASSWORD_FILE:-}" ] && [ -f "$NASLEDNIK_SIGN_PASSWORD_FILE" ] &&
  [ -r "$NASLEDNIK_SIGN_PASSWORD_FILE" ] ||
  fail "NASLEDNIK_SIGN_PASSWORD_FILE must name a readable file with the password"
stamp=()
if [ -n "${NASLEDNIK_SIGN_TIMESTAMP_URL:-}" ]; then
  stamp=(-ts "$NASLEDNIK_SIGN_TIMESTAMP_URL")
else
  echo "sign: $name is signed without a time stamp (NASLEDNIK_SIGN_TIMESTAMP_URL is not set):" \
    "its signature stops validating when the certificate expires" >&2
fi
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
signed="$out/$name"
if ! osslsigncode sign -pkcs12 "$NASLEDNIK_SIGN_PKCS12" -readpass "$NASLEDNIK_SIGN_PASSWORD_FILE" \
  -h sha256 -n "$description" -i "$url" "${stamp[@]}" -in "$file" -out "$signed" >"$out/log" 2>&1; then
  fail "osslsigncode: $(grep -v '^\s*$' "$out/log" | grep -iv '^Failed$' | head -n 1)"
fi
mv "$signed" "$file" || exit 1
echo "sign: $name signed by $(osslsigncode verify -in "$file" 2>/dev/null |
  sed -n 's/^[[:space:]]*Subject: *//p' | head -n 1)" >&2
