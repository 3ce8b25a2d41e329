#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the page's style sheets inside the page: a sheet fetched by a <link> holds the first paint
back until it has arrived, and the form is nothing but rectangles placed by its sheet. The content
security policy lets in exactly that <style> text by its SHA-256, nothing else inline.

Usage: inline_styles.py PAGE_IN PAGE_OUT SHEET...   Each SHEET replaces the <link> that names its
file; the first of those links becomes the one <style>, in the links' order.
"""
import base64
import hashlib
import pathlib
import re
import sys


def inlined(page, sheets):
    links = []
    for sheet in sheets:
        link = f'<link rel="stylesheet" href="{sheet.name}">\n'
        if link not in page:
            sys.exit(f"{sheet.name}: no <link> in the page names it")
        links.append((page.index(link), link, sheet.read_text(encoding="utf-8")))
    links.sort()
    style = "".join(text for _, _, text in links)
    page = page.replace(links[0][1], f"<style>{style}</style>\n", 1)
    for _, link, _ in links[1:]:
        page = page.replace(link, "", 1)
    digest = base64.b64encode(hashlib.sha256(style.encode("utf-8")).digest()).decode("ascii")
    page, count = re.subn(r"style-src 'self'", f"style-src 'self' 'sha256-{digest}'", page, count=1)
    if count != 1:
        sys.exit("the content security policy has no style-src 'self' to extend")
    return page


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    page = pathlib.Path(sys.argv[1]).read_text(encoding="utf-8")
    sheets = [pathlib.Path(name) for name in sys.argv[3:]]
    pathlib.Path(sys.argv[2]).write_text(inlined(page, sheets), encoding="utf-8")


if __name__ == "__main__":
    main()
