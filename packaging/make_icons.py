#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's menu icon from the two circuit symbols in assets/ and writes it as PNGs
at the usual hicolor sizes into icons/ beside this script (icons/horomeru-<size>.png).

The icon is one low-pass section: the inductor in series, the capacitor hanging from its output
lead, black on a white rounded card so it also reads on a dark panel. The PNGs are committed, so
building and packaging need no image tools; rerun this after a symbol changes:
    python3 packaging/make_icons.py [OUTPUT_DIR]
Standard library only; the output is the same byte for byte on every run.
"""

import math
import pathlib
import struct
import sys
import zlib

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
CANVAS = 128  # design grid, in symbol pixels: at 128 x 128 the symbols are drawn unscaled
SUBSAMPLES = 4  # per output pixel and axis, for smooth edges

INK = (0, 0, 0)
CARD = (255, 255, 255)
CARD_EDGE = (150, 150, 150)
CARD_MARGIN = 4.0  # design units from the canvas edge to the card
CARD_RADIUS = 18.0


def read_bmp(path):
    """Returns the rows (top first) of a 24-bit uncompressed BMP as lists of booleans, True for
    a dark pixel."""
    data = path.read_bytes()
    if data[:2] != b"BM":
        raise SystemExit(f"{path}: not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 24 or compression != 0:
        raise SystemExit(f"{path}: expected an uncompressed 24-bit BMP")
    bottom_up = height > 0
    height = abs(height)
    row_size = (width * 3 + 3) & ~3
    rows = []
    for r in range(height):
        start = offset + r * row_size
        row = [sum(data[start + 3 * x : start + 3 * x + 3]) < 3 * 128 for x in range(width)]
        rows.append(row)
    return rows[::-1] if bottom_up else rows


def compose(inductor, capacitor):
    """Places both symbols on the design grid and returns the set of dark cells."""
    ink = set()

    def stamp(symbol, left, top):
        for y, row in enumerate(symbol):
            for x, dark in enumerate(row):
                if dark:
                    ink.add((left + x, top + y))

    lead_row = output_lead_row(inductor)
    lead_end = max(x for x, dark in enumerate(inductor[lead_row]) if dark)
    cap_lead = min(x for x, dark in enumerate(capacitor[0]) if dark)
    cap_lead_width = sum(capacitor[0])
    # The capacitor's lead starts on the inductor's output lead, flush with its right end.
    cap_left = lead_end - cap_lead - cap_lead_width + 1
    width = max(len(inductor[0]), cap_left + len(capacitor[0]))
    height = max(len(inductor), lead_row + len(capacitor))
    left = (CANVAS - width) // 2
    top = (CANVAS - height) // 2
    stamp(inductor, left, top)
    stamp(capacitor, left + cap_left, top + lead_row)
    return ink


def output_lead_row(inductor):
    """The top row of the lead that leaves the coil on the right."""
    last_column = max(x for row in inductor for x, dark in enumerate(row) if dark)
    return min(y for y, row in enumerate(inductor) if row[last_column])


def dilate(ink, radius):
    """Thickens every stroke by `radius` cells, so thin lines survive strong reduction."""
    if radius == 0:
        return ink
    disc = [(dx, dy) for dx in range(-radius, radius + 1) for dy in range(-radius, radius + 1)
            if dx * dx + dy * dy <= radius * radius + radius]
    return {(x + dx, y + dy) for x, y in ink for dx, dy in disc}


def inside_card(x, y):
    """Signed position of a design point relative to the card: <= 0 inside, > 0 outside."""
    lo, hi = CARD_MARGIN + CARD_RADIUS, CANVAS - CARD_MARGIN - CARD_RADIUS
    dx = max(lo - x, 0.0, x - hi)
    dy = max(lo - y, 0.0, y - hi)
    return math.hypot(dx, dy) - CARD_RADIUS


def render(ink, size):
    scale = CANVAS / size  # design units per output pixel
    strokes = dilate(ink, round(scale * 0.4))
    edge = max(scale, 1.0)  # card outline one output pixel wide, at least one design unit
    pixels = []
    n = SUBSAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            dark = card = rim = 0
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) * scale
                    y = (py + (sy + 0.5) / n) * scale
                    d = inside_card(x, y)
                    if d > 0:
                        continue
                    card += 1
                    if d > -edge:
                        rim += 1
                    elif (int(x), int(y)) in strokes:
                        dark += 1
            row.append(blend(dark, rim, card, n * n))
        pixels.append(row)
    return pixels


def blend(dark, rim, card, total):
    if card == 0:
        return (0, 0, 0, 0)
    paper = card - dark - rim
    colour = tuple(round((INK[i] * dark + CARD_EDGE[i] * rim + CARD[i] * paper) / card)
                   for i in range(3))
    return colour + (round(255 * card / total),)


def png_bytes(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = here.parent / "assets"
    ink = compose(read_bmp(assets / "inductor.bmp"), read_bmp(assets / "capacitor.bmp"))
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here / "icons"
    out.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        (out / f"horomeru-{size}.png").write_bytes(png_bytes(render(ink, size)))


if __name__ == "__main__":
    main()
