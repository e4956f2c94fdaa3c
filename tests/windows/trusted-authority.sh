#!/usr/bin/env bash
# The test authority of a whole test run: made before the first program that fetches, trusted in
# the prefix's machine ROOT store by our helper, and taken out and deleted after the last. Once
# per run, not per program: wine's store is read by enumerating its registry keys, so an
# authority added or removed while another program reads the store can hide that program's own.
#   trusted-authority.sh create|remove DIR WINE TRUST_HELPER OPENSSL
set -euo pipefail
action=$1 dir=$2 wine=$3 trust=$4 openssl=$5
case $action in
create)
  rm -rf "$dir"
  mkdir -p "$dir"
  # RSA: wine's crypt32 checks an ECDSA signature only when both of its numbers have the key's
  # full length, so up to one EC-signed certificate in 128 (a number whose first byte is zero)
  # fails there, and a program served such a certificate fails every fetch of its life.
  (umask 077 && "$openssl" req -x509 -newkey rsa:2048 -nodes -days 2 \
    -subj "/O=nordlint-host test/CN=nordlint-host test authority" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$dir/authority.key" -out "$dir/authority.pem" 2>"$dir/openssl.err") || {
    cat "$dir/openssl.err" >&2
    exit 1
  }
  "$wine" "$trust" add "$dir/authority.pem"
  ;;
remove)
  # A removal that finds nothing fails: the authority must have lasted the whole run.
  status=0
  "$wine" "$trust" remove "$dir/authority.pem" || status=1
  rm -rf "$dir"
  exit $status
  ;;
*)
  echo "trusted-authority: unknown action $action" >&2
  exit 2
  ;;
esac
