# Sourced by bundle-test.sh (and play-once-more-test.sh, which holds it to its word).
# play OUT COMMAND...: runs the command into OUT and sets status. Under two test runs' load, wine
# once ran nothing at all in this fresh prefix (status 1, not a byte of output): that is wine's
# start, not the program, so such a run gets one more try, said in the log. A program that printed
# anything is judged as it ended.
play() {
  local out=$1
  shift
  status=0
  "$@" </dev/null >"$out" 2>&1 || status=$?
  if [ "$status" != 0 ] && [ ! -s "$out" ]; then
    echo "bundle: $* ended with $status and printed nothing; once more"
    status=0
    "$@" </dev/null >"$out" 2>&1 || status=$?
  fi
}
