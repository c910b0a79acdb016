#!/usr/bin/env bash
# Builds Parlune and runs every test; window tests run on a headless X
# server of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/build.sh --test
export NO_AT_BRIDGE=1 GDK_BACKEND=x11
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir build --output-on-failure --no-tests=error -j 4
