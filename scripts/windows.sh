#!/usr/bin/env bash
# Builds what the Windows tests need, as docs/windows.md says: from the native Release build the
# resource compiler (a cross build runs none of the programs it compiles) and the native host,
# with its module, that the Windows host is compared with and whose manifest service it drives;
# then the windows preset, with the evaluation bundle. `ctest --preset windows` runs the tests
# afterwards; scripts/test.sh and scripts/package.sh build through here.
#   bash scripts/windows.sh [-DVARIABLE=VALUE ...]   (given to the windows preset's configure)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target nordlint-rescomp nordlint-host Nordlint
cmake --preset windows "$@" >/dev/null
cmake --build --preset windows
