#!/usr/bin/env bash
# Builds the Windows build and writes its package, dist/Nordlint-VERSION-win64.zip: the evaluation
# bundle that runs on Windows (the simulated host, our stand-in for the host's libraries, the
# module, the example scenarios, demo.cmd and the Czech instructions CTIMNE.txt).
#   (no option)   the evaluation bundle with the build's placeholder addresses (tolvo.example),
#                 which its CTIMNE.txt says lead nowhere
#   --release     a package to hand out: needs NORDLINT_MANIFEST_URL and NORDLINT_PRODUCT_PAGE_URL
#                 and refuses placeholder addresses before it builds anything
#   NORDLINT_SIGN_PKCS12=FILE          sign the module (Authenticode) with this PKCS#12 file's
#   NORDLINT_SIGN_PASSWORD_FILE=FILE   certificate and key, whose password is this file's first line
#   NORDLINT_SIGN_TIMESTAMP_URL=URL    and have an RFC 3161 service at URL time-stamp the signature
# Without them the module is unsigned. The build keeps what it was last given, so a later build
# of the windows preset signs (or not) as this one did.
set -euo pipefail
cd "$(dirname "$0")/.."

release=0
case "${1:-}" in
"") ;;
--release) release=1 ;;
*)
  echo "usage: scripts/package.sh [--release]" >&2
  exit 2
  ;;
esac
addresses=()
if [ "$release" = 1 ]; then
  urls=""
  if [ -n "${NORDLINT_MANIFEST_URL:-}" ] && [ -n "${NORDLINT_PRODUCT_PAGE_URL:-}" ]; then
    urls="$NORDLINT_MANIFEST_URL;$NORDLINT_PRODUCT_PAGE_URL"
  fi
  if ! why=$(cmake -DURLS="$urls" -P cmake/ReleaseAddresses.cmake 2>&1); then
    echo "package: $(sed -n 's/^  *//p' <<<"$why" | tr '\n' ' ' | sed 's/ *$//')" >&2
    exit 2
  fi
  addresses=(-DNORDLINT_MANIFEST_URL="$NORDLINT_MANIFEST_URL" -DNORDLINT_PRODUCT_PAGE_URL="$NORDLINT_PRODUCT_PAGE_URL")
else
  # The evaluation bundle always has the placeholders, whatever an earlier release build left.
  addresses=(-UNORDLINT_MANIFEST_URL -UNORDLINT_PRODUCT_PAGE_URL)
fi

bash scripts/setup.sh

absolute() { [ -z "$1" ] || realpath -- "$1"; }
pkcs12=$(absolute "${NORDLINT_SIGN_PKCS12:-}")
password=$(absolute "${NORDLINT_SIGN_PASSWORD_FILE:-}")
if [ -n "$pkcs12" ] && [ -z "$password" ]; then
  echo "package: NORDLINT_SIGN_PKCS12 needs NORDLINT_SIGN_PASSWORD_FILE" >&2
  exit 2
fi

bash scripts/windows.sh -DNORDLINT_SIGN_PKCS12="$pkcs12" -DNORDLINT_SIGN_PASSWORD_FILE="$password" \
  -DNORDLINT_SIGN_TIMESTAMP_URL="${NORDLINT_SIGN_TIMESTAMP_URL:-}" "${addresses[@]}"

version=$(sed -n 's/.*AddOnVersion = "\([0-9.]*\)".*/\1/p' Resources/AddOnVersion.hpp)
zip=Nordlint-$version-win64.zip
mkdir -p dist
cp "build/windows/dist/$zip" "dist/$zip"
echo "package: dist/$zip ($([ "$release" = 1 ] && echo "release" || echo "evaluation, placeholder addresses"), $([ -n "$pkcs12" ] && echo "signed" || echo "unsigned"))"
