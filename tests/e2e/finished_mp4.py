#!/usr/bin/env python3
"""finished_mp4.py FILE: exit 0 when FILE is an ordinary (finished) MP4: a
top-level moov whose tracks carry sample tables, and no fragment left at the
top level (a fragmented recording has moof boxes and a moov without them)."""
import struct
import sys


def boxes(data, start, end):
    at = start
    while at + 8 <= end:
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        header = 8
        if size == 1:
            size = struct.unpack(">Q", data[at + 8:at + 16])[0]
            header = 16
        elif size == 0:
            size = end - at
        if size < header or at + size > end:
            return
        yield kind.decode("latin-1"), at + header, at + size
        at += size


def finished(data):
    top = list(boxes(data, 0, len(data)))
    kinds = [k for k, _, _ in top]
    if "moof" in kinds or kinds.count("moov") != 1:
        return False
    _, body, end = top[kinds.index("moov")]
    tracks = [(b, e) for k, b, e in boxes(data, body, end) if k == "trak"]

    def has_samples(b, e):
        for path in (["mdia", "minf", "stbl", "stsz"],):
            spans = [(b, e)]
            for name in path:
                spans = [(cb, ce) for sb, se in spans for k, cb, ce in boxes(data, sb, se) if k == name]
            if not spans:
                return False
            # stsz: version/flags, sample size, sample count
            sb, se = spans[0]
            if se - sb < 12 or struct.unpack(">I", data[sb + 8:sb + 12])[0] == 0:
                return False
        return True

    return bool(tracks) and all(has_samples(b, e) for b, e in tracks)


with open(sys.argv[1], "rb") as f:
    sys.exit(0 if finished(f.read()) else 1)
