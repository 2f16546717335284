#!/usr/bin/env python3
"""Writes VARNEL_D's resource script and the monochrome copy-protect patterns it pulls in.

Usage: patterns.py OUT_DIR [ID ...]

With ids, only those patterns are written (a library that lacks the others, for tests).

A set bit (palette entry 1, white) leaves paper; a clear bit takes ink. The latent pairs carry the
same share of ink in dots of two sizes, so that the two read alike on the original and apart on a
copy. A background masks the latent dots (a set bit there leaves paper), so each is mostly ink with
a sparse screen of paper. Every width is a multiple of 8: the renderer repeats them
in whole bytes.
"""
import hashlib
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import printer_art  # noqa: E402


def dots(w, h, cell, dot, shift=0):
    """Ink squares of `dot` pixels, one per `cell` x `cell` square, moved `shift` pixels right."""
    return [[0 if ((x - shift) % cell) < dot and (y % cell) < dot else 1 for x in range(w)] for y in range(h)]


def lines(w, h, step):
    """One diagonal paper pixel per `step` columns, running down to the right, the rest ink."""
    return [[1 if (x - y) % step == 0 else 0 for x in range(w)] for y in range(h)]


def holes(w, h, cell, hole, shift=0):
    """Ink with a paper square of `hole` pixels per `cell` x `cell` square."""
    return [[1 - v for v in row] for row in dots(w, h, cell, hole, shift)]


# id: (pixels rows). Sets A (large dots) and B (small dots), black / magenta / cyan each; then the
# eight backgrounds.
PATTERNS = {
    1001: dots(16, 16, 8, 4),
    1002: dots(16, 16, 8, 4, 2),
    1003: dots(16, 16, 8, 4, 4),
    1004: dots(16, 16, 2, 1),
    1005: dots(16, 16, 2, 1, 1),
    1006: dots(16, 16, 4, 2),
    1011: holes(8, 8, 8, 1),
    1012: holes(16, 16, 4, 1),
    1013: holes(16, 16, 8, 2),
    1014: lines(8, 8, 8),
    1015: lines(16, 16, 4),
    1016: holes(32, 32, 16, 2),
    1017: holes(24, 24, 6, 1),
    1018: holes(32, 16, 8, 1, 4),
}


def bmp(rows, highlight=None):
    """A bottom-up BMP file: 1 bit a pixel with the palette black, white; with a highlight colour, 4 bits
    a pixel with the palette black, that colour (a 1-bit picture becomes black and white when loaded)."""
    if highlight:
        return bmp4(rows, highlight)
    w, h = len(rows[0]), len(rows)
    stride = (w + 31) // 32 * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if v:
                line[x >> 3] |= 0x80 >> (x & 7)
        data += line
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 1, 0, len(data), 2835, 2835, 2, 2)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + bytes(data)


def bmp4(rows, highlight):
    w, h = len(rows[0]), len(rows)
    stride = (w * 4 + 31) // 32 * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if v:
                line[x >> 1] |= 0x10 >> ((x & 1) * 4)
        data += line
    palette = bytes([0, 0, 0, 0] + list(highlight) + [0])
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 2, 2)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + bytes(data)


def write(path, data):
    # Unchanged files keep their time, so the script is not compiled again for nothing.
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: patterns.py OUT_DIR [ID ...]")
    out = sys.argv[1]
    wanted = {int(a) for a in sys.argv[2:]} or set(PATTERNS)
    if not wanted <= set(PATTERNS):
        sys.exit(f"no pattern {sorted(wanted - set(PATTERNS))}")
    os.makedirs(os.path.join(out, "art"), exist_ok=True)
    lines_ = ["// Written by tools/patterns/patterns.py: the copy-protect patterns.", ""]
    digest = hashlib.sha1()
    for ident, rows in sorted(PATTERNS.items()):
        if ident not in wanted:
            continue
        if len(rows[0]) % 8 or any(len(r) != len(rows[0]) for r in rows):
            sys.exit(f"pattern {ident}: width must be a multiple of 8")
        picture = bmp(rows)
        digest.update(picture)
        write(os.path.join(out, "art", f"p{ident}.bmp"), picture)
        lines_.append(f'{ident} BITMAP "art/p{ident}.bmp"')
    lines_ += ["", "// The printer picture's layers and the version logo (placeholders)."]
    for ident, rows, image in printer_art.pictures():
        # Images light their shape in blue (blue, green, red as the palette keeps them).
        picture = bmp(rows, (255, 96, 0) if image else None)
        digest.update(picture)
        write(os.path.join(out, "art", f"v{ident}.bmp"), picture)
        lines_.append(f'{ident} BITMAP "art/v{ident}.bmp"')
    # The resource compiler looks at the script's time alone: the pictures' digest changes it with them.
    lines_.append(f"// pictures {digest.hexdigest()}")
    write(os.path.join(out, "VARNEL_D.rc"), ("\n".join(lines_) + "\n").encode())


if __name__ == "__main__":
    main()
