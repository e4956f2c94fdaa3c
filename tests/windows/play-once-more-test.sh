#!/usr/bin/env bash
# play (play-once-more.sh) tries a run once more only when it failed without printing a byte,
# says so, and judges the second run as it ends; a run that printed anything is not repeated.
#   play-once-more-test.sh WORKROOT
set -euo pipefail
here=$(dirname "$0")
mkdir -p "$1"
work=$(mktemp -d "$1/play-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$here/play-once-more.sh"
# A command that plays the given runs one after another: each "silent", "said" or "fine".
runs() {
  local n
  n=$(cat "$work/count" 2>/dev/null || echo 0)
  echo $((n + 1)) >"$work/count"
  shift "$n"
  case ${1:-fine} in
  silent) return 1 ;;
  said) echo "it said why" && return 1 ;;
  fine) echo "played" ;;
  esac
}
# name | runs | status | runs made | a retry said
failed=0
while IFS='|' read -r name plays want_status want_count want_said; do
  rm -f "$work/count"
  play "$work/out" runs $plays >"$work/log"
  said=no
  if grep -q "printed nothing; once more" "$work/log"; then said=yes; fi
  count=$(cat "$work/count")
  if [ "$status" != "$want_status" ] || [ "$count" != "$want_count" ] || [ "$said" != "$want_said" ]; then
    echo "play-once-more: $name: status $status after $count run(s), retry said: $said" >&2
    failed=1
  fi
done <<'CASES'
silent_then_fine|silent fine|0|2|yes
silent_twice|silent silent|1|2|yes
said_why|said fine|1|1|no
fine|fine|0|1|no
CASES
[ "$failed" = 0 ]
echo "play-once-more: one more try only after a silent failure"
