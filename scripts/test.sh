#!/usr/bin/env bash
# Checks the format, then builds and runs every test: the native Release build, the same under
# ASan + UBSan (clang), the geodesy's vector path under gcc's ASan + UBSan, the threaded groups
# under ThreadSanitizer (the update worker, the clock and thread seams, the command queue), each
# fuzzer of the sanitize build for a bounded time from its seed corpus, and where mingw-w64 and
# wine are installed the Windows build, its tests under wine and its package.
#   NORDLINT_SKIP_FORMAT_CHECK=1   skip the format check
#   NORDLINT_FUZZ_SECONDS=N        how long each fuzzer runs (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# stage NAME COMMAND...: runs the command and says what the stage took, in wall seconds and in the
# CPU seconds of everything it ran (the steadier figure on a shared machine).
stage() {
  local TIMEFORMAT="-- $1 took %1R s (CPU %1U s user + %1S s sys)"
  shift
  time "$@"
}

format_stage() {
  if [ "${NORDLINT_SKIP_FORMAT_CHECK:-0}" = 1 ]; then
    echo "== format: skipped (NORDLINT_SKIP_FORMAT_CHECK=1)"
  else
    echo "== format"
    bash scripts/format-check.sh
  fi
}
stage format format_stage

# BUILD_PRIORITY: the builds' nice level while the Windows tests run beside them (see below).
BUILD_PRIORITY=0
preset_stage() {
  echo "== $1"
  cmake --preset "$1" >/dev/null
  nice -n "$BUILD_PRIORITY" cmake --build --preset "$1"
  ctest --preset "$1"
}
stage release preset_stage release

# The Windows build needs the cross compiler and wine's 64-bit loader, which Debian keeps in
# wine's library folder. Its resource compiler and the native host its tests compare with are
# the Release build's.
windows_tools_present() {
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || return 1
  [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1
}

# The steps docs/windows.md gives (scripts/windows.sh), through package.sh, which copies the
# bundle to dist/.
windows_build_stage() {
  echo "== windows"
  bash scripts/package.sh
}

# The Windows tests spend most of their time waiting on wine (one test at a time where they share
# the prefix's certificate store), so they run beside the stages below, whose builds take a lower
# priority meanwhile; their output is shown when they are done. They run in a session of their
# own, which ends with the test command.
windows_tests=""
windows_log=build/windows/test-command.log
if windows_tools_present; then
  stage windows-build windows_build_stage
  echo "== windows tests: started, beside the stages below; their output follows at the end"
  setsid bash -c 'TIMEFORMAT="-- windows-tests took %1R s (CPU %1U s user + %1S s sys)"
    time ctest --preset windows' >"$windows_log" 2>&1 </dev/null &
  windows_tests=$!
  trap '[ -z "$windows_tests" ] || kill -- "-$windows_tests" 2>/dev/null || true' EXIT
  BUILD_PRIORITY=10
else
  echo "== windows: skipped (mingw-w64 or wine64 is not installed; scripts/setup.sh installs them)"
fi

stage sanitize preset_stage sanitize

# The geodesy's block functions take glibc's vector maths only when gcc builds them, so the sanitize
# build (clang) runs them one point at a time; their tests run once more under gcc's ASan + UBSan.
vector_sanitize_stage() {
  echo "== sanitize-gcc (the geodesy's vector path)"
  cmake --preset sanitize-gcc >/dev/null
  if ! grep -q '^NORDLINT_HAVE_LIBMVEC:INTERNAL=1' build/sanitize-gcc/CMakeCache.txt; then
    echo "-- no vector maths library here: the block functions run one point at a time in every build"
  fi
  nice -n "$BUILD_PRIORITY" cmake --build --preset sanitize-gcc --target geodesy_tests geodesy_peer_tests grids_tests grids_cli_tests
  ctest --preset sanitize-gcc -L vector
}
stage sanitize-gcc vector_sanitize_stage

# ThreadSanitizer has something to say only where more than one thread runs: the groups labelled
# "threads" (the update worker, the clock and thread seams, the host's command queue and its
# refusal of other threads), with the module and the host program they load.
tsan_stage() {
  echo "== tsan"
  cmake --preset tsan >/dev/null
  nice -n "$BUILD_PRIORITY" cmake --build --preset tsan --target platform_tests host_tests update_tests update_module_tests Nordlint nordlint-host
  ctest --preset tsan -L threads
}
stage tsan tsan_stage

# The fuzzers are programs of the sanitize build (built above with it): its code is instrumented
# for libFuzzer as well, so nothing is compiled again for them.
run_fuzzers() {
  echo "== fuzz"
  local seconds=${NORDLINT_FUZZ_SECONDS:-20} scratch corpus name fuzzer
  # A few at a time, each on a core of its own (every fuzzer keeps its full time), so that more
  # fuzzers do not make the step longer in proportion; half the cores, since other runs share the
  # machine, but two at least: a fuzzer is one thread, and two cores hold two.
  local cores jobs
  cores=$(nproc 2>/dev/null || echo 2)
  jobs=$((cores / 2))
  [ "$jobs" -ge 2 ] || jobs=2
  # New inputs and any crash reproducer go to a scratch folder, never into the tree.
  scratch=$(mktemp -d)
  local names=()
  for corpus in fuzz/corpus/*/; do
    name=$(basename "$corpus")
    fuzzer=build/sanitize/bin/fuzz_$name
    if [ ! -x "$fuzzer" ]; then
      echo "fuzz: $corpus has no fuzzer $fuzzer" >&2
      exit 1
    fi
    mkdir -p "$scratch/$name/inputs"
    names+=("$name")
  done
  echo "-- ${#names[@]} fuzzers for ${seconds} s each, $jobs at a time"
  # Each fuzzer writes its log and, when it fails, a mark; xargs runs them $jobs at a time.
  printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} sh -c '
    if ! "build/sanitize/bin/fuzz_$1" -max_total_time="$2" -print_final_stats=1 -artifact_prefix="$3/$1/" \
      "$3/$1/inputs" "fuzz/corpus/$1/" >"$3/$1/log" 2>&1; then
      touch "$3/$1/failed"
    fi' fuzz-one {} "$seconds" "$scratch"
  local failed=0
  for name in "${names[@]}"; do
    echo "-- fuzz_$name"
    if [ -e "$scratch/$name/failed" ]; then
      tail -n 60 "$scratch/$name/log"
      echo "fuzz: fuzz_$name failed; its log and reproducer are in $scratch/$name/" >&2
      failed=1
    else
      grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$scratch/$name/log" || true
    fi
  done
  if [ "$failed" = 1 ]; then
    exit 1
  fi
  rm -rf "$scratch"
}

stage fuzz run_fuzzers

# The Windows tests' output and time, once they are done; their status is the command's.
if [ -n "$windows_tests" ]; then
  status=0
  wait "$windows_tests" || status=$?
  windows_tests=""
  echo "== windows tests"
  cat "$windows_log"
  [ "$status" = 0 ] || exit "$status"
fi
