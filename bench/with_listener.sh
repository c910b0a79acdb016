#!/usr/bin/env bash
# Runs a command with the toolkit's accessibility bridge on, on a session
# bus of its own with the accessibility bus and a client listening to the
# list events a screen reader follows (atspi_listener.py).
#   with_listener.sh COMMAND...
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  exec dbus-run-session -- "$0" --inside "$@"
fi
shift
unset NO_AT_BRIDGE
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
listener=
trap 'kill $listener 2>/dev/null || true; wait $listener 2>/dev/null || true; kill $bus 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.05
done
fifo=$(mktemp -u)
mkfifo "$fifo"
# Debian's own Python, where python3-pyatspi is.
/usr/bin/python3 "$(dirname "$0")/atspi_listener.py" >"$fifo" &
listener=$!
read -r ready <"$fifo"
rm -f "$fifo"
[ "$ready" = listening ] || { echo "the listener did not start" >&2; exit 1; }
"$@"
