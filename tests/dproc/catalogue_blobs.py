#!/usr/bin/env python3
"""Reads the golden catalogue blobs with struct alone: size, check value and the fixed catalogue's fields."""
import struct
import sys


def check_value(data):
    words = struct.unpack("<%dI" % (len(data) // 4), data)
    return (len(data) + sum(words)) & 0xFFFFFFFF


def text(raw):
    return raw.decode("utf-16-le").split("\0", 1)[0]


def slots_of(path, size):
    """The slots of a blob of that size whose last four bytes are their check value."""
    blob = open(path, "rb").read()
    assert len(blob) == size, len(blob)
    slots, (stored,) = blob[:size - 4], struct.unpack_from("<I", blob, size - 4)
    assert stored == check_value(slots), (stored, check_value(slots))
    return slots


def entry_papers(path):
    slots = slots_of(path, 98692)
    rows = []
    for i in range(257):
        s = slots[i * 384:(i + 1) * 384]
        warn, icon = struct.unpack_from("<IH", s, 40)
        number, = struct.unpack_from("<h", s, 304)
        media, weight, colour, punch = struct.unpack_from("<hhhB", s, 338)
        trays = [t for t in struct.unpack_from("<18h", s, 346) if t]
        rows.append((number, text(s[48:304]), text(s[306:338]), media, weight, colour, punch, trays, warn, icon))
    want = [
        (1, "Office White", "11", 1, 80, 1, 0, [257, 1001], 0, 32515),
        (2, "Envelope DL", "12", 270, 120, 1, 0, [258], 2, 32515),
        (3, "Mystery", "40", 0, 0, 0, 1, [], 0, 32515),
    ]
    assert rows[1:4] == want, rows[1:4]
    assert rows[0][:8] == (0, "", "", 0, 0, 0, 0, []), rows[0]
    assert all(r[0] == 0 and r[1] == "" for r in rows[4:])


def paper_profiles(path):
    slots = slots_of(path, 228460)
    rows = []
    for i in range(501):
        s = slots[i * 456:(i + 1) * 456]
        flags, icon = struct.unpack_from("<IH", s, 40)
        p = s[48:455]
        index, paper, cx, cy, feed, mtype, unit, weight, colour = struct.unpack_from("<hhiihhhhh", p, 128)
        hole = p[406]
        rows.append((text(p[0:128]), index, paper, cx, cy, feed, mtype, unit, weight, colour, text(p[150:406]),
                     hole, flags, icon))
    want = [
        ("Coated 120", 7, 9, 210000, 297000, 1, 6, 1, 120, 1, "Snow", 0, 0, 32515),
        ("Banner", 9, 256, 210000, 900000, 0, 1, 1, 80, 1, "", 0, 1, 32515),
        ("Odd", 12, 0, 31000, 44000, 3, 0, 0, 0, 0, "", 0, 1, 32515),
    ]
    assert rows[1:4] == want, rows[1:4]
    assert rows[0][1] == 0 and rows[0][13] == 32515, rows[0]
    assert all(r[1] == 0 and r[13] == 0 for r in rows[4:])


if __name__ == "__main__":
    entry_papers(sys.argv[1])
    paper_profiles(sys.argv[2])
    print("catalogue blobs: sizes, check values and fields agree")
