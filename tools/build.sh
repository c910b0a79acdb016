#!/usr/bin/env bash
# Configures and builds Parlune in build/ (Release with debug info).
#   build.sh            the program alone, with what tools/setup.sh installs
#   build.sh --test     everything: the tests, benchmarks, companion program
#   build.sh --package  what the Debian package holds: both programs, pages
# One build folder serves all three; options a mode leaves out stay as they
# were, and a switch between modes recompiles nothing already built.
set -euo pipefail
cd "$(dirname "$0")/.."
case ${1:-} in
  "") options=(-DPARLUNE_BUILD_TESTS=OFF -DPARLUNE_BUILD_BENCH=OFF -DPARLUNE_BUILD_CLI=OFF
               -DPARLUNE_BUILD_MAN=AUTO)
      targets=(--target parlune) ;;
  --test) options=(-DPARLUNE_BUILD_TESTS=ON -DPARLUNE_BUILD_BENCH=ON -DPARLUNE_BUILD_CLI=ON
                   -DPARLUNE_BUILD_MAN=AUTO)
          targets=() ;;
  --package) options=(-DPARLUNE_BUILD_TESTS=OFF -DPARLUNE_BUILD_BENCH=OFF -DPARLUNE_BUILD_CLI=ON
                      -DPARLUNE_BUILD_MAN=ON)
             targets=() ;;
  *) echo "usage: $0 [--test | --package]" >&2; exit 2 ;;
esac
# An option that a part not yet in this tree would read is not worth a warning.
cmake -S . -B build --no-warn-unused-cli -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
