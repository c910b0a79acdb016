#!/usr/bin/env bash
# Launch to first window on screen, seen from outside: the program's splash
# against a bare frame with a web view, interleaved, on one X server.
# Usage: bench/launch.sh BUILD_DIR [RUNS]   (run under xvfb-run)
set -euo pipefail
build=$(realpath "$1")
runs=${2:-7}
program=$build/parlune
bare=$build/bench/bare_webview_frame
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

now() { date +%s%N; }
# Milliseconds from launch until a window of that name is viewable.
launch() {
  local name=$1; shift
  local started pid
  started=$(now)
  "$@" >/dev/null 2>&1 & pid=$!
  until xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "$1 ended before showing $name" >&2; exit 1; }
    sleep 0.002
  done
  echo $(( ($(now) - started) / 1000000 ))
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for _ in $(seq "$runs"); do
  launch '^Form2$' "$program" >>splash.ms
  launch '^bare web view frame$' "$bare" >>bare.ms
done
splash=$(median <splash.ms)
frame=$(median <bare.ms)
echo "launch to splash on screen: median $splash ms of $(paste -sd' ' splash.ms)"
echo "launch to bare web view frame: median $frame ms of $(paste -sd' ' bare.ms)"
echo "ratio: $(echo "scale=2; $splash / $frame" | bc)"
