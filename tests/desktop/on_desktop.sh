#!/usr/bin/env bash
# Runs a command on a display of its own with a window manager (openbox), as
# on a desktop: with --bridge also on a session bus with the accessibility
# bus running and the toolkit's bridge to it on, as GNOME has it; with
# --screen on a screen of that size instead of 1280x1024.
#   on_desktop.sh [--screen WIDTHxHEIGHT] [--bridge] COMMAND...
set -euo pipefail
if [ "${1:-}" = --screen ]; then
  export PARLUNE_TEST_SCREEN=$2
  shift 2
fi
if [ "${1:-}" = --bridge ]; then
  shift
  exec dbus-run-session -- "$0" --bridge-inside "$@"
fi
if [ "${1:-}" = --bridge-inside ]; then
  shift
  unset NO_AT_BRIDGE
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
  trap 'kill "$bus" 2>/dev/null || true' EXIT
  export PARLUNE_TEST_BRIDGE=on
  # The bus launcher answers on the session bus once it is up.
  for _ in $(seq 100); do
    dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.05
  done
else
  export NO_AT_BRIDGE=1 PARLUNE_TEST_BRIDGE=off
fi
export GDK_BACKEND=x11
exec xvfb-run -a -s "-screen 0 ${PARLUNE_TEST_SCREEN:-1280x1024}x24 -nolisten tcp" sh -c '
  openbox --sm-disable >/dev/null 2>&1 & wm=$!
  # openbox names itself on the root window once it manages the screen.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
  "$@"; status=$?
  kill $wm 2>/dev/null
  exit $status' on_desktop "$@"
