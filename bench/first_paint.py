#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Watches the X display for the first window a program maps and paints.

  first_paint.py

Prints "ready" once it listens, then, when a top-level window is mapped and the pixels at its
centre first change, one line: "<monotonic seconds at MapNotify> <monotonic seconds at first paint>", and
exits. A mapped window that Qt has not painted yet shows the black root of Xvfb; Qt puts its
whole first frame on the screen at once, so the first change is the complete first paint. The
times are CLOCK_MONOTONIC, the clock exec_stamp writes. Needs python3-xlib.
"""
import select
import sys
import time

from Xlib import X, display

PATCH = 8
# Each look is a round trip through the X server, which the program needs for its own drawing.
POLL_SECONDS = 0.002


def main():
    screen = display.Display()
    root = screen.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    screen.sync()
    print("ready", flush=True)

    window = None
    while window is None:
        if not screen.pending_events():
            select.select([screen.fileno()], [], [], 0.05)
        while screen.pending_events():
            event = screen.next_event()
            if event.type == X.MapNotify and not event.override:
                window, mapped = event.window, time.monotonic()
                break

    # One patch at the centre is enough: the first frame comes whole.
    geometry = window.get_geometry()
    x, y = (geometry.width - PATCH) // 2, (geometry.height - PATCH) // 2
    black = b"\0" * (PATCH * PATCH * 4)
    while True:
        pixels = window.get_image(x, y, PATCH, PATCH, X.ZPixmap, 0xFFFFFFFF).data
        now = time.monotonic()
        if pixels != black:
            print(f"{mapped:.6f} {now:.6f}", flush=True)
            return 0
        time.sleep(POLL_SECONDS)


if __name__ == "__main__":
    sys.exit(main())
