#!/usr/bin/env bash
# Runs a Windows program under wine with the manifest server of a native host beside it, as the
# Windows host finds one: the native host's manifest-service serves it with certificates from
# the run's test authority (which the prefix trusts, see trusted-authority.sh); the program's
# system proxy setting (http_proxy, which WinINet's preconfigured access takes) names the
# server, whose tunnel leads to the manifest host alone; and what the shell opens is recorded in
# a file of this run.
#   with-manifest-service.sh NATIVE_HOST AUTHORITY_DIR -- PROGRAM [ARG...]
# The program's status is this script's; a service that does not start makes it 1.
set -uo pipefail
native=$1 authority=$2
shift 2
[ "${1:-}" = "--" ] && shift
state=$(mktemp -d "${TMPDIR:-/tmp}/nordlint-manifest.XXXXXX")
# The service ends when its standard input does, so also when this script is killed.
coproc SERVICE {
  exec "$native" manifest-service --issuer "$authority/authority.key" "$authority/authority.pem" \
    2>"$state/service.err"
}
service_out=${SERVICE[0]} service_in=${SERVICE[1]} service_pid=$SERVICE_PID
if ! read -r ready control proxy <&"$service_out" || [ "$ready" != "ready" ]; then
  echo "with-manifest-service: the manifest service did not start: $(cat "$state/service.err")" >&2
  rm -rf "$state"
  exit 1
fi
control=${control#control=} proxy=${proxy#proxy=}
status=0
# Windows programs take the log by its Windows name. No Windows program may keep the service's
# input open past this script (wine's own servers outlive it).
NORDLINT_MANIFEST_SERVICE=127.0.0.1:$control http_proxy=http://127.0.0.1:$proxy \
  NORDLINT_OPENED_LOG="Z:${state//\//\\}\\opened.log" "$@" {service_in}>&- {service_out}>&- || status=$?
exec {service_in}>&-
wait "$service_pid" 2>/dev/null
rm -rf "$state"
exit $status
