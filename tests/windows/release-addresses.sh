#!/usr/bin/env bash
# Placeholder addresses: which ones are (a table of cases for cmake/ReleaseAddresses.cmake),
# that scripts/package.sh --release refuses them, and no addresses at all, before it builds or
# installs anything, and that the evaluation bundle built with them carries the note saying so.
#   release-addresses.sh SOURCE_DIR BUNDLE_README_PARTS
set -euo pipefail
source=$1 parts=$2
failures=0
fail() { echo "release-addresses: $*" >&2; failures=$((failures + 1)); }

# name|url|placeholder (1) or not (0)
cases=(
  "build_default|https://tolvo.example/nordlint/verze.json|1"
  "example_domain|https://www.example.com/nordlint|1"
  "example_org_subdomain|https://a.b.example.org/x|1"
  "test_domain|https://updates.tolvo.test/v.json|1"
  "invalid_domain|https://tolvo.invalid|1"
  "localhost|https://localhost:8443/v.json|1"
  "upper_case|https://TOLVO.EXAMPLE/v.json|1"
  "not_an_address|tolvo.example|1"
  "real_host|https://www.tolvo.cz/nordlint|0"
  "example_in_the_path|https://tolvo.cz/example/verze.json|0"
  "example_inside_a_name|https://myexample.com/v.json|0"
  "with_a_port|https://tolvo.cz:8443/v.json|0"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name url placeholder <<<"$c"
  if cmake -DURLS="$url" -P "$source/cmake/ReleaseAddresses.cmake" >/dev/null 2>&1; then got=0; else got=1; fi
  [ "$got" = "$placeholder" ] || fail "$name: $url is $([ "$got" = 1 ] && echo "refused" || echo "accepted")"
done

# package.sh --release, from the source tree: it must stop at once, with status 2 and the reason.
release() {
  (cd "$source" && env -u NORDLINT_MANIFEST_URL -u NORDLINT_PRODUCT_PAGE_URL "$@" bash scripts/package.sh --release) \
    </dev/null >package.out 2>&1 && echo 0 || echo $?
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for c in \
  "placeholders|NORDLINT_MANIFEST_URL=https://tolvo.example/v.json NORDLINT_PRODUCT_PAGE_URL=https://www.tolvo.cz/n|placeholder addresses, which lead nowhere: https://tolvo.example/v.json" \
  "no_addresses||needs its web addresses" \
  "one_address|NORDLINT_MANIFEST_URL=https://tolvo.cz/v.json|needs its web addresses"; do
  IFS='|' read -r name environment why <<<"$c"
  # shellcheck disable=SC2086 # the environment is words on purpose
  status=$(release $environment)
  if [ "$status" != 2 ] || ! grep -qF "$why" package.out; then
    fail "package.sh --release with $name: status $status, not 2 saying '$why': $(head -c 2000 package.out)"
  fi
  if grep -q '^==\|cmake\|apt' package.out; then fail "package.sh --release with $name went on: $(head -c 2000 package.out)"; fi
done

[[ ";$parts;" == *"/packaging/CTIMNE-adresy.txt;"* ]] ||
  fail "the evaluation bundle's instructions [$parts] leave out the note on its placeholder addresses"
[ "$failures" = 0 ] || exit 1
echo "release-addresses: ${#cases[@]} addresses judged, package.sh --release refuses placeholders"
