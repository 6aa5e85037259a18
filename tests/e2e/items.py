#!/usr/bin/env python3
"""Reads the item log a program writes with RAVELO_ITEM_LOG set (its format:
src/main/toolkit/item_log.h).

  items.py rect LOG LABEL [KIND [N]]   the item's "LEFT TOP RIGHT BOTTOM"
  items.py size LOG                the window's "WIDTH HEIGHT"

The label matches exactly (after the log's escapes are undone), the kind too
when given; N picks the Nth of the matches in drawing order (from 1). Exit 1, with the reason on stderr, when the log is missing or no
item matches (the items there are listed); exit 2 when several match."""

import sys

ESCAPES = {"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in ESCAPES:
            out.append(ESCAPES[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_items(path):
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        sys.exit(f"no item log at {path}: {e.strerror}")
    items = []
    for line in lines:
        fields = line.split("\t")
        if len(fields) != 6:
            continue
        items.append((fields[0], unescape(fields[1]), [int(v) for v in fields[2:]]))
    return items


def shown(kind, label):
    return f"{kind} {label!r}"


def main(argv):
    if len(argv) >= 3 and argv[1] == "size":
        for kind, _, rect in read_items(argv[2]):
            if kind == "window":
                print(rect[2], rect[3])
                return 0
        sys.exit(f"{argv[2]} has no window line")
    if len(argv) in (4, 5, 6) and argv[1] == "rect":
        label = argv[3]
        kind = argv[4] if len(argv) >= 5 and argv[4] else None
        nth = int(argv[5]) if len(argv) == 6 else None
        items = [i for i in read_items(argv[2]) if i[0] != "window"]
        found = [i for i in items if i[1] == label and (kind is None or i[0] == kind)]
        wanted = shown(kind or "item", label)
        if not found:
            present = ", ".join(shown(k, l[:60]) for k, l, _ in items)
            sys.exit(f"no {wanted} drawn; the items are: {present}")
        if nth is not None:
            if nth > len(found):
                sys.exit(f"only {len(found)} of {wanted} drawn, not {nth}")
            found = [found[nth - 1]]
        if len(found) > 1:
            print(f"{len(found)} items match {wanted}: "
                  + ", ".join(f"{shown(k, l)} at {r}" for k, l, r in found), file=sys.stderr)
            return 2
        print(*found[0][2])
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
