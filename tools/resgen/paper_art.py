"""The paper view's pictures: the sheet, the printed page, the page frame and the N-up borders, the
page-number marks, and the finishing marks, sized for the view (a 138 x 96 sheet with a 134 x 92
paper). Pairs are drawn so that the mask (black under the shape) and the image (the shape's colours
on black) leave the shape over whatever lies below. Rows hold logical colours: 0 black, 255 white,
254 grey, 253 light grey, 1.. hues."""

GREY, LIGHT = 254, 253
RED, GREEN, BLUE, GOLD, PURPLE, TEAL, ORANGE = 1, 2, 3, 4, 5, 6, 7

# Digits of three by five pixels, rows top down, three bits each.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]

ROLES = {}      # id -> (kind, args)
SIZES = {}      # id -> (w, h)
MASKS = set()   # ids drawn with AND as the mask of a pair


def pair(image, mask, kind, w, h, *args):
    ROLES[image] = (kind, (False,) + args)
    ROLES[mask] = (kind, (True,) + args)
    SIZES[image] = SIZES[mask] = (w, h)
    MASKS.add(mask)


def single(ident, kind, w, h, *args):
    ROLES[ident] = (kind, args)
    SIZES[ident] = (w, h)


PAGE_L, PAGE_U = (128, 86), (86, 128)

# The sheets, posters and stapleless sheets.
pair(213, 214, "sheet", 96, 138, 4, 4, 0)
pair(215, 216, "sheet", 138, 96, 4, 4, 0)
pair(9968, 9969, "sheet", 168, 96, 30, 4, 0)
pair(9972, 9973, "sheet", 96, 168, 4, 30, 0)
pair(9974, 9975, "sheet", 106, 168, 10, 30, 0)
for k, (img, line) in enumerate([(9977, 0), (9979, 0), (9981, 0), (530, 1), (532, 1), (534, 1)]):
    pair(img, img - 1, "sheet", 138, 96, 4, 4, (k % 3) + 2, line)
for k, (img, line) in enumerate([(9983, 0), (9985, 0), (9987, 0), (536, 1), (538, 1), (540, 1)]):
    pair(img, img - 1, "sheet", 96, 138, 4, 4, (k % 3) + 2, line)
single(204, "tile", 16, 16)


# The printed page by N-up code, layout, orientation and zoom column.
def content(ident, colour, n, layout, lying, col):
    single(ident, "content", *(PAGE_L if lying else PAGE_U), colour, n, layout, lying, col)


COLOUR_ROWS = [[(219, 247, 231), (217, 246, 230)], [(221, 249, 237), (220, 248, 236)], [(223, 251, 239), (222, 250, 238)],
               [(225, 253, 241), (224, 252, 240)], [(227, 255, 243), (226, 254, 242)], [(229, 258, 245), (228, 256, 244)]]
MONO_ROWS = [[(259, 283, 271), (260, 284, 272)], [(261, 285, 273), (262, 286, 274)], [(263, 287, 275), (264, 288, 276)],
             [(265, 289, 277), (266, 290, 278)], [(267, 291, 279), (268, 292, 280)], [(269, 293, 281), (270, 294, 282)]]
for colour, table, first, fold, ends in ((True, COLOUR_ROWS, 551, 11217, (11401, 11404)),
                                        (False, MONO_ROWS, 659, 11253, (11437, 11440))):
    for n in range(6):
        for row in (0, 1):
            for col in range(3):
                content(table[n][row][col], colour, n, "plain", row == 0, col)
        for row in range(2, 8):
            for col in range(3):
                content(first + 18 * n + 3 * (row - 2) + col, colour, n, "fold", row in (2, 4, 5), col)
        for col in range(3):
            content(fold + 6 * n + col, colour, n, "quad", True, col)
            content(fold + 6 * n + 3 + col, colour, n, "quad", False, col)
            if n == 0:
                content(ends[0] + col, colour, 0, "eight", True, col)
                content(ends[1] + col, colour, 0, "eight", False, col)

# Frames and N-up borders (AND).
for kind, (lying_id, upright_id) in (("plain", (295, 296)), ("fold", (348, 350)), ("quad", (11289, 11290)),
                                     ("eight", (11502, 11504))):
    single(lying_id, "frame", *PAGE_L, kind, True)
    single(upright_id, "frame", *PAGE_U, kind, False)
BORDERS = {1: ((297, 298), (334, 337), (11291, 11292)), 2: ((299, 300), (339, 340), (11293, 11294)),
           3: ((301, 302), (341, 342), (11295, 11296)), 4: ((303, 304), (343, 344), (11297, 11298)),
           5: ((305, 306), (345, 346), (11299, 11300))}
for n, kinds in BORDERS.items():
    for kind, (lying_id, upright_id) in zip(("plain", "fold", "quad"), kinds):
        if n == 1 and kind == "plain":
            single(lying_id, "line", 1, PAGE_L[1])
            single(upright_id, "line", PAGE_U[0], 1)
            continue
        single(lying_id, "border", *PAGE_L, kind, n, True)
        single(upright_id, "border", *PAGE_U, kind, n, False)

# Page-number marks: normal, turned (upside down) and small.
for number, img in ((1, 307), (2, 309), (3, 311), (4, 313), (5, 315), (6, 317), (7, 319), (9, 321), (13, 323), (16, 325),
                    (8, 491), (10, 493), (11, 495), (12, 497), (17, 499), (18, 501), (20, 503), (29, 505), (32, 507)):
    pair(img, img + 1, "number", 11 if number < 10 else 15, 11, number, False)
for number, img in ((1, 509), (2, 511), (3, 513), (4, 515), (5, 517), (6, 519), (7, 521), (9, 523), (13, 525), (16, 527)):
    pair(img, img + 1, "number", 11 if number < 10 else 15, 11, number, True)
pair(11301, 11302, "number", 11, 9, 13, False)
pair(11303, 11304, "number", 11, 9, 16, False)

# Binding edge and margin bars: by the edge they mark.
for img, w, h, margin in ((433, 128, 5, 0), (435, 128, 5, 1), (437, 5, 128, 0), (439, 5, 128, 1),
                          (441, 86, 5, 0), (443, 86, 5, 1), (445, 5, 86, 0), (447, 5, 86, 1)):
    pair(img, img + 1, "bar", w, h, RED if not margin else ORANGE)
for ident, w, h in ((11022, 86, 2), (11062, 86, 1), (11023, 2, 86), (11063, 1, 86)):
    single(ident, "line", w, h)

# Punch holes: a strip along the edge with its holes.
for img, horizontal, long_side, holes in (
        (10008, 1, 128, 2), (10012, 1, 128, 3), (10016, 1, 128, 4), (10054, 1, 128, 2), (10066, 1, 40, 2),
        (10010, 0, 128, 2), (10014, 0, 128, 3), (10018, 0, 128, 4), (10056, 0, 128, 2), (10068, 0, 40, 2),
        (10020, 1, 86, 2), (10024, 1, 86, 3), (10028, 1, 86, 4), (10058, 1, 86, 2), (10070, 1, 40, 2),
        (10022, 0, 86, 2), (10026, 0, 86, 3), (10030, 0, 86, 4), (10060, 0, 86, 2), (10072, 0, 40, 2)):
    pair(img, img + 1, "holes", *((long_side, 7) if horizontal else (7, long_side)), holes)

# Staples: one at a corner, or two or one along an edge.
for img, corner in ((9988, "tl"), (9990, "tl"), (9992, "tr"), (9994, "tr")):
    pair(img, img + 1, "corner_staple", 12, 12, corner)
for img, horizontal, long_side, count in ((9996, 1, 128, 2), (9998, 0, 128, 2), (10000, 0, 128, 2), (10002, 1, 86, 2),
                                          (10004, 0, 86, 2), (10006, 0, 86, 2), (10062, 0, 86, 1), (10064, 1, 86, 1),
                                          (11064, 1, 86, 2)):
    pair(img, img + 1, "staples", *((long_side, 6) if horizontal else (6, long_side)), count)

# Ring binding, crease, flip edge, booklet fold and finishing symbols.
pair(11313, 11314, "rings", 7, 128)
pair(11315, 11316, "rings", 7, 128)
pair(11317, 11318, "rings", 128, 7)
pair(11330, 11331, "dashes", 3, 86)
pair(11332, 11333, "dashes", 86, 3)
for img in (11000, 11002, 11004, 11006, 11008, 11010, 11048, 11050):
    pair(img, img + 1, "flip", 10, 10)
pair(11012, 11013, "dashes", 138, 3)
pair(11014, 11015, "dashes", 3, 100)
pair(11016, 11017, "dashes", 3, 138)
pair(11052, 11053, "dashes", 100, 3)
for base in (11024, 11032, 11040, 11054):
    for col in range(4):
        pair(base + 2 * col, base + 2 * col + 1, "symbol", 20, 20, col)
for img in range(9956, 9968, 2):
    pair(img, img + 1, "symbol", 20, 20, (img - 9956) // 2)


def blank(w, h, c):
    return [bytearray([c]) * w for _ in range(h)]


def fill(rows, x0, y0, x1, y1, c):
    for y in range(max(y0, 0), min(y1, len(rows))):
        for x in range(max(x0, 0), min(x1, len(rows[0]))):
            rows[y][x] = c


def outline(rows, x0, y0, x1, y1, c):
    fill(rows, x0, y0, x1, y0 + 1, c)
    fill(rows, x0, y1 - 1, x1, y1, c)
    fill(rows, x0, y0, x0 + 1, y1, c)
    fill(rows, x1 - 1, y0, x1, y1, c)


def split(x0, y0, x1, y1, cols, rows):
    return [(x0 + (x1 - x0) * i // cols, y0 + (y1 - y0) * j // rows, x0 + (x1 - x0) * (i + 1) // cols,
             y0 + (y1 - y0) * (j + 1) // rows) for j in range(rows) for i in range(cols)]


def nup_grid(n, lying):
    if n == 1:
        return (2, 1) if lying else (1, 2)
    if n == 3:
        return (3, 2) if lying else (2, 3)
    return {0: (1, 1), 2: (2, 2), 4: (3, 3), 5: (4, 4)}[n]


def regions(w, h, layout, lying):
    if layout == "fold":
        return split(0, 0, w, h, 2, 1) if lying else split(0, 0, w, h, 1, 2)
    if layout == "quad":
        return split(0, 0, w, h, 2, 2)
    if layout == "eight":
        return split(0, 0, w, h, 4, 2) if lying else split(0, 0, w, h, 2, 4)
    return [(0, 0, w, h)]


def page(rows, x0, y0, x1, y1, colour, seed):
    """A printed page: a picture at the top, lines of text below."""
    w, h = x1 - x0, y1 - y0
    if w < 4 or h < 4:
        fill(rows, x0, y0, x1, y1, GREY)
        return
    pad = max(1, min(w, h) // 10)
    px0, py0, px1 = x0 + pad, y0 + pad, x1 - pad
    py1 = y0 + max(pad + 1, h * 2 // 5)
    fill(rows, px0, py0, px1, py1, (BLUE, GREEN, ORANGE, PURPLE)[seed % 4] if colour else GREY)
    step = max(2, h // 12)
    y = py1 + step
    k = 0
    while y + 1 <= y1 - pad:
        end = px1 if k % 3 != 2 else px0 + (px1 - px0) * 2 // 3
        fill(rows, px0, y, end, y + 1, GREY if colour else GREY)
        y += step
        k += 1


def art_content(w, h, colour, n, layout, lying, col):
    rows = blank(w, h, 255)
    margin = (3, 0, 10)[col]
    seed = 0
    for (x0, y0, x1, y1) in regions(w, h, layout, lying):
        rl = (x1 - x0) >= (y1 - y0)
        cols, rws = nup_grid(n, rl)
        for (a, b, c, d) in split(x0, y0, x1, y1, cols, rws):
            inset = margin * (c - a) // w if layout == "plain" and n == 0 else max(1, margin * (c - a) // w)
            page(rows, a + inset, b + inset, c - inset, d - inset, colour, seed)
            seed += 1
    return rows


def art_frame(w, h, kind, lying):
    rows = blank(w, h, 255)
    outline(rows, 0, 0, w, h, 0)
    for (x0, y0, x1, y1) in regions(w, h, {"plain": "plain", "fold": "fold", "quad": "quad", "eight": "eight"}[kind], lying):
        outline(rows, x0, y0, x1, y1, 0)
    return rows


def art_border(w, h, kind, n, lying):
    rows = blank(w, h, 255)
    for (x0, y0, x1, y1) in regions(w, h, kind, lying):
        rl = (x1 - x0) >= (y1 - y0)
        cols, rws = nup_grid(n, rl)
        for (a, b, c, d) in split(x0, y0, x1, y1, cols, rws):
            outline(rows, a, b, c + 1, d + 1, 0)
    return rows


def draw_digits(rows, x, y, text, c):
    """Digits of three by five pixels, one pixel apart, from (x, y)."""
    for i, ch in enumerate(text):
        glyph = DIGITS[ord(ch) - 48]
        for gy in range(5):
            for gx in range(3):
                if glyph[gy * 3 + gx] == "1":
                    rows[y + gy][x + 4 * i + gx] = c


def art_number(w, h, number, turned):
    rows = blank(w, h, 255)
    outline(rows, 0, 0, w, h, GREY)
    text = str(number)
    draw_digits(rows, (w - (4 * len(text) - 1)) // 2, (h - 5) // 2, text, 0)
    if turned:
        rows = [bytearray(reversed(r)) for r in reversed(rows)]
    return rows


def art_holes(w, h, holes):
    rows = [bytearray([None if False else 1]) * w for _ in range(h)]
    rows = blank(w, h, 255)
    long_side = max(w, h)
    for k in range(holes):
        c = long_side * (2 * k + 1) // (2 * holes)
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                if dx * dx + dy * dy <= 5:
                    x, y = (c + dx, 3 + dy) if w > h else (3 + dx, c + dy)
                    if 0 <= x < w and 0 <= y < h:
                        rows[y][x] = 0
    return rows, lambda x, y: rows[y][x] == 0


def shape_rows(w, h, inside, colour_at):
    return inside, colour_at


def render(ident, w, h):
    kind, args = ROLES[ident]
    if kind == "content":
        return art_content(w, h, *args)
    if kind == "frame":
        return art_frame(w, h, *args)
    if kind == "border":
        return art_border(w, h, *args)
    if kind == "line":
        return blank(w, h, 0)
    if kind == "tile":
        rows = blank(w, h, BLUE)
        for y in range(0, h, 4):
            for x in range((y // 4) % 2 * 2, w, 4):
                rows[y][x] = TEAL
        return rows
    mask = args[0]
    args = args[1:]
    # The shape: a colour for each pixel of it, None where the background shows.
    shape = [[None] * w for _ in range(h)]

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            shape[y][x] = c

    if kind == "sheet":
        right, bottom, parts = args[0], args[1], args[2] if len(args) > 2 else 0
        line = args[3] if len(args) > 3 else 0
        pw, ph = w - right, h - bottom
        for y in range(4, h):
            for x in range(4, w):
                put(x, y, GREY)
        for y in range(ph):
            for x in range(pw):
                put(x, y, 255)
        for x in range(pw):
            put(x, 0, GREY)
            put(x, ph - 1, GREY)
        for y in range(ph):
            put(0, y, GREY)
            put(pw - 1, y, GREY)
        if right > 4 or bottom > 4:   # the glued spine of a stapleless binding
            for y in range(ph if bottom > 4 else 0, h):
                for x in range(0, pw if right > 4 else w):
                    if x < w and y < h:
                        put(x, y, LIGHT)
            for y in range(0, h):
                for x in range(pw, w):
                    if right > 4:
                        put(x, y, LIGHT)
        if parts:
            for k in range(1, parts):
                xs, ys = pw * k // parts, ph * k // parts
                for y in range(ph):
                    if not line or y % 4 < 2:
                        put(xs, y, GREY)
                for x in range(pw):
                    if not line or x % 4 < 2:
                        put(x, ys, GREY)
    elif kind == "number":
        r = art_number(w, h, *args)
        for y in range(h):
            for x in range(w):
                put(x, y, r[y][x])
    elif kind == "bar":
        for y in range(h):
            for x in range(w):
                put(x, y, args[0] if (x + y) % 6 < 4 else 255)
    elif kind == "holes":
        r, _ = art_holes(w, h, args[0])
        for y in range(h):
            for x in range(w):
                if r[y][x] == 0:
                    put(x, y, 0)
    elif kind == "corner_staple":
        right = args[0] == "tr"
        for i in range(2, 10):
            put(w - 1 - i if right else i, 11 - i, 0)
            put(w - 1 - i if right else i, 10 - i, 0)
    elif kind == "staples":
        count = args[0]
        long_side = max(w, h)
        for k in range(count):
            c = long_side * (k + 1) // (count + 1)
            for d in range(-5, 6):
                if w > h:
                    put(c + d, 2, 0)
                    put(c + d, 3, 0)
                else:
                    put(2, c + d, 0)
                    put(3, c + d, 0)
    elif kind == "rings":
        long_side = max(w, h)
        for c in range(6, long_side - 4, 10):
            for a in range(-3, 4):
                for b in range(0, 7):
                    if 8 <= a * a + (b - 3) * (b - 3) <= 13:
                        put(c + a, b, GREY) if w > h else put(b, c + a, GREY)
    elif kind == "dashes":
        for y in range(h):
            for x in range(w):
                if ((x if w > h else y) % 6) < 3:
                    put(x, y, PURPLE)
    elif kind == "flip":
        for y in range(h):
            for x in range(w):
                if x + y >= w - 1 and (x == w - 1 or y == h - 1 or x + y <= w + 1):
                    put(x, y, RED)
        for i in range(w):
            put(i, h - 1, RED)
            put(w - 1, i, RED)
    elif kind == "symbol":
        col = args[0]
        for y in range(h):
            for x in range(w):
                put(x, y, 255 if 0 < x < w - 1 and 0 < y < h - 1 else GREY)
        for y in range(4, h - 4):
            put(w // 2, y, (BLUE, RED, GREEN, PURPLE, ORANGE, TEAL)[col % 6])
            put(w // 2 - 1, y, (BLUE, RED, GREEN, PURPLE, ORANGE, TEAL)[col % 6])
        if col in (1, 3):
            for x in range(5, w - 5):
                put(x, 6, 0)
                put(x, h - 7, 0)
    if mask:
        return [bytearray(0 if shape[y][x] is not None else 255 for x in range(w)) for y in range(h)]
    return [bytearray(0 if shape[y][x] is None else shape[y][x] for x in range(w)) for y in range(h)]
