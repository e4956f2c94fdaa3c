#!/usr/bin/env bash
# The one wine prefix of a test run: made fresh before the first Windows program runs, removed
# with its wine server after the last.
#   wine-prefix.sh create PREFIX WINE64 WINESERVER
#   wine-prefix.sh remove PREFIX WINE64 WINESERVER
set -euo pipefail
action=$1 prefix=$2 wine=$3 server=$4
export WINEPREFIX=$prefix WINEDEBUG=-all
# No desktop menus or file associations for the user, and no offer to fetch Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="

stop_server() {
  if [ -d "$prefix" ]; then "$server" -k </dev/null >/dev/null 2>&1 || true; fi
}

case $action in
create)
  # A prefix left by an interrupted run is not reused: every run starts from the same state.
  # One server for the whole run, so each program does not start its own. It and the services
  # wineboot starts outlive this script: none may hold the test runner's output open. A run
  # right after another may meet the last one's server still going away: then once more.
  log=$(mktemp)
  for _ in 1 2; do
    stop_server
    rm -rf "$prefix"
    mkdir -p "$prefix"
    "$server" -p </dev/null >/dev/null 2>&1 || true
    if "$wine" wineboot --init </dev/null >"$log" 2>&1 && [ -d "$prefix/drive_c/windows/system32" ]; then
      rm -f "$log"
      exit 0
    fi
  done
  echo "wine-prefix: $prefix was not made (wineboot: $(tail -c 2000 "$log"))" >&2
  rm -f "$log"
  exit 1
  ;;
remove)
  stop_server
  rm -rf "$prefix"
  ;;
*)
  echo "wine-prefix: unknown action $action" >&2
  exit 2
  ;;
esac
