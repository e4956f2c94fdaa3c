#!/usr/bin/env bash
# The evaluation bundle as a person gets it: unpacked into a fresh wine prefix of its own, it
# holds exactly what it says, demo.cmd plays the demo through the prefix's cmd with exit 0 and
# writes the demo's pictures into the folder beside it, and every example scenario plays from
# the unpacked folder.
#   bundle-test.sh ZIP README[;README...] DEMO WINE64 WINESERVER WORKROOT SCENARIO...
# (the instructions are the README parts one after another, a blank line between two)
set -euo pipefail
zip=$1 readme=$2 demo=$3 wine=$4 server=$5 root=$6
shift 6
here=$(dirname "$0")
mkdir -p "$root"
work=$(mktemp -d "$root/bundle-XXXXXX")
prefix=$work/prefix
cleanup() { bash "$here/wine-prefix.sh" remove "$prefix" "$wine" "$server" || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "bundle: $*" >&2; exit 1; }

expected=(nordlint-host.exe libnordlint_platform.dll Nordlint.apx demo.cmd CTIMNE.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
for scn in "$@"; do expected+=("priklady/$(basename "$scn")"); done
listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$(printf '%s\n' "$listing" | LC_ALL=C sort)" = "$want" ] ||
  fail "$zip holds [$(echo $listing)], not [$(echo $want)]"

bash "$here/wine-prefix.sh" create "$prefix" "$wine" "$server"
export WINEPREFIX=$prefix WINEDEBUG=-all
folder=$prefix/drive_c/Nordlint
mkdir -p "$folder"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$folder"

# The texts a person opens: CR LF, the instructions UTF-8 with a byte order mark.
crlf() { sed 's/$/\r/' "$@"; }
IFS=';' read -r -a parts <<<"$readme"
instructions() {
  local first=1
  for part in "${parts[@]}"; do
    [ "$first" = 1 ] || echo
    first=0
    cat "$part"
  done
}
cmp -s <(printf '\357\273\277'; instructions | crlf) "$folder/CTIMNE.txt" ||
  fail "CTIMNE.txt is not [${parts[*]}] as UTF-8 with a byte order mark and CR LF"
cmp -s <(crlf "$demo") "$folder/demo.cmd" || fail "demo.cmd is not $demo with CR LF"
cmp -s <(crlf "$(dirname "$demo")/../LICENSE") "$folder/LICENSE.txt" || fail "LICENSE.txt is not the project's LICENSE with CR LF"
grep -q 'mingw-w64 winpthreads' "$folder/THIRD-PARTY-NOTICES.txt" || fail "THIRD-PARTY-NOTICES.txt does not name winpthreads"
for scn in "$@"; do
  cmp -s "$scn" "$folder/priklady/$(basename "$scn")" || fail "priklady/$(basename "$scn") is not $scn"
done

. "$here/play-once-more.sh"

out=$work/demo.out
demo_cmd() { (cd "$work" && "$wine" cmd /c 'C:\Nordlint\demo.cmd'); }
play "$out" demo_cmd
[ "$status" = 0 ] || fail "demo.cmd ended with $status: $(tail -c 3000 "$out")"
grep -q '^addon: tolvo\. Nordlint ' "$out" || fail "demo.cmd did not play the demo: $(tail -c 3000 "$out")"
for picture in palette-1-opened palette-2-typed palette-3-dragging palette-4-true-north \
  palette-5-view-choice palette-6-dark; do
  [ -s "$folder/obrazky/$picture.svg" ] || fail "demo.cmd wrote no obrazky/$picture.svg beside it"
done

for scn in "$@"; do
  name=$(basename "$scn")
  play "$out" "$wine" "$folder/nordlint-host.exe" --profile 'C:\Nordlint\profil' run "C:\\Nordlint\\priklady\\$name"
  [ "$status" = 0 ] || fail "priklady/$name ended with $status: $(tail -c 3000 "$out")"
done
echo "bundle: $(basename "$zip") plays its demo and its ${#@} examples"
