"""Reads an exported HTML page the way a browser's parser sees it.

    html_table.py PAGE

Prints the charset the head declares, the table's cols attribute, then one line per
table row: its cells joined by tabs, each cell its text with character references
resolved and, when it holds a link, "|" and the link's address. Texts are UTF-8.
"""

import re
import sys
from html.parser import HTMLParser


class Table(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.cols = None
        self.rows = []
        self.cell = None
        self.href = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.cols = attrs.get("cols")
        elif tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell, self.href = "", None
        elif tag == "a" and self.cell is not None:
            self.href = attrs.get("href")
        elif tag not in ("div", "font", "html", "head", "meta", "title", "style", "body", "blockquote", "h3",
                         "center", "tbody", "br", "lorvane"):
            raise SystemExit(f"unexpected element <{tag}>")

    def handle_endtag(self, tag):
        if tag == "td":
            self.rows[-1].append(self.cell + ("|" + self.href if self.href is not None else ""))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def main():
    raw = open(sys.argv[1], "rb").read()
    declared = re.search(rb"<meta[^>]*charset=([\w-]+)", raw, re.I)
    charset = declared.group(1).decode() if declared else "none"
    parser = Table()
    parser.feed(raw.decode(charset if declared else "latin-1"))
    parser.close()
    out = [f"charset={charset}", f"cols={parser.cols}"] + ["\t".join(row) for row in parser.rows]
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


main()
