"""Reads one stream of a compound document with xlrd's own container reader and
compares it with the bytes expected.

    compound_stream.py DOCUMENT NAME EXPECTED

Prints "same LENGTH" when the stream holds exactly the bytes of the file EXPECTED,
else where they part.
"""

import sys

from xlrd import compdoc


def main():
    data = open(sys.argv[1], "rb").read()
    stream = bytes(compdoc.CompDoc(data, logfile=sys.stderr).get_named_stream(sys.argv[2]))
    expected = open(sys.argv[3], "rb").read()
    if stream == expected:
        print("same", len(stream))
        return
    at = next((i for i, (a, b) in enumerate(zip(stream, expected)) if a != b), min(len(stream), len(expected)))
    print(f"differs: read {len(stream)} bytes, expected {len(expected)}, first difference at {at}")


main()
