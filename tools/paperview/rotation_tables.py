#!/usr/bin/env python3
"""Writes the paper view's rotation tables: 1000 sin and 1000 cos of (i + 5) / 10 degrees for i from
0 to 3,600, truncated toward zero. Run from the repository root; the output is checked in."""
import math
import sys

OUT = "driver/dproc/frame/preview/paper_rotation_tables.cpp"


def table(fn):
    return [int(1000 * fn(math.radians((i + 5) / 10))) for i in range(3601)]


def rows(values):
    out = []
    for k in range(0, len(values), 16):
        out.append("    " + ", ".join(str(v) for v in values[k:k + 16]) + ",")
    return "\n".join(out)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else OUT
    text = ("// Written by tools/paperview/rotation_tables.py: 1000 sin and cos of (i + 5) / 10 degrees, truncated.\n"
            "#include \"dproc/preview/paper_view.h\"\n\n"
            "const SHORT g_anPaperSin[3601] = {\n" + rows(table(math.sin)) + "\n};\n\n"
            "const SHORT g_anPaperCos[3601] = {\n" + rows(table(math.cos)) + "\n};\n")
    with open(path, "w", encoding="ascii") as f:
        f.write(text)


if __name__ == "__main__":
    main()
