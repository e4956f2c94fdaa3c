#!/usr/bin/env bash
# Checks that every tracked C++ file is exactly as clang-format 14 writes it with the repository's
# .clang-format; prints the files that are not and exits with 1. Changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Other versions break some lines differently, so only the project's version may judge.
tool=""
for candidate in "${CLANG_FORMAT:-}" clang-format-14 clang-format; do
  if [ -n "$candidate" ] && command -v "$candidate" >/dev/null 2>&1; then
    tool=$candidate
    break
  fi
done
if [ -z "$tool" ]; then
  echo "format-check: clang-format 14 not found (scripts/setup.sh installs it)" >&2
  exit 1
fi
version=$("$tool" --version)
if ! [[ $version =~ version\ 14\. ]]; then
  echo "format-check: $tool is not version 14: $version" >&2
  exit 1
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.hpp' '*.h')
if [ "${#files[@]}" -eq 0 ]; then
  echo "format-check: no tracked C++ files found (not a git checkout?)" >&2
  exit 1
fi

present=()
for f in "${files[@]}"; do
  [ -f "$f" ] && present+=("$f") # not when deleted but not yet committed
done
# The tool judges many files a run (its start costs more than a file), a few runs at a time; only
# when a run finds a difference is each file judged alone, to name the ones that differ.
offenders=()
if ! printf '%s\0' "${present[@]}" | xargs -0 -n 40 -P "$(nproc 2>/dev/null || echo 2)" \
  "$tool" --style=file --dry-run -Werror >/dev/null 2>&1; then
  for f in "${present[@]}"; do
    "$tool" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || offenders+=("$f")
  done
  if [ "${#offenders[@]}" -eq 0 ]; then
    echo "format-check: $tool failed on the files together, though on none alone" >&2
    exit 1
  fi
fi

if [ "${#offenders[@]}" -gt 0 ]; then
  echo "format-check: ${#offenders[@]} of ${#files[@]} files differ from $tool:"
  printf '  %s\n' "${offenders[@]}"
  echo "format-check: fix with: $tool -i FILE..."
  exit 1
fi
echo "format-check: ${#files[@]} files formatted"
