"""Placeholder artwork of VARNEL_D's printer picture: every layer is a labelled outline of its id
and size. Mask layers (drawn with AND) take ink on paper. An image layer (drawn with XOR) is the
shape of its mask (the next id) in the highlight colour on clear: drawn over the black its mask
left, it colours that shape and leaves every other layer's lines as they are."""

FONT = {  # 3 x 5 cells, rows top to bottom
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
    "x": ["000", "101", "010", "101", "000"], " ": ["000", "000", "000", "000", "000"],
}

LAYER_SIZE = (600, 150)
LOGO_SIZE = (176, 120)


def is_image(ident):
    if 125 <= ident <= 200:
        return ident % 2 == 1
    if 204 <= ident <= 209 or 234 <= ident <= 255:
        return ident % 2 == 0
    return ident in (514, 516)


def outline(ident, size, image):
    w, h = size
    ink, paper = (1, 0) if image else (0, 1)
    rows = [[paper] * w for _ in range(h)]
    for x in range(w):
        rows[0][x] = rows[h - 1][x] = ink
    for y in range(h):
        rows[y][0] = rows[y][w - 1] = ink
    text = f"{ident} {w}x{h}"
    scale = 2
    # Labels of different layers sit in different places, so that stacked layers stay readable.
    x0 = 4 + (ident * 37) % max(1, w - len(text) * 4 * scale - 8)
    y0 = 4 + (ident * 11) % max(1, h - 5 * scale - 8)
    for i, ch in enumerate(text):
        glyph = FONT.get(ch, FONT[" "])
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            rows[y0 + gy * scale + dy][x0 + (i * 4 + gx) * scale + dx] = ink
    return rows


def pictures():
    """(id, rows, image) of every placeholder: layers 101-255 and 514-517, the version logo 502."""
    for ident in list(range(101, 256)) + list(range(514, 518)):
        image = is_image(ident)
        yield ident, outline(ident + 1 if image else ident, LAYER_SIZE, image), image
    yield 502, outline(502, LOGO_SIZE, False), False
