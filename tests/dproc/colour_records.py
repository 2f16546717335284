#!/usr/bin/env python3
"""Builds the two colour resource records VARNEL_D hands over, from their offset tables alone, with
Python's struct: `colour_records.py OUT_COLOUR OUT_MONO`. The driver's tests store what it writes."""
import struct
import sys

COLOUR_SIZE = 75316
MONO_SIZE = 104852


def put_text(buf, offset, chars, text):
    raw = text.encode("utf-16-le")
    assert len(raw) < chars * 2
    buf[offset:offset + len(raw)] = raw


def colour_record():
    b = bytearray(COLOUR_SIZE)
    configs = [(4, "Vivid"), (7, "Proof"), (9, "Neutral")]
    struct.pack_into("<I", b, 0, len(configs))
    for i, (number, name) in enumerate(configs):
        struct.pack_into("<i", b, 4 + i * 260, number)
        put_text(b, 4 + i * 260 + 4, 128, name)
    curves = [(5, "Soft"), (6, "A tone curve whose name runs past thirty-one characters")]
    struct.pack_into("<I", b, 2084, len(curves))
    for i, (number, name) in enumerate(curves):
        struct.pack_into("<i", b, 2088 + i * 1028, number)
        put_text(b, 2088 + i * 1028 + 4, 512, name)
    for count_at, names in ((53488, ["sRGB Office", "Wide Gamut"]), (59892, ["Link A"]),
                            (66296, ["Press", "Uncoated", "Newsprint"])):
        struct.pack_into("<I", b, count_at, len(names))
        for i, name in enumerate(names):
            put_text(b, count_at + 4 + i * 128, 64, name)
    put_text(b, 72700, 512, "Soft")
    struct.pack_into("<ii", b, 73724, 1, 2)                # destination method, alternative colour
    put_text(b, 73732, 128, "sRGB Office")
    struct.pack_into("<iiii", b, 73988, 3, 4, 5, 2)        # rendering image, text, graphics; RGB conversion
    put_text(b, 74004, 128, "Press")
    put_text(b, 74260, 128, "Vivid")
    put_text(b, 74516, 128, "Link I")
    put_text(b, 74772, 128, "Link T")
    put_text(b, 75028, 128, "Link G")
    struct.pack_into("<8i", b, 75284, 0, -2, 0, 0, 0, 0, -2, 0)
    return bytes(b)


def mono_record():
    b = bytearray(MONO_SIZE)
    curves = [(11, "Gamma 1.8"), (12, "Gamma 2.2"), (13, "Linear")]
    struct.pack_into("<I", b, 0, len(curves))
    for i, (number, name) in enumerate(curves):
        struct.pack_into("<i", b, 4 + i * 1028, number)
        put_text(b, 4 + i * 1028 + 4, 512, name)
    put_text(b, 102804, 512, "Gamma 2.2")
    put_text(b, 103828, 512, "_SAMEASIMAGE")
    return bytes(b)


if __name__ == "__main__":
    for path, data in zip(sys.argv[1:3], (colour_record(), mono_record())):
        open(path, "wb").write(data)
