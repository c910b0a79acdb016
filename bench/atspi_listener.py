#!/usr/bin/python3
"""Listens on the accessibility bus to the events a screen reader follows in
a list, as a screen reader does, and says how many came when stopped.
Prints "listening" once its listeners are registered."""
import signal
import sys

import pyatspi

EVENTS = (
    "object:children-changed",
    "object:active-descendant-changed",
    "object:selection-changed",
    "object:state-changed",
)
counts = {}


def heard(event):
    kind = event.type.split(":")[1]
    counts[kind] = counts.get(kind, 0) + 1


def stop(*_):
    pyatspi.Registry.stop()


for name in EVENTS:
    pyatspi.Registry.registerEventListener(heard, name)
signal.signal(signal.SIGTERM, stop)
print("listening", flush=True)
pyatspi.Registry.start()
print("events heard:", ", ".join(f"{k} {v}" for k, v in sorted(counts.items())) or "none",
      file=sys.stderr, flush=True)
