#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Collects the characters a form shows from the string literals of C++ sources, and from the text
of an HTML page (its own few texts beside the form).

Object names and paths ("Text12", "Label3", ":/symbols/x.bmp") are not shown and are left out;
digits, the decimal point and the minus sign are always in, since the results and the inputs
are made of them whatever the captions say; the units are captions.
"""
import argparse
import html.parser
import re
import sys

# An ordinary or UTF-8 string literal; escapes are kept as written (captions have none).
LITERAL = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"')
# What names a widget or a file rather than being shown.
NAME = re.compile(r"^[A-Za-z_][A-Za-z_0-9]*$|^[A-Za-z_:./]*/[A-Za-z_0-9./]*$")
ALWAYS = "0123456789.-"
# Texts no user sees: included file names and compile-time assertion messages.
UNSHOWN = re.compile(r"^\s*#\s*include.*$|static_assert\s*\([^;]*;", re.MULTILINE)


def shown_literals(source: str):
    for match in LITERAL.finditer(UNSHOWN.sub("", source)):
        text = match.group(1)
        if text and not NAME.match(text) and "\\" not in text:
            yield text


class PageText(html.parser.HTMLParser):
    """The text a page shows: its elements' contents, less scripts, styles and comments."""

    def __init__(self):
        super().__init__()
        self.texts = []
        self.hidden_depth = 0

    def handle_starttag(self, tag, attrs):
        self.hidden_depth += tag in ("script", "style", "title")

    def handle_endtag(self, tag):
        self.hidden_depth -= tag in ("script", "style", "title")

    def handle_data(self, data):
        if not self.hidden_depth and "@" not in data:
            self.texts.append(data.strip())


def shown_texts(path, source):
    if path.endswith(".html"):
        page = PageText()
        page.feed(source)
        return page.texts
    return shown_literals(source)


def characters(paths):
    found = set(ALWAYS)
    for path in paths:
        with open(path, encoding="utf-8") as file:
            for text in shown_texts(path, file.read()):
                found.update(text)
    return "".join(sorted(found))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--output", required=True, help="text file of the characters, UTF-8")
    parser.add_argument("sources", nargs="+")
    arguments = parser.parse_args()
    text = characters(arguments.sources)
    with open(arguments.output, "w", encoding="utf-8") as file:
        file.write(text + "\n")
    print(f"{len(text)} characters from {len(arguments.sources)} files", file=sys.stderr)


if __name__ == "__main__":
    main()
