#!/usr/bin/env bash
# Builds the add-on and the simulated host, then plays the built-in demo session.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/bin/nordlint-host "$@"
