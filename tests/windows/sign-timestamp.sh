#!/usr/bin/env bash
# Signing with a time stamp, as the build signs when a time-stamp address is given: against a
# local RFC 3161 service (openssl ts) on a port the system picks, the signed module carries a
# time stamp that verifies against the service's authority; with an address where no service
# answers, the signing fails and leaves the module as it was instead of signing it without one.
#   sign-timestamp.sh OPENSSL OSSLSIGNCODE PYTHON3 SIGN_SCRIPT MODULE WORKROOT
set -euo pipefail
openssl=$1 osslsigncode=$2 python=$3 sign_script=$(realpath "$4") module=$(realpath "$5") root=$6
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$root"
work=$(mktemp -d "$root/timestamp-XXXXXX")
service_pid=
cleanup() {
  if [ -n "$service_pid" ]; then exec 3>&- 4<&-; wait "$service_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "sign-timestamp: $*" >&2; exit 1; }
cd "$work"
quiet() { "$@" >log 2>&1 || fail "$* failed: $(cat log)"; }

# One authority for the signer and one for the time-stamp service.
for who in authority tsa-authority; do
  quiet "$openssl" req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Nordlint test $who" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" -keyout $who.key -out $who.pem
done
printf 'keyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext
printf 'keyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n' >tsa.ext
quiet "$openssl" req -newkey rsa:2048 -nodes -subj "/CN=tolvo. Nordlint test signer" -keyout signer.key -out signer.csr
quiet "$openssl" x509 -req -in signer.csr -CA authority.pem -CAkey authority.key -CAcreateserial -days 2 \
  -extfile signer.ext -out signer.pem
quiet "$openssl" req -newkey rsa:2048 -nodes -subj "/CN=Nordlint test time stamps" -keyout tsa.key -out tsa.csr
quiet "$openssl" x509 -req -in tsa.csr -CA tsa-authority.pem -CAkey tsa-authority.key -CAcreateserial -days 2 \
  -extfile tsa.ext -out tsa.pem
"$openssl" rand -hex 24 >password.txt
quiet "$openssl" pkcs12 -export -inkey signer.key -in signer.pem -certfile authority.pem -passout file:password.txt \
  -out signer.p12
echo 01 >serial
cat >tsa.cnf <<CNF
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = $work/serial
crypto_device = builtin
signer_cert = $work/tsa.pem
certs = $work/tsa-authority.pem
signer_key = $work/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.0.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CNF

mkfifo service-in service-out
"$python" "$here/timestamp-service.py" "$openssl" tsa.cnf <service-in >service-out 2>service.err &
service_pid=$!
exec 3>service-in 4<service-out
read -r -t 60 word port <&4 || fail "the time-stamp service did not start: $(cat service.err)"
[ "$word" = ready ] && [ -n "$port" ] || fail "the time-stamp service said '$word $port': $(cat service.err)"

sign() {
  cp "$module" "$1"
  cmake -DOSSLSIGNCODE="$osslsigncode" -DFILE="$work/$1" -DPKCS12="$work/signer.p12" \
    -DPASSWORD_FILE="$work/password.txt" -DTIMESTAMP_URL="$2" -P "$sign_script" >"$1.log" 2>&1
}
sign stamped.apx "http://127.0.0.1:$port/" || fail "signing with the local time-stamp service failed: $(cat stamped.apx.log)"
"$osslsigncode" verify -in stamped.apx -CAfile authority.pem -TSA-CAfile tsa-authority.pem >verify.out 2>&1 ||
  fail "the stamped signature does not verify: $(cat verify.out)"
if grep -q 'Timestamp is not available' verify.out; then fail "the signature carries no time stamp: $(cat verify.out)"; fi
grep -q 'Nordlint test time stamps' verify.out || fail "the time stamp is not the local service's: $(cat verify.out)"

# No service at an address: the signing fails and the module is left as it was.
"$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' >closed.port
if sign unstamped.apx "http://127.0.0.1:$(cat closed.port)/"; then
  fail "signing went on without the time stamp it was asked for: $(cat unstamped.apx.log)"
fi
cmp -s "$module" unstamped.apx || fail "a failed signing changed the module"
echo "sign-timestamp: signed with a time stamp from 127.0.0.1:$port, refused without a service"
