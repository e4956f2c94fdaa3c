#!/usr/bin/env bash
# The bundle is the same bytes whoever packs it where: the build's binaries and texts are copied
# into two folders of different names and lengths, each packed with the package step, and both
# zips must be the build's own, byte for byte. The binaries themselves carry no time stamp and
# no path of this tree or its build (release-image.sh checks each link run again).
#   same-bundle.sh SOURCE_DIR BUILD_DIR ZIP PYTHON HOST PLATFORM MODULE NOTICES DEMO README[;README] SCENARIO...
set -euo pipefail
source=$1 build=$2 zip=$3 python=$4 host=$5 platform=$6 module=$7 notices=$8 demo=$9 readme=${10}
shift 10
work=$(mktemp -d "$build/same-bundle-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "same-bundle: $*" >&2; exit 1; }

for binary in "$host" "$platform" "$module"; do
  # The PE header's link time (COFF header, 8 bytes after "PE\0\0").
  stamp=$("$python" -c 'import struct, sys; b = open(sys.argv[1], "rb").read(); at = struct.unpack_from("<I", b, 0x3c)[0]; print(struct.unpack_from("<I", b, at + 8)[0])' "$binary")
  [ "$stamp" = 0 ] || fail "$(basename "$binary") carries the link time $stamp"
  for path in "$source" "$build"; do
    if grep -q -F "$path" "$binary"; then fail "$(basename "$binary") holds the path $path"; fi
  done
done

# The time the build's zip gave its entries (the last commit's when it was packed; the zip keeps
# it to two seconds, which is all a packing of the copies needs to give the same bytes).
epoch=$("$python" -c 'import calendar, sys, zipfile; print(calendar.timegm(zipfile.ZipFile(sys.argv[1]).infolist()[0].date_time + (0, 0, 0)))' "$zip")
pack() {
  local root=$1 copied=() parts=()
  shift
  mkdir -p "$root/bin" "$root/texts/scenarios"
  cp "$host" "$platform" "$module" "$root/bin/"
  cp "$notices" "$source/LICENSE" "$demo" "$root/texts/"
  IFS=';' read -r -a parts <<<"$readme"
  local readmes=()
  for part in "${parts[@]}"; do
    mkdir -p "$root/texts/$(basename "$(dirname "$part")")"
    cp "$part" "$root/texts/$(basename "$(dirname "$part")")/"
    readmes+=("$root/texts/$(basename "$(dirname "$part")")/$(basename "$part")")
  done
  for scn in "$@"; do
    cp "$scn" "$root/texts/scenarios/"
    copied+=("$root/texts/scenarios/$(basename "$scn")")
  done
  local IFS=';'
  SOURCE_DATE_EPOCH=$epoch cmake -DHOST="$root/bin/$(basename "$host")" -DPLATFORM="$root/bin/$(basename "$platform")" \
    -DMODULE="$root/bin/$(basename "$module")" -DDEMO="$root/texts/$(basename "$demo")" -DREADME="${readmes[*]}" \
    -DSCENARIOS="${copied[*]}" -DLICENSE="$root/texts/LICENSE" -DNOTICES="$root/texts/$(basename "$notices")" \
    -DPYTHON="$python" -DSOURCE_DIR="$root" -DOUT="$root/out/$(basename "$zip")" \
    -P "$source/cmake/MakePackage.cmake" >/dev/null
}
pack "$work/a" "$@"
# Touched later, with other permissions, under a longer name: none of it may show.
pack "$work/a much longer folder – č" "$@"
touch -d '2001-02-03 04:05:06' "$work/a much longer folder – č/bin/"*
chmod 600 "$work/a much longer folder – č/bin/"*
pack "$work/a much longer folder – č" "$@"
first=$work/a/out/$(basename "$zip")
second="$work/a much longer folder – č/out/$(basename "$zip")"
cmp -s "$first" "$second" || fail "two packings of the same files differ: $(cmp "$first" "$second" | head -n 1)"
cmp -s "$first" "$zip" || fail "a packing of the build's files differs from the build's $(basename "$zip"): $(cmp "$first" "$zip" | head -n 1)"
echo "same-bundle: $(basename "$zip") is the same bytes from two folders, and its binaries name no build path"
