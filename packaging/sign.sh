#!/usr/bin/env bash
# Signs a Windows program file or Installer package in place with
# Authenticode (osslsigncode), when a certificate is given:
#   NASLEDNIK_SIGN_PKCS12         the PKCS#12 file with the certificate and its key
#   NASLEDNIK_SIGN_PASSWORD_FILE  a file holding the PKCS#12 file's password
#   NASLEDNIK_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping service (optional;
#                                 without one the signature ends with the certificate)
# Without NASLEDNIK_SIGN_PKCS12 it does nothing and says so when asked to
# (--say-unsigned). The password is never on a command line.
#   sign.sh [--say-unsigned] FILE DESCRIPTION URL
set -euo pipefail
say=0
if [ "${1:-}" = --say-unsigned ]; then say=1; shift; fi
file=$1 description=$2 url=$3
if [ -z "${NASLEDNIK_SIGN_PKCS12:-}" ]; then
  [ "$say" = 1 ] && echo "sign: $(basename "$file") is not signed (NASLEDNIK_SIGN_PKCS12 is not set)" >&2
  exit 0
fi
[ -r "$NASLEDNIK_SIGN_PKCS12" ] || { echo "sign: cannot read $NASLEDNIK_SIGN_PKCS12" >&2; exit 1; }
[ -r "${NASLEDNIK_SIGN_PASSWORD_FILE:-}" ] ||
  { echo "sign: NASLEDNIK_SIGN_PASSWORD_FILE must name a readable file with the password" >&2; exit 1; }
stamp=()
if [ -n "${NASLEDNIK_SIGN_TIMESTAMP_URL:-}" ]; then stamp=(-ts "$NASLEDNIK_SIGN_TIMESTAMP_URL"); fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
signed="$out/$(basename "$file")"
osslsigncode sign -pkcs12 "$NASLEDNIK_SIGN_PKCS12" -readpass "$NASLEDNIK_SIGN_PASSWORD_FILE" \
  -h sha256 -n "$description" -i "$url" "${stamp[@]}" -in "$file" -out "$signed" >/dev/null
mv "$signed" "$file"
echo "sign: $(basename "$file") signed" >&2
