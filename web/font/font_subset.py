#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Cuts the Japanese face down to the characters in a text file and writes it as WOFF2.

The IPA Font License v1.0 allows redistributing such a derived font (Article 2, paragraph 7) on
conditions (Article 3, paragraph 1): it keeps the licence, it must not carry the original's name
as its font or file name, and recipients must be told how to go back to the original. So the
subset is renamed, and a notice with the licence text is written beside it.
Needs Debian's python3-fonttools and python3-brotli.
"""
import argparse
import hashlib
import pathlib
import sys

from fontTools import subset

ORIGINAL = pathlib.Path("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf")
LICENCE = pathlib.Path("/usr/share/doc/fonts-ipafont-gothic/copyright")
FAMILY = "Horomeru Form Gothic"
POSTSCRIPT = "HoromeruFormGothic-Regular"
# Family, unique identifier, full name, PostScript name, typographic family: the names of the font.
RENAMED = {1: FAMILY, 3: None, 4: FAMILY, 6: POSTSCRIPT, 16: FAMILY}


def options():
    chosen = subset.Options()
    chosen.flavor = "woff2"
    chosen.layout_features = ["*"]  # vertical and proportional forms of what is kept
    chosen.name_IDs = ["*"]  # the copyright and licence entries stay
    chosen.name_languages = ["*"]
    chosen.hinting = False  # the browser's rasteriser does without
    chosen.notdef_outline = True
    return chosen


def rename(font, characters: str):
    version = font["head"].fontRevision
    digest = hashlib.sha256(characters.encode()).hexdigest()[:12]
    table = font["name"]
    for record in list(table.names):
        if record.nameID in RENAMED:
            text = RENAMED[record.nameID] or f"{FAMILY} {version:.2f} {digest}"
            table.setName(text, record.nameID, record.platformID, record.platEncID, record.langID)


def notice(output: pathlib.Path, characters: str) -> str:
    return f"""{output.name}: {FAMILY}, a subset of the IPA P Gothic font ({ORIGINAL.name},
Debian package fonts-ipafont-gothic), cut down by web/font/font_subset.py to these characters:

{characters}

It is a Derived Program under the IPA Font License Agreement v1.0 below and is licensed under it.
To use the original instead, install fonts-ipafont-gothic (or take ipagp.ttf from
https://moji.or.jp/ipafont/) and point the page's @font-face at that file; nothing else changes.

{LICENCE.read_text(encoding="utf-8")}"""


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--characters", required=True, type=pathlib.Path,
                        help="UTF-8 text file; every character in it is kept")
    parser.add_argument("--output", required=True, type=pathlib.Path, help="the .woff2 to write")
    parser.add_argument("--font", type=pathlib.Path, default=ORIGINAL)
    arguments = parser.parse_args()

    characters = "".join(sorted(set(arguments.characters.read_text(encoding="utf-8")) - {"\n"}))
    chosen = options()
    font = subset.load_font(str(arguments.font), chosen)
    subsetter = subset.Subsetter(chosen)
    subsetter.populate(text=characters)
    subsetter.subset(font)
    rename(font, characters)
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    subset.save_font(font, str(arguments.output), chosen)
    arguments.output.with_suffix(".txt").write_text(notice(arguments.output, characters),
                                                    encoding="utf-8")
    missing = [c for c in characters if ord(c) not in font.getBestCmap()]
    print(f"{arguments.output}: {arguments.output.stat().st_size} bytes, "
          f"{len(font.getGlyphOrder())} glyphs for {len(characters)} characters"
          + (f", not in the font: {''.join(missing)!r}" if missing else ""), file=sys.stderr)


if __name__ == "__main__":
    main()
