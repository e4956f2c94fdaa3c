#!/usr/bin/env bash
# Builds the Windows module and writes the package an architect installs:
# dist/Nordlint-VERSION-win64.zip with Nordlint.apx and the Czech instructions CTIMNE.txt.
#   NORDLINT_SIGN_PKCS12=FILE          sign the module (Authenticode) with this PKCS#12 file's
#   NORDLINT_SIGN_PASSWORD_FILE=FILE   certificate and key, whose password is this file's first line
# Without them the module is unsigned. The build keeps what it was last given, so a later build
# of the windows preset signs (or not) as this one did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

absolute() { [ -z "$1" ] || realpath -- "$1"; }
pkcs12=$(absolute "${NORDLINT_SIGN_PKCS12:-}")
password=$(absolute "${NORDLINT_SIGN_PASSWORD_FILE:-}")
if [ -n "$pkcs12" ] && [ -z "$password" ]; then
  echo "package: NORDLINT_SIGN_PKCS12 needs NORDLINT_SIGN_PASSWORD_FILE" >&2
  exit 2
fi

# A cross build runs no program it compiles: the resource compiler comes from the native build.
cmake --preset release >/dev/null
cmake --build --preset release --target nordlint-rescomp
cmake --preset windows -DNORDLINT_SIGN_PKCS12="$pkcs12" -DNORDLINT_SIGN_PASSWORD_FILE="$password" >/dev/null
cmake --build --preset windows --target nordlint_package

version=$(sed -n 's/^project(Nordlint VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=Nordlint-$version-win64.zip
mkdir -p dist
cp "build/windows/dist/$zip" "dist/$zip"
echo "package: dist/$zip ($([ -n "$pkcs12" ] && echo "signed" || echo "unsigned"))"
