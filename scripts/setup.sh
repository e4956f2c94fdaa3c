#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need; does nothing when all are present.
set -euo pipefail
# libcurl (OpenSSL flavour) carries the WinINet stand-in, libssl the host's HTTPS manifest server;
# ca-certificates is the system trust store that every fetch is checked against.
required=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev pkg-config locales clang-format zlib1g-dev
  libcurl4-openssl-dev libssl-dev ca-certificates)
optional=(libproj-dev proj-bin clang libclang-rt-14-dev ccache lld) # PROJ: the benchmarks compare against it; clang: the fuzzers; ccache, lld: faster builds
# The Windows module: the cross compiler, wine to run its tests, openssl and osslsigncode to sign
# it. The native build needs none of them; the test command runs the Windows part when they are here.
windows=(g++-mingw-w64-x86-64-posix wine64 openssl osslsigncode)

missing() {
  local out=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out+=("$p")
  done
  echo "${out[@]:-}"
}

# A Czech locale lets the tests prove that stored numbers never take a decimal comma.
have_czech_locale() { locale -a 2>/dev/null | grep -qi '^cs_CZ\.utf-\?8$'; }

need=$(missing "${required[@]}")
want=$(missing "${optional[@]}")
cross=$(missing "${windows[@]}")
[ -z "$need$want$cross" ] && have_czech_locale && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
[ -n "$need$want$cross" ] && { $SUDO apt-get update -qq || true; }
if [ -n "$need" ]; then
  echo "setup: installing $need"
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq $need
fi
if [ -n "$want" ]; then
  echo "setup: installing $want (optional)"
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq $want || echo "setup: $want not installed; the benchmark runs without its comparison"
fi
if [ -n "$cross" ]; then
  echo "setup: installing $cross (the Windows build)"
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq $cross || echo "setup: $cross not installed; the Windows part of the tests is skipped"
fi
if ! have_czech_locale; then
  echo "setup: generating the cs_CZ.UTF-8 locale"
  $SUDO localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8 || echo "setup: no Czech locale; one test will be skipped"
fi
