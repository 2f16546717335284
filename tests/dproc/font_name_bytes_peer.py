#!/usr/bin/env python3
"""The 32-byte name field of a font pair as the given ANSI code page writes it, apart from the driver:

    font_name_bytes_peer.py CODEPAGE NAME_UTF8_HEX

CODEPAGE is cp1252 or cp932. Prints the field's bytes in hex and their sum, or "-" when the name has
a character the code page cannot hold or needs more than 31 bytes.
"""
import sys


def main():
    codepage, name_hex = sys.argv[1:3]
    name = bytes.fromhex(name_hex).decode("utf-8")
    try:
        raw = name.encode(codepage)
    except UnicodeEncodeError:
        print("-")
        return
    if len(raw) > 31:
        print("-")
        return
    field = raw + bytes(32 - len(raw))
    print(field.hex(), sum(field))


if __name__ == "__main__":
    main()
