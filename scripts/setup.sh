#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need; does nothing when all are present.
set -euo pipefail
# libcurl (OpenSSL flavour) carries the WinINet stand-in, libssl the host's HTTPS manifest server;
# ca-certificates is the system trust store that every fetch is checked against.
# FreeType and Liberation Sans measure the texts of the dialogs' pictures in the host's font.
# clang and its sanitizer and libFuzzer runtimes build the sanitize build and its fuzzers.
# libtiff reads the national grids of the host's geodesy verbs (--grids; never the add-on's).
required=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev pkg-config locales clang-format zlib1g-dev libtiff-dev
  libcurl4-openssl-dev libssl-dev ca-certificates libfreetype-dev fonts-liberation clang libclang-rt-14-dev)
optional=(libproj-dev proj-bin ccache lld) # PROJ: the benchmarks compare against it; ccache, lld: faster builds
# The Windows module: the cross compiler, wine to run its tests, openssl and osslsigncode to sign
# it, tmux for its console window test. The native build needs none of them; the test command runs
# the Windows part when they are here.
windows=(g++-mingw-w64-x86-64-posix wine64 openssl osslsigncode tmux)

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
# The package manager's output goes to a log of this run; its path is printed when a step fails.
log=$(mktemp "${TMPDIR:-/tmp}/nordlint-setup.XXXXXX.log")
kept=0

# install WHAT PACKAGE...: one line per package, then one run of apt-get for them all.
install() {
  local what=$1
  shift
  for p in "$@"; do
    echo "setup: installing $p$what"
  done
  echo "== apt-get install $*" >>"$log"
  $SUDO apt-get install -y -q "$@" >>"$log" 2>&1
}

if [ -n "$need$want$cross" ]; then
  echo "== apt-get update" >>"$log"
  $SUDO apt-get update -q >>"$log" 2>&1 || { echo "setup: apt-get update failed (see $log)"; kept=1; }
fi
if [ -n "$need" ]; then
  # shellcheck disable=SC2086
  install "" $need || { echo "setup: installing failed; the package manager's output is in $log" >&2; exit 1; }
fi
if [ -n "$want" ]; then
  # shellcheck disable=SC2086
  install " (optional)" $want || {
    echo "setup: $want not installed (see $log); the benchmark runs without its comparison"
    kept=1
  }
fi
if [ -n "$cross" ]; then
  # shellcheck disable=SC2086
  install " (the Windows build)" $cross || {
    echo "setup: $cross not installed (see $log); the Windows part of the tests is skipped"
    kept=1
  }
fi
if ! have_czech_locale; then
  echo "setup: generating the cs_CZ.UTF-8 locale"
  $SUDO localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8 >>"$log" 2>&1 || {
    echo "setup: no Czech locale (see $log); one test will be skipped"
    kept=1
  }
fi
[ "$kept" = 1 ] || rm -f "$log"
