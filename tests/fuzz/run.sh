#!/usr/bin/env bash
# Builds the list file fuzzer with clang in its own build directory and runs
# it for a bounded time (default 60 s) on a copy of the corpus. Exits non-zero
# when it finds a crash; the input that caused it is kept in the build dir.
set -euo pipefail
seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${PARLUNE_FUZZ_BUILD_DIR:-$root/build/fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPARLUNE_FUZZ_ONLY=ON -DPARLUNE_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" --target listfile_fuzz -j "$(nproc)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/corpus" "$work/corpus"
mkdir -p "$build/fuzz-crashes"
"$build/tests/fuzz/listfile_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/fuzz-crashes/" "$work/corpus"
