#!/usr/bin/env bash
# The release module as the build leaves it: a DLL for the GUI subsystem, its symbols and debug
# information stripped, no time stamp in its header or its debug directory, and the same bytes
# when its link runs again from the same objects (so two builds of one source are one module).
# The host and the platform DLL are held to the same, the host as a console program:
#   release-image.sh OBJDUMP NINJA BUILD_DIR MODULE [dll|console]   (dll: a GUI-subsystem DLL, the default)
set -euo pipefail
objdump=$1 ninja=$2 build=$3 module=$4 kind=${5:-dll}
fail() { echo "release-image: $(basename "$module"): $*" >&2; exit 1; }

dump=$("$objdump" -p "$module")
flags=("symbols stripped" "line numbers stripped" "debugging information removed")
if [ "$kind" = console ]; then
  grep -q $'^Subsystem\t\t00000003\t(Windows CUI)$' <<<"$dump" || fail "is not marked for the console subsystem"
else
  grep -q $'^Subsystem\t\t00000002\t(Windows GUI)$' <<<"$dump" || fail "is not marked for the GUI subsystem"
  flags+=(DLL)
fi
characteristics=$(sed -n '/^Characteristics/,/^$/p' <<<"$dump")
for flag in "${flags[@]}"; do
  grep -q $'^\t'"$flag"'$' <<<"$characteristics" || fail "is not marked '$flag'"
done
grep -q $'^Time/Date\t\tThu Jan  1 00:00:00 1970$' <<<"$dump" || fail "carries a time stamp: $(grep '^Time/Date' <<<"$dump")"
if "$objdump" -h "$module" | grep -q '\.debug'; then fail "keeps debug sections"; fi

# The module's link again, into a folder of its own, from the same objects.
work=$(mktemp -d "$build/release-image-XXXXXX")
trap 'rm -rf "$work"' EXIT
relative=${module#"$build"/}
link=$("$ninja" -C "$build" -t commands "$relative" | tail -n 1)
link=${link#": && "}
link=${link%%" && "*}
[[ $link == *" -o $relative "* ]] || fail "ninja's link command was not understood: $link"
again=$work/$(basename "$module")
link=${link/" -o $relative "/" -o $again "}
# What else the link writes (its map, an import library) goes into the work folder too: the
# build's own are read by the packing and by other links running meanwhile.
link=$(sed -E "s#-Wl,-Map=[^ ]+#-Wl,-Map=$work/link.map#; s#-Wl,--out-implib,[^ ]+#-Wl,--out-implib,$work/implib.a#" <<<"$link")
(cd "$build" && eval "$link") || fail "the link could not be run again"
built=$module
if grep -q 'Security Directory' <<<"$dump" && ! grep -q $'^Entry 4 0000000000000000 00000000' <<<"$dump"; then
  # A signed module: its bytes before the signature are what the link made.
  command -v osslsigncode >/dev/null || fail "is signed and osslsigncode is not installed to take it off"
  osslsigncode remove-signature -in "$module" -out "$work/unsigned" >/dev/null || fail "its signature cannot be taken off"
  built=$work/unsigned
fi
cmp -s "$built" "$again" || fail "a second link of the same objects gave other bytes ($(cmp "$built" "$again" | head -n 1))"
echo "release-image: $(basename "$module") is stripped ($kind), without a time stamp, linked the same twice"
