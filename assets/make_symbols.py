#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the two circuit symbols, capacitor.bmp and inductor.bmp, beside this script.

Both are 24-bit uncompressed BMPs, pure black on white. The capacitor is fixed pixel for pixel;
the inductor's coil is a looped curve with a slight hand-drawn wobble, computed here so the
pictures can be rebuilt byte for byte (run: python3 assets/make_symbols.py).
Standard library only, so nothing has to be installed to regenerate them.
"""

import math
import pathlib
import struct

BLACK = 0
WHITE = 1


def blank(width, height):
    return [[WHITE] * width for _ in range(height)]


def fill(image, left, top, right, bottom):
    """Blackens the inclusive rectangle [left..right] x [top..bottom]."""
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            image[y][x] = BLACK


def capacitor():
    image = blank(33, 74)
    fill(image, 15, 0, 16, 30)  # upper lead
    fill(image, 6, 31, 25, 34)  # upper plate
    fill(image, 5, 39, 25, 42)  # lower plate ...
    fill(image, 26, 40, 26, 41)  # ... one pixel longer in its two middle rows
    fill(image, 15, 44, 16, 73)  # lower lead
    return image


def coil_points():
    """Pixel path of the coil: a prolate trochoid (a circle rolling to the right with its pen
    outside the rim), so each turn crosses the previous one and the four turns overlap.

    The curve starts at the left edge a little below the centre line, where the input lead
    joins, climbs over four humps and leaves the last one on its right side lower down, where
    the output lead begins. Small per-turn changes of radius and a slow drift of the centre
    line give it the uneven look of a drawing made by hand.
    """
    start, end = -0.16, 7.0 * math.pi + 0.26
    points = []
    steps = 4000
    for i in range(steps + 1):
        s = start + (end - start) * i / steps
        turn = s / (2.0 * math.pi)
        rx = 6.3 + 0.4 * math.sin(1.7 * turn + 0.4)
        ry = 11.9 + 0.35 * math.sin(2.3 * turn + 1.1)
        cy = 17.5 + 0.25 * turn + 0.25 * math.sin(3.1 * s)
        x = 22.6 + 1.67 * s - rx * math.cos(s)
        y = cy - ry * math.sin(s)
        pixel = (round(x), round(y))
        if not points or points[-1] != pixel:
            points.append(pixel)
    return points


def thin(points):
    """Fills gaps between consecutive samples and drops corner pixels, leaving an 8-connected
    line one pixel wide."""
    joined = [points[0]]
    for x, y in points[1:]:
        px, py = joined[-1]
        while max(abs(x - px), abs(y - py)) > 1:
            px += (x > px) - (x < px)
            py += (y > py) - (y < py)
            joined.append((px, py))
        joined.append((x, y))
    result = []
    for p in joined:
        # A pixel whose neighbours on both sides touch each other diagonally is a corner.
        while len(result) >= 2 and max(abs(p[0] - result[-2][0]), abs(p[1] - result[-2][1])) <= 1:
            result.pop()
        result.append(p)
    return result


def inductor():
    image = blank(90, 38)
    fill(image, 2, 19, 18, 19)  # input lead, its lower row one pixel shorter
    fill(image, 2, 20, 17, 20)
    fill(image, 66, 21, 84, 21)  # output lead, its lower row starting one pixel later
    fill(image, 67, 22, 84, 22)
    for x, y in thin(coil_points()):
        if not (16 <= x <= 66 and 5 <= y <= 30):
            raise SystemExit(f"coil leaves its outline at column {x}, row {y}")
        image[y][x] = BLACK
    return image


def bmp_bytes(image):
    """Encodes rows of BLACK/WHITE as a bottom-up 24-bit BMP with rows padded to 4 bytes."""
    height, width = len(image), len(image[0])
    row_size = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(image):
        line = bytearray()
        for value in row:
            line += b"\xff\xff\xff" if value == WHITE else b"\x00\x00\x00"
        line += b"\x00" * (row_size - len(line))
        pixels += line
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    # 3780 pixels per metre is 96 dpi, the layout's scale.
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780,
                              3780, 0, 0)
    return file_header + info_header + bytes(pixels)


def main():
    folder = pathlib.Path(__file__).resolve().parent
    (folder / "capacitor.bmp").write_bytes(bmp_bytes(capacitor()))
    (folder / "inductor.bmp").write_bytes(bmp_bytes(inductor()))


if __name__ == "__main__":
    main()
