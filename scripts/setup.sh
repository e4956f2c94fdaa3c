#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need; does nothing when all are present.
set -euo pipefail
# libcurl (OpenSSL flavour) carries the WinINet stand-in, libssl the host's HTTPS manifest server;
# ca-certificates is the system trust store that every fetch is checked against.
required=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev pkg-config locales clang-format zlib1g-dev
  libcurl4-openssl-dev libssl-dev ca-certificates)
optional=(libproj-dev proj-bin clang libclang-rt-14-dev) # PROJ: the benchmarks compare against it; clang: the fuzzers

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
[ -z "$need" ] && [ -z "$want" ] && have_czech_locale && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
[ -n "$need$want" ] && { $SUDO apt-get update -qq || true; }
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
if ! have_czech_locale; then
  echo "setup: generating the cs_CZ.UTF-8 locale"
  $SUDO localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8 || echo "setup: no Czech locale; one test will be skipped"
fi
