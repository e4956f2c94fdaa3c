#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need; does nothing when all are present.
set -euo pipefail
required=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev pkg-config)
optional=(libproj-dev) # only the benchmark compares against it

missing() {
  local out=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out+=("$p")
  done
  echo "${out[@]:-}"
}

need=$(missing "${required[@]}")
want=$(missing "${optional[@]}")
[ -z "$need" ] && [ -z "$want" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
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
