#!/usr/bin/env bash
# The run's test authority signs nothing the prefix refuses: it issues server certificates as
# the manifest service does, and a program under wine builds the chain of each as
# a fetch over TLS does. Where its signatures are ECDSA, those whose r or s is shorter than the
# key (up to one in 128) are sought out: wine's crypt32 rejects them, and a program served one
# fails every fetch of its life.
#   authority-signatures.sh AUTHORITY_DIR WINE TRUST_HELPER OPENSSL
set -euo pipefail
authority=$1 wine=$2 trust=$3 openssl=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/nordlint-signatures.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$openssl" req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=leaf" \
  -keyout "$work/leaf.key" -out "$work/leaf.csr" 2>"$work/openssl.err" || {
  cat "$work/openssl.err" >&2
  exit 1
}

# True when the certificate's signature is ECDSA and one of its two numbers is shorter than the
# key's 32 bytes (asn1parse prints each number's bytes in hexadecimal, without a sign byte).
short_ecdsa() {
  local offset
  offset=$("$openssl" asn1parse -in "$1" | awk '/BIT STRING/ { o = $1 } END { sub(":.*", "", o); print o }')
  "$openssl" asn1parse -in "$1" -strparse "$offset" 2>/dev/null |
    awk -F: '/INTEGER/ { if (length($NF) < 64) short = 1 } END { exit short ? 0 : 1 }'
}

ecdsa=0
if "$openssl" x509 -in "$authority/authority.pem" -noout -text | grep -q 'Signature Algorithm: ecdsa'; then
  ecdsa=1
fi
certs=() short=0 serial=0
while [ $serial -lt 64 ] || { [ $ecdsa = 1 ] && [ $short -lt 2 ] && [ $serial -lt 3000 ]; }; do
  serial=$((serial + 1))
  cert=$work/$serial.pem
  "$openssl" x509 -req -in "$work/leaf.csr" -CA "$authority/authority.pem" -CAkey "$authority/authority.key" \
    -set_serial $serial -days 1 -out "$cert" 2>/dev/null
  if [ $ecdsa = 1 ] && short_ecdsa "$cert"; then
    short=$((short + 1))
    certs+=("$cert")
  elif [ ${#certs[@]} -lt 64 ]; then
    certs+=("$cert")
  else
    rm -f "$cert"
  fi
done
if [ $ecdsa = 1 ] && [ $short -eq 0 ]; then
  echo "authority-signatures: no ECDSA signature with a short number in $serial certificates" >&2
  exit 1
fi

# Each certificate by its name alone: the program's command line stays short.
cd "$work"
names=()
for c in "${certs[@]}"; do names+=("$(basename "$c")"); done
if ! "$wine" "$trust" verify "${names[@]}" >"$work/verdicts" 2>&1; then
  echo "authority-signatures: the prefix does not trust every certificate of the run's authority" \
    "($([ $ecdsa = 1 ] && echo "ECDSA, $short with a short number" || echo "not ECDSA")):" >&2
  grep -v ' trusted$' "$work/verdicts" >&2 || true
  exit 1
fi
echo "all ${#certs[@]} certificates trusted ($([ $ecdsa = 1 ] && echo "ECDSA, $short with a short number" || echo "not ECDSA"))"
