#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the page's pictures from the repository's own: the two circuit symbols of assets/ as
PNGs whose white is transparent (as the desktop window paints them, so that no symbol hides a
lead of its neighbour), and the program's icon at the sizes an installed web app asks for.

Usage: site_images.py OUTPUT_DIR. Standard library only, through packaging/make_icons.py.
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "packaging"))
import make_icons  # noqa: E402  (the icon's own drawing and PNG writer)

INK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)
ICON_SIZES = (192, 512)


def symbol_png(bmp):
    rows = make_icons.read_bmp(bmp)
    return make_icons.png_bytes([[INK if dark else CLEAR for dark in row] for row in rows])


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    assets = ROOT / "assets"
    for name in ("capacitor", "inductor"):
        (out / f"{name}.png").write_bytes(symbol_png(assets / f"{name}.bmp"))
    ink = make_icons.compose(make_icons.read_bmp(assets / "inductor.bmp"),
                             make_icons.read_bmp(assets / "capacitor.bmp"))
    for size in ICON_SIZES:
        (out / f"icon-{size}.png").write_bytes(make_icons.png_bytes(make_icons.render(ink, size)))


if __name__ == "__main__":
    main()
