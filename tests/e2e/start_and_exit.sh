#!/usr/bin/env bash
# Starts parlune on $DISPLAY, sees the splash and then, more than six seconds
# later, the main window; presses Exit and expects the process to end with 0.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc; }
# xdotool's own --sync polls twice a second; this polls every 10 ms.
await_window() {
  local name=$1 deadline=$(( $(date +%s) + $2 )) id
  until id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) && [ -n "$id" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "FAIL: no window $name" >&2; return 1; }
    sleep 0.01
  done
  echo "$id"
}

started=$(now)
"$program" & pid=$!

await_window '^Form2$' 10 >/dev/null
echo "splash up after $(elapsed "$started") s"

main=$(await_window '^Parlune Ver1.0$' 20)
shown=$(elapsed "$started")
echo "main window up after $shown s"
if (( $(echo "$shown <= 6.0" | bc) )); then
  echo "FAIL: main window shown before the six-second wait ended" >&2
  exit 1
fi
if xdotool search --onlyvisible --name '^Form2$' >/dev/null 2>&1; then
  echo "FAIL: splash still on screen with the main window" >&2
  exit 1
fi

# Exit lies at 6960,6240 twips, 1095 x 495 twips, in a client area of
# 8415 x 7320 twips that grows with the desktop font: aim at its middle.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 7507 * WIDTH / 8415)) $((Y + 6487 * HEIGHT / 7320)) click 1

status=0
timeout 10 tail --pid="$pid" -f /dev/null || { echo "FAIL: still running after Exit" >&2; exit 1; }
wait "$pid" || status=$?
pid=
echo "exit status $status"
[ "$status" -eq 0 ]
