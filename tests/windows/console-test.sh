#!/usr/bin/env bash
# The host's Czech as a person sees it in a console window: wine's cmd in a terminal of tmux, for
# a Czech user (LANG cs_CZ, console code page 852, as on a Czech Windows). What the pane shows,
# read back with capture-pane, must be the host's letters: the add-on's report lines of a scenario
# (standard output) as the native transcript has them, and a message for a missing file
# (standard error) in Czech. Skipped (77) when tmux is not installed.
#   console-test.sh WINE64 WINESERVER HOST SCENARIO TRANSCRIPT WORKROOT
set -euo pipefail
wine=$1 server=$2 host=$3 scenario=$4 transcript=$5 root=$6
here=$(dirname "$0")
command -v tmux >/dev/null 2>&1 || { echo "console: tmux is not installed: skipped"; exit 77; }
mkdir -p "$root"
work=$(mktemp -d "$root/console-XXXXXX")
prefix=$work/prefix
socket=nordlint-console-$(basename "$work")
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  bash "$here/wine-prefix.sh" remove "$prefix" "$wine" "$server" || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "console: $*" >&2
  echo "--- the pane:" >&2
  pane >&2 || true
  exit 1
}
LANG=cs_CZ.UTF-8 bash "$here/wine-prefix.sh" create "$prefix" "$wine" "$server"

# Windows names for the files: wine's drive Z: is the root folder.
windows() { printf 'Z:%s' "${1//\//\\}"; }
pane() { tmux -L "$socket" capture-pane -p -J -S - -t console; }
# Waits for a text in the pane, polling a few times a second, at most a minute.
await() {
  local i
  for ((i = 0; i < 300; i++)); do
    if pane | grep -q -F -- "$1"; then return 0; fi
    sleep 0.2
  done
  fail "no '$1' in the pane within a minute"
}
type_line() { tmux -L "$socket" send-keys -t console -l -- "$1" && tmux -L "$socket" send-keys -t console Enter; }

tmux -L "$socket" -f /dev/null new-session -d -s console -x 250 -y 60 \
  "env LANG=cs_CZ.UTF-8 LC_ALL= WINEPREFIX='$prefix' WINEDEBUG=-all '$wine' cmd"
await ">"
type_line "chcp 852"
await ": 852"

# cmd echoes the command line as typed: the marker is spelled with a caret there.
type_line "$(windows "$host") --profile $(windows "$work/profile") run $(windows "$scenario") & echo K^ONEC-1"
await "KONEC-1"
shown=$(pane)
checked=0
while IFS= read -r line; do
  case $line in report:* | addon:*)
    grep -q -F -x -- "$line" <<<"$shown" || fail "the console does not show the line: $line"
    checked=$((checked + 1))
    ;;
  esac
done <"$transcript"
[ "$checked" -gt 0 ] || fail "$transcript has no addon: or report: line to look for"

type_line "$(windows "$host") --profile $(windows "$work/profile") run $(windows "$work/chybi.scn") & echo K^ONEC-2"
await "KONEC-2"
pane | grep -q -F -- "chybi.scn neexistuje" || fail "the console does not show the missing file's message in Czech"
echo "console: code page 852 shows the host's $checked Czech lines and its Czech message as they are"
