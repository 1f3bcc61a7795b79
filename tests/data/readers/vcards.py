"""Reads an exported vCard file with the vobject library.

    vcards.py FILE

Checks the file's form (UTF-8, CR LF line ends, no line longer than 75 octets), then
prints each card as lines "PROPERTY[TYPE]=value", in a fixed order of properties;
structured values and lists have their parts joined by "|", a photo is its type, its size and
its first bytes in hex. A blank line ends each card. Texts are UTF-8.
"""

import sys

import vobject

ORDER = ["FN", "N", "TEL", "ORG", "ADR", "EMAIL", "X-QQ", "IMPP", "URL", "NOTE", "CATEGORIES", "PHOTO"]


def shown(line):
    value = line.value
    if line.name == "N":
        return "|".join([value.family, value.given, value.additional, value.prefix, value.suffix])
    if line.name == "ADR":
        return "|".join([value.box, value.extended, value.street, value.city, value.region, value.code,
                         value.country])
    if isinstance(value, list):  # ORG's parts, CATEGORIES' entries
        return "|".join(value)
    if line.name == "PHOTO":
        return f"{len(value)} bytes {value[:4].hex()}"
    return value


def main():
    raw = open(sys.argv[1], "rb").read()
    text = raw.decode("utf-8")
    lines = raw.split(b"\r\n")
    if lines[-1] != b"":
        raise SystemExit("the file does not end with CR LF")
    for number, line in enumerate(lines[:-1], 1):
        if b"\r" in line or b"\n" in line:
            raise SystemExit(f"line {number}: a line end other than CR LF")
        if len(line) > 75:
            raise SystemExit(f"line {number}: {len(line)} octets")
    out = []
    for card in vobject.readComponents(text):
        for name in ORDER:
            for line in card.contents.get(name.lower(), []):
                types = line.params.get("TYPE", [])
                out.append(f"{name}{'[' + ','.join(types) + ']' if types else ''}={shown(line)}")
        out.append("")
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


main()
