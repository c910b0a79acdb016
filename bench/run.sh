#!/usr/bin/env bash
# Builds in Release and runs every benchmark; the window ones on a headless
# X server of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPARLUNE_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target listfile_bench window_bench memory_watch_bench pane_bench \
  loadsave_bench register_cli_bench parlune bare_webview_frame
build-release/bench/listfile_bench "$@"
build-release/bench/memory_watch_bench "$@"
build-release/bench/register_cli_bench "$@"
NO_AT_BRIDGE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  build-release/bench/window_bench "$@"
NO_AT_BRIDGE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  build-release/bench/pane_bench "$@"
NO_AT_BRIDGE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  build-release/bench/loadsave_bench "$@"
# Again with the accessibility bridge on and a screen reader's events heard.
GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bench/with_listener.sh build-release/bench/loadsave_bench "$@"
NO_AT_BRIDGE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bench/launch.sh build-release
