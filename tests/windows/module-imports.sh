#!/usr/bin/env bash
# The module imports from the system only what it is allowed: every import from a DLL other than
# the platform DLL must be a line "DLL Function" of the list, and every line of the list must be
# imported still (so the list says what the module imports, no more).
#   module-imports.sh OBJDUMP MODULE PLATFORM_DLL LIST
set -euo pipefail
objdump=$1 module=$2 platform=$3 list=$4
fail() { echo "module-imports: $*" >&2; exit 1; }
imports=$("$objdump" -p "$module" | awk -v platform="$platform" '
  /^\tDLL Name: / { dll = $3; next }
  /^\tvma:/ { next }
  /^$/ { dll = ""; next }
  dll != "" && dll != platform && NF >= 3 { print toupper(dll) " " $3 }' | LC_ALL=C sort -u)
[ -n "$imports" ] || fail "no system imports read from $module"
allowed=$(grep -v '^#' "$list" | grep -v '^$' | awk '{ print toupper($1) " " $2 }' | LC_ALL=C sort -u)
extra=$(LC_ALL=C comm -23 <(echo "$imports") <(echo "$allowed"))
[ -z "$extra" ] || fail "$(basename "$module") imports what $list does not allow: $(echo $extra)"
gone=$(LC_ALL=C comm -13 <(echo "$imports") <(echo "$allowed"))
[ -z "$gone" ] || fail "$list allows what $(basename "$module") no longer imports: $(echo $gone)"
echo "module-imports: $(wc -l <<<"$imports") system imports, each allowed"
